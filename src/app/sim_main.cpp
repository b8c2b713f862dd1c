// gym-sim: the balance simulator. Plays the real game headless under player policies, each run
// in a process of its own on all cores, and reports how the game paces: a table on the
// terminal, CSV files and plots in --out.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/host/content_location.h"
#include "data/named_constants.h"
#include "engine/log.h"
#include "sim/report.h"
#include "sim/sim_command_line.h"
#include "sim/worker_pool.h"

// POSIX leaves this declaration to the program; it hands our own environment to the plotting
// process.
extern char** environ;

namespace {

// Names are padded to 32 columns and values to 10, so the rows line up as a table with each
// constant's allowed range at the end.
void ListConstants() {
  for (const NamedConstant& row : NamedConstants()) {
    char line[160];
    std::snprintf(line, sizeof line, "%-32s %-10g %s, %g to %g\n", row.name, NamedConstantValue(row),
                  row.real ? "number" : "whole number", row.least, row.most);
    std::cout << line;
  }
}

// Presses of every exact run, one NAME@SECONDS a line: `gym --headless --click` replays them.
bool WritePresses(const SimReport& report, const std::string& dir, std::string* error) {
  // Only the baseline runs are written. A variant run has the same policy and seed as its baseline
  // run, so its file would have the same name and replace it.
  for (const auto& runs : report.baseline) {
    for (const RunResult& run : runs) {
      const std::string path = dir + "/presses-" + run.policy + "-seed" + std::to_string(run.seed) + ".txt";
      std::ofstream out(path, std::ios::trunc);
      const bool read = run.series.ForEachPress(
          [&out](const PressRecord& p) {
            char at[40];
            // Seventeen significant digits bring back exactly the same double when read: 0.1 is
            // written as 0.10000000000000001, so a replayed press keeps its time.
            std::snprintf(at, sizeof at, "%.17g", p.gameSeconds);
            out << p.control << '@' << at << '\n';
          },
          error);
      if (!read) return false;
      if (!out) {
        *error = "cannot write " + path;
        return false;
      }
    }
  }
  return true;
}

// The plots come from tools/plot_sim.py (python3 with matplotlib); without them the run is as
// good, and says so.
void DrawPlots(const std::string& dir) {
  const std::string script = GYM_SIM_PLOT_SCRIPT;
  if (!std::filesystem::exists(script)) {
    std::cerr << "gym-sim: no plots: " << script << " is not here; the CSV files are written\n";
    return;
  }
  // Debian's interpreter is the one python3-matplotlib installs into; another python3 on the
  // PATH may lack it.
  std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  // The argument list must end in a null pointer. The casts only satisfy the signature, as
  // posix_spawnp does not change the strings, which live until the call returns.
  std::vector<char*> argv{python.data(), const_cast<char*>(script.c_str()), const_cast<char*>(dir.c_str()), nullptr};
  pid_t pid = 0;
  // Returns an error number rather than setting errno. A name without a slash is looked up on the
  // PATH, while the full path is used as it is.
  if (posix_spawnp(&pid, python.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    std::cerr << "gym-sim: no plots: python3 is not installed (apt-get install python3-matplotlib); the CSV files "
                 "are written\n";
    return;
  }
  int status = 0;
  // Waits for the script, so its own messages come before ours and no child process is left
  // unreaped.
  waitpid(pid, &status, 0);
  // The exit status means something only after a normal exit, so a script ended by a signal is
  // caught by the first test.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    std::cerr << "gym-sim: no plots (see above); the CSV files are written\n";
}

}  // namespace

// Exit code 2 stands for unusable content or output directory, 1 for runs or files that failed.
// Missing plots leave the code at 0.
int main(int argc, char** argv) {
  SimParseResult parsed = ParseSimCommandLine(argc, argv);
  // Without a command line there is only a message to show: to stdout when the exit code is 0,
  // otherwise to stderr.
  if (!parsed.commandLine) {
    (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message << (parsed.exitCode == 0 ? "" : "\n");
    return parsed.exitCode;
  }
  const SimCommandLine& cl = *parsed.commandLine;
  if (cl.listConstants) {
    ListConstants();
    return 0;
  }
  engine::log::Configure(engine::log::Level::Error);
  std::string error;
  std::string content = cl.contentDir;
  if (content.empty()) content = FindContentNextTo(CurrentExecutable(), &error);
  if (content.empty()) {
    std::cerr << "gym-sim: " << error << "\n";
    return 2;
  }
  // Made before the runs, so an unusable directory ends the program at once and not after all the
  // simulating. One that already exists is no error.
  if (!cl.outDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(cl.outDir, ec);
    if (ec) {
      std::cerr << "gym-sim: --out " << cl.outDir << ": " << ec.message() << "\n";
      return 2;
    }
  }

  std::vector<SimJob> jobs;
  // Appends one job for each policy and seed, the seeds running fastest. The slicing of the
  // results below depends on this order.
  auto addJobs = [&](const std::vector<std::string>& constants) {
    for (const std::string& policy : cl.policies)
      for (int seed = 1; seed <= cl.seeds; ++seed)
        jobs.push_back({RunPlan{policy, static_cast<uint64_t>(seed), cl.hours, cl.mode, content}, constants});
  };
  addJobs(cl.constants);
  if (!cl.compare.empty()) {
    // The variant keeps the baseline's constants and adds the compared ones behind them, so the
    // two sets differ only by those.
    std::vector<std::string> variant = cl.constants;
    variant.insert(variant.end(), cl.compare.begin(), cl.compare.end());
    addJobs(variant);
  }
  // hardware_concurrency may return 0 when the number of cores is unknown; at least one worker is
  // used then.
  const int workers = cl.jobs > 0 ? cl.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<RunResult> results;
  if (!RunJobs(jobs, workers, !cl.quiet, &results, &error)) {
    std::cerr << "gym-sim: " << error << "\n";
    return 1;
  }

  SimReport report;
  report.policies = cl.policies;
  report.constants = cl.constants;
  report.compare = cl.compare;
  report.mode = ModeName(cl.mode);
  report.hours = cl.hours;
  // With 2 policies and 3 seeds a set is 6 results, and a comparison gives 12. The variant's
  // second policy starts at 1 * 6 + 1 * 3 = 9 and takes results 9 to 11.
  const size_t perSet = cl.policies.size() * static_cast<size_t>(cl.seeds);
  for (size_t set = 0; set * perSet < results.size(); ++set) {
    auto& into = set == 0 ? report.baseline : report.variant;
    for (size_t p = 0; p < cl.policies.size(); ++p) {
      const auto first = results.begin() + static_cast<std::ptrdiff_t>(set * perSet + p * static_cast<size_t>(cl.seeds));
      into.emplace_back(first, first + cl.seeds);
    }
  }
  std::cout << TerminalReport(report) << std::flush;  // before the plotting script writes
  if (cl.outDir.empty()) return 0;
  // The presses are written only in exact mode, and only once the CSV files have succeeded.
  if (!WriteCsvFiles(report, cl.outDir, &error) || (cl.mode == SimMode::Exact && !WritePresses(report, cl.outDir, &error))) {
    std::cerr << "gym-sim: " << error << "\n";
    return 1;
  }
  DrawPlots(cl.outDir);
  return 0;
}

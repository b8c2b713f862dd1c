#include "sim/worker_pool.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "data/named_constants.h"
#include "sim/policy.h"
#include "sim/result_io.h"
#include "sim/run_series.h"

namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes under a ".part" name and renames at the end, so a child that dies while writing leaves no
// half-written file under the final name. The inner block closes the stream, and so flushes it,
// before the rename.
void WriteAll(const std::filesystem::path& path, const std::string& text) {
  const std::filesystem::path part = path.string() + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << text;
  }
  std::filesystem::rename(part, path);
}

// The child: its own game, its result in a file, never back into the parent's code. Its series
// goes to the folder's files INDEX.samples and INDEX.presses; the folder stays the parent's.
[[noreturn]] void RunChild(const SimJob& job, const std::shared_ptr<ScratchFolder>& folder, size_t index,
                           double* progress) {
  const std::filesystem::path& dir = folder->path();
  // The game's log of each run goes to a file of its own, not over the progress line.
  if (std::FILE* log = std::freopen((dir / (std::to_string(index) + ".log")).c_str(), "w", stderr); !log)
    std::freopen("/dev/null", "w", stderr);
  std::string error;
  for (const std::string& assignment : job.constants) {
    if (!ApplyNamedConstant(assignment, &error)) {
      WriteAll(dir / (std::to_string(index) + ".err"), error);
      std::_Exit(1);
    }
  }
  RunPlan plan = job.plan;
  plan.series = {folder, std::to_string(index)};
  RunResult result;
  const bool ok = RunOne(plan, &result, &error, [progress](double done) { *progress = done; });
  if (!ok) {
    WriteAll(dir / (std::to_string(index) + ".err"), error);
    std::_Exit(1);
  }
  WriteAll(dir / (std::to_string(index) + ".json"), ResultToJson(result));
  *progress = 1.0;
  std::fflush(nullptr);
  std::_Exit(0);
}

// Hours of play a job will take: a casual player plays a small share of its span.
double PlayedHours(const SimJob& job) {
  std::unique_ptr<Policy> policy = MakePolicy(job.plan.policy);
  // An endless session means no time away, and dividing infinity by infinity would give NaN, which
  // breaks the sort. Otherwise 24 hours with sessions of 600 s and 5400 s away count as 24 * 600 /
  // 6000 = 2.4.
  if (!policy || std::isinf(policy->SessionSeconds())) return job.plan.hours;
  return job.plan.hours * policy->SessionSeconds() / (policy->SessionSeconds() + policy->AwaySeconds());
}

}  // namespace

bool RunJobs(const std::vector<SimJob>& jobs, int workers, bool showProgress, std::vector<RunResult>* results,
             std::string* error) {
  // The results, the runs' logs and their series; the results keep it after this returns.
  const std::shared_ptr<ScratchFolder> folder = ScratchFolder::Make(error);
  if (!folder) return false;
  const std::filesystem::path& dir = folder->path();
  const size_t count = jobs.size();
  const size_t bytes = std::max<size_t>(1, count) * sizeof(double);
  void* shared = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    *error = "cannot share the progress of the runs";
    return false;
  }
  auto* progress = static_cast<double*>(shared);
  for (size_t i = 0; i < count; ++i) progress[i] = 0.0;

  // The longest runs start first, so the short ones fill the cores at the end.
  std::vector<size_t> startOrder(count);
  for (size_t i = 0; i < count; ++i) startOrder[i] = i;
  std::stable_sort(startOrder.begin(), startOrder.end(),
                   [&jobs](size_t a, size_t b) { return PlayedHours(jobs[a]) > PlayedHours(jobs[b]); });

  std::fflush(nullptr);  // a child must not write the parent's buffered output again
  size_t next = 0, done = 0;
  int running = 0;
  bool failed = false;
  auto lastShown = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  while (done < count) {
    while (!failed && next < count && running < workers) {
      const size_t job = startOrder[next];
      const pid_t pid = fork();
      if (pid == 0) RunChild(jobs[job], folder, job, &progress[job]);
      if (pid < 0) {
        *error = "cannot start a run (fork failed)";
        failed = true;
        break;
      }
      ++next;
      ++running;
    }
    if (running == 0) break;
    int status = 0;
    const pid_t ended = waitpid(-1, &status, WNOHANG);
    if (ended > 0) {
      --running;
      ++done;
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = true;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const auto now = std::chrono::steady_clock::now();
    if (showProgress && (now - lastShown > std::chrono::milliseconds(500) || done == count)) {
      double share = 0.0;
      for (size_t i = 0; i < count; ++i) share += progress[i];
      std::fprintf(stderr, "\rgym-sim: %zu of %zu runs done, %3.0f %% of the game time played", done, count,
                   count ? 100.0 * share / static_cast<double>(count) : 100.0);
      lastShown = now;
    }
  }
  if (showProgress) std::fprintf(stderr, "\n");
  munmap(shared, bytes);

  results->clear();
  for (size_t i = 0; i < count; ++i) {
    const std::filesystem::path json = dir / (std::to_string(i) + ".json");
    const std::filesystem::path err = dir / (std::to_string(i) + ".err");
    if (std::filesystem::exists(err)) {
      *error = ReadAll(err);
      return false;
    }
    RunResult result;
    if (!std::filesystem::exists(json)) {
      if (error->empty())
        *error = "the run of " + jobs[i].plan.policy + " on seed " + std::to_string(jobs[i].plan.seed) + " ended without a result";
      return false;
    }
    if (!ResultFromJson(ReadAll(json), &result, error)) return false;
    result.series.folder = folder;
    result.series.name = std::to_string(i);
    results->push_back(std::move(result));
  }
  return !failed;
}

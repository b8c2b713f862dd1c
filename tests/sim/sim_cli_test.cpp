// The gym-sim binary of this build: its command line, byte-identical files for the same seeds,
// what-if constants reaching the runs, and its exact gold against a `gym --headless` replay of
// the same presses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/gym_process.h"

namespace {

namespace fs = std::filesystem;

struct SimRun {
  int exitCode;
  std::string out;
};

SimRun RunSim(const std::string& arguments, const char* redirect = "2>&1") {
  const std::string command = std::string(GYM_TEST_BINARY_DIR) + "/src/app/gym-sim " + arguments + " " + redirect;
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  std::array<char, 4096> buffer{};
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

fs::path FreshDir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("gym-sim-test-" + name + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  return dir;
}

// The value of one figure of one run in runs.csv.
double RunFigure(const fs::path& dir, const std::string& policy, const std::string& figure) {
  std::istringstream lines(ReadFile(dir / "runs.csv"));
  const std::string prefix = policy + ",1," + figure + ",";
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with(prefix)) return std::stod(line.substr(prefix.size()));
  ADD_FAILURE() << "no " << figure << " of " << policy << " in runs.csv";
  return 0.0;
}

TEST(SimCli, BadCommandLinesExitTwoAndSayWhy) {
  struct Case {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"--hours 1", "--policy is needed"},
      {"--policy idle", "--hours H is needed"},
      {"--policy lazy --hours 1", "no policy named 'lazy'"},
      {"--policy idle, --hours 1", "no policy named ''"},
      {"--policy idle --hours 0", "--hours must be"},
      {"--policy idle --hours -2", "--hours must be"},
      {"--policy idle --hours soon", "--hours must be"},
      {"--policy idle --hours nan", "--hours must be"},
      {"--policy idle --hours 1 --mode quick", "--mode"},
      {"--policy idle --hours 1 --seeds 0", "--seeds"},
      {"--policy idle --hours 1 --const NoSuch=1", "--const NoSuch: no such constant"},
      {"--policy idle --hours 1 --const MinOffLineTime=abc", "'abc' is not a number"},
      {"--policy idle --hours 1 --const ManagerMaxLevel=1.5", "not a whole number"},
      {"--policy idle --hours 1 --compare MaxOffLineTime=-5", "--compare MaxOffLineTime: -5 is outside"},
      {"--policy idle --hours 1 --compare MaxOffLineTime=7200,Nope=2", "--compare Nope: no such constant"},
      {"--policy idle --hours 1 --frobnicate", "frobnicate"},
  };
  for (const Case& c : cases) {
    const SimRun run = RunSim(c.arguments);
    EXPECT_EQ(run.exitCode, 2) << c.arguments;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << c.arguments << "\n" << run.out;
  }
}

TEST(SimCli, VersionIsTheGamesVersion) {
  const SimRun sim = RunSim("--version");
  const testing_support::GymRun gym = testing_support::RunGym("--version");
  EXPECT_EQ(sim.exitCode, 0);
  ASSERT_TRUE(gym.out.starts_with("gym ")) << gym.out;
  EXPECT_EQ(sim.out, "gym-sim " + gym.out.substr(4));
}

TEST(SimCli, SameSeedsWriteTheSameBytes) {
  const fs::path a = FreshDir("same-a"), b = FreshDir("same-b");
  const std::string args = "--policy cheapest,ads --seeds 2 --hours 0.03 --quiet --out ";
  ASSERT_EQ(RunSim(args + a.string(), "2>/dev/null >/dev/null").exitCode, 0);
  ASSERT_EQ(RunSim(args + b.string() + " --jobs 1", "2>/dev/null >/dev/null").exitCode, 0);
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(a)) {
    if (entry.path().extension() == ".png") continue;  // the plotting library's bytes are not ours
    const fs::path other = b / entry.path().filename();
    ASSERT_TRUE(fs::exists(other)) << other;
    EXPECT_EQ(ReadFile(entry.path()), ReadFile(other)) << entry.path().filename();
    ++compared;
  }
  EXPECT_GE(compared, 9);
  fs::remove_all(a);
  fs::remove_all(b);
}

// Replays every press of a policy through `gym --headless --click` on the same seed: the gold at
// the end is the simulator's to the last bit (the files keep nine digits, a float's full width).
TEST(SimCli, ExactGoldEqualsAHeadlessReplayOfTheSamePresses) {
  for (const char* policy : {"cheapest", "ads"}) {
    const fs::path dir = FreshDir(std::string("replay-") + policy);
    const double seconds = 240.0;
    ASSERT_EQ(RunSim(std::string("--policy ") + policy + " --hours " + std::to_string(seconds / 3600.0) +
                         " --quiet --out " + dir.string(),
                     "2>/dev/null >/dev/null")
                  .exitCode,
              0);
    std::istringstream presses(ReadFile(dir / (std::string("presses-") + policy + "-seed1.txt")));
    std::string clicks;
    int count = 0;
    for (std::string line; std::getline(presses, line); ++count) clicks += " --click " + line;
    EXPECT_GT(count, 10) << policy;
    const fs::path data = FreshDir(std::string("replay-data-") + policy);
    const testing_support::GymRun replay =
        testing_support::RunGym("--headless --data-dir " + data.string() + " --seed 1 --ads watch --seconds " +
                                std::to_string(seconds) + clicks + " --report json");
    ASSERT_EQ(replay.exitCode, 0) << policy;
    const nlohmann::json report = nlohmann::json::parse(replay.out);
    EXPECT_EQ(static_cast<float>(RunFigure(dir, policy, "final gold")), report.at("gold").get<float>()) << policy;
    fs::remove_all(dir);
    fs::remove_all(data);
  }
}

// 8 hours away pay at most the offline cap: twice the cap pays twice the gold, and the compare
// file says so for every seed's pair.
TEST(SimCli, CompareRunsTheVariantOnTheSameSeeds) {
  const fs::path dir = FreshDir("compare");
  const SimRun run = RunSim("--policy idle --seeds 2 --hours 0.02 --compare MaxOffLineTime=7200 --out " + dir.string(),
                            "2>&1 >/dev/null");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("4 of 4 runs done"), std::string::npos) << run.out;  // the progress line
  std::istringstream lines(ReadFile(dir / "compare.csv"));
  bool found = false;
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("idle,offline 8h gold,")) continue;
    found = true;
    std::vector<std::string> f;
    std::stringstream fields(line);
    for (std::string field; std::getline(fields, field, ',');) f.push_back(field);
    ASSERT_EQ(f.size(), 8u) << line;
    EXPECT_EQ(f[2], "2");
    EXPECT_NEAR(std::stod(f[4]), 2.0 * std::stod(f[3]), 1e-3 * std::stod(f[3])) << line;
  }
  EXPECT_TRUE(found);
  // Plots need Debian's matplotlib; without it the run says so and still writes its files.
  EXPECT_TRUE(fs::exists(dir / "gold_per_second.png") || run.out.find("no plots") != std::string::npos) << run.out;
  fs::remove_all(dir);
}

}  // namespace

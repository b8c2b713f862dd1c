// Half an hour of game time through the headless host with the simulated viewer watching every
// ad, and with no ad ever available: a simple player presses whatever is on screen every few
// seconds (upgrades, level-ups, the ad offers), and the report and the SDK event log say what
// the ads did.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

struct RunResult {
  int exitCode;
  json report;
};

// The command goes through a script file: thousands of clicks are too long for one `sh -c`.
RunResult RunGym(const std::string& arguments, const std::filesystem::path& scratch) {
  std::filesystem::create_directories(scratch);
  const std::filesystem::path script = scratch / "run.sh";
  std::ofstream(script) << std::string(GYM_TEST_BINARY_DIR) + "/src/app/gym " + arguments + " 2>/dev/null\n";
  FILE* pipe = popen(("sh " + script.string()).c_str(), "r");
  if (!pipe) return {-1, json()};
  std::string out;
  std::array<char, 4096> buffer{};
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, json::parse(out, nullptr, false)};
}

// Every 3 s (offset a little per control) a press on each control a player would go for;
// presses on a control that is not on screen are ignored by the host.
std::string PlayerClicks(int seconds) {
  const char* controls[] = {"TicketButton", "SpeedButton", "EquipmentButton", "LevelUpButton", "LevelUpADButton",
                            "LevelUpCollectButton", "ADFloatingButton", "ADDoubleBonusButton",
                            "RewardPanelWatchADButton", "FreeTicketButton", "FreeSpeedButton", "FreeEquipmentButton"};
  std::string args;
  for (int t = 3; t < seconds; t += 3)  // every press falls inside the run
    for (size_t i = 0; i < std::size(controls); ++i)
      args += " --click " + std::string(controls[i]) + "@" + std::to_string(t) + "." + std::to_string(i % 9);
  return args;
}

std::vector<json> ReadLog(const std::filesystem::path& path) {
  std::vector<json> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  return lines;
}

bool IsFullScreen(const json& line) {
  const std::string format = line.value("format", "");
  return format == "interstitial" || format == "rewarded";
}

class HeadlessAds : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("gym-ads-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  RunResult Play(const std::string& viewer) {
    return RunGym("--headless --seconds 1800 --ads " + viewer + " --report json --data-dir " + (dir / "data").string() +
                      PlayerClicks(1800),
                  dir);
  }
  std::filesystem::path dir;
};

TEST_F(HeadlessAds, WatchingEveryAdPaysEachRewardOnceWithTheGamePausedBehindIt) {
  const RunResult run = Play("watch");
  ASSERT_EQ(run.exitCode, 0);
  const json& report = run.report;
  ASSERT_TRUE(report.is_object());
  EXPECT_GE(report["gameSeconds"].get<double>(), 1800.0);
  EXPECT_GE(report["TotalLevel"].get<int>(), 3) << "interstitials come with level-up collects above level 2";

  int shown = 0;
  std::map<std::string, int> byFormat;
  for (const auto& [network, formats] : report["adsShown"].items())
    for (const auto& [format, count] : formats.items()) {
      shown += count.get<int>();
      byFormat[format] += count.get<int>();
    }
  EXPECT_GT(byFormat["interstitial"], 0);
  EXPECT_GT(byFormat["rewarded"], 0);
  EXPECT_EQ(report["totalAdsCount"], shown);
  EXPECT_EQ(report["adRewardsPaid"], byFormat["rewarded"]) << "each watched rewarded ad pays once";

  // In the log: every full-screen ad that showed ends with its close at the same game time (the
  // game stood still), after the rewarded length of real time for a rewarded ad; every reward
  // notification belongs to one show.
  const std::vector<json> log = ReadLog(dir / "data" / "sdk_events.jsonl");
  const json* open = nullptr;
  int rewards = 0, closes = 0;
  double lastDirectInterstitial = -1e9, lastDirectRewardedClose = -1e9;
  for (const json& line : log) {
    if (!IsFullScreen(line)) continue;
    const std::string call = line["call"];
    const std::string sdk = line["sdk"];
    if (call == "show" && !open) {
      open = &line;
      const double at = line["game_time"].get<double>();
      if (sdk == "direct" && line["format"] == "interstitial") {
        EXPECT_GE(at - lastDirectInterstitial, 30.0) << "a direct interstitial cools down for 30 s";
        lastDirectInterstitial = at;
      }
      if (sdk == "direct" && line["format"] == "rewarded") {
        EXPECT_GT(at - lastDirectRewardedClose, 25.0) << "the rewarded timer restarts at a direct close";
      }
    } else if (call == "reward") {
      ASSERT_NE(open, nullptr);
      ++rewards;
    } else if (call == "closed" || call == "hidden") {
      ASSERT_NE(open, nullptr);
      ++closes;
      EXPECT_EQ(line["game_time"], (*open)["game_time"]);
      const double length = line["real_time"].get<double>() - (*open)["real_time"].get<double>();
      if (line["format"] == "rewarded") {
        EXPECT_NEAR(length, 15.0, 0.05);
        if (sdk == "direct") lastDirectRewardedClose = line["game_time"].get<double>();
      } else {
        EXPECT_NEAR(length, 5.0, 0.05);
      }
      open = nullptr;
    }
  }
  EXPECT_EQ(closes, shown);
  EXPECT_EQ(rewards, byFormat["rewarded"]);
}

TEST_F(HeadlessAds, WithNoAdAvailableNothingIsShownOrPaid) {
  const RunResult run = Play("unavailable");
  ASSERT_EQ(run.exitCode, 0);
  const json& report = run.report;
  ASSERT_TRUE(report.is_object());
  EXPECT_GE(report["gameSeconds"].get<double>(), 1800.0);
  EXPECT_EQ(report["adsShown"], json::object());
  EXPECT_EQ(report["totalAdsCount"], 0);
  EXPECT_EQ(report["adRewardsPaid"], 0);
  EXPECT_FALSE(report["isDoublingGold"].get<bool>() || report["isDoublingExp"].get<bool>() ||
               report["isDoublingSpeed"].get<bool>());
  int failures = 0;
  for (const json& line : ReadLog(dir / "data" / "sdk_events.jsonl")) {
    EXPECT_NE(line["call"], "loaded") << line.dump();
    EXPECT_NE(line["call"], "show") << line.dump();
    if (line["call"] == "load_failed") ++failures;
  }
  EXPECT_GT(failures, 100) << "every format keeps retrying";
}

TEST(HeadlessAdsOptions, AnUnknownViewerIsRefused) {
  const char* cases[] = {"--ads sometimes", "--set ads.viewer=sometimes", "--set ads.direct.native.latency_s=3-1",
                         "--set ads.mediation.rewarded.fill=1.5"};
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "gym-ads-options";
  for (const char* option : cases) {
    const RunResult run = RunGym(std::string("--headless --seconds 1 --data-dir ") + (dir / "data").string() + " " + option, dir);
    EXPECT_NE(run.exitCode, 0) << option;
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "sdk_events.jsonl")) << option << ": refused before it starts";
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

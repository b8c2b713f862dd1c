// The headless command line as scripts use it: the report of a new game, a second run that
// continues the save, and clear errors with exit code 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/host/command_line.h"
#include "engine/prefs_store.h"
#include "support/gym_process.h"

namespace {

using testing_support::RunGym;
using RunResult = testing_support::GymRun;

// Runs the headless game as a child process and checks its exit code, its JSON report and the save
// it leaves behind; most of the option errors are checked in-process through ParseCommandLine
// instead. Each fixture test owns one directory under the system temp directory, and its runs pass
// state to each other only through the save stored there, so the order of runs within a test
// matters. Tests of setup errors read stderr in place of the report.
class HeadlessCli : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's own name in the path keeps tests apart when several run at once. Removing the
    // directory first drops what a run killed before TearDown left behind.
    dir = std::filesystem::temp_directory_path() /
          ("gym-cli-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(HeadlessCli, NewGameReportShowsTheFirstLevels) {
  testing_support::GymRun r = RunGym("--headless --data-dir " + dir.string() + " --seconds 1 --report json");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  nlohmann::json report = nlohmann::json::parse(r.out);
  EXPECT_EQ(report["world"], 1);
  EXPECT_EQ(report["part"], 0);
  EXPECT_EQ(report["gold"], 0.0);
  EXPECT_EQ(report["gem"], 0);
  for (const char* key : {"TicketLevel", "SpeedLevel", "EquipmentLevel", "NewComeFrequencyLevel",
                          "WaitLineCapacityLevel", "TotalLevel"})
    EXPECT_EQ(report[key], 1) << key;
  for (const char* key : {"EnergyDrinkLevel", "AirConditionLevel", "BathRoomLevel", "ManagerLevel"})
    EXPECT_EQ(report[key], 0) << key;
  EXPECT_EQ(report["gymCustomerCapacity"], 1);
  EXPECT_EQ(report["queueCustomerCapacity"], 5);
  // Only the presence of these keys is checked, so a change in how the first second plays out does
  // not fail here.
  for (const char* key : {"CurrentTicketCount", "queueCount", "gymCount", "outCount", "emptyEquipmentCount"})
    EXPECT_TRUE(report.contains(key)) << key;
  EXPECT_TRUE(std::filesystem::exists(dir / "prefs.sqlite"));
}

TEST_F(HeadlessCli, ASecondRunContinuesTheSavedGame) {
  ASSERT_EQ(RunGym("--headless --data-dir " + dir.string() + " --seconds 1").exitCode, 0);
  // Progress made between the runs, as a played game would have saved it.
  {
    // The block ends the store's life before the next process opens the same file. Flush is
    // asserted so that a failed write stops the test here instead of showing up later as a wrong
    // level.
    auto store = engine::OpenSqlitePreferencesStore((dir / "prefs.sqlite").string());
    // The stored keys end in 1, while the report gives the same value as plain TicketLevel.
    store->SetInt("TicketLevel1", 7);
    store->SetFloat("Gold1", 321.0f);
    ASSERT_TRUE(store->Flush());
  }
  testing_support::GymRun r = RunGym("--headless --data-dir " + dir.string() + " --seconds 1 --report json");
  ASSERT_EQ(r.exitCode, 0);
  nlohmann::json report = nlohmann::json::parse(r.out);
  EXPECT_EQ(report["TicketLevel"], 7);
  // Gold may grow during the second played, hence a lower bound; nothing is clicked, so the level
  // must match exactly.
  EXPECT_GE(report["gold"].get<double>(), 321.0);
}

// The player comes back: a first run plays and quits, later runs start on the wall clock moved
// on (or back) by --advance-clock, each on its own copy of the save so that they start alike.
TEST_F(HeadlessCli, ComingBackLaterOffersTheOfflineReward) {
  const std::filesystem::path played = dir / "played";
  ASSERT_EQ(RunGym("--headless --data-dir " + played.string() + " --seconds 120").exitCode, 0);
  // Copies the played save into a directory called name, runs two seconds on it and returns the
  // report. Each name must be new within the test, because the copy does not overwrite existing
  // files. EXPECT is used since ASSERT macros cannot stand in a function that returns a value.
  auto comeBack = [&](const std::string& name, const std::string& arguments) {
    const std::filesystem::path copy = dir / name;
    std::filesystem::copy(played, copy, std::filesystem::copy_options::recursive);
    RunResult r = RunGym("--headless --data-dir " + copy.string() + " --seconds 2 --report json " + arguments);
    EXPECT_EQ(r.exitCode, 0) << name;
    return nlohmann::json::parse(r.out);
  };

  nlohmann::json hourLater = comeBack("hour", "--advance-clock 3600");
  ASSERT_TRUE(hourLater["offlineRewardOffered"].get<bool>());
  // The cap of a gym without a manager is an hour, so the real seconds between the runs drop out.
  const float rate = hourLater["goldEarnRate"].get<float>();
  // With a rate of zero the next check would compare 0 with 0 and prove nothing.
  ASSERT_GT(rate, 0.0f);
  const float offer = hourLater["offlineReward"].get<float>();
  // For example, a rate of 2 gold per second must offer 3600 * 2 * 0.05 = 360.
  EXPECT_FLOAT_EQ(offer, 3600.0f * rate * 0.05f);

  // Both copies start from the same save and play the same two seconds, so what the run itself
  // earns cancels out and the difference in gold is the collected offer alone.
  nlohmann::json collected = comeBack("collect", "--advance-clock 3600 --click OffLineCollectButton@1");
  EXPECT_FALSE(collected["offlineRewardOffered"].get<bool>());
  EXPECT_FLOAT_EQ(collected["gold"].get<float>() - hourLater["gold"].get<float>(), offer);

  // Two minutes ahead and one day back: neither may offer anything, and the gold must equal that
  // of the hour run, where the offer was left uncollected.
  for (const char* advance : {"120", "-86400"}) {
    nlohmann::json report = comeBack(std::string("advance") + advance, std::string("--advance-clock ") + advance);
    EXPECT_FALSE(report["offlineRewardOffered"].get<bool>()) << advance;
    EXPECT_EQ(report["offlineReward"].get<float>(), 0.0f) << advance;
    EXPECT_EQ(report["gold"], hourLater["gold"]) << "the gold of the run moved by " << advance;
  }
}

TEST_F(HeadlessCli, SettingsSwitchesSurviveARestart) {
  // The panel has to open first, as its switches can only be pressed while on screen. The last
  // press comes a second before the run ends.
  RunResult first = RunGym("--headless --data-dir " + dir.string() +
                           " --seconds 3 --report json --click OpenSettingPanelButton@1 --click SoundOnOffButton@1.5"
                           " --click ShakeOnOffButton@2");
  ASSERT_EQ(first.exitCode, 0);
  nlohmann::json report = nlohmann::json::parse(first.out);
  EXPECT_FALSE(report["IsSoundActive"].get<bool>());
  EXPECT_FALSE(report["IsShakeActive"].get<bool>());
  // No clicks this time, so the switches can only be off because the save says so.
  RunResult second = RunGym("--headless --data-dir " + dir.string() + " --seconds 1 --report json");
  report = nlohmann::json::parse(second.out);
  EXPECT_FALSE(report["IsSoundActive"].get<bool>());
  EXPECT_FALSE(report["IsShakeActive"].get<bool>());
}

TEST(HeadlessCliErrors, BadOptionsExitWithTwoAndAMessage) {
  struct Case {
    const char* arguments;
    // A part of the expected message, not its whole text.
    const char* mentions;
  };
  // nan and inf have their own cases because number parsers commonly accept them, and nan compares
  // false with both ends of a range. A click at 1.5 is refused here because the run lasts 1
  // second.
  const Case cases[] = {
      {"--headless --seconds 1 --bogus", "bogus"},
      {"--headless --seconds abc", "seconds"},
      {"--headless --seconds -3", "seconds"},
      {"--headless", "--seconds"},
      {"--headless --seconds 1 --click TicketButton", "NAME@SECONDS"},
      {"--headless --seconds 1 --click TicketButton@soon", "--click"},
      {"--headless --seconds 1 --report xml", "report"},
      {"--headless --seconds 1 --seed x", "seed"},
      {"--headless --seconds 1e300", "--seconds must be a number of seconds from 0 to 10000000"},
      {"--headless --seconds nan", "--seconds must be"},
      {"--headless --seconds inf", "--seconds must be"},
      {"--headless --seconds 1 --click TicketButton@nan", "--click time must be"},
      {"--headless --seconds 1 --click TicketButton@1e300", "--click time must be"},
      {"--headless --seconds 1 --click TicketButton@1.5", "after the end of the run"},
      {"--headless --seconds 1 --server ftp://x", "--server must be an http:// or https:// address"},
      {"--headless --seconds 1 --server http://", "--server must be"},
      {"--export-save a.json --import-save b.json", "cannot be used together"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words{"gym"};
    std::string text = c.arguments;
    // Splits at single spaces, without quoting. "--headless --seconds" has its space at 10, giving
    // the word [0, 10); the next starts at 11, finds no space and ends at 20, and start = 21 ends
    // the loop. Two spaces in a row would give an empty word.
    for (size_t start = 0; start < text.size();) {
      size_t end = text.find(' ', start);
      if (end == std::string::npos) end = text.size();
      words.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    // Filled only once words is complete: a later push_back could move the strings and leave these
    // pointers dangling.
    std::vector<const char*> argv;
    for (auto& w : words) argv.push_back(w.c_str());
    ParseResult parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_FALSE(parsed.commandLine.has_value()) << c.arguments;
    EXPECT_EQ(parsed.exitCode, 2) << c.arguments;
    EXPECT_NE(parsed.message.find(c.mentions), std::string::npos) << c.arguments << " -> " << parsed.message;
  }
  // One case through the real process, to show that the parser's exit code becomes the program's.
  EXPECT_EQ(RunGym("--headless --seconds 1 --no-such-option").exitCode, 2);
}

// Errors found once the settings, the content and the screen are known: the process exits 2
// and says what is wrong on stderr.
TEST_F(HeadlessCli, SetupErrorsExitWithTwoAndSayWhy) {
  std::filesystem::create_directories(dir / "a-directory");
  const std::string settingsFile = (dir / "settings.json").string();
  // The temporary stream closes at the end of this statement, so the file is fully written before
  // the game reads it.
  std::ofstream(settingsFile) << R"({"headless.network_wait_s": "soon"})";
  struct Case {
    std::string arguments;
    const char* mentions;
  };
  const Case cases[] = {
      {"--seconds 1 --click NoSuchButton@0.5", "--click NoSuchButton: the screen has no control of that name"},
      {"--seconds 1 --content " + (dir / "missing").string(), "no such directory"},
      {"--seconds 1 --settings " + (dir / "a-directory").string(), "it is a directory"},
      {"--seconds 1 --settings " + settingsFile, "headless.network_wait_s = \"soon\" must be a number of seconds"},
      {"--seconds 1 --set http.total_timeout_s=1e300", "http.total_timeout_s = \"1e300\" must be"},
      {"--seconds 1 --set http.connect_timeout_s=0", "above 0"},
      {"--seconds 1 --set headless.network_wait_s=-1", "from 0 up to 3600"},
      {"--seconds 1 --set server.connect=maybe", "server.connect = \"maybe\" must be true or false"},
      {"--seconds 1 --set server.message_key=abc", "put it in a settings file"},
  };
  // The order counts: stderr is first pointed at the captured output, then stdout is thrown away.
  // Swapped, both would be lost and r.out would be empty.
  const char* kStderr = "2>&1 >/dev/null";
  for (const Case& c : cases) {
    RunResult r = RunGym("--headless --data-dir " + (dir / "data").string() + " " + c.arguments, kStderr);
    EXPECT_EQ(r.exitCode, 2) << c.arguments << " -> " << r.out;
    EXPECT_NE(r.out.find(c.mentions), std::string::npos) << c.arguments << " -> " << r.out;
    // The C++ runtime prints this word when an exception goes uncaught.
    EXPECT_EQ(r.out.find("terminate"), std::string::npos) << c.arguments << " -> " << r.out;
  }
  // Content that cannot load is not a bad option (exit 1), but still a message, not an abort.
  std::filesystem::create_directories(dir / "content" / "localization" / "en.json");
  // en.json exists but is a directory, so reading it fails even for a user whom file permissions
  // would not stop.
  RunResult r = RunGym("--headless --seconds 1 --data-dir " + (dir / "data").string() + " --content " +
                           (dir / "content").string(),
                       kStderr);
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_NE(r.out.find("en.json: cannot be read: it is a directory"), std::string::npos) << r.out;
}

TEST(HeadlessCliErrors, ClicksAreParsedWithTheirTimes) {
  const char* argv[] = {"gym", "--headless", "--seconds", "2", "--click", "TicketButton@1.5", "--click", "ShopButton@0"};
  // The 8 must match the number of entries in argv. A click at 0, the very start of the run, is
  // valid.
  ParseResult parsed = ParseCommandLine(8, argv);
  ASSERT_TRUE(parsed.commandLine.has_value()) << parsed.message;
  ASSERT_EQ(parsed.commandLine->clicks.size(), 2u);
  EXPECT_EQ(parsed.commandLine->clicks[0].control, "TicketButton");
  EXPECT_DOUBLE_EQ(parsed.commandLine->clicks[0].atSeconds, 1.5);
  EXPECT_EQ(parsed.commandLine->clicks[1].control, "ShopButton");
}

}  // namespace

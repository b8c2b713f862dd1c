// The headless command line as scripts use it: the report of a new game, a second run that
// continues the save, and clear errors with exit code 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/host/command_line.h"
#include "engine/prefs_store.h"
#include "support/gym_process.h"

namespace {

using testing_support::RunGym;

class HeadlessCli : public ::testing::Test {
 protected:
  void SetUp() override {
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
  for (const char* key : {"CurrentTicketCount", "queueCount", "gymCount", "outCount", "emptyEquipmentCount"})
    EXPECT_TRUE(report.contains(key)) << key;
  EXPECT_TRUE(std::filesystem::exists(dir / "prefs.sqlite"));
}

TEST_F(HeadlessCli, ASecondRunContinuesTheSavedGame) {
  ASSERT_EQ(RunGym("--headless --data-dir " + dir.string() + " --seconds 1").exitCode, 0);
  // Progress made between the runs, as a played game would have saved it.
  {
    auto store = engine::OpenSqlitePreferencesStore((dir / "prefs.sqlite").string());
    store->SetInt("TicketLevel1", 7);
    store->SetFloat("Gold1", 321.0f);
    ASSERT_TRUE(store->Flush());
  }
  testing_support::GymRun r = RunGym("--headless --data-dir " + dir.string() + " --seconds 1 --report json");
  ASSERT_EQ(r.exitCode, 0);
  nlohmann::json report = nlohmann::json::parse(r.out);
  EXPECT_EQ(report["TicketLevel"], 7);
  EXPECT_GE(report["gold"].get<double>(), 321.0);
}

TEST(HeadlessCliErrors, BadOptionsExitWithTwoAndAMessage) {
  struct Case {
    const char* arguments;
    const char* mentions;
  };
  const Case cases[] = {
      {"--headless --seconds 1 --bogus", "bogus"},
      {"--headless --seconds abc", "seconds"},
      {"--headless --seconds -3", "seconds"},
      {"--headless", "--seconds"},
      {"--headless --seconds 1 --click TicketButton", "NAME@SECONDS"},
      {"--headless --seconds 1 --click TicketButton@soon", "--click"},
      {"--headless --seconds 1 --report xml", "report"},
      {"--headless --seconds 1 --seed x", "seed"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words{"gym"};
    std::string text = c.arguments;
    for (size_t start = 0; start < text.size();) {
      size_t end = text.find(' ', start);
      if (end == std::string::npos) end = text.size();
      words.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    std::vector<const char*> argv;
    for (auto& w : words) argv.push_back(w.c_str());
    ParseResult parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_FALSE(parsed.commandLine.has_value()) << c.arguments;
    EXPECT_EQ(parsed.exitCode, 2) << c.arguments;
    EXPECT_NE(parsed.message.find(c.mentions), std::string::npos) << c.arguments << " -> " << parsed.message;
  }
  EXPECT_EQ(RunGym("--headless --seconds 1 --no-such-option").exitCode, 2);
}

TEST(HeadlessCliErrors, ClicksAreParsedWithTheirTimes) {
  const char* argv[] = {"gym", "--headless", "--seconds", "2", "--click", "TicketButton@1.5", "--click", "ShopButton@0"};
  ParseResult parsed = ParseCommandLine(8, argv);
  ASSERT_TRUE(parsed.commandLine.has_value()) << parsed.message;
  ASSERT_EQ(parsed.commandLine->clicks.size(), 2u);
  EXPECT_EQ(parsed.commandLine->clicks[0].control, "TicketButton");
  EXPECT_DOUBLE_EQ(parsed.commandLine->clicks[0].atSeconds, 1.5);
  EXPECT_EQ(parsed.commandLine->clicks[1].control, "ShopButton");
}

}  // namespace

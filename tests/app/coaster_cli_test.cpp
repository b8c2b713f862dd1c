// The roller-coaster scene through the gym binary (--scene coaster) and through the hosts' scene
// switch: its own report, its edge cases as a script sees them, no store touched, clear errors,
// and the back button taking a window's player to the gym.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/host/command_line.h"
#include "app/host/played_scene.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"

namespace {

// exitCode is -1 when the command did not exit normally; out holds standard output only.
struct RunResult {
  int exitCode;
  std::string out;
};

// Runs the built gym binary through the shell and waits for it. Standard error is thrown away, so
// out is nothing but what the tests parse or search.
RunResult RunGym(const std::string& arguments) {
  std::string command = std::string(GYM_TEST_BINARY_DIR) + "/src/app/gym " + arguments + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  std::array<char, 4096> buffer{};
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  // pclose closes the pipe before it waits, so the output has to be read to its end first; a child
  // still writing would lose the rest.
  int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

class CoasterCli : public ::testing::Test {
 protected:
  // The directory is removed and deliberately not created: if it exists after a run, that run made
  // it. It carries the test's name, so tests of this fixture running side by side do not share it.
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("gym-coaster-cli-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Runs the coaster headless and parses its JSON report. gtest's ASSERT macros work only in void
  // functions, so a failed run is recorded with EXPECT and yields an empty object, whose missing
  // fields then fail the caller's value checks.
  nlohmann::json Report(const std::string& arguments) {
    RunResult r = RunGym("--scene coaster --headless --data-dir " + dir.string() + " --report json " + arguments);
    EXPECT_EQ(r.exitCode, 0) << arguments;
    return r.exitCode == 0 ? nlohmann::json::parse(r.out) : nlohmann::json::object();
  }
  std::filesystem::path dir;
};

TEST_F(CoasterCli, TheReportIsTheCoastersOwnAndNoStoreIsTouched) {
  nlohmann::json report = Report("--seconds 30");
  for (const char* key : {"gold", "totalLevel", "process", "ticketPrice", "speedRate", "carsCount",
                          "stationCustomerCapacity", "queueCustomerCapacity", "newComeCustomerGap", "queueCount",
                          "stationCount", "onTrainCount", "leaveCount", "ridesCompleted"})
    EXPECT_TRUE(report.contains(key)) << key;
  EXPECT_EQ(report["scene"], "coaster");
  // Asked with contains, since operator[] on a non-const json adds a missing key as null.
  EXPECT_FALSE(report.contains("TicketLevel")) << "none of the gym's report";
  EXPECT_EQ(report["ticketPrice"], 50);
  EXPECT_EQ(report["totalLevel"], 1);
  EXPECT_EQ(report["carsCount"], 1);
  EXPECT_EQ(report["stationCustomerCapacity"], 5);
  EXPECT_EQ(report["queueCustomerCapacity"], 5);
  EXPECT_NEAR(report["newComeCustomerGap"].get<double>(), 0.7, 1e-6);
  EXPECT_NEAR(report["speedRate"].get<double>(), 1.0, 1e-6);
  EXPECT_GE(report["ridesCompleted"].get<int>(), 2);
  // One rider a ride at 50 each, a tenth of the bar each at level 1.
  const int64_t riders = report["ridersCarried"].get<int64_t>();
  // Without a rider the gold and bar checks below would hold trivially, as 0 == 0.
  EXPECT_GT(riders, 0);
  EXPECT_EQ(report["gold"].get<int64_t>(), 50 * riders);
  EXPECT_NEAR(report["process"].get<double>(), 0.1 * static_cast<double>(riders), 1e-5);
  EXPECT_LE(report["queueCount"].get<int>(), 5);
  EXPECT_LE(report["stationCount"].get<int>(), 5);
  EXPECT_LE(report["onTrainCount"].get<int>(), 1);
  // No save, no store file, not even the data directory.
  EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST_F(CoasterCli, TheFirstFramePicksUpWithNoRiders) {
  nlohmann::json report = Report("--seconds 0.0167");  // one frame
  EXPECT_EQ(report["gold"], 0);
  // A pickup that finds nobody must leave the bar at exactly zero, hence no tolerance here.
  EXPECT_EQ(report["process"], 0.0);
  EXPECT_EQ(report["onTrainCount"], 0);
  EXPECT_EQ(report["ridesCompleted"], 0);
}

TEST_F(CoasterCli, ClicksReachTheButtonsAsTheGymsDo) {
  // Each click is a control name and the second it happens at, a second apart so that no two share
  // a frame. AddNewComeSpeedButton comes twice to show that its effect compounds.
  nlohmann::json report = Report(
      "--seconds 25 --click TicketButton@2 --click AddNewComeSpeedButton@3 --click AddNewComeSpeedButton@4 "
      "--click LevelUpButton@5 --click CarsButton@6 --click AddStationCapacityButton@7 --click "
      "AddQueueCapacityButton@8 --click SpeedButton@9 --click BackToGymButton@10");
  EXPECT_EQ(report["ticketPrice"], 150);
  // Each click divides the gap by 1.1: 0.7 / 1.1 / 1.1 = 0.7 / 1.21, about 0.579.
  EXPECT_NEAR(report["newComeCustomerGap"].get<double>(), 0.7 / 1.21, 1e-6);
  EXPECT_EQ(report["totalLevel"], 1) << "a level-up below a full bar does nothing";
  EXPECT_EQ(report["carsCount"], 2);
  EXPECT_EQ(report["stationCustomerCapacity"], 6);
  EXPECT_EQ(report["queueCustomerCapacity"], 6);
  EXPECT_NEAR(report["speedRate"].get<double>(), 1.1, 1e-6);
  // Holds only if no rider paid the old 50 before the price rose at second 2, and if the upgrades
  // take no gold.
  EXPECT_EQ(report["gold"].get<int64_t>(), 150 * report["ridersCarried"].get<int64_t>());
  EXPECT_FALSE(std::filesystem::exists(dir)) << "the back button opens no gym in a headless run";
}

TEST_F(CoasterCli, TenHoursWithUpgradesEarnPastThirtyTwoBitsWithoutGoingNegative) {
  std::string clicks;
  // The 1000 ticket clicks run from second 1 to 50.95, 0.05 s apart: three frames at 60 a second,
  // room for the press and the release that make up a click.
  for (int i = 0; i < 1000; ++i) clicks += " --click TicketButton@" + std::to_string(1 + i * 0.05);
  for (int i = 0; i < 20; ++i)
    clicks += " --click CarsButton@" + std::to_string(60 + i) + " --click SpeedButton@" + std::to_string(90 + i);
  for (int i = 0; i < 10; ++i)
    clicks += " --click AddStationCapacityButton@" + std::to_string(120 + i) + " --click AddQueueCapacityButton@" +
              std::to_string(140 + i);
  nlohmann::json report = Report("--seconds 36000 --set log.level=warn" + clicks);
  EXPECT_EQ(report["ticketPrice"], 50 + 100 * 1000);
  EXPECT_EQ(report["carsCount"], 21);
  const int64_t gold = report["gold"].get<int64_t>();
  // At 100,050 a ride, 21,465 riders at the full price are enough to pass INT32_MAX
  // (2,147,483,647).
  EXPECT_GT(gold, int64_t{INT32_MAX}) << "a 32-bit gold would have wrapped to negative";
  EXPECT_GE(gold, 0);
  // Ten clicks on the starting 5 make 15 places; 20 car clicks make 21 cars, with one rider to a
  // car.
  EXPECT_LE(report["queueCount"].get<int>(), 15);
  EXPECT_LE(report["stationCount"].get<int>(), 15);
  EXPECT_LE(report["onTrainCount"].get<int>(), 21);
  EXPECT_LE(report["leaveCount"].get<int>(), 200);
}

// A refused command line is checked twice: parsed in process for its message, then through the
// binary for the exit code a script sees.
TEST(CoasterCliErrors, BadScenesExitWithTwo) {
  const char* bad[] = {"gym", "--scene", "fairground", "--headless", "--seconds", "1"};
  ParseResult parsed = ParseCommandLine(6, bad);
  EXPECT_FALSE(parsed.commandLine.has_value());
  EXPECT_EQ(parsed.exitCode, 2);
  EXPECT_NE(parsed.message.find("scene"), std::string::npos) << parsed.message;
  EXPECT_EQ(RunGym("--scene fairground --headless --seconds 1").exitCode, 2);
  EXPECT_EQ(RunGym("--scene coaster --headless").exitCode, 2) << "headless needs --seconds";

  const char* good[] = {"gym", "--scene", "coaster"};
  parsed = ParseCommandLine(3, good);
  ASSERT_TRUE(parsed.commandLine.has_value());
  EXPECT_EQ(parsed.commandLine->scene, "coaster");
  const char* none[] = {"gym"};
  parsed = ParseCommandLine(1, none);
  ASSERT_TRUE(parsed.commandLine.has_value());
  EXPECT_EQ(parsed.commandLine->scene, "gym");
}

TEST(CoasterCliErrors, ClicksTakeTheCoastersControlNames) {
  RunResult listed = RunGym("--list-controls --scene coaster");
  ASSERT_EQ(listed.exitCode, 0);
  // The newline is part of the search, so a longer name that starts the same way does not match.
  for (const char* name : {"BackToGymButton", "TicketButton", "SpeedButton", "CarsButton", "AddStationCapacityButton",
                           "AddQueueCapacityButton", "AddNewComeSpeedButton", "LevelUpButton"})
    EXPECT_NE(listed.out.find(std::string(name) + "\n"), std::string::npos) << name << " in\n" << listed.out;
  EXPECT_EQ(listed.out.find("ShopButton"), std::string::npos) << "a gym control";
  EXPECT_EQ(RunGym("--scene coaster --headless --seconds 1 --click ShopButton@0.5").exitCode, 2);
}

// ---- the window's scene switch ----

HostSetup TestSetup() {
  HostSetup setup;
  setup.session.contentDir = testing_support::ContentDir();
  setup.session.inMemoryStore = true;
  return setup;
}

TEST(SceneSwitch, TheCoastersBackButtonOpensTheGym) {
  HostSetup setup = TestSetup();
  SceneSwitcher scenes(setup);
  std::string error;
  ASSERT_TRUE(scenes.Open(SceneChoice::Coaster, &error)) << error;
  EXPECT_EQ(scenes.currentChoice(), SceneChoice::Coaster);
  ASSERT_NE(scenes.current().scene().Find("Coaster"), nullptr);
  for (int i = 0; i < 30; ++i) scenes.current().Frame(1.0f / 60.0f);
  // The empty error shows that this false means no request, not a switch that failed.
  EXPECT_FALSE(scenes.FollowSwitchRequest(&error));
  EXPECT_TRUE(error.empty());

  // PressControl only queues the click: the first frame brings the press, the second the release,
  // and the button acts on the release.
  ASSERT_TRUE(scenes.current().PressControl("BackToGymButton"));
  scenes.current().Frame(1.0f / 60.0f);
  EXPECT_FALSE(scenes.FollowSwitchRequest(&error)) << "a click is a press and a release";
  scenes.current().Frame(1.0f / 60.0f);
  EXPECT_TRUE(scenes.FollowSwitchRequest(&error)) << error;
  EXPECT_EQ(scenes.currentChoice(), SceneChoice::Gym);
  // The switch replaces the scene behind current(), so objects are looked up afresh; nothing
  // fetched before the switch may be used after it.
  EXPECT_EQ(scenes.current().scene().Find("Coaster"), nullptr);
  ASSERT_NE(scenes.current().scene().Find("Gym"), nullptr);
  for (int i = 0; i < 30; ++i) scenes.current().Frame(1.0f / 60.0f);
  // Half a second in the gym brings no second request: the one just followed was used up.
  EXPECT_FALSE(scenes.FollowSwitchRequest(&error));
}

TEST(SceneSwitch, NoControlOfTheGymOpensTheCoaster) {
  HostSetup setup = TestSetup();
  SceneSwitcher scenes(setup);
  std::string error;
  ASSERT_TRUE(scenes.Open(SceneChoice::Gym, &error)) << error;
  for (int i = 0; i < 120; ++i) scenes.current().Frame(1.0f / 60.0f);
  // Its test button stays hidden and unwired; the gym never asks for another scene.
  engine::GameObject* test = scenes.current().scene().Find("Gym/UICanvas")->FindDeep("TestButton");
  ASSERT_NE(test, nullptr);
  EXPECT_FALSE(test->activeInHierarchy());
  // With no listener it would do nothing even if it were shown.
  EXPECT_EQ(test->GetComponent<engine::Button>()->onClick.listenerCount(), 0u);
  EXPECT_FALSE(scenes.current().PressControl("TestButton"));
  // Left uninitialised, so it may be read only after a true result.
  SceneChoice next;
  EXPECT_FALSE(scenes.current().TakeSwitchRequest(&next));
}

}  // namespace

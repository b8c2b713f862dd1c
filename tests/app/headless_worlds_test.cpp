// The worlds through the headless host, as scripts drive them: the report's world and shop
// fields, a switch by taps, a restart in the other world, a world left and found full with its
// offline reward ten minutes later (--advance-clock), and the easy unlock level that the
// server's login reply sets.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "ads/anti_cheating_helper.h"
#include "app/host/game_session.h"
#include "engine/localization.h"
#include "engine/prefs_store.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "server/game_server.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"
#include "support/gym_process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunGym;

// A save whose world 1 stands at `totalLevel` with ticket level 7, its tutorial done.
void PrepareWorld1(const fs::path& dir, int32_t totalLevel) {
  auto store = engine::OpenSqlitePreferencesStore((dir / "prefs.sqlite").string());
  SaveData save(*store);
  save.Load();
  save.TotalLevel = totalLevel;
  save.TicketLevel = 7;
  save.FTUE_CompleteUpgradeIn15Second = save.FTUE_CompleteFirstTotalLevelUp = true;
  save.FTUE_CompleteClickFitnessPanel = true;
  save.Save();
}

nlohmann::json Report(const fs::path& dir, const std::string& arguments) {
  testing_support::GymRun run = RunGym("--headless --report json --data-dir " + dir.string() + " " + arguments);
  EXPECT_EQ(run.exitCode, 0) << arguments;
  return run.exitCode == 0 ? nlohmann::json::parse(run.out) : nlohmann::json::object();
}

class HeadlessWorlds : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("gym-worlds-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(HeadlessWorlds, ANewGameReportsWorldOneAndClosedPanels) {
  nlohmann::json r = Report(dir, "--seconds 1");
  EXPECT_EQ(r["CurrentWorldIndex"], 1);
  EXPECT_EQ(r["CustomerLevels"], (nlohmann::json{1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(r["worldsUnlocked"], (nlohmann::json{true, false, false, false}));
  EXPECT_EQ(r["shopOpen"], false);
  EXPECT_EQ(r["worldPanelOpen"], false);
}

TEST_F(HeadlessWorlds, EachWorldKeepsItsProgressAcrossSwitchesAndRestarts) {
  PrepareWorld1(dir, 40);
  // Tapped over: the panel, then world 2. A first visit: its starting gold, nobody there yet.
  nlohmann::json r = Report(dir, "--seconds 2.5 --click OpenWorldSelectionPanelButton@1 --click ChooseWorldButton1@1.5");
  EXPECT_EQ(r["CurrentWorldIndex"], 2);
  EXPECT_EQ(r["worldPanelOpen"], false);
  EXPECT_EQ(r["worldsUnlocked"], (nlohmann::json{true, true, false, false}));
  EXPECT_EQ(r["TicketLevel"], 1);
  EXPECT_FLOAT_EQ(r["gold"].get<float>(), 10000.0f);
  EXPECT_EQ(r["gymCount"], 0);
  EXPECT_EQ(r["offlineRewardOffered"], false);

  // A restart goes on in world 2; world 1's levels wait under its own keys.
  r = Report(dir, "--seconds 1 --click ShopButton@0.8");
  EXPECT_EQ(r["CurrentWorldIndex"], 2);
  EXPECT_EQ(r["TicketLevel"], 1);
  EXPECT_EQ(r["shopOpen"], false);  // total level 1 in world 2: the shop stays shut
  r = Report(dir, "--seconds 2.5 --click OpenWorldSelectionPanelButton@1 --click ChooseWorldButton0@1.5");
  EXPECT_EQ(r["CurrentWorldIndex"], 1);
  EXPECT_EQ(r["TicketLevel"], 7);
  EXPECT_EQ(r["TotalLevel"], 40);

  // Ten minutes later (both worlds were left): world 1 offers its own reward at start-up, which
  // is closed; then world 2 comes back full at once and offers the reward it earned meanwhile.
  r = Report(dir, "--advance-clock 600 --seconds 2.6 --click OffLineRewardCloseButton@0.8 "
                  "--click OpenWorldSelectionPanelButton@1.2 --click ChooseWorldButton1@1.6");
  EXPECT_EQ(r["CurrentWorldIndex"], 2);
  EXPECT_EQ(r["offlineRewardOffered"], true);
  EXPECT_GT(r["offlineReward"].get<float>(), 0.0f);
  EXPECT_EQ(r["queueCount"], r["queueCustomerCapacity"]);
  EXPECT_EQ(r["gymCount"], r["gymCustomerCapacity"]);
}

TEST_F(HeadlessWorlds, ALockedWorldsButtonDoesNothing) {
  PrepareWorld1(dir, 39);
  nlohmann::json r = Report(dir, "--seconds 3 --click OpenWorldSelectionPanelButton@1 --click ChooseWorldButton1@1.5");
  EXPECT_EQ(r["CurrentWorldIndex"], 1);
  EXPECT_EQ(r["worldPanelOpen"], true);
  EXPECT_EQ(r["worldsUnlocked"], (nlohmann::json{true, false, false, false}));
}

// Under the easy difficulty of the login reply the second world opens at level 10.
TEST_F(HeadlessWorlds, TheServersEasyDifficultyOpensWorldTwoAtLevelTen) {
  struct Case {
    int32_t level;
    bool opens;
  };
  for (Case c : {Case{9, false}, Case{10, true}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    AntiCheatingHelper::ResetState();
    const fs::path root = dir / std::to_string(c.level);
    fs::create_directories(root / "server");
    fs::create_directories(root / "game");
    auto clock = engine::MakeSystemWallClock();
    ServerConfig config;
    config.port = 0;
    config.dataDir = (root / "server").string();
    config.difficulty = 1;
    GameServer server(config, *clock);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;

    auto store = engine::MakeMemoryPreferencesStore();
    {
      SaveData save(*store);
      save.Load();
      save.TotalLevel = c.level;
      save.FTUE_CompleteUpgradeIn15Second = save.FTUE_CompleteFirstTotalLevelUp = true;
      save.Save();
    }
    engine::Settings settings;
    const std::string base = server.baseUrl().back() == '/' ? server.baseUrl() : server.baseUrl() + "/";
    ASSERT_TRUE(settings.Override("server.url=" + base, &error)) << error;
    ASSERT_TRUE(settings.Override("server.time_page_url=" + base, &error)) << error;
    ASSERT_TRUE(settings.Override("time_service.url=" + base.substr(0, base.size() - 1), &error)) << error;
    SessionOptions options;
    options.dataDir = (root / "game").string();
    options.contentDir = testing_support::ContentDir();
    options.store = store.get();
    options.connectToServer = true;
    auto session = GameSession::Create(options, settings, &error);
    ASSERT_TRUE(session) << error;
    // Frames go on until the login reply has been delivered (the host delivers at frame starts).
    for (int i = 0; i < 1000 && !AntiCheatingHelper::isServerController(); ++i) {
      session->Frame(1.0f / 60.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(AntiCheatingHelper::isSimple()) << "no login reply";
    for (int i = 0; i < 40; ++i) session->Frame(1.0f / 60.0f);  // past the opening fade

    GymSceneManager& gym = session->gym();
    ASSERT_TRUE(session->PressControl("OpenWorldSelectionPanelButton"));
    session->Frame(1.0f / 60.0f);
    session->Frame(1.0f / 60.0f);
    const std::string lv = session->scene().services().localization->Get("Lv");
    EXPECT_EQ(gym.screen.WorldLockList[1]->activeSelf(), !c.opens);
    if (!c.opens) {
      EXPECT_EQ(gym.screen.WorldLockTextList[1]->text, lv + "10");
    }
    ASSERT_TRUE(session->PressControl("ChooseWorldButton1"));
    for (int i = 0; i < 80; ++i) session->Frame(1.0f / 60.0f);
    EXPECT_EQ(gym.CurrentWorldIndex, c.opens ? 2 : 1);
    session->Quit();
    session.reset();
    server.Stop();
    AntiCheatingHelper::ResetState();
  }
}

}  // namespace

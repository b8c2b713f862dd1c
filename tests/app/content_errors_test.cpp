// Broken content against the real game: a file the gym needs that is gone, empty or not JSON
// stops `gym --headless` at start-up with the content error's exit code and the file named,
// before play and without a write to the save; and a world whose scene cannot be built, found at
// the switch, leaves the game and the save in the old world.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/host/game_session.h"
#include "engine/log.h"
#include "engine/prefs_store.h"
#include "engine/resources.h"
#include "engine/settings.h"
#include "engine/wall_clock.h"
#include "persistence/save_data.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"
#include "support/gym_process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

constexpr int kContentErrorExit = 1;  // a bad option or setting is 2

// A game far enough in world 1 to open world 2, its tutorial done.
void PrepareSave(const fs::path& storeFile) {
  auto store = engine::OpenSqlitePreferencesStore(storeFile.string());
  SaveData save(*store);
  save.Load();
  save.TotalLevel = 40;
  save.TicketLevel = 7;
  save.Gold = 5000.0f;
  save.FTUE_CompleteUpgradeIn15Second = save.FTUE_CompleteFirstTotalLevelUp = true;
  save.FTUE_CompleteClickFitnessPanel = true;
  save.Save();
}

std::map<std::string, engine::PrefValue> SavedValues(const fs::path& storeFile) {
  return engine::OpenSqlitePreferencesStore(storeFile.string())->AllValues();
}

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ContentErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("gym-content-errors-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
           "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A copy of the shipped content at <root>/content and a save at <root>/data.
  static void PrepareRun(const fs::path& root) {
    fs::create_directories(root / "data");
    fs::copy(testing_support::ContentDir(), root / "content", fs::copy_options::recursive);
    PrepareSave(root / "data" / "prefs.sqlite");
  }

  fs::path dir;
};

TEST_F(ContentErrors, ABrokenFileStopsTheStartAndNamesIt) {
  const char* files[] = {
      "Prefabs/Customer/Customer1.json",   // the first customer of a new line
      "Prefabs/Scene/world1_part0.json",   // the scene the game opens in
      "Prefabs/Scene/world2_part0.json",   // met only at the switch to world 2
      "UI/GymScreen.json",                 // the screen layout, nested in the gym scene
      "Scenes/Gym.json",
      "localization/en.json",
  };
  struct Spoil {
    const char* how;
    const char* text;  // nullptr: the file is removed
  };
  const Spoil spoils[] = {{"removed", nullptr}, {"emptied", ""}, {"not JSON", "{\"name\": "}};

  struct Run {
    std::string what;
    std::string file;
    fs::path root;
    std::string savedBytes;  // of the store file before the run
    std::map<std::string, engine::PrefValue> savedValues;
    std::future<testing_support::GymRun> result;
  };
  std::vector<Run> runs;
  for (const char* file : files) {
    for (const Spoil& spoil : spoils) {
      Run run;
      run.what = std::string(file) + " " + spoil.how;
      run.file = std::string("content/") + file;
      run.root = dir / std::to_string(runs.size());
      PrepareRun(run.root);
      run.savedBytes = Bytes(run.root / "data" / "prefs.sqlite");
      run.savedValues = SavedValues(run.root / "data" / "prefs.sqlite");
      const fs::path target = run.root / "content" / file;
      if (spoil.text) std::ofstream(target, std::ios::trunc) << spoil.text;
      else fs::remove(target);
      // The player taps over to world 2 at once, should the game get that far.
      const std::string arguments = "--headless --report json --seconds 3 --content " + (run.root / "content").string() +
                                    " --data-dir " + (run.root / "data").string() +
                                    " --click OpenWorldSelectionPanelButton@0.5 --click ChooseWorldButton1@1";
      run.result = std::async(std::launch::async, [arguments] {
        return testing_support::RunGym(arguments, "2>&1");
      });
      runs.push_back(std::move(run));
    }
  }
  for (Run& run : runs) {
    SCOPED_TRACE(run.what);
    const fs::path storeFile = run.root / "data" / "prefs.sqlite";
    testing_support::GymRun result = run.result.get();
    EXPECT_EQ(result.exitCode, kContentErrorExit) << result.out;
    EXPECT_NE(result.out.find(run.file), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("terminate"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("\"world\""), std::string::npos) << "a report: the game was played\n" << result.out;
    EXPECT_EQ(Bytes(storeFile), run.savedBytes);
    EXPECT_EQ(SavedValues(storeFile), run.savedValues);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(run.root / "data")) files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"prefs.sqlite"}) << "the save was opened: a log, an index or a backup";
  }
}

// Content is read once at start-up; here it is read again with world 2's first part gone, as a
// changed content folder would be, so the switch finds it missing.
TEST_F(ContentErrors, AWorldThatCannotBeBuiltKeepsTheGameAndTheSaveInTheOldWorld) {
  PrepareRun(dir);
  const fs::path storeFile = dir / "data" / "prefs.sqlite";
  engine::ManualWallClock clock(sys_days{2026y / 12 / 1} + 9h, "UTC");
  const engine::Settings settings;
  {
    auto store = engine::OpenSqlitePreferencesStore(storeFile.string());
    SessionOptions options;
    options.contentDir = (dir / "content").string();
    options.store = store.get();
    options.clock = &clock;
    std::string error;
    auto session = GameSession::Create(options, settings, &error);
    ASSERT_TRUE(session) << error;
    auto run = [&session](int frames) {
      for (int i = 0; i < frames; ++i) session->Frame(1.0f / 60.0f);
    };
    run(60);

    fs::remove(dir / "content" / "Prefabs/Scene/world2_part0.json");
    engine::Resources& resources = *session->scene().services().resources;
    ASSERT_TRUE(resources.LoadAll(&error)) << error;
    ASSERT_FALSE(resources.Has("Prefabs/Scene/world2_part0"));

    engine::log::Recorder log;
    GymSceneManager& gym = session->gym();
    gym.ClickChooseWorldButton(2);
    run(120);  // the whole fade, and a while after
    EXPECT_TRUE(log.Contains("world 2 cannot be loaded, staying in world 1: "
                             "content/Prefabs/Scene/world2_part0.json: missing"));
    EXPECT_EQ(gym.CurrentWorldIndex, 1);
    EXPECT_EQ(gym.saveData->TicketLevel, 7);
    EXPECT_NE(gym.currentSceneObject, nullptr);
    EXPECT_FALSE(gym.gymCustomerList.empty());
    EXPECT_EQ(store->GetInt("CurrentWorldIndex"), 1);
    session->Quit();
  }
  auto saved = engine::OpenSqlitePreferencesStore(storeFile.string());
  EXPECT_EQ(saved->GetInt("CurrentWorldIndex"), 1);
  EXPECT_EQ(saved->GetInt("TicketLevel1"), 7);
  EXPECT_EQ(saved->GetInt("TotalLevel1"), 40);
  EXPECT_FALSE(saved->HasKey("OffLineTimeTick1")) << "world 1 was never left";
}

}  // namespace

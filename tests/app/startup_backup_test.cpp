// The start-up backup and the export, as a player meets them: a game that does not get through
// its first frame keeps every backup as it was, and `gym --export-save` leaves the data
// directory exactly as it found it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/host/game_session.h"
#include "engine/prefs_store.h"
#include "engine/settings.h"
#include "persistence/save_data.h"
#include "support/game_fixture.h"
#include "support/gym_process.h"

namespace {

namespace fs = std::filesystem;

class StartUpBackup : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("gym-startup-backup-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string StorePath() const { return (dir_ / "prefs.sqlite").string(); }

  // The save holds gold; the store's own backups are made of it as it goes.
  void SaveGold(float gold, bool backUp) {
    auto store = engine::OpenSqlitePreferencesStore(StorePath());
    SaveData save(*store);
    save.Load();
    save.Gold = gold;
    save.Save();
    if (backUp) store->RequestBackup();
  }

  // Gold of each backup, newest first; -1 for a missing one.
  std::vector<float> BackupGolds() const {
    std::vector<float> golds;
    for (int n = 1; n <= 3; ++n) {
      const std::string backup = StorePath() + ".backup-" + std::to_string(n);
      golds.push_back(fs::exists(backup)
                          ? engine::OpenSqlitePreferencesStore(backup, {.readOnly = true})->GetFloat("Gold1", -1.0f)
                          : -1.0f);
    }
    return golds;
  }

  std::unique_ptr<GameSession> Start() {
    SessionOptions options;
    options.dataDir = dir_.string();
    options.contentDir = testing_support::ContentDir();
    std::string error;
    static const engine::Settings settings;
    auto session = GameSession::Create(options, settings, &error);
    if (!session) ADD_FAILURE() << error;
    return session;
  }

  // Every file of the directory with a hash of its bytes.
  std::map<std::string, size_t> DirContents() const {
    std::map<std::string, size_t> contents;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      std::ifstream in(entry.path(), std::ios::binary);
      contents[entry.path().filename().string()] = std::hash<std::string>{}(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    return contents;
  }

  fs::path dir_;
};

// Three starts that end before their first frame (a crash while the gym is set up, say) would
// each have pushed a backup out when the store took one at its open.
TEST_F(StartUpBackup, IsTakenOnlyOnceTheGameHasRunAFrame) {
  for (float gold : {100.0f, 200.0f, 300.0f}) SaveGold(gold, true);
  SaveGold(400.0f, false);
  for (int start = 0; start < 3; ++start) {
    auto session = Start();
    ASSERT_TRUE(session);
  }
  EXPECT_EQ(BackupGolds(), (std::vector<float>{300.0f, 200.0f, 100.0f}));
  {
    auto session = Start();
    ASSERT_TRUE(session);
    session->Frame(1.0f / 60.0f);
    session->Frame(1.0f / 60.0f);  // one backup a run
  }
  EXPECT_EQ(BackupGolds(), (std::vector<float>{400.0f, 300.0f, 200.0f}));
}

// A save holding a value the game had to repair did not load cleanly: the game plays on from the
// repaired values, but the backups keep what was saved before the bad value came in.
TEST_F(StartUpBackup, IsNotTakenOfASaveWhoseValuesHadToBeRepaired) {
  for (float gold : {100.0f, 200.0f, 300.0f}) SaveGold(gold, true);
  SaveGold(400.0f, false);
  {
    auto store = engine::OpenSqlitePreferencesStore(StorePath());
    store->SetInt("TicketLevel1", 100000);
    ASSERT_TRUE(store->Flush());
  }
  {
    auto session = Start();
    ASSERT_TRUE(session);
    session->Frame(1.0f / 60.0f);
    session->Frame(1.0f / 60.0f);
  }
  EXPECT_EQ(BackupGolds(), (std::vector<float>{300.0f, 200.0f, 100.0f}));
  {
    auto session = Start();  // the repaired save now loads cleanly and is kept
    ASSERT_TRUE(session);
    session->Frame(1.0f / 60.0f);
  }
  EXPECT_EQ(BackupGolds(), (std::vector<float>{400.0f, 300.0f, 200.0f}));
}

TEST_F(StartUpBackup, AnExportLeavesTheDataDirectoryAsItFoundIt) {
  struct Case {
    const char* name;
    const char* store;  // "played", or the bytes of a store file that is no good
    int exitCode;
  };
  const Case cases[] = {
      {"a played game", "played", 0},
      {"a damaged save", "not a save at all", 1},
      {"an empty save", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (float gold : {100.0f, 200.0f}) SaveGold(gold, true);
    if (std::string(c.store) != "played") std::ofstream(StorePath(), std::ios::binary | std::ios::trunc) << c.store;
    const auto before = DirContents();
    const std::string file = (dir_.parent_path() / (dir_.filename().string() + ".json")).string();
    const testing_support::GymRun run =
        testing_support::RunGym("--export-save " + file + " --data-dir " + dir_.string(), "2>&1 >/dev/null");
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
    EXPECT_EQ(DirContents(), before) << run.out;
    fs::remove(file);
  }
}

}  // namespace

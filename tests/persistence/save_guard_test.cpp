// The save guard: the on-screen note while saves fail, gone once they succeed, and the hourly
// backup.
#include <gtest/gtest.h>

#include "engine/localization.h"
#include "engine/prefs_store_cached.h"
#include "engine/scene.h"
#include "engine/ui_text.h"
#include "persistence/save_guard.h"

namespace {

// A store whose disk is full while told so; it counts the backups asked of it.
class FlakyStore final : public engine::CachedPreferencesStore {
 public:
  bool diskFull = false;
  int backups = 0;

  bool Flush() override {
    if (diskFull) {
      problem_ = "the disk is full";
      return false;
    }
    MarkClean();
    problem_.clear();
    return true;
  }
  std::string SaveProblem() const override { return problem_; }
  std::string RestoredBackupTime() const override { return restoredFrom; }
  void RequestBackup() override { ++backups; }
  std::string restoredFrom;  // as the store would say after restoring a backup at open

 private:
  std::string problem_;
};

// Runs a SaveGuard in a real scene on the flaky store. The guard reacts in scene frames, so a test
// changes the store first and then runs a frame before it looks at the banner.
class SaveGuardTest : public ::testing::Test {
 protected:
  SaveGuardTest() {
    engine::Services services;
    services.prefs = &store;
    scene = std::make_unique<engine::Scene>(services);
    banner = scene->CreateObject("SaveWarning");
    text = banner->AddComponent<engine::Text>();
    banner->SetActive(false);
    scene->CreateObject("Guard")->AddComponent<SaveGuard>()->Bind(banner, text);
  }
  // Declared before scene so that it is destroyed after it; the scene's services hold a plain
  // pointer to this store.
  FlakyStore store;
  std::unique_ptr<engine::Scene> scene;
  engine::GameObject* banner = nullptr;
  engine::Text* text = nullptr;
};

TEST_F(SaveGuardTest, TheNoteShowsWhileSavesFailAndGoesWhenTheySucceed) {
  scene->Frame(0.1f);
  EXPECT_FALSE(banner->activeSelf());
  store.diskFull = true;
  store.SetInt("Gem", 5);
  EXPECT_FALSE(store.Flush());
  scene->Frame(0.1f);
  EXPECT_TRUE(banner->activeSelf());
  EXPECT_EQ(text->text, "Progress cannot be saved: the disk is full");
  store.diskFull = false;
  EXPECT_TRUE(store.Flush());
  scene->Frame(0.1f);
  EXPECT_FALSE(banner->activeSelf());
}

TEST_F(SaveGuardTest, ABackupIsAskedForEveryHourOfPlay) {
  // 59 frames of 60 s make 3540 s, just short of the first hour.
  for (int minute = 0; minute < 59; ++minute) scene->Frame(60.0f);
  EXPECT_EQ(store.backups, 0);
  // 62 more frames bring the total to 121 minutes, one past the second hour, so exactly two
  // requests are due.
  for (int minute = 59; minute < 121; ++minute) scene->Frame(60.0f);
  EXPECT_EQ(store.backups, 2);
}

// A save brought back from a backup at start lost what was played since; the player is told,
// for a few seconds, unless saving itself fails, which matters more.
TEST_F(SaveGuardTest, ARestoredSaveIsNamedForAWhileUnlessSavingFails) {
  store.restoredFrom = "2027-01-02 19:00:00 UTC";
  scene->Frame(0.1f);
  EXPECT_TRUE(banner->activeSelf());
  EXPECT_EQ(text->text, "Save restored from backup: 2027-01-02 19:00:00 UTC");
  store.diskFull = true;
  store.SetInt("Gem", 5);
  EXPECT_FALSE(store.Flush());
  scene->Frame(0.1f);
  EXPECT_EQ(text->text, "Progress cannot be saved: the disk is full");
  store.diskFull = false;
  EXPECT_TRUE(store.Flush());
  scene->Frame(0.1f);
  EXPECT_EQ(text->text, "Save restored from backup: 2027-01-02 19:00:00 UTC");
  for (int i = 0; i < 90; ++i) scene->Frame(0.1f);
  EXPECT_FALSE(banner->activeSelf()) << "the note goes after its few seconds";
}

}  // namespace

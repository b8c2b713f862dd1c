// A process killed in the middle of a world switch: the game runs on an SQLite store in a child
// process that is killed (SIGKILL) just before or just after each flush from the tap on the
// world through the end of ChangeWorld. Every store left behind must start the game in one world,
// with each world's progress under its own keys.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/host/game_session.h"
#include "engine/prefs_store.h"
#include "engine/settings.h"
#include "engine/wall_clock.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"

namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

constexpr int kFinishedUnkilled = 3;  // the child's exit code when the switch ended before its kill

// Forwards to a real store and kills the process at the n-th flush after it is armed.
class KillingStore : public engine::PreferencesStore {
 public:
  KillingStore(std::unique_ptr<engine::PreferencesStore> inner, int killAtFlush, bool afterFlush)
      : inner_(std::move(inner)), killAt_(killAtFlush), after_(afterFlush) {}
  void Arm() { armed_ = true; }

  bool HasKey(std::string_view key) const override { return inner_->HasKey(key); }
  int32_t GetInt(std::string_view key, int32_t d) const override { return inner_->GetInt(key, d); }
  float GetFloat(std::string_view key, float d) const override { return inner_->GetFloat(key, d); }
  std::string GetString(std::string_view key, std::string_view d) const override { return inner_->GetString(key, d); }
  void SetInt(std::string_view key, int32_t v) override { inner_->SetInt(key, v); }
  void SetFloat(std::string_view key, float v) override { inner_->SetFloat(key, v); }
  void SetString(std::string_view key, std::string_view v) override { inner_->SetString(key, v); }
  void DeleteKey(std::string_view key) override { inner_->DeleteKey(key); }
  void DeleteAll() override { inner_->DeleteAll(); }
  bool Flush() override {
    if (!armed_ || ++flushes_ != killAt_) return inner_->Flush();
    if (after_) inner_->Flush();
    raise(SIGKILL);
    return false;
  }
  std::map<std::string, engine::PrefValue> AllValues() const override { return inner_->AllValues(); }

 private:
  std::unique_ptr<engine::PreferencesStore> inner_;
  int killAt_;
  bool after_;
  bool armed_ = false;
  int flushes_ = 0;
};

engine::ManualWallClock Clock() { return engine::ManualWallClock(sys_days{2026y / 12 / 1} + 9h, "UTC"); }

std::unique_ptr<GameSession> StartGame(engine::PreferencesStore& store, engine::WallClock& clock) {
  SessionOptions options;
  options.contentDir = testing_support::ContentDir();
  options.store = &store;
  options.clock = &clock;
  std::string error;
  static const engine::Settings settings;
  auto session = GameSession::Create(options, settings, &error);
  if (!session) ADD_FAILURE() << error;
  return session;
}

// World 1 far enough for world 2, which was played before and left ten minutes ago.
void PrepareSave(const fs::path& file) {
  auto store = engine::OpenSqlitePreferencesStore(file.string());
  SaveData save(*store);
  save.Load();
  save.TicketLevel = 7;
  save.TotalLevel = 40;
  save.Gold = 5000.0f;
  save.FTUE_CompleteUpgradeIn15Second = save.FTUE_CompleteFirstTotalLevelUp = true;
  save.FTUE_CompleteClickFitnessPanel = true;
  save.Save();
  store->SetInt("TicketLevel2", 3);
  store->SetFloat("Gold2", 20000.0f);
  engine::ManualWallClock clock = Clock();
  store->SetString("OffLineTimeTick2", std::to_string(clock.LocalTicks() - 600 * engine::kTicksPerSecond));
  ASSERT_TRUE(store->Flush());
}

// The child: play world 1 for a while, tap world 2, and stop once the switch has rebuilt the gym.
[[noreturn]] void RunChild(const fs::path& file, int killAtFlush, bool afterFlush) {
  KillingStore store(engine::OpenSqlitePreferencesStore(file.string()), killAtFlush, afterFlush);
  engine::ManualWallClock clock = Clock();
  auto session = StartGame(store, clock);
  if (!session) _exit(1);
  for (int i = 0; i < 600; ++i) session->Frame(1.0f / 60.0f);  // trainings are paid and saved
  store.Arm();
  session->gym().ClickChooseWorldButton(2);
  for (int i = 0; i < 120 && session->gym().CurrentWorldIndex != 2; ++i) session->Frame(1.0f / 60.0f);
  _exit(session->gym().CurrentWorldIndex == 2 ? kFinishedUnkilled : 1);
}

void ExpectOneConsistentWorld(const fs::path& file, const std::string& when) {
  SCOPED_TRACE(when);
  auto store = engine::OpenSqlitePreferencesStore(file.string());
  const int32_t world = store->GetInt("CurrentWorldIndex");
  ASSERT_TRUE(world == 1 || world == 2) << world;
  // Each world's levels under its own keys: nothing of one was written under the other's.
  EXPECT_EQ(store->GetInt("TicketLevel1"), 7);
  EXPECT_EQ(store->GetInt("TotalLevel1"), 40);
  EXPECT_GE(store->GetFloat("Gold1"), 5000.0f);
  EXPECT_EQ(store->GetInt("TicketLevel2"), 3);
  EXPECT_EQ(store->GetInt("TotalLevel2"), 1);
  EXPECT_FLOAT_EQ(store->GetFloat("Gold2"), 20000.0f);
  if (world == 2) {
    EXPECT_TRUE(store->HasKey("OffLineTimeTick1")) << "world 1 was left without its stamp";
  }

  engine::ManualWallClock clock = Clock();
  auto session = StartGame(*store, clock);
  ASSERT_TRUE(session);
  session->Frame(1.0f / 60.0f);
  const GymSceneManager& gym = session->gym();
  EXPECT_EQ(gym.CurrentWorldIndex, world);
  EXPECT_EQ(gym.saveData->TicketLevel, world == 1 ? 7 : 3);
  EXPECT_FLOAT_EQ(gym.currentGoldRate, world == 1 ? 1.0f : 5.0f);
}

TEST(WorldSwitchKill, EveryKillDuringTheSwitchLeavesOneConsistentWorld) {
  const fs::path dir = fs::temp_directory_path() / "gym-world-switch-kill";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path prepared = dir / "prepared.sqlite";
  PrepareSave(prepared);
  int kills = 0;
  bool finished = false;
  for (int flush = 1; flush <= 50 && !finished; ++flush) {
    for (bool after : {false, true}) {
      const fs::path file = dir / "prefs.sqlite";
      for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
      fs::copy_file(prepared, file);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) RunChild(file, flush, after);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      if (WIFEXITED(status) && WEXITSTATUS(status) == kFinishedUnkilled) {
        finished = true;  // the switch is over before this flush: every kill point was tried
        break;
      }
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child failed, status " << status;
      ++kills;
      ExpectOneConsistentWorld(file, std::string(after ? "after" : "before") + " flush " + std::to_string(flush));
    }
  }
  EXPECT_TRUE(finished);
  EXPECT_GE(kills, 4);  // at least the stamp's and the world's flushes, either side
  fs::remove_all(dir);
}

}  // namespace

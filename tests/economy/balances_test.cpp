// Gold and gems: every change shows on its label, plays its sound and is on disk at once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/host/game_session.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/prefs_store.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "engine/wall_clock.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"
#include "ui/sound_manager.h"

namespace {

using namespace std::chrono;
using testing_support::TestGame;

// The cast is to a reference, so a game with another audio backend throws std::bad_cast here
// instead of giving a null to read through.
engine::SilentAudio& AudioOf(TestGame& game) {
  return dynamic_cast<engine::SilentAudio&>(*game.scene().services().audio);
}

// Coin sounds on the effect player since the last Clear.
int CoinSounds(TestGame& game) {
  // Counting by source id leaves out a "coin" clip played by any other source.
  const uint64_t effects = SoundManager::Instance()->soundEffectPlayer->sourceId();
  int count = 0;
  for (const auto& play : AudioOf(game).plays())
    if (play.sourceId == effects && play.clip == "coin") ++count;
  return count;
}

TEST(Balances, GoldChangesShowOnTheLabelAndOnlyAGainSoundsTheCoin) {
  TestGame game;
  game.RunFrames(1);
  GymSceneManager& gym = game.gym();
  // Gold starts from a known zero, so the balances and labels below are exact. Clearing the
  // recorded plays drops whatever the first frame sounded.
  gym.saveData->Gold = 0.0f;
  AudioOf(game).Clear();

  gym.AddGold(1234.0f);
  EXPECT_FLOAT_EQ(gym.saveData->Gold, 1234.0f);
  EXPECT_EQ(gym.screen.GoldText->text, "1.2K");
  EXPECT_EQ(CoinSounds(game), 1);

  gym.CostGold(1000.0f);
  EXPECT_FLOAT_EQ(gym.saveData->Gold, 234.0f);
  EXPECT_EQ(gym.screen.GoldText->text, "234");
  // The count runs from the Clear above, so it still holds the one coin of the gain.
  EXPECT_EQ(CoinSounds(game), 1) << "spending makes no sound";
}

TEST(Balances, GemChangesShowOnTheLabelAndTheGainShowsItsEffect) {
  TestGame game;
  game.RunFrames(1);
  GymSceneManager& gym = game.gym();
  gym.saveData->Gem = 0;
  AudioOf(game).Clear();
  // Taken before the gain, because the front layer may already have children; only the difference
  // of one counts.
  const size_t effectsBefore = gym.screen.ScreenEffectFrontTransform->childCount();

  gym.AddGem(1234);
  EXPECT_EQ(gym.saveData->Gem, 1234);
  EXPECT_EQ(gym.screen.GemText->text, "1.2K");
  EXPECT_EQ(CoinSounds(game), 1);
  EXPECT_EQ(gym.screen.ScreenEffectFrontTransform->childCount(), effectsBefore + 1);

  engine::log::Recorder log;
  gym.CostGem(34);
  EXPECT_EQ(gym.saveData->Gem, 1200);
  // 1234 and 1200 both read "1.2K", so the label can't show that 34 gems went. The balance check
  // above does that.
  EXPECT_EQ(gym.screen.GemText->text, "1.2K");
  EXPECT_TRUE(log.Contains("Cost Gem, 34"));
  EXPECT_EQ(CoinSounds(game), 1);
}

TEST(Balances, AGemRewardOnAFullBalanceFillsItWithoutWrapping) {
  TestGame game;
  game.RunFrames(1);
  GymSceneManager& gym = game.gym();
  // Five below the top of int32_t: a plain addition of 40 would overflow, so the gain has to stop
  // at INT32_MAX. The second gain starts at the limit itself and must leave it there.
  gym.saveData->Gem = INT32_MAX - 5;
  gym.AddGem(40);
  EXPECT_EQ(gym.saveData->Gem, INT32_MAX);
  gym.AddGem(1);
  EXPECT_EQ(gym.saveData->Gem, INT32_MAX);
}

TEST(Balances, RefreshUIShowsBothBalancesFormatted) {
  TestGame game;
  game.RunFrames(1);
  GymSceneManager& gym = game.gym();
  gym.saveData->Gold = 123456.0f;
  gym.saveData->Gem = 999;
  gym.RefreshUI();
  // The label cuts digits off and doesn't round: 123.456 thousand would round to 123.5. Values
  // below a thousand, like the 999 gems, have no suffix.
  EXPECT_EQ(gym.screen.GoldText->text, "123.4K");
  EXPECT_EQ(gym.screen.GemText->text, "999");
}

// A game on a real store file, and a second connection that reads what the game has committed.
class BalancesOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "gym-balances-XXXXXX").string();
    // mkdtemp writes the unique name over the X characters in place, so it needs the string's own
    // writable buffer.
    dataDir_ = mkdtemp(pattern.data());
    SessionOptions options;
    options.dataDir = dataDir_;
    options.contentDir = testing_support::ContentDir();
    options.seed = 3;
    options.clock = &clock_;
    std::string error;
    session_ = GameSession::Create(options, settings_, &error);
    ASSERT_TRUE(session_) << error;
    session_->Frame(1.0f / 60.0f);
  }
  void TearDown() override {
    // The session ends before the folder its store lies in is deleted.
    session_.reset();
    std::filesystem::remove_all(dataDir_);
  }
  // The saved record of the current world as another process would read it now.
  SaveData ReadBack() {
    // A new connection per call sees only what is committed by then. It is kept in a member so
    // that it outlives the record returned from here; the next call replaces it.
    reader_ = engine::OpenSqlitePreferencesStore(dataDir_ + "/prefs.sqlite");
    SaveData saved(*reader_);
    saved.Load();
    return saved;
  }

  // The clock and the settings are declared before the session that is given them, and members are
  // destroyed in reverse order, so both outlive it.
  engine::ManualWallClock clock_{sys_days{2026y / 12 / 1} + 9h};
  engine::Settings settings_;
  std::string dataDir_;
  std::unique_ptr<GameSession> session_;
  std::unique_ptr<engine::PreferencesStore> reader_;
};

TEST_F(BalancesOnDisk, EveryChangeIsCommittedBeforeTheCallReturns) {
  GymSceneManager& gym = session_->gym();
  gym.AddGold(1234.5f);
  // Compared with the game's own balance instead of a literal, so this checks only that disk and
  // memory agree.
  EXPECT_FLOAT_EQ(ReadBack().Gold, gym.saveData->Gold);
  gym.CostGold(200.0f);
  EXPECT_FLOAT_EQ(ReadBack().Gold, gym.saveData->Gold);
  gym.AddGem(40);
  EXPECT_EQ(ReadBack().Gem, gym.saveData->Gem);
  gym.CostGem(15);
  EXPECT_EQ(ReadBack().Gem, gym.saveData->Gem);
  // 40 gained and 15 spent leave 25, which also shows that the new game began without gems.
  EXPECT_EQ(gym.saveData->Gem, 25);
}

}  // namespace

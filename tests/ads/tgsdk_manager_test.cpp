// The rewarded-ad router in a running game: readiness, routing by placement, the latest
// request winning, and the sound around an ad.
#include "ads/tgsdk_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/minimal_ads_manager.h"
#include "engine/audio.h"
#include "engine/prefs_store.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"
#include "ui/sound_manager.h"

namespace {

using testing_support::GameOptions;
using testing_support::TestGame;

// Each test calls Start itself, since the ads manager, the ad's readiness and the sound switch
// differ by test and some tests start several games in turn. The router is reached through static
// calls, so the placement it remembers outlives a game and has to be emptied between games.
class Router : public ::testing::Test {
 protected:
  // A game at total level 10, with (or without) the stand-in ads manager.
  void Start(bool withAds, bool adReady, bool soundOn = true) {
    GameOptions options;
    // Loading before the changes keeps the other saved fields at their loaded values; the save
    // then puts the level and the sound switch in the store for the new game.
    options.prepareStore = [soundOn](engine::PreferencesStore& store) {
      SaveData seed(store);
      seed.Load();
      seed.TotalLevel = 10;
      seed.IsSoundActive = soundOn;
      seed.Save();
    };
    game_.reset();  // the old game's ads manager must be gone before the next one is made
    game_ = std::make_unique<TestGame>(options);
    // ads_ is a plain pointer that a Start with ads replaces, so read it only after such a Start.
    if (withAds) ads_ = CreateMinimalAdsManager(game_->scene(), adReady);
    game_->RunFrames(1);
    TGSDKManager::currentSceneStr().clear();
  }
  void TearDown() override { TGSDKManager::currentSceneStr().clear(); }

  GymSceneManager& gym() { return game_->gym(); }
  bool Muted() { return SoundManager::Instance()->backGroundMusicPlayer->mute(); }
  void AllMutedAs(bool muted) {
    SoundManager* sound = SoundManager::Instance();
    for (engine::AudioSource* p : {sound->backGroundMusicPlayer, sound->soundEffectPlayer, sound->UIEffectPlayer})
      EXPECT_EQ(p->mute(), muted);
  }

  std::unique_ptr<TestGame> game_;
  MinimalAdsManager* ads_ = nullptr;
};

TEST_F(Router, WithoutAnAdNothingIsTouched) {
  struct Case {
    bool withAds, ready;
  };
  for (Case c : {Case{false, false}, Case{true, false}}) {
    Start(c.withAds, c.ready);
    // A marker from an earlier request. A refused ShowAD must leave it, so GEM_PLUS may not be
    // written when no ad can be shown.
    TGSDKManager::currentSceneStr() = "DOUBLE_GOLD";
    EXPECT_FALSE(TGSDKManager::CouldShowAD("GEM_PLUS"));
    EXPECT_FALSE(TGSDKManager::ShowAD("GEM_PLUS"));
    EXPECT_EQ(TGSDKManager::currentSceneStr(), "DOUBLE_GOLD");
    AllMutedAs(false);
  }
}

TEST_F(Router, TheLabelDoesNotChangeTheAnswer) {
  for (bool ready : {false, true}) {
    Start(true, ready);
    // Readiness depends on the ad alone, so even an empty label gets the same answer.
    for (const char* label : {"", "TurnTable", "GEM_PLUS", "DoubleSignIn"})
      EXPECT_EQ(TGSDKManager::CouldShowAD(label), ready) << label;
  }
}

TEST_F(Router, AnEarnedRewardRunsThePlacementsRoutineAndSoundReturns) {
  Start(true, true);
  EXPECT_TRUE(TGSDKManager::ShowAD(TGSDKManager::SPEED_LV_PLUS));
  EXPECT_EQ(TGSDKManager::currentSceneStr(), "SPEED_LV_PLUS");
  AllMutedAs(true);
  // The ad is over within 0.3 seconds. Speed at 2 with the ticket still at 1 shows that the reward
  // went to the requested placement.
  game_->RunSeconds(0.3);
  EXPECT_EQ(gym().saveData->SpeedLevel, 2);
  EXPECT_EQ(gym().saveData->TicketLevel, 1);
  AllMutedAs(false);
  EXPECT_EQ(TGSDKManager::currentSceneStr(), "SPEED_LV_PLUS") << "never cleared";
}

TEST_F(Router, TheLaterRequestTakesTheSingleReward) {
  Start(true, true);
  TGSDKManager::ShowAD(TGSDKManager::TICKET_LV_PLUS);
  // Asked for before the first ad has ended, this replaces the one remembered placement. Equipment
  // at 2, not 3, shows that two requests pay once.
  TGSDKManager::ShowAD(TGSDKManager::EQUIPMENT_LV_PLUS);
  game_->RunSeconds(0.5);
  EXPECT_EQ(gym().saveData->TicketLevel, 1);
  EXPECT_EQ(gym().saveData->EquipmentLevel, 2);
}

TEST_F(Router, ARepeatedRewardNotificationPaysAgain) {
  Start(true, true);
  TGSDKManager::ShowAD(TGSDKManager::TICKET_LV_PLUS);
  game_->RunSeconds(0.3);
  // The placement is still remembered after the ad, so a bare callback pays TICKET_LV_PLUS again:
  // level 1 becomes 2 with the ad and 3 here.
  TGSDKManager::OnADRewardCallback();
  EXPECT_EQ(gym().saveData->TicketLevel, 3);
}

TEST_F(Router, ClosedBeforeTheRewardPaysNothingAndSoundReturns) {
  Start(true, true);
  ads_->playerEarnsReward = false;
  EXPECT_TRUE(TGSDKManager::ShowAD(TGSDKManager::TICKET_LV_PLUS));
  game_->RunSeconds(0.5);
  EXPECT_EQ(gym().saveData->TicketLevel, 1);
  AllMutedAs(false);
}

TEST_F(Router, WithTheSoundSwitchOffTheGameStaysMuted) {
  Start(true, true, /*soundOn=*/false);
  AllMutedAs(true);  // muted at start-up already
  TGSDKManager::ShowAD(TGSDKManager::TICKET_LV_PLUS);
  game_->RunSeconds(0.5);
  EXPECT_EQ(gym().saveData->TicketLevel, 2);
  // The end of an ad goes back to the player's switch, not simply to unmuted.
  AllMutedAs(true);
}

TEST_F(Router, AnUnknownPlacementIsShownButPaysNothing) {
  Start(true, true);
  EXPECT_TRUE(TGSDKManager::ShowAD("ticket_lv_plus"));  // the match is case-sensitive
  game_->RunSeconds(0.5);
  EXPECT_EQ(gym().saveData->TicketLevel, 1);
  EXPECT_EQ(ads_->rewardedShownCount, 1);
  AllMutedAs(false);
}

TEST(RouterTable, KnowsExactlyTheTwelvePlacements) {
  for (const char* placement :
       {TGSDKManager::LEVEL_UP_MULTI3, TGSDKManager::DOUBLE_GOLD, TGSDKManager::DOUBLE_EXP, TGSDKManager::DOUBLE_SPEED,
        TGSDKManager::RANDOM_FLOAT, TGSDKManager::OFFLINE_REWARD_MULTI3, TGSDKManager::GEM_PLUS,
        TGSDKManager::DOUBLE_SIGNIN, TGSDKManager::TURN_TABLE, TGSDKManager::TICKET_LV_PLUS,
        TGSDKManager::SPEED_LV_PLUS, TGSDKManager::EQUIPMENT_LV_PLUS})
    EXPECT_TRUE(IsRoutedPlacement(placement)) << placement;
  EXPECT_EQ(std::string(TGSDKManager::OFFLINE_REWARD_MULTI3), "OFFLINE_REWARD_MULTI3");
  // Near misses: the whole string must match, so a change of case or one trailing space is enough
  // to fail.
  for (const char* other : {"", "GemPlus", "TurnTable", "gem_plus", "GEM_PLUS "})
    EXPECT_FALSE(IsRoutedPlacement(other)) << other;
}

}  // namespace

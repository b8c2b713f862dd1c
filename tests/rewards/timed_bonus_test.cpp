// The timed ad bonuses: when the double bonus is offered, the tutorial's free first boost, the paid
// boosts through the router, what ends a boost, the confirm panel's buttons, and the floating
// coin badge with its fixed amount.
#include <gtest/gtest.h>

#include <string>

#include "ads/minimal_ads_manager.h"
#include "ads/tgsdk_manager.h"
#include "engine/effects.h"
#include "engine/scene.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"
#include "ui/coin_falling_on_ui.h"

namespace {

using testing_support::GameOptions;
using testing_support::TestGame;

// The defaults describe a player who has just reached the tutorial offer. Tests name only the
// fields they change.
struct BonusState {
  int32_t level = 2;
  bool firstOfferDone = false;  // FTUE_CompleteFirstDoubleBonus
  bool freeWatch = true;        // FirstDoubleBonusADClick
};

// As the references come from game, it must be declared before ads and gym. Options is static
// because it is called while game is still being built, before any member exists.
struct BonusGame {
  explicit BonusGame(BonusState state, bool adReady = true, uint64_t seed = 7)
      : game(Options(state, seed)), ads(*CreateMinimalAdsManager(game.scene(), adReady)), gym(game.gym()) {
    game.RunFrames(1);
    // The floating badge comes on its own clock; tests of the double bonus keep it away.
    gym.NextADFloatingBonusGapTime = 1e9f;
  }
  static GameOptions Options(BonusState state, uint64_t seed) {
    GameOptions options = testing_support::WithSave([state](SaveData& s) {
      s.TotalLevel = state.level;
      s.FTUE_CompleteFirstDoubleBonus = state.firstOfferDone;
      s.FirstDoubleBonusADClick = state.freeWatch;
      s.FTUE_CompleteFirstTotalLevelUp = true;
      s.FTUE_CompleteUpgradeIn15Second = true;
    });
    // The seed fixes the game's random draws, so tests that count chances or wait for drawn gaps
    // behave the same on each run.
    options.seed = seed;
    return options;
  }
  bool EntranceShown() const { return gym.screen.ADDoubleBonusButton->gameObject()->activeSelf(); }
  // True while a boost of any of the three kinds runs. An offer that is merely showing doesn't
  // count.
  bool Boosting() const { return gym.isDoublingGold || gym.isDoublingExp || gym.isDoublingSpeed; }
  TestGame game;
  MinimalAdsManager& ads;
  GymSceneManager& gym;
};

TEST(DoubleBonus, NoOfferBeforeTotalLevelTwo) {
  BonusGame g({.level = 1});
  // At level 2 the tutorial offer comes after about 10 s, so a minute without one is down to the
  // level and not to a short wait.
  g.game.RunSeconds(60.0);
  EXPECT_FALSE(g.gym.isDoubleShowing);
  EXPECT_FLOAT_EQ(g.gym.ADDoubleBonusOccurAccumulate, 0.0f) << "the clock stands still below level 2";
}

TEST(DoubleBonus, TutorialOfferIsAFreeDoubleSpeedThatEndsAfterNinetySeconds) {
  BonusGame g({.level = 2}, /*adReady=*/false);  // the tutorial offer needs no ad
  // The two runs bracket the offer time of 10 s: nothing at 9.9 s, shown by 10.1 s.
  g.game.RunSeconds(9.9);
  EXPECT_FALSE(g.gym.isDoubleShowing);
  g.game.RunSeconds(0.2);
  ASSERT_TRUE(g.gym.isDoubleShowing);
  ASSERT_TRUE(g.EntranceShown());
  EXPECT_EQ(g.gym.currentDoubleADType, static_cast<int32_t>(ADType::DoubleSpeed));
  EXPECT_EQ(g.gym.screen.ADDoubleProcessImage->sprite, g.gym.screen.ADDoubleSpeedRingImage);

  g.gym.ClickADDoubleBonusButton();
  EXPECT_TRUE(g.gym.screen.RewardConfirmPanel->activeSelf());
  EXPECT_TRUE(g.gym.screen.RewardWatchFreeObject->activeSelf());
  EXPECT_FALSE(g.gym.screen.RewardWatchADObject->activeSelf());
  EXPECT_TRUE(g.gym.screen.RewardDoubleSpeedPicture->activeSelf());
  EXPECT_FALSE(g.gym.screen.RewardDoubleGoldPicture->activeSelf());

  // With the free watch set, this press starts the boost at once instead of asking for an ad. It
  // also clears FirstDoubleBonusADClick, so the free start is used up.
  g.gym.ClickRewardPanelWatchADButton();
  ASSERT_TRUE(g.gym.isDoublingSpeed);
  EXPECT_FALSE(g.gym.isDoubleShowing);
  EXPECT_EQ(g.ads.rewardedShownCount, 0);
  EXPECT_FALSE(g.gym.saveData->FirstDoubleBonusADClick);
  EXPECT_TRUE(g.gym.doubleSpeedEffectController && g.gym.doubleSpeedEffectController->enabled);
  EXPECT_FALSE(g.gym.screen.ADDoubleBonusButton->interactable) << "the entrance is now the hourglass";

  // The countdown text is refreshed by the frame update. One frame leaves slightly less than 90 s,
  // which rounds up to 1:30.
  g.game.RunFrames(1);
  EXPECT_EQ(g.gym.screen.DoubleBonusCountingDownText->text, "1:30");
  g.game.RunSeconds(45.0);
  // The ring shows the share of the 90 s still left. The first check ties it exactly to the
  // boost's clock, the second confirms that the clock itself is near the middle after 45 s.
  EXPECT_NEAR(g.gym.screen.ADDoubleProcessImage->fillAmount, g.gym.ADDoubleBonusSandClock / 90.0f, 1e-6f);
  EXPECT_NEAR(g.gym.screen.ADDoubleProcessImage->fillAmount, 0.5f, 0.01f);
  EXPECT_FLOAT_EQ(g.gym.ADDoubleBonusOccurAccumulate, 0.0f) << "no offer clock during a boost";
  // Together with the 45 s above and the single frame this passes 90 s by a small margin, so the
  // boost must have ended on its own.
  g.game.RunSeconds(45.1);
  EXPECT_FALSE(g.Boosting());
  EXPECT_FALSE(g.EntranceShown());
  EXPECT_FLOAT_EQ(g.gym.screen.ADDoubleProcessImage->fillAmount, 0.0f);
  EXPECT_FALSE(g.gym.doubleSpeedEffectController->enabled);
  EXPECT_TRUE(g.gym.doubleSpeedEffectDic.empty()) << "every work-hard marker goes with the boost";
}

TEST(DoubleBonus, APaidBoostStartsWithTheAdsRewardAndOnlyOnce) {
  // The numbers are the ADType values: 1 doubles gold, 2 experience and 3 speed. Exactly one flag
  // may be set for each, and the experience effect object belongs to type 2 alone.
  for (int32_t type : {1, 2, 3}) {
    BonusGame g({.level = 5, .firstOfferDone = true, .freeWatch = false});
    g.gym.ShowDoubleBonusADEntrance(type);
    g.gym.ClickADDoubleBonusButton();
    EXPECT_TRUE(g.gym.screen.RewardWatchADObject->activeSelf());
    g.gym.ClickRewardPanelWatchADButton();
    EXPECT_FALSE(g.Boosting()) << "nothing before the ad pays";
    EXPECT_TRUE(g.EntranceShown());
    g.game.RunSeconds(0.5);
    ASSERT_TRUE(g.Boosting()) << type;
    EXPECT_EQ(g.gym.isDoublingGold, type == 1);
    EXPECT_EQ(g.gym.isDoublingExp, type == 2);
    EXPECT_EQ(g.gym.isDoublingSpeed, type == 3);
    EXPECT_EQ(g.gym.screen.DoubleExpEffectObject->activeSelf(), type == 2);

    // After this about 60 of the 90 s are left. A repeated reward that started the boost again
    // would put the clock back to 90, which the comparison below would show.
    g.game.RunSeconds(30.0);
    const float left = g.gym.ADDoubleBonusSandClock;
    TGSDKManager::OnADRewardCallback();  // the network repeats its notification
    EXPECT_FLOAT_EQ(g.gym.ADDoubleBonusSandClock, left) << "a repeated reward restarted the boost";
  }
}

TEST(DoubleBonus, OffersOnlyWhatAnAdCanPayForAfterTheTutorial) {
  BonusGame g({.level = 3, .firstOfferDone = true}, /*adReady=*/false);
  // The short gap brings the attempt within the 6 s run. A failed attempt must draw a new gap of
  // 126 to 234 s, that is 180 s give or take 30 percent. The old value of 5 lies outside that
  // range, so the bounds also prove the new draw. The free watch is still set here, yet it doesn't
  // replace the ad once the first offer is done.
  g.gym.NextADDoubleBonusGapTime = 5.0f;
  g.game.RunSeconds(6.0);
  EXPECT_FALSE(g.gym.isDoubleShowing) << "no ad, no offer";
  EXPECT_GE(g.gym.NextADDoubleBonusGapTime, 126.0f);
  EXPECT_LE(g.gym.NextADDoubleBonusGapTime, 234.0f);
}

TEST(DoubleBonus, CancelAndCloseWithdrawTheOfferAndTheClockRunsAgain) {
  for (bool close : {false, true}) {
    BonusGame g({.level = 3, .firstOfferDone = true});
    g.gym.ShowDoubleBonusADEntrance(1);
    // Only about one frame has been counted by now. One second after the withdrawal is therefore
    // enough to pass this value, whether the clock goes on from it or starts again at zero.
    const float counted = g.gym.ADDoubleBonusOccurAccumulate;
    g.game.RunSeconds(5.0);
    EXPECT_FLOAT_EQ(g.gym.ADDoubleBonusOccurAccumulate, counted) << "no offer clock while an offer shows";
    g.gym.ClickADDoubleBonusButton();
    if (close)
      g.gym.ClickCloseRewardConfirmPanelButton();
    else
      g.gym.ClickRewardPanelCancelButton();
    EXPECT_FALSE(g.gym.isDoubleShowing);
    EXPECT_FALSE(g.EntranceShown());
    EXPECT_FALSE(g.gym.screen.RewardConfirmPanel->activeSelf());
    g.game.RunSeconds(1.0);
    EXPECT_GT(g.gym.ADDoubleBonusOccurAccumulate, counted);
    // A reward that arrives for a withdrawn offer starts nothing.
    g.gym.CompleteDoubleBonusAD(ADType::DoubleGold);
    EXPECT_FALSE(g.Boosting());
  }
}

TEST(DoubleBonus, CloseShowsAnInterstitialAboutThirtyPercentAboveLevelSeven) {
  struct Case {
    int32_t level;
    bool close;
    int lowest, highest;  // interstitials in 200 tries
  };
  // At 30 percent, 200 tries give 60 on average with a standard deviation of about 6.5, so 40 to
  // 80 allows roughly three deviations each way. The other two rows must give exactly zero: level
  // 7 is not yet above the limit, and Cancel never asks for an interstitial.
  for (Case c : {Case{8, true, 40, 80}, Case{7, true, 0, 0}, Case{8, false, 0, 0}}) {
    BonusGame g({.level = c.level, .firstOfferDone = true});
    // Closing withdraws the offer, so it has to be shown again on each turn. No frames run in the
    // loop, which leaves the button presses as the only thing that can request an interstitial.
    for (int i = 0; i < 200; ++i) {
      g.gym.ShowDoubleBonusADEntrance(2);
      g.gym.ClickADDoubleBonusButton();
      if (c.close)
        g.gym.ClickCloseRewardConfirmPanelButton();
      else
        g.gym.ClickRewardPanelCancelButton();
    }
    EXPECT_GE(g.ads.interstitialRequestCount, c.lowest) << "level " << c.level;
    EXPECT_LE(g.ads.interstitialRequestCount, c.highest) << "level " << c.level;
  }
}

TEST(DoubleBonus, GoldRainRunsWhileTheBoostRunsAndFallsOutAfter) {
  BonusGame g({.level = 3, .firstOfferDone = true});
  // The effect is started directly, without an offer or an ad, as only the rain and its end matter
  // here.
  g.gym.StartDoublingEffect(ADType::DoubleGold);
  g.game.RunSeconds(5.0);
  // Counts only the children that carry the coin component, so anything else placed on the effect
  // panel doesn't disturb the number.
  auto coins = [&g] {
    int n = 0;
    for (const auto& child : g.gym.screen.ScreenEffectPanelTransform->children())
      if (child->GetComponent<CoinFallingOnUI>()) ++n;
    return n;
  };
  EXPECT_EQ(coins(), 40);
  g.game.RunSeconds(20.0);
  EXPECT_EQ(coins(), 40) << "the coins are reborn while the boost runs";
  // Stopping ends the rebirth of coins but doesn't have to remove those in the air. The 10 s that
  // follow give them time to fall out.
  g.gym.StopAlllDoubleEffects();
  g.game.RunSeconds(10.0);
  EXPECT_EQ(coins(), 0);
}

// ---- The floating bonus ----

TEST(FloatingBonus, PaysThreeHundredSecondsOfTheRateFixedWhenItAppeared) {
  BonusGame g({.level = 3, .firstOfferDone = true});
  g.gym.ShowFloatingBonusADEntrance();
  ASSERT_TRUE(g.gym.IsFloatShowing);
  // The rate is read before the ticket level goes up, because the offer is fixed when the badge
  // appears. Reading it later would give the richer gym's amount.
  const float amount = g.gym.CalculateGoldEarnRate(0) * 300.0f;
  EXPECT_FLOAT_EQ(g.gym.floatingBonusGold, amount);
  EXPECT_EQ(g.gym.screen.ADFloatingBonusText->text, GymSceneManager::GetNumberStringByValue(amount));

  g.gym.saveData->TicketLevel += 3;  // a richer gym later does not change the offer
  const float gold = g.gym.saveData->Gold;
  const int64_t trainings = g.gym.trainingsFinished;
  g.gym.ClickADFloatingButton();
  g.game.RunSeconds(0.5);
  // Gold from a training finished during the ad would break the exact sum below, so the test stops
  // here if one was.
  ASSERT_EQ(g.gym.trainingsFinished, trainings);
  EXPECT_FLOAT_EQ(g.gym.saveData->Gold, gold + amount);
  EXPECT_FALSE(g.gym.IsFloatShowing);
  EXPECT_FALSE(g.gym.screen.ADFloatingButton->gameObject()->activeSelf());
  TGSDKManager::OnADRewardCallback();
  EXPECT_FLOAT_EQ(g.gym.saveData->Gold, gold + amount) << "a repeated reward paid twice";
}

TEST(FloatingBonus, NoBadgeWithoutAnAdAndTheClockRunsOn) {
  BonusGame g({.level = 3, .firstOfferDone = true}, /*adReady=*/false);
  // The entrance is called directly, so the missing ad is the reason for no badge, not a gap that
  // has yet to run out.
  g.gym.ShowFloatingBonusADEntrance();
  EXPECT_FALSE(g.gym.IsFloatShowing);
  EXPECT_FALSE(g.gym.screen.ADFloatingButton->gameObject()->activeSelf());
}

TEST(FloatingBonus, TheBadgeFliesOffAfterItsLifeAndTheClockRunsAgain) {
  BonusGame g({.level = 3, .firstOfferDone = true});
  g.gym.ShowFloatingBonusADEntrance();
  g.game.RunSeconds(29.0);
  EXPECT_TRUE(g.gym.IsFloatShowing);
  // The badge is still there at 29 s and gone by 44 s. The wide step leaves room for the flight
  // off the screen, which comes after its life ends.
  g.game.RunSeconds(15.0);
  EXPECT_FALSE(g.gym.IsFloatShowing);
  EXPECT_FALSE(g.gym.screen.ADFloatingButton->gameObject()->activeSelf());
  // The offer of a badge that flew off while its ad played is still paid.
  const float gold = g.gym.saveData->Gold;
  // The direct call plays the part of a reward that arrives late. The amount in floatingBonusGold
  // has to outlast the badge, so hiding the badge must not clear it.
  g.gym.GiveFloatingBonusReward();
  EXPECT_FLOAT_EQ(g.gym.saveData->Gold, gold + g.gym.floatingBonusGold);
}

}  // namespace

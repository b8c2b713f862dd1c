// The total level: the bar and its label, the pulse, the level-up panel with its free and paid
// tripling, the collect and its interstitial, and what each new level opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ads/minimal_ads_manager.h"
#include "ads/tgsdk_manager.h"
#include "data/db_manager.h"
#include "engine/localization.h"
#include "engine/prefs_store.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"
#include "ui/ad_wait_display.h"
#include "ui/tutorial_mask.h"

namespace {

using testing_support::GameOptions;
using testing_support::TestGame;

// The save a total level test starts from. The defaults are a new game in world 1 with an empty
// bar, the free triple unused and the first-time hints still to come. Tests that are not about a
// hint mark it as done, so that its mask or pointer stays away.
struct LevelState {
  int32_t world = 1;
  int32_t level = 1;
  float experience = 0.0f;
  bool tripleIsFree = true;          // FirstLevelUpADClick
  bool firstLevelUpDone = false;     // FTUE_CompleteFirstTotalLevelUp
  bool firstTripleDone = false;      // FTUE_CompleteFirstMulti3Bonus
  bool pointerHintDone = false;      // FTUE_CompleteClickFitnessPanel
};

// The world goes to WithSave beside the seeding function, not through a field of the save, so the
// seeded level and experience belong to the world the game starts in.
GameOptions WithLevel(LevelState state) {
  return testing_support::WithSave(
      [state](SaveData& seed) {
        seed.TotalLevel = state.level;
        seed.CurrentTicketCount = state.experience;
        seed.FirstLevelUpADClick = state.tripleIsFree;
        seed.FTUE_CompleteFirstTotalLevelUp = state.firstLevelUpDone;
        seed.FTUE_CompleteFirstMulti3Bonus = state.firstTripleDone;
        seed.FTUE_CompleteClickFitnessPanel = state.pointerHintDone;
        seed.FTUE_CompleteUpgradeIn15Second = true;  // keeps the upgrade hint out of the way
      },
      state.world);
}

// The experience that fills the bar at a level: 5 at level 1 and 37 at level 7.
float Need(int32_t level) { return DBManager::TotalLevelTable.at(level).upgrade_ticket; }
// The plain reward for leaving a level, in gold. World 1 has a rate of 1, so level 1 pays 220
// there and a triple pays 660.
float Bonus(int32_t level, float goldRate) { return DBManager::TotalLevelTable.at(level).bonus * goldRate; }

// The session's ads manager when it has one, else one made for the test.
MinimalAdsManager& Ads(TestGame& game, bool rewardedAdReady) {
  if (!AdsManager::instance()) CreateMinimalAdsManager(game.scene(), rewardedAdReady);
  // The tests read counters and set switches that the minimal manager has, so any other kind of
  // manager stops the test here. It throws because a gtest ASSERT cannot be used in a function
  // that returns a value.
  auto* ads = dynamic_cast<MinimalAdsManager*>(AdsManager::instance());
  if (!ads) throw std::runtime_error("the test needs the minimal ads manager");
  // Set again even after creation, because a manager that the session already had may hold another
  // value.
  ads->rewardedAdReady = rewardedAdReady;
  return *ads;
}

// Attaches a mask controller only when the game has none, so that the gym and the test look at the
// same one.
FTUEMaskPanelController& MaskOf(TestGame& game) {
  GymSceneManager& gym = game.gym();
  if (!gym.ftueMaskPanelController)
    gym.ftueMaskPanelController = AttachFTUEMaskPanelController(game.scene(), gym.screen.tutorialMask);
  return *gym.ftueMaskPanelController;
}

std::string Term(TestGame& game, const char* term) { return game.scene().services().localization->Get(term); }

// A started game with the given level state, its ads manager and its mask in place.
struct LevelGame {
  // Members are initialized in the order they are declared, not in the order of this list: game
  // must stay first, since the ads manager, the mask and the gym are all taken from it. The
  // references are good only as long as this object lives.
  explicit LevelGame(LevelState state, bool rewardedAdReady = false)
      : game(WithLevel(state)), ads(Ads(game, rewardedAdReady)), mask(MaskOf(game)), gym(game.gym()) {
    game.RunFrames(1);
    // Run once the mask is in place, so that a bar seeded as full shows its label, pulse and
    // first-time hint before the test looks.
    gym.RefreshTotalLevelStatus();
  }
  TestGame game;
  MinimalAdsManager& ads;
  FTUEMaskPanelController& mask;
  GymSceneManager& gym;
};

// ---- The bar ----

TEST(LevelBar, ValueAndLabelFollowTheExperience) {
  struct Case {
    int32_t level;
    float experience;
    float value;
    std::string label;  // term, then the level for "Lv"
    bool pulsing;
  };
  // Level 1 needs 5, so 2 gives 2 / 5 = 0.4, and 7 would give 1.4 but is held at 1. Level 7 with
  // 36 of 37 is one short and must neither pulse nor change its label. At level 121 the full bar
  // reads as the top level instead of offering a level-up.
  for (const Case& c : {Case{1, 0, 0.0f, "Lv", false}, Case{1, 2, 0.4f, "Lv", false},
                        Case{1, 5, 1.0f, "LevelUp", true},
                        // The overshoot of a last training still shows a full bar.
                        Case{1, 7, 1.0f, "LevelUp", true}, Case{7, 36, 36.0f / 37.0f, "Lv", false},
                        Case{121, 88800, 1.0f, "MaxLevel", true}}) {
    LevelGame g({.level = c.level, .experience = c.experience, .firstLevelUpDone = true});
    GymScreen& screen = g.gym.screen;
    EXPECT_NEAR(screen.LevelUpProcessBar->value(), c.value, 1e-6f) << c.level << "/" << c.experience;
    // Only the "Lv" term is followed by the number, as in level 7; the two full-bar terms stand
    // alone.
    std::string label = Term(g.game, c.label.c_str()) + (c.label == "Lv" ? std::to_string(c.level) : "");
    EXPECT_EQ(screen.LevelUpText->text, label) << c.level << "/" << c.experience;
    EXPECT_EQ(g.gym.levelUpButtonIsShaking, c.pulsing) << c.level << "/" << c.experience;
  }
}

TEST(LevelBar, FullBarPulsesUntilEnded) {
  LevelGame g({.experience = 5, .firstLevelUpDone = true});
  engine::GameObject* bar = g.gym.screen.LevelUpProcessBar->gameObject();
  ASSERT_TRUE(g.gym.levelUpButtonIsShaking);
  // Both start outside the range of the pulse, so the first frame replaces them and the result
  // comes from measured scales only.
  float low = 10, high = 0;
  for (int frame = 0; frame < 90; ++frame) {
    g.game.RunFrames(1);
    low = std::min(low, bar->localScale.x);
    high = std::max(high, bar->localScale.x);
    // A second start in the middle of the pulse must not add another one or begin from the current
    // scale, which would move the extremes checked below.
    if (frame == 20) g.gym.StartLevelUpShaking();  // already pulsing: the pulse goes on undisturbed
  }
  EXPECT_NEAR(low, 0.95f, 2e-3f);
  EXPECT_NEAR(high, 1.05f, 2e-3f);

  g.gym.EndLevelUpShaking();
  EXPECT_FALSE(g.gym.levelUpButtonIsShaking);
  // The scale must return to 1 at once, from whatever point of the pulse it was ended at.
  EXPECT_EQ(bar->localScale, engine::Vec3(1.0f));
  // Half a second more shows that no tween left behind goes on changing the scale.
  g.game.RunSeconds(0.5);
  EXPECT_EQ(bar->localScale, engine::Vec3(1.0f));
}

// The bar goes from 3 of 5 to full while the game runs. The mask may come only at that change, and
// only for a player who has not yet levelled up.
TEST(LevelBar, FirstFullBarPointsAtTheLevelUpButton) {
  for (bool firstLevelUpDone : {false, true}) {
    LevelGame g({.experience = 3.0f, .firstLevelUpDone = firstLevelUpDone});
    EXPECT_FALSE(g.mask.IsMaskVisible());
    g.gym.saveData->CurrentTicketCount = 5.0f;
    g.gym.RefreshTotalLevelStatus();
    EXPECT_EQ(g.mask.IsMaskVisible(), !firstLevelUpDone);
    if (!firstLevelUpDone) {
      // The opening of the mask is given in canvas units, so the button's rectangle is taken in
      // the same space; its left and top edges stand for the whole.
      engine::Rect button = g.gym.screen.LevelUpButton->gameObject()->GetComponent<engine::RectTransform>()->CanvasRect();
      EXPECT_NEAR(g.mask.leftDownCorner.x, button.xMin(), 1e-3f);
      EXPECT_NEAR(g.mask.rightUpCorner.y, button.yMax(), 1e-3f);
    }
  }
}

// ---- The panel ----

TEST(LevelUpPanel, OpensOnlyWithAFullBar) {
  LevelGame g({});
  // Just short of the 5 needed, so rounding the experience up would wrongly open the panel.
  g.gym.saveData->CurrentTicketCount = 4.9f;
  g.gym.ClickLevelUpButton();
  EXPECT_FALSE(g.gym.screen.LevelUpPanel->activeSelf());
  // A refused click must not use up the hint, which would otherwise be missing at the first real
  // level-up.
  EXPECT_FALSE(g.gym.saveData->FTUE_CompleteFirstTotalLevelUp);
}

TEST(LevelUpPanel, ShowsTheSingleRewardAndTurnsTheGlow) {
  struct Case {
    int32_t world;
    std::string reward;
  };
  // The same level pays more in world 2, where the amount has passed 999 and so is shown with a
  // suffix and one decimal that is cut.
  for (const Case& c : {Case{1, "+220"}, Case{2, "+1.1K"}}) {
    LevelGame g({.world = c.world, .experience = 5, .firstLevelUpDone = true, .firstTripleDone = true});
    g.gym.ClickLevelUpButton();
    GymScreen& screen = g.gym.screen;
    ASSERT_TRUE(screen.LevelUpPanel->activeSelf());
    EXPECT_EQ(screen.LevelUpGoldText->text, c.reward) << c.world;
    g.game.RunSeconds(1.0);
    engine::Vec3 turned = engine::EulerFromQuat(screen.LevelUpGlow->localRotation);
    // A turn either way passes: an angle of 270 is folded to 360 - 270 = 90.
    EXPECT_NEAR(std::min(turned.z, 360.0f - turned.z), 90.0f, 1.0f);  // a quarter turn a second
  }
}

// One mask serves both hints. Opening the panel completes the first hint and moves the opening of
// the mask from the level-up button to the triple button, and using the triple takes the mask
// away.
TEST(LevelUpPanel, OpeningMovesTheHintToTheTripleButton) {
  LevelGame g({.experience = 5});
  ASSERT_TRUE(g.mask.IsMaskVisible());
  g.gym.ClickLevelUpButton();
  EXPECT_TRUE(g.gym.saveData->FTUE_CompleteFirstTotalLevelUp);
  ASSERT_TRUE(g.mask.IsMaskVisible());
  engine::Rect button = g.gym.screen.LevelUpADButton->gameObject()->GetComponent<engine::RectTransform>()->CanvasRect();
  EXPECT_NEAR(g.mask.leftDownCorner.x, button.xMin(), 1e-3f);
  EXPECT_NEAR(g.mask.leftDownCorner.y, button.yMin(), 1e-3f);
  // The default state still has the free triple, so this pays at once without an ad.
  g.gym.ClickLevelUpADButton();
  EXPECT_FALSE(g.mask.IsMaskVisible());
}

// The free triple works whether or not an ad is ready and shows the decoration without an ad. Once
// it is used, the button is clickable only with an ad ready, and the waiting text and display
// appear only when there is none.
TEST(LevelUpPanel, TripleButtonAndDecorationsFollowTheAdAndTheFreeUse) {
  struct Case {
    const char* name;
    bool tripleIsFree, adReady;
    bool clickable, waiting, includeAd;
  };
  for (const Case& c : {Case{"free, no ad", true, false, true, false, false},
                        Case{"free, ad ready", true, true, true, false, false},
                        Case{"paid, ad ready", false, true, true, false, true},
                        Case{"paid, no ad", false, false, false, true, true}}) {
    LevelGame g({.experience = 5, .tripleIsFree = c.tripleIsFree, .firstLevelUpDone = true, .firstTripleDone = true},
                c.adReady);
    g.gym.ClickLevelUpButton();
    GymScreen& screen = g.gym.screen;
    EXPECT_EQ(screen.LevelUpADButton->interactable, c.clickable) << c.name;
    EXPECT_EQ(screen.LevelUpADNotAvailableText->gameObject()->activeSelf(), c.waiting) << c.name;
    EXPECT_EQ(AdWaitDisplay::Of(*screen.LevelUpADButton).IsWaiting(), c.waiting) << c.name;
    EXPECT_EQ(screen.LevelUpIncludeADObject->activeSelf(), c.includeAd) << c.name;
    EXPECT_EQ(screen.LevelUpExcludeADObject->activeSelf(), !c.includeAd) << c.name;
  }
}

TEST(LevelUpPanel, TripleButtonWakesWhenAnAdArrives) {
  LevelGame g({.experience = 5, .tripleIsFree = false, .firstLevelUpDone = true, .firstTripleDone = true});
  g.gym.ClickLevelUpButton();
  GymScreen& screen = g.gym.screen;
  // Time passing alone must not wake the button while no ad is ready.
  g.game.RunSeconds(1.5);
  EXPECT_FALSE(screen.LevelUpADButton->interactable);
  g.ads.rewardedAdReady = true;
  // The open panel has to notice the new ad by itself within a second; nothing is clicked or
  // refreshed from here.
  g.game.RunSeconds(1.0);
  EXPECT_TRUE(screen.LevelUpADButton->interactable);
  EXPECT_FALSE(screen.LevelUpADNotAvailableText->gameObject()->activeSelf());
}

// ---- Collecting ----

// Gold of the trainings that paid since `before`: at the first levels of world 1 every training
// of a plain customer pays 50.
float TrainingGoldSince(GymSceneManager& gym, int64_t before) {
  // Needed wherever a test lets time run between two readings of the gold, as customers go on
  // training and paying. Three trainings since the snapshot account for 150.
  return 50.0f * static_cast<float>(gym.trainingsFinished - before);
}

// With 7 of 5 the surplus of 2 is lost rather than carried over, so the new level starts from 0.
// No frame runs between reading the gold and checking it, so the reward of 220 is the whole
// difference.
TEST(Collect, PaysTheRewardRaisesTheLevelAndDropsTheOvershoot) {
  LevelGame g({.experience = 7, .firstLevelUpDone = true, .firstTripleDone = true});
  const float gold = g.gym.saveData->Gold;
  g.gym.ClickLevelUpButton();
  g.gym.ClickLevelUpCollectButton();
  const SaveData& s = *g.gym.saveData;
  EXPECT_EQ(s.TotalLevel, 2);
  EXPECT_FLOAT_EQ(s.CurrentTicketCount, 0.0f);
  EXPECT_FLOAT_EQ(s.Gold, gold + 220.0f);
  EXPECT_FALSE(g.gym.screen.LevelUpPanel->activeSelf());
  EXPECT_FALSE(g.gym.levelUpButtonIsShaking);
  EXPECT_EQ(g.gym.screen.LevelUpText->text, Term(g.game, "Lv") + "2");

  // Saved at once.
  SaveData reread(g.game.store());
  // A second SaveData filled from the store sees only what was written there, not the values the
  // running game holds in memory.
  reread.Load();
  EXPECT_EQ(reread.TotalLevel, 2);
  EXPECT_FLOAT_EQ(reread.CurrentTicketCount, 0.0f);
  EXPECT_FLOAT_EQ(reread.Gold, gold + 220.0f);
}

TEST(Collect, InterstitialFollowsPlainCollectsFromLevelThree) {
  struct Case {
    int32_t level;  // before the collect
    bool tripled;
    int32_t interstitials;
  };
  // What counts is the level reached: from 1 to 2 asks for no interstitial, from 2 to 3 asks for
  // one. A tripled reward asks for none at either level tried.
  for (Case c : {Case{1, false, 0}, Case{2, false, 1}, Case{2, true, 0}, Case{5, false, 1}, Case{5, true, 0}}) {
    LevelGame g({.level = c.level, .experience = Need(c.level), .firstLevelUpDone = true, .firstTripleDone = true});
    g.gym.ClickLevelUpButton();
    if (c.tripled)
      g.gym.ClickLevelUpADButton();  // the first triple is free
    else
      g.gym.ClickLevelUpCollectButton();
    EXPECT_EQ(g.gym.saveData->TotalLevel, c.level + 1);
    EXPECT_EQ(g.ads.interstitialRequestCount, c.interstitials) << c.level << (c.tripled ? " tripled" : "");
  }
}

TEST(Triple, FirstOneIsFreeForEveryWorld) {
  LevelGame g({.experience = 5, .firstLevelUpDone = true});
  const float gold = g.gym.saveData->Gold;
  g.gym.ClickLevelUpButton();
  g.gym.ClickLevelUpADButton();
  const SaveData& s = *g.gym.saveData;
  // Three times the plain 220, paid on the click itself.
  EXPECT_FLOAT_EQ(s.Gold, gold + 660.0f);
  EXPECT_EQ(s.TotalLevel, 2);
  EXPECT_FALSE(s.FirstLevelUpADClick);
  EXPECT_TRUE(s.FTUE_CompleteFirstMulti3Bonus);
  EXPECT_EQ(g.ads.rewardedShownCount, 0);
  EXPECT_FALSE(g.gym.screen.LevelUpPanel->activeSelf());
  // The flag is shared by all worlds and saved.
  EXPECT_EQ(g.game.store().GetInt("FirstLevelUpADClick", 1), 0);
}

TEST(Triple, PaidOneWaitsForTheAdsReward) {
  LevelGame g({.level = 3, .experience = Need(3), .tripleIsFree = false, .firstLevelUpDone = true,
               .firstTripleDone = true},
              true);
  const float gold = g.gym.saveData->Gold;
  // Taken together with the gold, because trainings that finish while the ad runs pay into the
  // same balance.
  const int64_t trainings = g.gym.trainingsFinished;
  g.gym.ClickLevelUpButton();
  g.gym.ClickLevelUpADButton();
  // Up to the next run of frames the click has only shown the ad: the pulse has ended, but level
  // and panel are as before.
  EXPECT_EQ(g.ads.rewardedShownCount, 1);
  EXPECT_EQ(TGSDKManager::currentSceneStr(), "LEVEL_UP_MULTI3");
  EXPECT_TRUE(g.gym.screen.LevelUpPanel->activeSelf());  // open until the ad pays
  EXPECT_FALSE(g.gym.levelUpButtonIsShaking);
  EXPECT_EQ(g.gym.saveData->TotalLevel, 3);

  // Long enough for the minimal manager to finish the ad and hand out the reward.
  g.game.RunSeconds(0.5);
  const SaveData& s = *g.gym.saveData;
  EXPECT_EQ(s.TotalLevel, 4);
  EXPECT_FLOAT_EQ(s.Gold, gold + 3.0f * Bonus(3, 1.0f) + TrainingGoldSince(g.gym, trainings));
  EXPECT_FALSE(g.gym.screen.LevelUpPanel->activeSelf());
  EXPECT_EQ(g.ads.interstitialRequestCount, 0);
}

TEST(Triple, AdClosedEarlyGrantsNothing) {
  LevelGame g({.experience = 5, .tripleIsFree = false, .firstLevelUpDone = true, .firstTripleDone = true}, true);
  // The ad is shown as usual but ends without a reward, so the second that follows must change
  // nothing.
  g.ads.playerEarnsReward = false;
  g.gym.ClickLevelUpButton();
  g.gym.ClickLevelUpADButton();
  g.game.RunSeconds(1.0);
  EXPECT_EQ(g.gym.saveData->TotalLevel, 1);
  EXPECT_TRUE(g.gym.screen.LevelUpPanel->activeSelf());
  // The panel can still be collected.
  g.gym.ClickLevelUpCollectButton();
  EXPECT_EQ(g.gym.saveData->TotalLevel, 2);
}

TEST(Triple, RepeatedRewardDoesNotSkipALevel) {
  // The router keeps its placement, so a reward that arrives twice calls the routine twice; the
  // second finds no full bar and grants nothing.
  LevelGame g({.experience = 5, .tripleIsFree = false, .firstLevelUpDone = true, .firstTripleDone = true}, true);
  g.gym.ClickLevelUpButton();
  g.gym.ClickLevelUpADButton();
  g.game.RunSeconds(0.5);
  ASSERT_EQ(g.gym.saveData->TotalLevel, 2);
  // Read after the first reward has been paid, with no frame run before the check, so any
  // difference could come only from the second callback.
  const float gold = g.gym.saveData->Gold;
  TGSDKManager::OnADRewardCallback();
  EXPECT_EQ(g.gym.saveData->TotalLevel, 2);
  EXPECT_FLOAT_EQ(g.gym.saveData->Gold, gold);
}

TEST(TopLevel, FullBarAtTheTopLevelOpensNothing) {
  LevelGame g({.level = 121, .experience = Need(121), .firstLevelUpDone = true, .firstTripleDone = true});
  g.gym.ClickLevelUpButton();
  EXPECT_FALSE(g.gym.screen.LevelUpPanel->activeSelf());
  // Both payouts are called without an open panel. Each has to refuse at the top level by itself,
  // since there is no level 122 to go to.
  g.gym.CompleteLevelUpMulti3();
  g.gym.ClickLevelUpCollectButton();
  EXPECT_EQ(g.gym.saveData->TotalLevel, 121);
  EXPECT_EQ(g.gym.screen.LevelUpText->text, Term(g.game, "MaxLevel"));
}

// ---- What a new level opens ----

void LevelUpOnce(LevelGame& g) {
  // Fills the bar to exactly what the current level needs, then opens and collects. The order
  // matters, because the panel opens only with a full bar, and each call has to fill it again,
  // because collecting empties it.
  g.gym.saveData->CurrentTicketCount = Need(g.gym.saveData->TotalLevel);
  g.gym.RefreshTotalLevelStatus();
  g.gym.ClickLevelUpButton();
  g.gym.ClickLevelUpCollectButton();
}

TEST(NewLevel, RatingPanelAtLevelSixOfWorldOne) {
  struct Case {
    int32_t world, from;
    bool rating;
  };
  // Only reaching 6 in world 1 asks for a rating. The other cases change one thing each: the same
  // step in world 2, and the steps to 7 and to 5 in world 1.
  for (Case c : {Case{1, 5, true}, Case{2, 5, false}, Case{1, 6, false}, Case{1, 4, false}}) {
    LevelGame g({.world = c.world, .level = c.from, .firstLevelUpDone = true, .firstTripleDone = true,
                 .pointerHintDone = true});
    LevelUpOnce(g);
    EXPECT_EQ(g.gym.screen.RatingPanel->activeSelf(), c.rating) << "world " << c.world << " from " << c.from;
  }
}

TEST(NewLevel, PointerHintComesOnceFromLevelFive) {
  LevelGame g({.level = 3, .firstLevelUpDone = true, .firstTripleDone = true});
  engine::GameObject* pointer = g.gym.screen.FitnessPanelPointer;
  LevelUpOnce(g);  // to 4
  EXPECT_FALSE(pointer->activeSelf());
  EXPECT_FALSE(g.gym.saveData->FTUE_CompleteClickFitnessPanel);

  // The resting height is read while the pointer is still hidden, before its movement starts.
  const float restY = pointer->localPosition.y;
  LevelUpOnce(g);  // to 5
  ASSERT_TRUE(pointer->activeSelf());
  // The hint counts as done once it is shown, not when the player follows it, and is stored at
  // that moment.
  EXPECT_EQ(g.game.store().GetInt("FTUE_CompleteClickFitnessPanel", 0), 1);
  // The low mark starts well above the resting height, so it has to be brought down by a measured
  // frame.
  float high = restY, low = restY + 10;
  for (int frame = 0; frame < 72; ++frame) {
    g.game.RunFrames(1);
    high = std::max(high, pointer->localPosition.y);
    low = std::min(low, pointer->localPosition.y);
  }
  // The pointer moves up from its resting place by 1.8 and back, and does not go below it.
  EXPECT_NEAR(high - restY, 1.8f, 1e-3f);
  EXPECT_NEAR(low, restY, 1e-3f);

  // Hidden by the shop, it never comes back.
  g.game.scene().tweens().KillOwner(pointer->id());
  pointer->SetActive(false);
  LevelUpOnce(g);  // to 6
  EXPECT_FALSE(pointer->activeSelf());
}

TEST(NewLevel, EveryLevelIsReportedToTheAdsManager) {
  LevelGame g({.world = 2, .level = 4, .firstLevelUpDone = true, .firstTripleDone = true});
  LevelUpOnce(g);
  LevelUpOnce(g);
  // Each entry is the world and the level just reached, in the order of the level-ups.
  const std::vector<std::pair<int32_t, int32_t>> want = {{2, 5}, {2, 6}};
  EXPECT_EQ(g.ads.levelsReported, want);
}

TEST(NewLevel, UnlockLabelsChangeAtOnce) {
  LevelGame g({.level = 4, .firstLevelUpDone = true, .firstTripleDone = true});
  GymScreen& screen = g.gym.screen;
  // Draws the label for level 4 first. After the level-up no refresh is called here, so the new
  // text must come from the collect itself.
  g.gym.RefreshEnergyDrinkStatus();
  ASSERT_EQ(screen.EnergyDrinkGoldCostText->text, Term(g.game, "Lv") + "5");
  LevelUpOnce(g);
  EXPECT_EQ(screen.EnergyDrinkGoldCostText->text,
            GymSceneManager::GetNumberStringByValue(DBManager::EnergyDrinkTable.at(0).Upgrade()));
  // Level 5 opens the energy drink alone; the other two labels still name the levels they wait
  // for.
  EXPECT_EQ(screen.AirConditionGoldCostText->text, Term(g.game, "Lv") + "10");
  EXPECT_EQ(screen.BathRoomGoldCostText->text, Term(g.game, "Lv") + "15");
}

}  // namespace

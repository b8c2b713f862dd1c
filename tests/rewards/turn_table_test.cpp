// The reward wheel: the thresholds and sectors, the odds and landing angles of many seeded spins,
// and a spin in a game: buttons off while it turns, one sector paid once, the free spin used up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ads/minimal_ads_manager.h"
#include "ads/tgsdk_manager.h"
#include "data/const_define.h"
#include "engine/prefs_store.h"
#include "engine/scene.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "rewards/turn_table.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"

namespace {

using testing_support::TestGame;

// CumulativeThresholds turns the weights 1, 20, 20, 9, 10 and 40 into running sums that start at 0
// and end at 100. A roll belongs to sector k when thresholds[k] <= roll < thresholds[k + 1], so 49
// falls in sector 3 (41 to 49) and 50 already in sector 4.
TEST(TurnTableRule, ThresholdsAndTheSectorOfEachRoll) {
  const auto thresholds = CumulativeThresholds(ConstDefine::TurnTableProbability);
  EXPECT_EQ(thresholds, (std::array<int32_t, 7>{0, 1, 21, 41, 50, 60, 100}));
  // These are the first and last rolls of each sector, where an off-by-one would show. Sector 0
  // has weight 1, so roll 0 is its only one.
  const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {1, 1}, {20, 1}, {21, 2}, {40, 2}, {41, 3},
                                               {49, 3}, {50, 4}, {59, 4}, {60, 5}, {99, 5}};
  for (auto [roll, sector] : cases) EXPECT_EQ(SectorOfRoll(thresholds, roll), sector) << roll;
}

TEST(TurnTableRule, SectorAmounts) {
  // At this rate sector 1 gives 240 * 5 = 1200 and sector 4 gives 360 * 5 = 1800, the same
  // multiples the gold test below expects from a live wheel.
  const float expected[] = {100.0f, 1200.0f, 20.0f, 50.0f, 1800.0f, 10.0f};  // at 5 gold/s
  for (int32_t k = 0; k < kWheelSectorCount; ++k) EXPECT_FLOAT_EQ(SectorAmount(k, 5.0f), expected[k]) << k;
}

class TurnTableGame : public ::testing::Test {
 protected:
  TurnTableGame() : game(), ads(*CreateMinimalAdsManager(game.scene(), true)), gym(game.gym()) { game.RunFrames(1); }
  TurnTable& wheel() { return *TurnTable::Instance(); }
  // The -1 default keeps a key that was never written apart from 0 (free spin used) and 1 (free
  // spin waiting).
  int32_t FreeSpinKey() { return game.store().GetInt("NewDayForTurnTable", -1); }

  // The order matters: members are built as declared, and both ads and gym are taken from game.
  TestGame game;
  MinimalAdsManager& ads;
  GymSceneManager& gym;
};

// The sector a target angle lands in, inside the margins; -1 when none.
int32_t SectorOfTarget(int32_t target) {
  // GetReward returns the target without the extra turn, while the sector bounds include it, so it
  // is added before comparing.
  const int32_t landing = target + kWheelExtraTurnDegrees;
  for (int32_t k = 0; k < kWheelSectorCount; ++k) {
    const SectorAngles& a = kWheelSectorAngles[static_cast<size_t>(k)];
    if (landing >= a.lower + TurnTable::offset && landing <= a.upper - TurnTable::offset) return k;
  }
  return -1;
}

// GetReward only draws a target, so the spins need no frames and pay nothing.
TEST_F(TurnTableGame, SeededSpinsFollowTheWeightsAndLandInsideTheirSector) {
  constexpr int kSpins = 100000;
  std::array<int, kWheelSectorCount> seen{};
  for (int i = 0; i < kSpins; ++i) {
    const int32_t k = SectorOfTarget(wheel().GetReward());
    // Must stop here on -1, which would become a huge index once cast to size_t.
    ASSERT_GE(k, 0);
    ++seen[static_cast<size_t>(k)];
  }
  for (int32_t k = 0; k < kWheelSectorCount; ++k) {
    const double p = ConstDefine::TurnTableProbability[static_cast<size_t>(k)] / 100.0;
    // Standard deviation of an observed share over kSpins draws. For sector 0, p = 0.01 gives
    // about 0.00031, so five of them accept shares from about 0.0084 to 0.0116.
    const double sd = std::sqrt(p * (1.0 - p) / kSpins);
    EXPECT_NEAR(seen[static_cast<size_t>(k)] / static_cast<double>(kSpins), p, 5.0 * sd) << "sector " << k;
  }
}

TEST_F(TurnTableGame, AFreeSpinTurnsThreeSecondsThenPaysOneSectorOnce) {
  wheel().OnOpenBtn();
  ASSERT_TRUE(wheel().panel.FreeButtonObject->activeSelf());
  const int32_t gems = gym.saveData->Gem;
  const float gold = gym.saveData->Gold;
  wheel().panel.FreeButton->onClick.Invoke();
  EXPECT_TRUE(wheel().isSpinning());
  for (engine::Button* b : {wheel().panel.FreeButton, wheel().panel.adBtn, wheel().panel.backBtn, wheel().panel.starBtn})
    EXPECT_FALSE(b->interactable);
  wheel().panel.FreeButton->onClick.Invoke();  // a press on the disabled button, or a stray call
  wheel().CompleteAD();                        // an ad reward nobody asked for

  // Closed mid-spin: the spin still completes and pays.
  game.RunSeconds(1.5);
  wheel().OnBackBtn();
  EXPECT_EQ(gym.saveData->Gem, gems);
  game.RunSeconds(1.6);
  EXPECT_FALSE(wheel().isSpinning());
  EXPECT_EQ(wheel().spinsPaid(), 1);
  int shownBounds = 0;
  int32_t won = -1;
  for (int32_t k = 0; k < kWheelSectorCount; ++k)
    if (wheel().panel.bounds[static_cast<size_t>(k)]->gameObject()->activeSelf()) ++shownBounds, won = k;
  ASSERT_EQ(shownBounds, 1);
  const float amount = wheel().RewardListNumbers.at(won);
  // The gym earns gold of its own meanwhile; gems come from the wheel alone.
  EXPECT_EQ(gym.saveData->Gem - gems, SectorPaysGold(won) ? 0 : static_cast<int32_t>(amount)) << "sector " << won;
  if (SectorPaysGold(won)) {
    EXPECT_GE(gym.saveData->Gold - gold, amount);
  }
  EXPECT_EQ(FreeSpinKey(), 0);
  EXPECT_FALSE(gym.screen.TurnTableRedPoint->activeSelf());
  EXPECT_TRUE(wheel().panel.backBtn->interactable);

  game.RunSeconds(5.0);
  EXPECT_EQ(wheel().spinsPaid(), 1);
  wheel().OnOpenBtn();
  EXPECT_FALSE(wheel().panel.FreeButtonObject->activeSelf());
}

TEST_F(TurnTableGame, AnAdSpinPaysOnceAndUsesUpTheFreeSpin) {
  ASSERT_EQ(FreeSpinKey(), 1);  // the first day found opened it
  wheel().OnOpenBtn();
  wheel().panel.adBtn->onClick.Invoke();
  // The ad manager delivers its reward after kRewardDelay; the small extra steps past that moment,
  // and the reward is what starts the spin.
  game.RunSeconds(MinimalAdsManager::kRewardDelay + 0.05);
  EXPECT_TRUE(wheel().isSpinning());
  game.RunSeconds(3.1);
  TGSDKManager::OnADRewardCallback();  // a late second reward starts no second spin
  EXPECT_FALSE(wheel().isSpinning());
  // Runs as long as a spin takes, so one wrongly started by the late callback would have time to
  // pay and raise the count.
  game.RunSeconds(3.1);
  EXPECT_EQ(wheel().spinsPaid(), 1);
  EXPECT_EQ(FreeSpinKey(), 0);
}

TEST_F(TurnTableGame, GoldSectorsPayTheEarnRateOfTheOpening) {
  wheel().OnOpenBtn();
  const float rate = gym.CalculateGoldEarnRate(0);
  EXPECT_FLOAT_EQ(wheel().RewardListNumbers.at(1), 240.0f * rate);
  EXPECT_EQ(wheel().panel.RewardTextList[4]->text, GymSceneManager::GetNumberStringByValue(360.0f * rate));
  const float gold = gym.saveData->Gold;
  // Pays sector 4 directly, without a spin. No frame runs between reading the gold and paying, so
  // the gym earns nothing in between and the difference can be compared exactly.
  wheel().GetRewardByIndex(4);
  EXPECT_FLOAT_EQ(gym.saveData->Gold - gold, 360.0f * rate);
}

TEST_F(TurnTableGame, WithoutAnAdTheAdButtonWaitsAndAsksForNothing) {
  ads.rewardedAdReady = false;
  wheel().OnOpenBtn();
  EXPECT_FALSE(wheel().panel.adBtn->interactable);
  // Calls the handler itself, past the disabled button, so the handler too has to check that an ad
  // is ready.
  wheel().OnAdBtn();
  EXPECT_EQ(ads.rewardedShownCount, 0);
  ads.rewardedAdReady = true;
  // The panel is not reopened: the open wheel has to notice the ad by itself within this time.
  game.RunSeconds(1.1);
  EXPECT_TRUE(wheel().panel.adBtn->interactable);
}

// A run that ended while the face turned (killed, crashed) left its draw: the next start pays it
// once, whatever it was, and a damaged one pays nothing.
TEST(TurnTableUnfinishedSpin, IsPaidOnceAtTheNextStart) {
  struct Case {
    int32_t stored;
    int32_t gems;  // paid by the start
    bool gold;     // a gold sector
  };
  for (Case c : {Case{3, 50, false}, Case{5, 10, false}, Case{1, 0, true}, Case{6, 0, false}, Case{-1, 0, false}}) {
    SCOPED_TRACE("stored sector " + std::to_string(c.stored));
    testing_support::GameOptions options;
    options.prepareStore = [&c](engine::PreferencesStore& store) { store.SetInt("TurnTablePendingSector", c.stored); };
    TestGame fresh;  // the same start without the draw
    fresh.RunFrames(1);
    TestGame game(options);  // the current game from here on (TurnTable::Instance)
    game.RunFrames(1);
    const bool paid = c.gems > 0 || c.gold;
    EXPECT_EQ(TurnTable::Instance()->spinsPaid(), paid ? 1 : 0);
    EXPECT_EQ(game.gym().saveData->Gem, fresh.gym().saveData->Gem + c.gems);
    if (c.gold) {
      EXPECT_GE(game.gym().saveData->Gold, fresh.gym().saveData->Gold + 240.0f * game.gym().CalculateGoldEarnRate(0));
    }
    EXPECT_FALSE(game.store().HasKey("TurnTablePendingSector"));
  }
}

TEST_F(TurnTableGame, TheDrawIsSavedBeforeTheFaceTurnsAndClearedWhenPaid) {
  wheel().OnOpenBtn();
  wheel().panel.FreeButton->onClick.Invoke();
  game.RunSeconds(1.0);
  // What a kill now leaves: the draw pending and the free spin used up.
  ASSERT_TRUE(game.store().HasKey("TurnTablePendingSector"));
  EXPECT_EQ(FreeSpinKey(), 0);
  game.RunSeconds(2.1);
  EXPECT_EQ(wheel().spinsPaid(), 1);
  EXPECT_FALSE(game.store().HasKey("TurnTablePendingSector"));
}

}  // namespace

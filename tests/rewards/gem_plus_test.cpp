// Gem plus: the count and the recovery after time away (a clock set back, and moved back and
// forth, included), the claim paid once per ad, the countdown in real time, and the odds of the
// amounts.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <map>

#include "ads/minimal_ads_manager.h"
#include "ads/tgsdk_manager.h"
#include "data/const_define.h"
#include "engine/prefs_store.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "engine/wall_clock.h"
#include "persistence/time_manager.h"
#include "rewards/reward_rules.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"

namespace {

using namespace std::chrono;
using testing_support::TestGame;

TEST(GemPlusRule, FreeCountFromTheRemainingTime) {
  const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {1, 0}, {28799, 0}, {28800, 0}, {28801, -1}};
  for (auto [remain, count] : cases) EXPECT_EQ(GemPlusFreeCountOf(remain), count) << remain;
}

TEST(GemPlusRule, TimeAwayShortensTheRecoveryButNeverLengthensIt) {
  struct Case {
    int32_t stored, away, remain;
  };
  const Case cases[] = {
      {28800, 10800, 18000},       // three hours away
      {28800, 32400, 0},           // nine hours away: available again
      {28800, -31536000, 28800},   // the clock set back a year counts as no time away
      {100, -90, 100},
      {0, 0, 0},
      {INT_MAX, 0, 28800},         // a damaged store never locks the claim beyond one recovery
      {INT_MIN, INT_MAX, 0},       // and never overflows
      {-5, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GemPlusRemainAfterAway(c.stored, c.away), c.remain) << c.stored << " stored, " << c.away << " s away";
}

TEST(GemPlusRule, SeededDrawsFollowTheWeights) {
  constexpr int kDraws = 100000;
  engine::Random random(2024);
  std::map<int32_t, int> seen;
  double sum = 0.0;
  for (int i = 0; i < kDraws; ++i) {
    const int32_t gems = GemPlusRewardForRoll(random.Range(0, 100));
    ++seen[gems];
    sum += gems;
  }
  for (const auto& [gems, weight] : ConstDefine::GemPlusProbability) {
    const double p = weight / 100.0;
    const double sd = std::sqrt(p * (1.0 - p) / kDraws);
    EXPECT_NEAR(seen[gems] / static_cast<double>(kDraws), p, 5.0 * sd) << gems << " gems";
  }
  // The amounts' standard deviation is about 20 gems, so the mean's is about 0.07.
  EXPECT_NEAR(sum / kDraws, 45.1, 0.3);
}

// ---- In a game ----

class GemPlusGame : public ::testing::Test {
 protected:
  explicit GemPlusGame(testing_support::GameOptions options = {})
      : game(std::move(options)), ads(*CreateMinimalAdsManager(game.scene(), true)), gym(game.gym()) {
    game.RunFrames(1);
  }
  // Opens the panel and watches the ad to its reward.
  void Claim() {
    gym.screen.GemPlusButton->onClick.Invoke();
    gym.screen.GemPlusADButton->onClick.Invoke();
    game.RunSeconds(MinimalAdsManager::kRewardDelay + 0.05);
  }
  void AwayFor(seconds away) {
    game.scene().Pause(true);
    game.clock().Advance(away);
    game.scene().Pause(false);
  }

  TestGame game;
  MinimalAdsManager& ads;
  GymSceneManager& gym;
};

TEST_F(GemPlusGame, AClaimPaysATableAmountOnceAndStartsTheRecovery) {
  const int32_t gemsBefore = gym.saveData->Gem;
  Claim();
  const int32_t paid = gym.saveData->Gem - gemsBefore;
  bool inTable = false;
  for (const auto& row : ConstDefine::GemPlusProbability) inTable |= row[0] == paid;
  EXPECT_TRUE(inTable) << paid;
  EXPECT_EQ(gym.gemPlusFreeCount, 0);
  EXPECT_EQ(gym.screen.GemPlusFreeCountText->text, "(0/1)");
  EXPECT_FALSE(gym.screen.GemPlusADButton->interactable);

  game.RunSeconds(1.0);
  EXPECT_EQ(gym.screen.GemPlusRevoerTimeText->text, "07:59:58");

  // A reward notification delivered twice pays nothing the second time.
  const int32_t gemsAfter = gym.saveData->Gem;
  TGSDKManager::OnADRewardCallback();
  EXPECT_EQ(gym.saveData->Gem, gemsAfter);
  EXPECT_LE(gym.gemPlusRemainTime, 28800);
}

TEST_F(GemPlusGame, TheRecoveryGoesOnWhileAwayButNeverForTheSameHoursTwice) {
  Claim();
  struct Step {
    seconds move;  // of the wall clock while the game is away
    int32_t count;
    int32_t minRemain, maxRemain;
    const char* what;
  };
  // One claim's recovery over a sequence of absences; each step loses a tick or two to play.
  const Step steps[] = {
      {3h, 0, 17990, 18000, "three hours away"},
      {-3h, 0, 17980, 18000, "the clock set back: no time away"},
      {3h, 0, 17970, 18000, "forward again to where it was: nothing more"},
      {2h, 0, 10760, 10800, "two hours beyond it"},
      {-hours(24 * 365), 0, 10750, 10800, "a year back: at most one recovery, never a year"},
      {hours(24 * 365) + 2h, 0, 3550, 3600, "a year forward again: the two hours beyond"},
      {1h, 1, 0, 0, "the last hour"},
  };
  for (const Step& s : steps) {
    AwayFor(s.move);
    game.RunSeconds(0.1);
    EXPECT_EQ(gym.gemPlusFreeCount, s.count) << s.what;
    EXPECT_GE(gym.gemPlusRemainTime, s.minRemain) << s.what;
    EXPECT_LE(gym.gemPlusRemainTime, s.maxRemain) << s.what;
  }
}

TEST(GemPlusStartUp, TakesTheTimeAwayOffTheStoredRecovery) {
  // The game was quit three hours before the test clock's start with 28000 s of recovery left.
  testing_support::GameOptions options;
  options.prepareStore = [](engine::PreferencesStore& store) {
    const auto quit = sys_days{2026y / 12 / 1} + 9h - 3h;
    store.SetInt("RemainTime_GemPlus", 28000);
    store.SetString("OfflineTime", std::to_string(PackLocalDate(engine::TicksFromTimePoint(quit))));
  };
  TestGame game(options);
  game.RunSeconds(0.1);
  EXPECT_EQ(game.gym().gemPlusFreeCount, 0);
  EXPECT_EQ(game.gym().gemPlusRemainTime, 28000 - 10800 - 1);  // one tick after 0.05 s
  EXPECT_EQ(game.gym().screen.GemPlusRevoerTimeText->text, "04:46:39");
}

TEST_F(GemPlusGame, WithoutAnAdTheButtonWaitsAndAFullRecoveryOffersNoAd) {
  ads.rewardedAdReady = false;
  gym.screen.GemPlusButton->onClick.Invoke();
  EXPECT_FALSE(gym.screen.GemPlusADButton->interactable);
  EXPECT_TRUE(gym.screen.GemPlusADNotAvailableText->gameObject()->activeSelf());
  ads.rewardedAdReady = true;
  game.RunSeconds(1.1);
  EXPECT_TRUE(gym.screen.GemPlusADButton->interactable);
  EXPECT_FALSE(gym.screen.GemPlusADNotAvailableText->gameObject()->activeSelf());

  // While recovering, pressing the AD button asks for no ad.
  Claim();
  const int32_t shown = ads.rewardedShownCount;
  gym.screen.GemPlusADButton->onClick.Invoke();
  EXPECT_EQ(ads.rewardedShownCount, shown);
}

}  // namespace

// The offline reward: the rule of its amount, when the panel is offered (start-up, return from the
// background), and that each offer pays exactly once whichever button or ad pays it.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "ads/minimal_ads_manager.h"
#include "ads/tgsdk_manager.h"
#include "app/host/game_session.h"
#include "engine/localization.h"
#include "engine/prefs_store.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "engine/wall_clock.h"
#include "rewards/reward_rules.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"

namespace {

using namespace std::chrono;
using testing_support::GameOptions;
using testing_support::TestGame;

// The amount is min(seconds, maxSeconds) x rate x 0.05. Ten hours against a cap of 3600 s at rate
// 10 gives 3600 x 10 x 0.05 = 1800, while the 180 s case stays under its cap and gives 180 x 2 x
// 0.05 = 18.
TEST(OffLineRewardRule, CapsTheTimeThenTakesFivePercentOfTheRate) {
  struct Case {
    float seconds, maxSeconds, rate, expected;
  };
  const Case cases[] = {
      {36000.0f, 3600.0f, 10.0f, 1800.0f},  // 10 hours away, manager level 0
      {36000.0f, 5400.0f, 10.0f, 2700.0f},  // manager level 3: 3600 + 3 x 600
      {180.0f, 3600.0f, 2.0f, 18.0f},
      {3600.0f, 3600.0f, 0.0f, 0.0f},       // a gym that earns nothing
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(OffLineBaseReward(c.seconds, c.maxSeconds, c.rate), c.expected) << c.seconds << " s";
}

TEST(OffLineRewardRule, SecondsAwaySurviveAnyStamp) {
  EXPECT_FLOAT_EQ(SecondsAwayBetweenTicks(0, 180 * engine::kTicksPerSecond), 180.0f);
  EXPECT_FLOAT_EQ(SecondsAwayBetweenTicks(180 * engine::kTicksPerSecond, 0), 0.0f);  // clock set back
  // A damaged stamp must not overflow; whatever it reads, it is a finite number.
  EXPECT_TRUE(std::isfinite(SecondsAwayBetweenTicks(INT64_MIN, INT64_MAX)));
  EXPECT_FLOAT_EQ(SecondsAwayBetweenTicks(INT64_MAX, INT64_MIN), 0.0f);
}

// Seconds are rounded up before they are split, so 89.2 still reads 1:30 and 0:00 appears only
// when nothing is left. Negative input is held at 0:00.
TEST(CountdownText, RoundsUpAndPadsOnlyTheSeconds) {
  const std::pair<float, const char*> cases[] = {
      {90.0f, "1:30"}, {89.2f, "1:30"}, {9.0f, "0:09"}, {0.0f, "0:00"}, {-0.5f, "0:00"}, {600.0f, "10:00"}, {0.01f, "0:01"}};
  for (auto [seconds, text] : cases) EXPECT_EQ(GymSceneManager::GetTimeString(seconds), text) << seconds;
}

// Part minutes are dropped: 179 s is 2 min, not 3. From 3600 s the hours pattern is used even with
// zero minutes. The patterns are set here so the expected texts don't depend on the game's
// language data.
TEST(AwayTimeText, WholeMinutesAndHours) {
  engine::Localization localization;
  localization.Set("HoursMinutes", "{0} h {1} min");
  localization.Set("Minutes", "{0} min");
  EXPECT_EQ(FormatAwayTime(localization, 179.0f), "2 min");
  EXPECT_EQ(FormatAwayTime(localization, 3600.0f), "1 h 0 min");
  EXPECT_EQ(FormatAwayTime(localization, 4200.0f), "1 h 10 min");
}

// ---- In a game ----

const sys_time<system_clock::duration> kStart = sys_days{2026y / 12 / 1} + 9h;  // the test game's clock

// A started world 1 that was last paused `secondsAway` before the test game's clock.
GameOptions AwayFor(double secondsAway, int32_t managerLevel = 0) {
  GameOptions options = testing_support::WithSave([managerLevel](SaveData& s) {
    s.TicketLevel = 5;
    s.EquipmentLevel = 4;
    s.ManagerLevel = managerLevel;
  });
  // Assigning prepareStore replaces the function WithSave installed, so that one is kept and
  // called first. Both lambdas capture by value because they run after this function has returned.
  auto prepare = options.prepareStore;
  options.prepareStore = [prepare, secondsAway](engine::PreferencesStore& store) {
    prepare(store);
    // The cast is needed because fractional seconds don't convert implicitly to the clock's whole
    // ticks. A negative secondsAway puts the stamp after the test clock's start, which is how a
    // clock set back is simulated.
    const auto stamp = kStart - duration_cast<system_clock::duration>(duration<double>(secondsAway));
    store.SetString("OffLineTimeTick", std::to_string(engine::TicksFromTimePoint(stamp)));
  };
  return options;
}

// Members are initialised in the order they are declared, and ads and gym are references taken
// from game, so game must stay declared first. The stamp goes in through the options, so it is in
// the store before the first frame checks it.
struct OfflineGame {
  explicit OfflineGame(double secondsAway, bool adReady = true, int32_t managerLevel = 0)
      : game(AwayFor(secondsAway, managerLevel)), ads(*CreateMinimalAdsManager(game.scene(), adReady)), gym(game.gym()) {
    game.RunFrames(1);  // start-up runs the check
  }
  bool Offered() const { return gym.screen.OffLineRewardPanel->activeSelf(); }
  TestGame game;
  MinimalAdsManager& ads;
  GymSceneManager& gym;
};

TEST(OffLineReward, OfferedFromThreeMinutesAway) {
  struct Case {
    double away;
    bool offered;
  };
  // The limit is inclusive: 179 s offers nothing and 180 s does. The last case is a stamp one day
  // in the future, which must not count as time away.
  for (Case c : {Case{179.0, false}, Case{180.0, true}, Case{36000.0, true}, Case{-86400.0, false}}) {
    OfflineGame g(c.away);
    EXPECT_EQ(g.Offered(), c.offered) << c.away << " s away";
  }
}

TEST(OffLineReward, PanelShowsTheAmountAndTheTimeItCovers) {
  OfflineGame g(36000.0, true, 1);  // ten hours away, capped at 3600 + 600 s
  ASSERT_TRUE(g.Offered());
  const float expected = 4200.0f * g.gym.CalculateGoldEarnRate(0) * 0.05f;
  EXPECT_FLOAT_EQ(g.gym.offLineBaseReward, expected);
  EXPECT_EQ(g.gym.screen.OffLineRewardText->text, std::string("+") + GymSceneManager::GetNumberStringByValue(expected));
  EXPECT_NE(g.gym.screen.OffLineRewardDescription->text.find("1 h 10 min"), std::string::npos)
      << g.gym.screen.OffLineRewardDescription->text;
  EXPECT_TRUE(g.gym.screen.OffLineMulti3Button->interactable);
  EXPECT_FALSE(g.gym.screen.OffLineADNotAvailableText->gameObject()->activeSelf());
}

TEST(OffLineReward, EachWayOutPaysTheOfferOnce) {
  enum class Way { Collect, Close, Multi3 };
  // Each way gets a fresh game, because the first payment uses up the offer.
  for (Way way : {Way::Collect, Way::Close, Way::Multi3}) {
    OfflineGame g(3600.0);
    ASSERT_TRUE(g.Offered());
    const float offer = g.gym.offLineBaseReward;
    const float gold = g.gym.saveData->Gold;
    // A finished training also pays gold, which would spoil the exact comparison below. The count
    // is noted so that such a case stops the test with a clear cause.
    const int64_t trainings = g.gym.trainingsFinished;
    float expected = offer;
    if (way == Way::Collect) g.gym.ClickOffLineCollectButton();
    if (way == Way::Close) g.gym.ClickOffLineRewardCloseButton();
    if (way == Way::Multi3) {
      g.gym.ClickOffLineMulti3Button();
      EXPECT_TRUE(g.Offered()) << "the panel stays open while the ad plays";
      // The ad's reward arrives a moment after the press, so time has to run before the tripled
      // amount can be checked.
      g.game.RunSeconds(0.5);
      expected = 3.0f * offer;
      EXPECT_EQ(TGSDKManager::currentSceneStr(), "OFFLINE_REWARD_MULTI3");
    }
    ASSERT_EQ(g.gym.trainingsFinished, trainings) << "a training paid in between";
    EXPECT_FLOAT_EQ(g.gym.saveData->Gold, gold + expected) << static_cast<int>(way);
    EXPECT_FALSE(g.Offered());

    // A second press, or an ad's reward that arrives again, pays nothing more.
    g.gym.ClickOffLineCollectButton();
    // The three calls cover the different routes to a payment: the button, the completion called
    // directly, and the ad network's notification through the router.
    g.gym.CompleteOffLineMulti3();
    TGSDKManager::OnADRewardCallback();
    EXPECT_FLOAT_EQ(g.gym.saveData->Gold, gold + expected) << static_cast<int>(way);
  }
}

TEST(OffLineReward, WithoutAnAdTheTripleWaitsAndTheBaseStillPays) {
  OfflineGame g(3600.0, /*adReady=*/false);
  ASSERT_TRUE(g.Offered());
  EXPECT_FALSE(g.gym.screen.OffLineMulti3Button->interactable);
  // activeInHierarchy also needs every parent to be active, so this proves the label can be seen
  // on the open panel, not just that its own flag is set.
  EXPECT_TRUE(g.gym.screen.OffLineADNotAvailableText->gameObject()->activeInHierarchy());
  g.ads.rewardedAdReady = true;
  g.game.RunSeconds(1.1);  // the readiness is asked again every second (real time)
  EXPECT_TRUE(g.gym.screen.OffLineMulti3Button->interactable);
  const float gold = g.gym.saveData->Gold;
  const float offer = g.gym.offLineBaseReward;
  g.gym.ClickOffLineCollectButton();
  EXPECT_FLOAT_EQ(g.gym.saveData->Gold, gold + offer);
}

TEST(OffLineReward, AnAdClosedEarlyLeavesTheOfferOpen) {
  OfflineGame g(3600.0);
  g.ads.playerEarnsReward = false;
  const float gold = g.gym.saveData->Gold;
  g.gym.ClickOffLineMulti3Button();
  g.game.RunSeconds(0.5);
  EXPECT_TRUE(g.Offered());
  // This is an upper bound rather than an equality, since training may earn some gold during the
  // half second. Staying below the single offer shows that neither the base nor the triple was
  // paid.
  EXPECT_LT(g.gym.saveData->Gold, gold + g.gym.offLineBaseReward);
}

TEST(OffLineReward, ReturnFromTheBackgroundOffersAfterAShortDelay) {
  OfflineGame g(0.0);  // fresh stamp: nothing at start
  ASSERT_FALSE(g.Offered());
  g.game.session().Pause(true);
  // The clock must move between the two Pause calls: going to the background leaves the stamp, and
  // the return measures from it.
  g.game.clock().Advance(10min);
  g.game.session().Pause(false);
  EXPECT_FALSE(g.Offered());
  // The two short runs bracket the delay: still nothing after 0.7 s, and the panel is there by 0.8
  // s.
  g.game.RunSeconds(0.7);
  EXPECT_FALSE(g.Offered());
  g.game.RunSeconds(0.1);
  ASSERT_TRUE(g.Offered());
  EXPECT_FLOAT_EQ(g.gym.offLineBaseReward, 600.0f * g.gym.CalculateGoldEarnRate(0) * 0.05f);

  // A second short trip to the background measures from the newest stamp: under 3 minutes, nothing.
  g.gym.ClickOffLineCollectButton();
  // Measured from the older stamp this absence would be 11 minutes and would be offered, so only a
  // renewed stamp gives the expected result.
  g.game.session().Pause(true);
  g.game.clock().Advance(1min);
  g.game.session().Pause(false);
  // One second is longer than the delay seen above, so a missing panel means no offer rather than
  // one still to come.
  g.game.RunSeconds(1.0);
  EXPECT_FALSE(g.Offered());
}

TEST(OffLineReward, AWorldsOwnStampPaysAtThatWorldsRate) {
  OfflineGame g(0.0);
  g.gym.WriteWorldLeaveStamp(1);
  g.game.clock().Advance(10min);
  // The check also fills offLineBaseReward, so it has to succeed before the amount is read. Ten
  // minutes is under the cap and counts in full, at the rate of world 1 instead of world 0.
  ASSERT_TRUE(g.gym.CheckNeedShowOffLineRewardByWorld(1));
  EXPECT_FLOAT_EQ(g.gym.offLineBaseReward, 600.0f * g.gym.CalculateGoldEarnRate(1) * 0.05f);
  EXPECT_FALSE(g.gym.CheckNeedShowOffLineRewardByWorld(2)) << "a world never left has no stamp";
}

TEST(OffLineReward, ADamagedStampOffersNothing) {
  GameOptions options = AwayFor(3600.0);
  auto prepare = options.prepareStore;
  // The damaged text must be written after prepare, or the valid stamp from AwayFor would
  // overwrite it. It starts with digits on purpose: a parser that stopped at the first letter
  // would read 12, a stamp far in the past, and offer a reward.
  options.prepareStore = [prepare](engine::PreferencesStore& store) {
    prepare(store);
    store.SetString("OffLineTimeTick", "12abc");
  };
  TestGame game(options);
  game.RunFrames(1);
  EXPECT_FALSE(game.gym().screen.OffLineRewardPanel->activeSelf());
}

// ---- After a kill ----

// A store that keeps aside what each flush made durable: what a killed game leaves on disk.
class KillableStore : public engine::PreferencesStore {
 public:
  bool HasKey(std::string_view key) const override { return live_->HasKey(key); }
  int32_t GetInt(std::string_view key, int32_t d) const override { return live_->GetInt(key, d); }
  float GetFloat(std::string_view key, float d) const override { return live_->GetFloat(key, d); }
  std::string GetString(std::string_view key, std::string_view d) const override { return live_->GetString(key, d); }
  void SetInt(std::string_view key, int32_t v) override { live_->SetInt(key, v); }
  void SetFloat(std::string_view key, float v) override { live_->SetFloat(key, v); }
  void SetString(std::string_view key, std::string_view v) override { live_->SetString(key, v); }
  void DeleteKey(std::string_view key) override { live_->DeleteKey(key); }
  void DeleteAll() override { live_->DeleteAll(); }
  bool Flush() override {
    durable_ = live_->AllValues();
    return true;
  }
  std::map<std::string, engine::PrefValue> AllValues() const override { return live_->AllValues(); }

  // A store holding only what was flushed, as the next start finds it.
  std::unique_ptr<engine::PreferencesStore> AfterKill() const {
    auto store = engine::MakeMemoryPreferencesStore();
    for (const auto& [key, value] : durable_) {
      if (const auto* i = std::get_if<int32_t>(&value)) store->SetInt(key, *i);
      if (const auto* f = std::get_if<float>(&value)) store->SetFloat(key, *f);
      if (const auto* t = std::get_if<std::string>(&value)) store->SetString(key, *t);
    }
    return store;
  }

 private:
  std::unique_ptr<engine::PreferencesStore> live_ = engine::MakeMemoryPreferencesStore();
  std::map<std::string, engine::PrefValue> durable_;
};

std::unique_ptr<GameSession> StartGame(engine::PreferencesStore& store, engine::WallClock& clock) {
  SessionOptions options;
  options.contentDir = testing_support::ContentDir();
  options.store = &store;
  options.clock = &clock;
  options.viewerFree = true;
  static const engine::Settings settings;
  std::string error;
  auto session = GameSession::Create(options, settings, &error);
  if (!session) ADD_FAILURE() << error;
  return session;
}

// The player collects an hour's offer, plays ten minutes and the game is killed; it starts again
// some time later. Only that time is time away: neither the hour paid nor the ten minutes played.
TEST(OffLineRewardAfterAKill, PaysOnlyTheTimeSinceTheGameWasLastSeen) {
  struct Case {
    seconds later;       // from the kill to the next start
    bool offered;
    float minSeconds, maxSeconds;  // what the offer covers
  };
  const Case cases[] = {
      {0s, false, 0.0f, 0.0f},
      {2min, false, 0.0f, 0.0f},
      // The pause stamp trails the running game: its move every 10 s waits for the next save
      // (a training's pay, here one every few seconds) to reach the disk.
      {10min, true, 600.0f, 640.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.later.count()) + " s after the kill");
    engine::ManualWallClock clock(kStart, "UTC");
    KillableStore store;
    AwayFor(3600.0).prepareStore(store);
    {
      auto session = StartGame(store, clock);
      ASSERT_TRUE(session);
      session->Frame(1.0f / 60.0f);
      GymSceneManager& gym = session->gym();
      ASSERT_TRUE(gym.screen.OffLineRewardPanel->activeSelf());
      gym.ClickOffLineCollectButton();
      for (int second = 0; second < 600; ++second) {
        for (int frame = 0; frame < 60; ++frame) session->Frame(1.0f / 60.0f);
        clock.Advance(1s);
      }
    }  // killed: no quit handling, and only what was flushed is left
    std::unique_ptr<engine::PreferencesStore> left = store.AfterKill();
    clock.Advance(c.later);
    auto session = StartGame(*left, clock);
    ASSERT_TRUE(session);
    session->Frame(1.0f / 60.0f);
    const GymSceneManager& gym = session->gym();
    EXPECT_EQ(gym.screen.OffLineRewardPanel->activeSelf(), c.offered);
    if (c.offered) {
      EXPECT_GE(gym.offLineRewardSeconds, c.minSeconds);
      EXPECT_LE(gym.offLineRewardSeconds, c.maxSeconds);
    }
  }
}

}  // namespace

// The ads manager over the simulated networks: retries and their reset, which network serves
// each show, the counter of shown ads, the level rule, the viewer, and one reward per show.
#include "ads/sdk_ads_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/native_ads.h"
#include "ads_rig.h"
#include "engine/log.h"

namespace {

using ads_test::AdsRig;
using ads_test::json;
using ads_test::RigOptions;

// Collects the game times of the mediation load calls for one format and returns the differences
// between neighbours. N loads give N - 1 gaps, and gaps[i] lies between loads i and i + 1. With no
// load or a single one the loop doesn't run and the result is empty.
std::vector<double> LoadGaps(const AdsRig& rig, const std::string& format) {
  std::vector<double> times;
  for (const json& line : rig.Calls("mediation", "load", format)) times.push_back(line["game_time"].get<double>());
  std::vector<double> gaps;
  for (size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
  return gaps;
}

// Checks just the leading gaps and accepts extra ones, so a caller may run longer than its list
// covers. The size assert protects the indexing below, but it returns from this helper only, and
// the calling test goes on.
void ExpectGaps(const std::vector<double>& gaps, const std::vector<double>& expected, const std::string& what) {
  ASSERT_GE(gaps.size(), expected.size()) << what;
  // Each gap is the retry delay plus the frame that delivers the failure.
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(gaps[i], expected[i], 0.05) << what << " gap " << i;
}

// One row per ad format. The member pointers let the same test body reach the format's simulation
// settings, its show call and its retry counter without a branch per format.
struct BackoffCase {
  const char* format;
  AdFormatSimulation AdNetworkSimulation::*unit;
  void (*show)(SdkAdsManager&);
  int32_t SdkAdsManager::*attempts;
  bool failureLogged;  // only the interstitial's failures are logged
};

TEST(SdkAdsManager, MediationRetriesBackOffAndASuccessfulLoadResetsThem) {
  const BackoffCase cases[] = {
      {"interstitial", &AdNetworkSimulation::interstitial, [](SdkAdsManager& m) { m.ShowInterstitialAds(); },
       &SdkAdsManager::retryMediationInterAttempt, true},
      {"rewarded", &AdNetworkSimulation::rewarded, [](SdkAdsManager& m) { m.ShowRewardedAds({}, {}); },
       &SdkAdsManager::retryMediationRewardAttempt, false},
  };
  for (const BackoffCase& c : cases) {
    SCOPED_TRACE(c.format);
    engine::log::Recorder recorder;
    // The direct network's interstitial and rewarded ads are switched off, so the later show has
    // to come from mediation, whose close starts the reload under test.
    AdsRig rig({{std::string("ads.mediation.") + c.format + ".fill=0", "ads.direct.interstitial.fill=0",
                 "ads.direct.rewarded.fill=0", "ads.rewarded_length_s=1", "ads.interstitial_length_s=1"}});
    // The loads fall at about 0, 2.02, 6.04, 14.06, 30.08 and 46.10 s, so 47 s takes in the sixth
    // and its failure but not the seventh, due at about 62 s.
    rig.RunSeconds(47.0);  // six loads, each failed
    ExpectGaps(LoadGaps(rig, c.format), {2.02, 4.02, 8.02, 16.02, 16.02}, "five reloads");
    // The counter goes on counting failures after the delay has reached its ceiling: it stands at
    // 6 although the last two waits were both 16 s.
    EXPECT_EQ(rig.manager().*c.attempts, 6);
    EXPECT_EQ(recorder.Contains("OnInterstitialFailedEvent No fill"), c.failureLogged);

    (rig.simulation().mediation.*c.unit).fill = 1.0f;
    // The wait in progress is 16 s, so 17 s surely contains the next load, which now succeeds and
    // sets the counter back to 0.
    rig.RunSeconds(17.0);
    EXPECT_EQ(rig.manager().*c.attempts, 0);
    // The next failure after a success waits 2 s again: show the ad, whose close reloads.
    (rig.simulation().mediation.*c.unit).fill = 0.0f;
    // Taken after the successful load and before the show, so it is the index of the load that the
    // close will trigger.
    const size_t loadsBefore = rig.Calls("mediation", "load", c.format).size();
    c.show(rig.manager());
    ASSERT_TRUE(rig.screen().showing());
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.screen().showing(); }));
    // Long enough for a retry after 2 s, but too short for one after 4 s, which is what a counter
    // that had not been reset would give at the least.
    rig.RunSeconds(3.0);
    std::vector<double> gaps = LoadGaps(rig, c.format);
    ASSERT_GE(gaps.size(), loadsBefore + 1);
    // Load number `loadsBefore`, counted from 0, is the failing reload after the close, and the
    // next one is its retry. With 7 loads before, gaps[7] runs from the eighth load to the ninth.
    EXPECT_NEAR(gaps[loadsBefore], 2.02, 0.05);
  }
}

TEST(SdkAdsManager, TheRewardedTimerPicksTheNetwork) {
  struct Case {
    float timer;           // seconds on the rewarded timer
    bool mediationFills;   // whether the mediation network has a rewarded ad
    bool ready;            // isRewardedAdsReady
    const char* servedBy;  // "" when nothing is shown
  };
  // Readiness and serving use different limits on the same timer. Above 45 s the direct ad counts
  // as ready, but it is shown as soon as the timer is above 25 s. Both comparisons are strict: at
  // exactly 25 s the request goes to mediation, or shows nothing if mediation has no ad.
  const Case cases[] = {
      {30.0f, true, true, "direct"},    // not above 45: readiness from mediation; above 25: direct shows
      {30.0f, false, false, "direct"},  // not "ready", yet a request still shows the direct ad
      {46.0f, false, true, "direct"},
      {25.0f, true, true, "mediation"},
      {25.0f, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("timer " + std::to_string(c.timer) + (c.mediationFills ? " with" : " without") + " mediation");
    AdsRig rig({{std::string("ads.mediation.rewarded.fill=") + (c.mediationFills ? "1" : "0")}});
    rig.RunSeconds(0.5);
    // The direct ad must be loaded in all the cases. Otherwise a row that expects it not to serve
    // would pass for the wrong reason.
    ASSERT_TRUE(rig.manager().rewardBasedVideo && rig.manager().rewardBasedVideo->IsLoaded());
    // The timer is set by hand after the loads, which avoids waiting it out and puts it exactly on
    // a limit.
    rig.manager()._timeInterval = c.timer;
    EXPECT_EQ(rig.manager().isRewardedAdsReady(), c.ready);
    rig.manager().ShowRewardedAds({}, {});
    // The current ad is read only while one is showing. If none is, the empty name matches the
    // last row.
    EXPECT_EQ(rig.screen().showing() ? rig.screen().current().network : std::string(), c.servedBy);
  }
}

TEST(SdkAdsManager, AfterADirectRewardedCloseTheNextRequestGoesToMediation) {
  AdsRig rig({{"ads.rewarded_length_s=1"}});
  rig.RunSeconds(0.5);
  rig.manager()._timeInterval = 30.0f;
  rig.manager().ShowRewardedAds({}, {});
  ASSERT_EQ(rig.screen().current().network, "direct");
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.screen().showing(); }));
  rig.RunSeconds(20.0);  // the direct ad has reloaded; the timer is at 20
  // The timer was at 30 before the show and reads 20 now, so the direct ad restarted it. At 20 it
  // is below the 25 s limit, which sends the next request to mediation although the direct ad is
  // loaded again.
  EXPECT_NEAR(rig.manager()._timeInterval, 20.0f, 0.1f);
  rig.manager().ShowRewardedAds({}, {});
  EXPECT_EQ(rig.screen().current().network, "mediation");
}

TEST(SdkAdsManager, ADirectInterstitialCoolsDownForThirtySecondsWhetherOrNotItWasClosed) {
  // The first pass asks again while the direct ad is still on screen, and the second after it has
  // closed and reloaded. In both, the cooldown has to send the request to mediation.
  for (bool closeFirst : {false, true}) {
    SCOPED_TRACE(closeFirst ? "closed" : "still showing");
    AdsRig rig({{"ads.interstitial_length_s=1"}});
    rig.RunSeconds(6.5);  // the first direct load starts 6 s after start
    rig.manager().ShowInterstitialAds();
    ASSERT_EQ(rig.Calls("direct", "show", "interstitial").size(), 1u);
    if (closeFirst) {
      ASSERT_TRUE(rig.RunUntil([&] { return !rig.screen().showing(); }));
      // With the direct ad loaded again, the cooldown alone can hold it back, one second before it
      // ends.
      rig.RunSeconds(29.0);  // reloaded after 3 s, but still cooling down
    }
    rig.manager().ShowInterstitialAds();
    EXPECT_EQ(rig.Calls("direct", "show", "interstitial").size(), 1u);
    EXPECT_EQ(rig.Calls("mediation", "show", "interstitial").size(), 1u);
    if (closeFirst) {
      ASSERT_TRUE(rig.RunUntil([&] { return !rig.screen().showing(); }));
      // Together with the 29 s above this makes 30.5 s, so the same request that went to mediation
      // a moment ago is served by the direct network again.
      rig.RunSeconds(1.5);  // past 30 s of fixed steps since the direct one started
      rig.manager().ShowInterstitialAds();
      EXPECT_EQ(rig.Calls("direct", "show", "interstitial").size(), 2u);
    }
  }
}

TEST(SdkAdsManager, EveryShownAdCountsAndTheTenthMeetsTheLimit) {
  struct Case {
    int32_t stored;  // "sum_count_" before the start
    int shows;       // ads shown, interstitial and rewarded in turn
    bool meet;       // isVideoCountMeet(1) afterwards
  };
  // The rows sit on both sides of the limit of ten: 8 + 2 and 9 + 1 meet it, 9 + 0 does not. The
  // row with 12 stored and no show proves that the count from earlier sessions is enough by
  // itself.
  const Case cases[] = {{0, 1, false}, {0, 2, false}, {8, 2, true}, {9, 0, false}, {9, 1, true}, {12, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " + " + std::to_string(c.shows));
    RigOptions options;
    options.settings = {"ads.interstitial_length_s=1", "ads.rewarded_length_s=1"};
    options.prepareStore = [&c](engine::PreferencesStore& store, const engine::WallClock&) {
      // A stored 0 is not written at all, so these rows also cover a store without the key, which
      // must count as 0.
      if (c.stored) store.SetInt("sum_count_", c.stored);
    };
    AdsRig rig(options);
    // The first direct interstitial load starts at 6 s, so both kinds of ad have had time to load
    // before the first show.
    rig.RunSeconds(7.0);
    for (int i = 0; i < c.shows; ++i) {
      if (i % 2 == 0)
        rig.manager().ShowInterstitialAds();
      else
        rig.manager().ShowRewardedAds({}, {});
      // A request that shows nothing adds nothing to the count, so each show is confirmed before
      // the totals are compared.
      ASSERT_TRUE(rig.screen().showing());
      ASSERT_TRUE(rig.RunUntil([&] { return !rig.screen().showing(); }));
      // The pause lets the closed ad's callbacks finish and the networks reload before the next
      // turn.
      rig.RunSeconds(4.0);
    }
    EXPECT_EQ(SdkAdsManager::_totalAdsCount(), c.stored + c.shows);
    // The stored value is checked beside the one in memory, because the count has to survive a
    // restart.
    EXPECT_EQ(rig.prefs->GetInt("sum_count_"), c.stored + c.shows);
    EXPECT_EQ(SdkAdsManager::isVideoCountMeet(1), c.meet);
  }
}

TEST(SdkAdsManager, NothingReadyCountsNothingButTakesTheCallbacks) {
  AdsRig rig({{"ads.viewer=unavailable"}});
  // A minute contains several mediation retries, so the empty "loaded" lists below hold for
  // repeated tries and not just for the first.
  rig.RunSeconds(60.0);
  EXPECT_FALSE(rig.manager().isRewardedAdsReady());
  int runs = 0;
  rig.manager().ShowRewardedAds([&] { ++runs; }, [&] { ++runs; });
  rig.manager().ShowInterstitialAds();
  rig.RunSeconds(5.0);
  EXPECT_EQ(runs, 0);
  EXPECT_FALSE(rig.screen().showing());
  EXPECT_EQ(SdkAdsManager::_totalAdsCount(), 0);
  // The callbacks are kept by the manager although no ad was shown, and neither has run.
  EXPECT_TRUE(rig.manager().onAdResult && rig.manager().onAdClose);
  EXPECT_TRUE(rig.Calls("mediation", "loaded").empty());
  EXPECT_TRUE(rig.Calls("direct", "loaded").empty());
}

TEST(SdkAdsManager, TheViewerDecidesWhetherTheRewardIsEarned) {
  struct Case {
    const char* viewer;
    const char* network;  // which network serves (by the rewarded timer)
    int rewards;
    int closes;
  };
  const Case cases[] = {
      {"watch", "direct", 1, 1}, {"watch", "mediation", 1, 1}, {"close", "direct", 0, 1}, {"close", "mediation", 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.viewer) + " " + c.network);
    // The ad lasts 4 s, and the "close" viewer leaves after 1 s, before the reward is earned.
    AdsRig rig({{std::string("ads.viewer=") + c.viewer, "ads.rewarded_length_s=4", "ads.close_after_s=1"}});
    rig.RunSeconds(0.5);
    // A timer of 30 is above the 25 s limit and selects the direct network, while 0 selects
    // mediation.
    rig.manager()._timeInterval = std::string(c.network) == "direct" ? 30.0f : 0.0f;
    int rewards = 0, closes = 0;
    rig.manager().ShowRewardedAds([&] { ++rewards; }, [&] { ++closes; });
    ASSERT_EQ(rig.screen().current().network, c.network);
    // Taken while the ad is on screen and compared after it has closed, so that time passing
    // behind the ad would show as a difference.
    const float gameTime = rig.scene->time().time;
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.screen().showing(); }));
    EXPECT_FLOAT_EQ(rig.scene->time().time, gameTime) << "the game stands still behind the ad";
    // The reward arrives a quarter of a second after the ad, so the counters are read only after a
    // longer run.
    rig.RunSeconds(0.5);
    EXPECT_EQ(rewards, c.rewards);
    EXPECT_EQ(closes, c.closes);
  }
}

TEST(SdkAdsManager, AShowPaysItsRewardAndRunsItsCloseOnceEvenWhenTheNetworkRepeatsThem) {
  AdsRig rig({{"ads.rewarded_length_s=1"}});
  rig.RunSeconds(0.5);
  rig.manager()._timeInterval = 30.0f;
  int rewards = 0, closes = 0;
  rig.manager().ShowRewardedAds([&] { ++rewards; }, [&] { ++closes; });
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.screen().showing(); }));
  // The network delivers the reward and the close once more, late.
  rig.manager().rewardBasedVideo->onUserEarnedReward();
  // The network's handlers are called directly to imitate a repeated delivery. By then the show
  // has used up its callbacks, so the repeat must find nothing left to run.
  rig.manager().rewardBasedVideo->onAdClosed();
  rig.RunSeconds(1.0);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(closes, 1);
  // The next show pays again.
  rig.manager().ShowRewardedAds([&] { ++rewards; }, [&] { ++closes; });
  // The direct ad restarted the timer, so mediation serves this show. The rule of one reward per
  // show is thus checked on both networks, and the late repeat must not have blocked the new
  // callbacks.
  ASSERT_EQ(rig.screen().current().network, "mediation");
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.screen().showing(); }));
  rig.RunSeconds(1.0);
  EXPECT_EQ(rewards, 2);
  EXPECT_EQ(closes, 2);
}

TEST(SdkAdsManager, TheRewardComesAQuarterSecondOfGameTimeAfterTheAdEnds) {
  AdsRig rig({{"ads.rewarded_length_s=1"}});
  rig.RunSeconds(0.5);
  int rewards = 0;
  rig.manager().ShowRewardedAds([&] { ++rewards; }, {});
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.screen().showing(); }));
  // The two short runs put the quarter second between them: nothing is paid at 0.2 s, and the
  // reward is there at about 0.3 s. The count starts when the ad has left the screen.
  rig.RunSeconds(0.2);
  EXPECT_EQ(rewards, 0);
  rig.RunSeconds(0.1);
  EXPECT_EQ(rewards, 1);
}

// ---- install time ----

TEST(SdkAdsManager, TheFirstStartWritesTheInstallTimeAndStartsAttribution) {
  AdsRig rig;
  rig.Frame();
  const std::string stored = rig.prefs->GetString("inst_time");
  EXPECT_EQ(stored, "12/1/2026 9:00:00 AM");
  EXPECT_EQ(rig.Calls("attribution", "connect").size(), 1u);
  EXPECT_NEAR(rig.manager().GetInstallTimeSeconds(), 0.0, 0.001);
  // Only the wall clock moves here and no frame runs, so the install age has to come from the
  // clock and not from game time.
  rig.clock.Advance(std::chrono::seconds(90));
  EXPECT_NEAR(rig.manager().GetInstallTimeSeconds(), 90.0, 0.001);
}

TEST(SdkAdsManager, AnUnreadableInstallTimeCountsAsNowAndIsRewritten) {
  // The last text has the shape of a date but numbers out of range, so checking the shape alone
  // would not be enough.
  for (const char* text : {"not a date", "", "13/45/2026 99:00:00"}) {
    SCOPED_TRACE(text);
    engine::log::Recorder recorder;
    RigOptions options;
    options.prepareStore = [text](engine::PreferencesStore& store, const engine::WallClock&) {
      store.SetString("inst_time", text);
      // Ten ads meet the count limit, so the reset install time is the one thing left that can
      // hold back the level event below.
      store.SetInt("sum_count_", 10);
    };
    AdsRig rig(options);
    rig.Frame();
    EXPECT_EQ(rig.prefs->GetString("inst_time"), "12/1/2026 9:00:00 AM");
    EXPECT_TRUE(recorder.Contains("is not a date; install time reset to now"));
    EXPECT_LT(rig.manager().GetInstallTimeSeconds(), 1.0);
    // An install of today sends no level event by the local rule.
    rig.manager().OnLevelSuccess(1, 10);
    rig.RunSeconds(6.0);
    EXPECT_TRUE(rig.Calls("attribution", "event").empty());
  }
}

// ---- the level rule ----

TEST(SdkAdsManager, TheLevelRuleStartsTheSdksAndSendsLevelEvents) {
  struct Case {
    int32_t world, level;
    int32_t adsShown;     // "sum_count_"
    double installAge;    // seconds since "inst_time"
    size_t attributionConnects;
    size_t conversionInits;
    const char* event;    // sent to both SDKs; "" for none
  };
  // The event needs a suitable level, ten shown ads and 1200 s since the install. The rows with
  // 1200 against 1199 s and 10 against 9 ads show that both limits are inclusive. World 1 level 25
  // and world 2 level 15 have plenty of both and still send nothing, because of the level itself.
  // World 3 level 30 with no ads starts the conversion SDK but sends no event.
  const Case cases[] = {
      {1, 5, 0, 0, 1, 0, ""},
      {2, 5, 20, 5000, 0, 0, ""},
      {1, 25, 20, 5000, 0, 0, ""},
      {2, 15, 20, 5000, 0, 0, ""},
      {3, 30, 10, 1300, 1, 2, "WORLD3_Level30"},  // the rule's start, then the event's
      {3, 30, 0, 1300, 0, 1, ""},
      {2, 20, 10, 1200, 1, 1, "WORLD2_Level20"},
      {2, 20, 10, 1199, 0, 0, ""},
      {2, 20, 9, 5000, 0, 0, ""},
      {1, 10, 10, 5000, 1, 1, "WORLD1_Level10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("world " + std::to_string(c.world) + " level " + std::to_string(c.level) + ", " +
                 std::to_string(c.adsShown) + " ads, " + std::to_string(c.installAge) + " s");
    RigOptions options;
    options.prepareStore = [&c](engine::PreferencesStore& store, const engine::WallClock& clock) {
      // Age and count have to be in the store before the manager starts, so that it begins as an
      // existing install and doesn't write a new install time.
      ads_test::StoreInstallAge(store, clock, c.installAge);
      store.SetInt("sum_count_", c.adsShown);
    };
    AdsRig rig(options);
    rig.Frame();
    rig.manager().OnLevelSuccess(c.world, c.level);
    // The calls are counted after six seconds of frames, so those made with a delay after the
    // level are included.
    rig.RunSeconds(6.0);
    EXPECT_EQ(rig.Calls("attribution", "connect").size(), c.attributionConnects);
    EXPECT_EQ(rig.Calls("conversion", "init").size(), c.conversionInits);
    const auto events = rig.Calls("attribution", "event");
    const auto conversions = rig.Calls("conversion", "event");
    // The name is tested by its first character, so a row without an event uses an empty text and
    // never a null pointer.
    if (*c.event) {
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0]["name"], c.event);
      ASSERT_EQ(conversions.size(), 1u);
      EXPECT_EQ(conversions[0]["name"], c.event);
    } else {
      EXPECT_TRUE(events.empty());
      EXPECT_TRUE(conversions.empty());
    }
  }
}

TEST(SdkAdsManager, ALevelMissedWithNineAdsIsNotSentAfterTheTenth) {
  RigOptions options;
  options.settings = {"ads.interstitial_length_s=1"};
  options.prepareStore = [](engine::PreferencesStore& store, const engine::WallClock& clock) {
    ads_test::StoreInstallAge(store, clock, 5000);
    store.SetInt("sum_count_", 9);
  };
  AdsRig rig(options);
  rig.RunSeconds(7.0);
  // The order matters: the level is reported while the count is 9, and the tenth ad is shown
  // afterwards. The manager must not keep the missed level and send it once the limit is met.
  rig.manager().OnLevelSuccess(1, 10);
  rig.manager().ShowInterstitialAds();
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.screen().showing(); }));
  rig.RunSeconds(6.0);
  EXPECT_TRUE(SdkAdsManager::isVideoCountMeet(1));
  EXPECT_TRUE(rig.Calls("attribution", "event").empty());
}

TEST(SdkAdsManager, AServerClearedLevelEventTracksTheServersName) {
  struct Case {
    const char* reply;  // the name the server passes back; nullptr: it lets nothing through
  };
  for (const Case& c : {Case{"WORLD1_Level10_cleared"}, Case{nullptr}}) {
    SCOPED_TRACE(c.reply ? c.reply : "nothing");
    AdsRig rig;  // no ads shown, install just now: the local rule would send nothing
    rig.Frame();
    // The flag is reached through a returned reference and set after the start. From here on the
    // decision about the event lies with the server and not with the local limits.
    AntiCheatingHelper::isServerController() = true;
    std::vector<std::string> asked;
    // Stands in for the request to the server: it notes the name asked for and answers at once.
    // Leaving `track` uncalled is how a refusal looks to the manager.
    rig.manager().requestLevelEvent = [&](const std::string& name, std::function<void(const std::string&)> track) {
      asked.push_back(name);
      if (c.reply) track(c.reply);
    };
    rig.manager().OnLevelSuccess(1, 10);
    rig.RunSeconds(6.0);
    // The server is asked exactly once and with the locally built name, also in the pass where it
    // refuses.
    EXPECT_EQ(asked, std::vector<std::string>{"WORLD1_Level10"});
    const auto events = rig.Calls("attribution", "event");
    if (c.reply) {
      ASSERT_EQ(events.size(), 1u);
      // The reply differs from the name asked for by its suffix, so sending the manager's own name
      // would fail here.
      EXPECT_EQ(events[0]["name"], c.reply);
    } else {
      EXPECT_TRUE(events.empty());
    }
  }
}

TEST(SdkAdsManager, RulesAsTables) {
  struct Retry {
    int32_t attempt;
    float delay;
  };
  // The delay is 2 to the power of the attempt, held at 16 s: attempt 4 gives 16, and attempt 5
  // would give 32 but stays at 16. Attempt 40 checks that the ceiling also holds where the power
  // no longer fits 32 bits.
  for (const Retry& r : {Retry{1, 2}, Retry{2, 4}, Retry{3, 8}, Retry{4, 16}, Retry{5, 16}, Retry{40, 16}})
    EXPECT_EQ(SdkAdsManager::MediationRetryDelay(r.attempt), r.delay) << r.attempt;

  struct Level {
    int32_t world, level;
    const char* name;
  };
  // The levels that get a name here are whole tens, while 5 and 25 get an empty one. Level 0 is
  // divisible by ten too, but must not produce an event.
  for (const Level& l : {Level{1, 10, "WORLD1_Level10"}, Level{4, 120, "WORLD4_Level120"}, Level{1, 5, ""},
                         Level{2, 25, ""}, Level{3, 0, ""}})
    EXPECT_EQ(SdkAdsManager::LevelEventName(l.world, l.level), l.name) << l.world << "/" << l.level;

  const std::vector<std::string_view> high(SdkAdsManager::countryHigh.begin(), SdkAdsManager::countryHigh.end());
  struct Region {
    const char* code;
    bool in;
  };
  // The match is exact and case-sensitive: "US" is in the list and "us" is not.
  for (const Region& r : {Region{"US", true}, Region{"UK", true}, Region{"us", false}, Region{"NL", false},
                          Region{"", false}})
    EXPECT_EQ(SdkAdsManager::inRegion(r.code, high), r.in) << r.code;
}

TEST(SdkAdsManager, TheSameSeedGivesTheSameAdHistory) {
  // Plays six rounds with one seed and returns the rig's log as text, so that two runs can be
  // compared line by line.
  auto history = [](uint64_t seed) {
    RigOptions options;
    options.seed = seed;
    // Half fills and latency ranges make the outcome depend on random draws. With fixed values the
    // seed would have nothing to change.
    options.settings = {"ads.mediation.rewarded.fill=0.5", "ads.mediation.rewarded.latency_s=0.5-3",
                        "ads.direct.rewarded.fill=0.5", "ads.direct.interstitial.fill=0.5",
                        "ads.direct.interstitial.latency_s=1-4", "ads.rewarded_length_s=2"};
    AdsRig rig(options);
    for (int round = 0; round < 6; ++round) {
      rig.RunSeconds(20.0);
      rig.manager().ShowRewardedAds({}, {});
      // The result is not asserted, because with half fills there may be no ad to show, and then
      // the wait ends at once.
      rig.RunUntil([&] { return !rig.screen().showing(); });
      rig.manager().ShowInterstitialAds();
      rig.RunUntil([&] { return !rig.screen().showing(); });
    }
    std::vector<std::string> lines;
    // Each line is copied, since its "utc" field is removed before the comparison and the
    // histories are to be compared by the rest.
    for (json line : rig.Log()) {
      line.erase("utc");
      lines.push_back(line.dump());
    }
    return lines;
  };
  const auto first = history(5);
  EXPECT_EQ(first, history(5));
  // A second seed has to give another history. Without this check, a simulation that ignored its
  // seed would pass as well.
  EXPECT_NE(first, history(6));
}

}  // namespace

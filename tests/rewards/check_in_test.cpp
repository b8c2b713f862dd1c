// The daily check-in: the rules of the day and the cycle, claims paid once per day (by hand or
// by ad), the day found on the device clock, and the day asked of a real time service on
// loopback: a new day, a reply without a time, a failing service asked again every 5 s, and a
// slow one that no frame waits for.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>

#include "ads/minimal_ads_manager.h"
#include "ads/tgsdk_manager.h"
#include "engine/http.h"
#include "engine/prefs_store.h"
#include "engine/scene.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "engine/wall_clock.h"
#include "rewards/check_in.h"
#include "rewards/check_in_rules.h"
#include "rewards/turn_table.h"
#include "server/game_server.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"

namespace {

using namespace std::chrono;
using testing_support::GameOptions;
using testing_support::TestGame;

constexpr int32_t kTestDay = 335;  // the test game's clock: 2026-12-01 09:00 UTC

int64_t UnixTicks(sys_seconds t) { return t.time_since_epoch().count() * engine::kTicksPerSecond; }

// ---- Rules ----

TEST(CheckInRule, ServiceReplyReadsTheTenDigitsAfterTheFirstEquals) {
  struct Case {
    const char* reply;
    std::optional<int64_t> seconds;
  };
  const Case cases[] = {
      {"t=1764579600", 1764579600},
      {"t=1764579600123 extra", 1764579600},  // only the first ten characters count
      {"a=b=1764579600", std::nullopt},       // the first "=" is the one
      {"1764579600", std::nullopt},           // no "="
      {"t=176457960", std::nullopt},          // nine characters
      {"t=17645x9600", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<int64_t> ticks = ServiceUnixTicks(c.reply);
    ASSERT_EQ(ticks.has_value(), c.seconds.has_value()) << c.reply;
    if (ticks) {
      EXPECT_EQ(*ticks, *c.seconds * engine::kTicksPerSecond) << c.reply;
    }
  }
}

TEST(CheckInRule, TheDayTurnsAtLocalMidnightOfTheServicesInstant) {
  struct Case {
    const char* zone;
    sys_seconds utc;
    int32_t dayOfYear;
  };
  // Berlin is UTC+1 in 1970 and in winter, UTC+2 in summer: the summer day turns at 22:00 UTC,
  // an hour before the 1970 offset would turn it.
  const Case cases[] = {
      {"Europe/Berlin", sys_days{2026y / 7 / 1} + 22h + 30min, 183},
      {"Europe/Berlin", sys_days{2026y / 7 / 1} + 21h + 30min, 182},
      {"Europe/Berlin", sys_days{2026y / 12 / 31} + 23h + 30min, 1},  // the new year, day 1
      {"America/New_York", sys_days{2026y / 3 / 1} + 4h, 59},         // 23:00 on 28 February
      {"UTC", sys_days{2024y / 12 / 31} + 12h, 366},                  // a leap year
  };
  for (const Case& c : cases) {
    engine::ManualWallClock clock(c.utc, c.zone);
    EXPECT_EQ(LocalDayOfYearAt(UnixTicks(c.utc), clock), c.dayOfYear) << c.zone;
  }
}

TEST(CheckInRule, OnlyALaterDayThanTheLatestOpensANewDay) {
  // Local ticks of a day's noon, and of a few hours around it.
  auto at = [](sys_days day, hours h = 12h) {
    return engine::TicksFromTimePoint(day + h);  // the zone does not matter to the rule
  };
  const sys_days d = sys_days{2026y / 6 / 15};  // day 166
  struct Case {
    std::optional<int64_t> latest;
    int64_t now;
    int32_t storedDayOfYear;
    bool opens;
    const char* what;
  };
  const Case cases[] = {
      {at(d), at(d + days(1)), 166, true, "the next day"},
      {at(d), at(d, 23h), 166, false, "later the same day"},
      {at(d), at(d - days(1)), 166, false, "the clock set back a day"},
      {at(d + days(1)), at(d), 166, false, "back to the day stored after a day ahead"},
      {at(d, 23h), at(d + days(1), 1h), 166, true, "past midnight"},
      {at(d), at(d + days(365)), 166, false, "the same day of the next year: only the day of the year counts"},
      {std::nullopt, at(d - days(1)), 166, true, "no latest yet: a day of the year that differs"},
      {std::nullopt, at(d), 166, false, "no latest yet: the same day of the year"},
      {std::nullopt, at(d), 0, true, "the first day ever"},
  };
  for (const Case& c : cases) EXPECT_EQ(OpensNewDay(c.latest, c.now, c.storedDayOfYear), c.opens) << c.what;
}

TEST(CheckInRule, TheClaimedCountIsBoundedToTheSevenRewards) {
  const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {2, 2}, {6, 6}, {7, 0}, {8, 0}, {-1, 0}, {INT32_MAX, 0}, {INT32_MIN, 0}};
  for (auto [stored, index] : cases) EXPECT_EQ(CheckInRewardIndex(stored), index) << stored;
}

TEST(CheckInRule, DaySourceSetting) {
  struct Case {
    const char* text;
    bool connected;
    std::optional<DaySource> source;
  };
  const Case cases[] = {
      {"auto", false, DaySource::Device}, {"auto", true, DaySource::Service},
      {"service", false, DaySource::Service}, {"device", true, DaySource::Device},
      {"Service", true, std::nullopt}, {"", false, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDaySource(c.text, c.connected), c.source) << c.text;
}

// ---- In a game, the day from the device clock ----

class CheckInGame : public ::testing::Test {
 protected:
  explicit CheckInGame(GameOptions options = {})
      : game(std::move(options)), ads(*CreateMinimalAdsManager(game.scene(), true)), gym(game.gym()) {
    game.RunFrames(1);
  }
  CheckIn& checkIn() { return *CheckIn::Instance(); }
  int32_t Store(const char* key, int32_t missing) { return game.store().GetInt(key, missing); }
  // Opens the panel and claims by hand; returns the gems paid.
  int32_t ClaimByHand() {
    const int32_t before = gym.saveData->Gem;
    checkIn().OnOpenBtn();
    if (checkIn().panel.claimBtn->gameObject()->activeInHierarchy()) checkIn().panel.claimBtn->onClick.Invoke();
    return gym.saveData->Gem - before;
  }
  int32_t ClaimByAd() {
    const int32_t before = gym.saveData->Gem;
    checkIn().OnOpenBtn();
    checkIn().panel.adBtn->onClick.Invoke();
    game.RunSeconds(MinimalAdsManager::kRewardDelay + 0.05);
    return gym.saveData->Gem - before;
  }
  void NextDay() { MoveClock(24h); }
  void MoveClock(seconds by) {
    game.scene().Pause(true);
    game.clock().Advance(by);
    game.scene().Pause(false);
    game.RunFrames(1);
  }

  TestGame game;
  MinimalAdsManager& ads;
  GymSceneManager& gym;
};

TEST_F(CheckInGame, FirstLaunchClaimsTenOnceAndTheNextDaysPayTheCycle) {
  EXPECT_EQ(checkIn().daySource(), DaySource::Device);
  EXPECT_EQ(Store("DayOfYear", 0), kTestDay);
  EXPECT_TRUE(gym.screen.SignInRedPoint->activeSelf());

  EXPECT_EQ(ClaimByHand(), 10);
  EXPECT_FALSE(gym.screen.SignInRedPoint->activeSelf());
  EXPECT_TRUE(checkIn().panel.tomorrow->activeSelf());
  EXPECT_EQ(ClaimByHand(), 0);  // the same day claims nothing
  EXPECT_EQ(ClaimByAd(), 0);

  // Days 2 to 7 of the cycle, then day 1 again; day 3 and day 1 of the next cycle by ad.
  const int32_t expected[] = {20, 60, 40, 50, 60, 70, 20};
  for (size_t day = 0; day < std::size(expected); ++day) {
    NextDay();
    EXPECT_TRUE(gym.screen.SignInRedPoint->activeSelf());
    EXPECT_EQ(Store("NewDayForTurnTable", 0), 1);
    const bool byAd = day == 1 || day == 6;
    EXPECT_EQ(byAd ? ClaimByAd() : ClaimByHand(), expected[day]) << "day " << day + 2;
  }
  EXPECT_EQ(Store("CheckInDay", -1), 1);
  // The wrapped cycle shows only its own claim.
  checkIn().OnOpenBtn();
  EXPECT_TRUE(checkIn().panel.gettedGOs[0]->activeSelf());
  EXPECT_FALSE(checkIn().panel.gettedGOs[6]->activeSelf());
}

TEST_F(CheckInGame, TheDoubleRewardPaysOnceAndNotAfterAPlainClaim) {
  checkIn().OnOpenBtn();
  checkIn().panel.adBtn->onClick.Invoke();
  checkIn().panel.claimBtn->onClick.Invoke();  // claimed by hand while the ad plays
  const int32_t gems = gym.saveData->Gem;
  game.RunSeconds(MinimalAdsManager::kRewardDelay + 0.05);
  EXPECT_EQ(gym.saveData->Gem, gems);

  NextDay();
  EXPECT_EQ(ClaimByAd(), 40);
  TGSDKManager::OnADRewardCallback();  // a late second reward
  checkIn().OnCompleteAD();
  EXPECT_EQ(Store("CheckInDay", -1), 2);
  EXPECT_EQ(Store("NewDay", -1), 0);
}

TEST_F(CheckInGame, WithoutAnAdThePlainClaimStaysAndTheAdButtonWaits) {
  ads.rewardedAdReady = false;
  checkIn().OnOpenBtn();
  EXPECT_TRUE(checkIn().panel.claimBtn->gameObject()->activeSelf());
  EXPECT_FALSE(checkIn().panel.adBtn->interactable);
  EXPECT_TRUE(checkIn().panel.ADNotAvailableText->gameObject()->activeSelf());
  ads.rewardedAdReady = true;
  game.RunSeconds(1.1);
  EXPECT_TRUE(checkIn().panel.adBtn->interactable);
}

TEST_F(CheckInGame, AClockMovedBackAndForthOpensEachDayOnce) {
  EXPECT_EQ(ClaimByHand(), 10);
  struct Step {
    seconds move;
    int32_t paid;
    const char* what;
  };
  const Step steps[] = {
      {24h, 20, "the next day"},
      {-24h, 0, "set back a day"},
      {24h, 0, "forward again to the day already claimed"},
      {-hours(24 * 3650), 0, "ten years back"},
      {hours(24 * 3650), 0, "and forward again"},
      {24h, 30, "the day after"},
  };
  for (const Step& step : steps) {
    MoveClock(step.move);
    EXPECT_EQ(ClaimByHand(), step.paid) << step.what;
  }
}

TEST_F(CheckInGame, TheSameDayOfAnotherYearIsNoNewDayAndTheKeyReopensTheClaim) {
  ClaimByHand();
  game.scene().Pause(true);
  game.clock().Advance(hours(24 * 365));  // 2027-12-01, day 335 again
  game.scene().Pause(false);
  EXPECT_EQ(Store("NewDay", -1), 0);
  EXPECT_FALSE(gym.screen.SignInRedPoint->activeSelf());

  checkIn().OnDevelopmentKey();
  EXPECT_EQ(Store("NewDay", -1), 1);
  EXPECT_EQ(ClaimByHand(), 20);
}

TEST(CheckInDamagedStore, AnyStoredCountPaysARewardOfTheTable) {
  for (int32_t stored : {-3, 7, 8, 1000}) {
    GameOptions options;
    options.prepareStore = [stored](engine::PreferencesStore& store) { store.SetInt("CheckInDay", stored); };
    TestGame game(options);
    game.RunFrames(1);
    const int32_t before = game.gym().saveData->Gem;
    CheckIn::Instance()->OnOpenBtn();
    CheckIn::Instance()->OnClaimBtn();
    EXPECT_EQ(game.gym().saveData->Gem - before, 10) << stored;
    // Also a claim that skips the opening (the count is then not reset first).
    game.store().SetInt("CheckInDay", stored);
    game.store().SetInt("NewDay", 1);
    CheckIn::Instance()->OnClaimBtn();
    EXPECT_EQ(game.gym().saveData->Gem - before, 20) << stored;
  }
}

// ---- In a game, the day from a time service on loopback ----

// The reference server on a free loopback port, with its own settable clock.
class TimeService {
 public:
  TimeService() : dir_(std::filesystem::temp_directory_path() / ("gym-checkin-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
    ServerConfig config;
    config.port = 0;
    config.dataDir = dir_.string();
    server_ = std::make_unique<GameServer>(config, clock);
    std::string error;
    if (!server_->Start(&error)) throw std::runtime_error(error);
  }
  ~TimeService() {
    server_.reset();
    std::filesystem::remove_all(dir_);
  }
  std::string url() const {
    std::string base = server_->baseUrl();
    return base.substr(0, base.size() - 1);
  }
  GameServer& server() { return *server_; }
  // Set only while no request is in flight: the server's threads read it.
  engine::ManualWallClock clock{sys_days{2026y / 12 / 1} + 9h};

 private:
  std::filesystem::path dir_;
  std::unique_ptr<GameServer> server_;
};

class ServiceDayGame : public ::testing::Test {
 protected:
  static GameOptions Options(const std::string& url, std::function<void(engine::PreferencesStore&)> prepare = {}) {
    GameOptions options;
    options.settings = {"checkin.day_source=service", "time_service.url=" + url, "http.total_timeout_s=10"};
    options.prepareStore = std::move(prepare);
    return options;
  }
  engine::HttpClient& http(TestGame& game) { return *game.scene().services().http; }
  // Lets the reply in flight, if any, arrive (the test waits; no frame does) and delivers it in
  // a frame.
  void DeliverReply(TestGame& game) {
    if (http(game).InFlightCount() > 0) {
      ASSERT_TRUE(http(game).WaitForCompletion(5s));
    }
    game.RunFrames(1);
  }
  // Plays frames, letting every reply arrive before the next frame, so that what the game asks
  // when depends on its own clock only.
  void Play(TestGame& game, double seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
      if (http(game).InFlightCount() > 0) {
        ASSERT_TRUE(http(game).WaitForCompletion(5s));
      }
      game.RunFrames(1);
    }
  }

  TimeService service;
};

TEST_F(ServiceDayGame, TheServicesDayCountsNotTheDevicesClock) {
  TestGame game(Options(service.url(), [](engine::PreferencesStore& store) {
    store.SetInt("DayOfYear", kTestDay);
    store.SetInt("NewDay", 0);
    store.SetInt("NewDayForTurnTable", 0);
  }));
  game.RunFrames(1);
  DeliverReply(game);
  EXPECT_EQ(game.store().GetInt("NewDay", -1), 0);

  // The device says tomorrow, the service says today: no new day.
  game.scene().Pause(true);
  game.clock().Advance(24h);
  game.scene().Pause(false);
  DeliverReply(game);
  EXPECT_EQ(game.store().GetInt("NewDay", -1), 0);

  // The service says tomorrow: a new day, whatever the device says.
  service.clock.Advance(24h);
  game.clock().Advance(-24h);
  game.scene().Pause(true);
  game.scene().Pause(false);
  DeliverReply(game);
  EXPECT_EQ(game.store().GetInt("DayOfYear", 0), kTestDay + 1);
  EXPECT_EQ(game.store().GetInt("NewDay", -1), 1);
  EXPECT_EQ(game.store().GetInt("NewDayForTurnTable", -1), 1);
  EXPECT_TRUE(game.gym().screen.SignInRedPoint->activeSelf());
  EXPECT_TRUE(game.gym().screen.TurnTableRedPoint->activeSelf());
}

TEST_F(ServiceDayGame, AClaimBeforeTheFirstReplyIsTodays) {
  TestGame game(Options(service.url()));
  game.RunFrames(1);
  ASSERT_EQ(http(game).InFlightCount(), 1u);
  CheckIn::Instance()->OnOpenBtn();
  CheckIn::Instance()->OnClaimBtn();
  const int32_t claimed = game.gym().saveData->Gem;

  // The first reply records the day; the claim stays used, the never used free spin opens.
  DeliverReply(game);
  EXPECT_EQ(game.store().GetInt("DayOfYear", 0), kTestDay);
  EXPECT_EQ(game.store().GetInt("NewDay", -1), 0);
  EXPECT_EQ(game.store().GetInt("NewDayForTurnTable", -1), 1);
  CheckIn::Instance()->OnClaimBtn();
  EXPECT_EQ(game.gym().saveData->Gem, claimed);
  EXPECT_EQ(game.store().GetInt("CheckInDay", -1), 1);

  // A spin used, then a resume on the same day: still used.
  game.gym().screen.TurnTableButton->onClick.Invoke();
  TurnTable::Instance()->OnFreeButton();
  game.RunSeconds(3.5);
  game.scene().Pause(true);
  game.scene().Pause(false);
  DeliverReply(game);
  EXPECT_EQ(game.store().GetInt("NewDayForTurnTable", -1), 0);
}

TEST_F(ServiceDayGame, AFailingServiceIsAskedAgainEveryFiveSecondsAndAReplyWithoutTimeEndsTheCheck) {
  std::atomic<int> asked{0};
  std::atomic<bool> failing{true};
  service.server().SetReplyHook([&](const httplib::Request& req, httplib::Response& res) {
    if (req.path != "/cgi-bin/gts/time5a.pr") return;
    ++asked;
    if (failing) res.status = 503;
    else res.set_content("no time here", "text/plain");
  });
  TestGame game(Options(service.url()));
  // 21 s: asked at 0, 5, 10, 15 and 20 s.
  Play(game, 21.0);
  EXPECT_EQ(asked.load(), 5);
  EXPECT_EQ(CheckIn::Instance()->serviceRequestsSent(), 5);
  EXPECT_EQ(game.store().GetInt("DayOfYear", 0), 0);  // no fallback to the device clock

  // A reply without a time ends the check: no change and no further asking until a resume.
  failing = false;
  Play(game, 20.0);
  EXPECT_EQ(asked.load(), 6);
  EXPECT_EQ(game.store().GetInt("DayOfYear", 0), 0);
  game.scene().Pause(true);
  game.scene().Pause(false);
  Play(game, 1.0);
  EXPECT_EQ(asked.load(), 7);
}

TEST_F(ServiceDayGame, NoFrameWaitsForASlowService) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  service.server().SetReplyHook([released](const httplib::Request& req, httplib::Response&) {
    if (req.path == "/cgi-bin/gts/time5a.pr") released.wait();
  });
  struct Release {
    std::promise<void>& p;
    ~Release() { p.set_value(); }
  } releaseAtEnd{release};
  {
    TestGame game(Options(service.url()));
    // Half a minute of play while the service holds its reply: the gym trains and pays on.
    game.RunSeconds(30.0);
    EXPECT_EQ(http(game).InFlightCount(), 1u);
    EXPECT_NEAR(game.scene().time().time, 30.0, 0.05);
    EXPECT_GT(game.gym().trainingsFinished, 0);
    EXPECT_EQ(game.store().GetInt("DayOfYear", 0), 0);
  }
}

}  // namespace

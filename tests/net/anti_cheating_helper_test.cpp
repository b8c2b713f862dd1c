// The attribution gate: applying login replies, the event gate, level pacing, time utilities.
#include <gtest/gtest.h>

#include <httplib.h>

#include <limits>

#include "ads/anti_cheating_helper.h"
#include "engine/log.h"
#include "net/message_envelope.h"
#include "net/pb_request_manager.h"
#include "net/php_message_script.h"
#include "net_test_support.h"

namespace {

using namespace std::chrono_literals;
using net_test::DeadUrl;
using net_test::GameSide;
using net_test::TestServer;

// Tests the static gate AntiCheatingHelper: login replies set its flags and the stored install
// time, CheckPlayerUp paces levels by stored times, and the time utilities convert and fetch
// dates. The gate's state is shared by the whole process, so a test attaches a scene's services
// before using them and resets the state where cases must not affect each other. Replies are built
// here and passed straight to PBLoginCallBack; the time page tests go through the HTTP client
// instead. Two preference keys are in play: replies write "SecurityInstallTime", while pacing
// reads "InstallTime".
protobuf::Login Reply(const std::string& time, int32_t difficulty, float ratio) {
  protobuf::Login reply;
  reply.set_firstlogintime(time);
  reply.set_difficulty(difficulty);
  reply.set_difratio(ratio);
  return reply;
}

// The gate with a scene's services but no server behind it.
class GateTest : public ::testing::Test {
 protected:
  GateTest() : game(DeadUrl()) { AntiCheatingHelper::Attach(&game.scene->services()); }
  LocalDateTime LocalNow() const { return CivilLocalNow(game.clock); }
  // Writes times in the en-US form, which the gate reads back under the locale these pacing tests
  // leave in place. The form has no fractions, so stored times are whole seconds.
  std::string General(LocalDateTime t) const { return RegionalDateFormat::ForLocale("en-US")->FormatGeneral(t); }

  GameSide game;
  engine::log::Recorder log;
};

TEST_F(GateTest, AnAppliedReplySetsTheFlagsAndRecordsTheInstallTime) {
  struct Case {
    int32_t difficulty;
    float ratio;
    bool simple;
    const char* ratioText;
  };
  // Of the difficulties tried, only 1 counts as simple; 0 and 2 do not. The last column is the
  // shortest text of the float, so 0.1f must be logged as "0.1".
  const Case cases[] = {{1, 0.5f, true, "0.5"}, {0, 0.25f, false, "0.25"}, {2, 0.0f, false, "0"},
                        {1, 0.1f, true, "0.1"}};
  for (const Case& c : cases) {
    // Without the reset, a flag set by the previous case could pass for one set by this reply;
    // without clearing the log, the count of one record below would fail from the second case on.
    AntiCheatingHelper::ResetState();
    log.Clear();
    AntiCheatingHelper::PBLoginCallBack(Reply("2024-03-07 17:05:09", c.difficulty, c.ratio));
    EXPECT_TRUE(AntiCheatingHelper::isServerController());
    EXPECT_EQ(AntiCheatingHelper::isSimple(), c.simple);
    EXPECT_EQ(AntiCheatingHelper::difRatioa(), c.ratio);
    EXPECT_EQ(AntiCheatingHelper::installTime(), MakeLocalDateTime(2024, 3, 7, 17, 5, 9));
    // The reply's time arrives year first but is stored in the regional form.
    EXPECT_EQ(game.prefs->GetString("SecurityInstallTime"), "3/7/2024 5:05:09 PM");
    const auto records = log.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, engine::log::Level::Error);
    // The whole message is compared, including its full-width commas and colons.
    EXPECT_EQ(records[0].text, "3  installTimeStr ============3/7/2024 5:05:09 PM，Difficulty：" +
                                   std::to_string(c.difficulty) + "，DifRatio：" + c.ratioText);
  }
}

TEST_F(GateTest, AReplyWithoutAReadableTimeChangesNothing) {
  game.prefs->SetString("SecurityInstallTime", "kept");
  // An empty text, words, and a date-shaped text whose 45 is neither a day nor a month in any
  // order. Difficulty and ratio are usable, so a reply applied only in part would show in the
  // flags.
  for (const char* time : {"", "not a date", "13/45/2024 99:00:00"}) {
    AntiCheatingHelper::PBLoginCallBack(Reply(time, 1, 0.5f));
    EXPECT_FALSE(AntiCheatingHelper::isServerController());
    EXPECT_FALSE(AntiCheatingHelper::isSimple());
    EXPECT_EQ(AntiCheatingHelper::difRatioa(), 0.0f);
    EXPECT_EQ(game.prefs->GetString("SecurityInstallTime"), "kept");
  }
}

TEST_F(GateTest, ALaterReplyOverwritesTheEarlierOne) {
  AntiCheatingHelper::PBLoginCallBack(Reply("2024-03-07 17:05:09", 1, 0.5f));
  AntiCheatingHelper::PBLoginCallBack(Reply("2024-03-08 08:00:00", 0, 0.75f));
  EXPECT_FALSE(AntiCheatingHelper::isSimple());
  EXPECT_EQ(AntiCheatingHelper::difRatioa(), 0.75f);
  EXPECT_EQ(game.prefs->GetString("SecurityInstallTime"), "3/8/2024 8:00:00 AM");
}

TEST_F(GateTest, AnUnusableDifRatioIsIgnoredAndTheRestOfTheReplyApplied) {
  // Besides NaN, the infinities and huge values, -0.5 and 101 probe just outside the usable range.
  for (float ratio : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity(), 1e30f, -1e9f, -0.5f, 101.0f}) {
    AntiCheatingHelper::ResetState();
    // A good ratio is planted first, so keeping 0.5 can be told from falling back to zero.
    // Difficulty goes from 0 here to 1 in the next reply, so isSimple turning true shows that the
    // rest of that reply was applied.
    AntiCheatingHelper::PBLoginCallBack(Reply("2024-03-07 17:05:09", 0, 0.5f));
    log.Clear();
    AntiCheatingHelper::PBLoginCallBack(Reply("2024-03-08 08:00:00", 1, ratio));
    EXPECT_EQ(AntiCheatingHelper::difRatioa(), 0.5f) << ratio;
    EXPECT_TRUE(AntiCheatingHelper::isSimple()) << ratio;
    EXPECT_TRUE(log.Contains("difRatio")) << ratio;
  }
  AntiCheatingHelper::PBLoginCallBack(Reply("2024-03-08 08:00:00", 0, 100.0f));
  EXPECT_EQ(AntiCheatingHelper::difRatioa(), 100.0f) << "the largest usable ratio";
}

TEST_F(GateTest, TheRegionalFormFollowsTheLocaleSetting) {
  // The locale changes after Attach has run, so the gate has to look it up when the reply arrives,
  // not when it is attached.
  game.settings.Set("device.locale", "de-DE");
  AntiCheatingHelper::PBLoginCallBack(Reply("03/07/2024 17:05:09", 1, 0.5f));  // day first in de-DE
  EXPECT_EQ(AntiCheatingHelper::installTime(), MakeLocalDateTime(2024, 7, 3, 17, 5, 9));
  EXPECT_EQ(game.prefs->GetString("SecurityInstallTime"), "03.07.2024 17:05:09");
}

TEST_F(GateTest, AStoredInstallTimeMeansNoLoginAndNoServerControl) {
  // The transport, the login request and the request manager have to exist for a login to go out.
  // Without them, zero requests in flight would prove nothing.
  auto* transport = game.scene->CreateObject("t")->AddComponent<PhpMessageScript>();
  (void)transport;
  auto* login = game.scene->CreateObject("l")->AddComponent<RequestLoginData>();
  game.scene->CreateObject("m")->AddComponent<PBRequestManager>(login, nullptr);
  // Set beforehand so that the false below shows TrackStartLevelTime clearing the flag.
  AntiCheatingHelper::isServerController() = true;
  game.prefs->SetString("InstallTime", "3/7/2024 5:05:09 PM");
  AntiCheatingHelper::TrackStartLevelTime();
  EXPECT_FALSE(AntiCheatingHelper::isServerController());
  EXPECT_EQ(game.http->InFlightCount(), 0u);
  game.prefs->SetString("InstallTime", "");  // the empty text counts as missing
  AntiCheatingHelper::TrackStartLevelTime();
  // No frame has run since the call, so the login request must be started within
  // TrackStartLevelTime itself.
  EXPECT_EQ(game.http->InFlightCount(), 1u);
}

TEST_F(GateTest, LevelPacingFollowsTheIntervals) {
  using std::chrono::hours;
  using std::chrono::minutes;
  using std::chrono::seconds;
  engine::PreferencesStore& store = *game.prefs;

  // A check records the level's time whatever it answers: both 15 and 16 are refused here, yet
  // both keys are written.
  EXPECT_FALSE(AntiCheatingHelper::CheckPlayerUp(15));
  EXPECT_EQ(store.GetString("EventLimitPlayerLv15"), General(LocalNow()));
  EXPECT_FALSE(AntiCheatingHelper::CheckPlayerUp(16));  // no "InstallTime"
  EXPECT_TRUE(store.HasKey("EventLimitPlayerLv16"));

  struct Case {
    const char* what;
    int32_t level;
    seconds sinceInstall;
    std::optional<seconds> sincePreviousLevel;  // none: no record of the level before
    bool expected;
  };
  // Level 16 passes on the time since install alone, at 3600 s but not at 3599. Level 19 also
  // needs a record of 18 at least 60 minutes old, so 59 minutes and a missing record both fail.
  // Level 26 is refused even after 1000 hours, because waiting cannot make up for having no entry.
  const Case cases[] = {
      {"16 at 3599 s", 16, seconds(3599), std::nullopt, false},
      {"16 at 3600 s", 16, seconds(3600), std::nullopt, true},
      {"18 needs 3 h", 18, hours(3) - seconds(1), std::nullopt, false},
      {"19, 7 h after install, 59 min after 18", 19, hours(7), minutes(59), false},
      {"19, 7 h after install, 60 min after 18", 19, hours(7), minutes(60), true},
      {"19 without a record of 18", 19, hours(7), std::nullopt, false},
      {"25 needs 60 h", 25, hours(59), minutes(90), false},
      {"25 at 60 h", 25, hours(60), minutes(90), true},
      {"26 is outside the table", 26, hours(1000), minutes(90), false},
  };
  for (const Case& c : cases) {
    store.SetString("InstallTime", General(LocalNow() - c.sinceInstall));
    // The key is set or deleted for every case because checks leave records behind: the one for 18
    // would otherwise be read by the cases for 19.
    const std::string previousKey = "EventLimitPlayerLv" + std::to_string(c.level - 1);
    if (c.sincePreviousLevel) store.SetString(previousKey, General(LocalNow() - *c.sincePreviousLevel));
    else store.DeleteKey(previousKey);
    EXPECT_EQ(AntiCheatingHelper::CheckPlayerUp(c.level), c.expected) << c.what;
  }
  EXPECT_TRUE(log.Contains("3600 安装与达成事件的间隔 3600"));
  // 3540 seconds are the 59 minutes of the first level 19 case, one minute short of the 3600
  // required.
  EXPECT_TRUE(log.Contains("3600s 上一等级与当前等级的间隔 3540"));
}

TEST_F(GateTest, TrackEventWithLevelIntervalChecksOnlyWhenNotServerControlled) {
  game.prefs->SetString("InstallTime", General(LocalNow() - std::chrono::hours(2)));
  AntiCheatingHelper::TrackEventWithLevelInterval(16);
  EXPECT_TRUE(log.Contains("TraceEvent Limit"));
  AntiCheatingHelper::isServerController() = true;
  AntiCheatingHelper::TrackEventWithLevelInterval(17);
  // A check writes the key even when it refuses the level, so a missing key proves that no check
  // ran.
  EXPECT_FALSE(game.prefs->HasKey("EventLimitPlayerLv17"));  // not evaluated, nothing written
}

TEST(GateTimeTest, SecondsFromTheDummyDateRoundHalfToEven) {
  using std::chrono::milliseconds;
  const LocalDateTime base = AntiCheatingHelper::GetDummyDate();
  EXPECT_EQ(base, MakeLocalDateTime(2000, 1, 1));
  struct Case {
    LocalDateTime time;
    int64_t expected;
  };
  // Ties go to the even second: 1.5 gives 2, 2.5 gives 2 and 3.5 gives 4, where rounding half up
  // would turn 2.5 into 3. Times before the base mirror this, with -1.5 and -2.5 both giving -2.
  // The last case is 8832 days plus 61509 seconds.
  const Case cases[] = {
      {base + milliseconds(1500), 2},
      {base + milliseconds(2500), 2},
      {base + milliseconds(3500), 4},
      {base + milliseconds(2499), 2},
      {base + milliseconds(2501), 3},
      {MakeLocalDateTime(1999, 12, 31, 23, 59, 59), -1},
      {base - milliseconds(1500), -2},
      {base - milliseconds(2500), -2},
      {base, 0},
      {MakeLocalDateTime(2024, 3, 7, 17, 5, 9), 763146309},
  };
  for (const Case& c : cases) EXPECT_EQ(AntiCheatingHelper::GetSecondsWithDate(c.time), c.expected);
  EXPECT_EQ(AntiCheatingHelper::UtcNowToString(MakeLocalDateTime(2024, 3, 7, 17, 5, 9)), "03/07/2024 17:05:09");
}

TEST(GateTimeTest, TheTimePageReadsTheValueOfT) {
  struct Case {
    const char* body;
    std::optional<LocalDateTime> expected;
  };
  const Case cases[] = {
      {"{\"t\":\"03/07/2024 17:05:09\"}", MakeLocalDateTime(2024, 3, 7, 17, 5, 9)},
      {"{\"a\":1,\"t\":\"12/31/2023 23:59:59\"}", MakeLocalDateTime(2023, 12, 31, 23, 59, 59)},
      {"{}", MakeLocalDateTime(2000, 1, 1)},  // no entry, nothing read
      {"{\"a\":1}", std::nullopt},        // an entry, but no "t"
      {"{\"t\":1709831109}", std::nullopt},
      {"{\"t\":\"soon\"}", std::nullopt},
      {"[\"03/07/2024 17:05:09\"]", std::nullopt},
      {"not json", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto result = AntiCheatingHelper::ReadTimePage(c.body);
    EXPECT_EQ(result.time, c.expected) << c.body;
    // A result holds either a time or an error text. The empty object counts as a success and
    // yields the dummy date, so a caller cannot recognise it by the error.
    EXPECT_EQ(result.error.empty(), c.expected.has_value()) << c.body;
  }
}

TEST(GateTimeTest, ShortestFloatTexts) {
  EXPECT_EQ(AntiCheatingHelper::ShortestFloatText(0.5f), "0.5");
  EXPECT_EQ(AntiCheatingHelper::ShortestFloatText(0.1f), "0.1");
  EXPECT_EQ(AntiCheatingHelper::ShortestFloatText(0.0f), "0");
  EXPECT_EQ(AntiCheatingHelper::ShortestFloatText(-1.25f), "-1.25");
  // Large values switch to an exponent with a capital E and an explicit sign.
  EXPECT_EQ(AntiCheatingHelper::ShortestFloatText(1e20f), "1E+20");
}

TEST(GateTimePageTest, ReadsTheServersTimePageOrFallsBackToUtcNow) {
  TestServer server;
  // The server's clock and the game's are set two days apart, so each answer shows which of them
  // it came from.
  server.clock.Set(net_test::At(2023, 12, 31, 23, 59, 59));
  GameSide game(server.baseUrl());
  AntiCheatingHelper::Attach(&game.scene->services());
  game.clock.Set(net_test::At(2024, 1, 2, 3, 4, 5));  // the game's own clock differs

  std::optional<AntiCheatingHelper::TimePageResult> result;
  // The answer arrives through frames, so the callback fills a local that RunUntil polls. The
  // local must live until then, and the ASSERT stops the test before an empty optional is read.
  AntiCheatingHelper::GetNISTDateEx([&](const auto& r) { result = r; });
  ASSERT_TRUE(game.RunUntil([&] { return result.has_value(); }));
  EXPECT_EQ(result->time, MakeLocalDateTime(2023, 12, 31, 23, 59, 59));

  std::optional<std::string> text;
  AntiCheatingHelper::GetUtcTimeString([&](std::optional<std::string> t, const std::string&) { text = t; });
  ASSERT_TRUE(game.RunUntil([&] { return text.has_value(); }));
  EXPECT_EQ(text, "12/31/2023 23:59:59");

  engine::log::Recorder log;
  server.server().SetReplyHook([](const httplib::Request&, httplib::Response& res) { res.status = 503; });
  // Without this reset the wait below would end at once on the earlier answer, and the failing
  // request would not be tested.
  result.reset();
  AntiCheatingHelper::GetNISTDateEx([&](const auto& r) { result = r; });
  ASSERT_TRUE(game.RunUntil([&] { return result.has_value(); }));
  EXPECT_EQ(result->time, MakeLocalDateTime(2024, 1, 2, 3, 4, 5));  // the request failed: UTC now
  EXPECT_TRUE(log.Contains("503"));
}

TEST(GateTimePageTest, WithTheNetworkDownTheAnswerIsUtcNow) {
  GameSide game(DeadUrl());
  AntiCheatingHelper::Attach(&game.scene->services());
  std::optional<AntiCheatingHelper::TimePageResult> result;
  AntiCheatingHelper::GetNISTDateEx([&](const auto& r) { result = r; });
  ASSERT_TRUE(game.RunUntil([&] { return result.has_value(); }));
  // The test leaves the game clock alone, so this is the time it starts with.
  EXPECT_EQ(result->time, MakeLocalDateTime(2024, 3, 7, 17, 5, 9));
}

}  // namespace

// The analytics service: what reaches the two simulated SDKs, and when.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "ads/analytics_manager.h"
#include "ads/anti_cheating_helper.h"
#include "engine/log.h"
#include "net_test_support.h"

namespace {

using net_test::DeadUrl;
using net_test::GameSide;
using nlohmann::json;

// Drives AnalyticsManager with simulated attribution and conversion SDKs and checks what they were
// asked to do by reading their event log back. The fixture sets up a game side with a dead server
// address, adds the service to the scene and runs one frame. A test then sends events or starts an
// SDK, lets game time pass where delays matter, and filters the JSON lines by SDK and call. Lines
// stay in the order they were written, so sequences can be checked as well as counts.
std::vector<json> ReadLog(const std::string& path) {
  std::vector<json> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  return lines;
}

std::vector<json> Calls(const std::vector<json>& lines, const std::string& sdk, const std::string& call) {
  std::vector<json> out;
  // Both fields must be present in a line: operator[] on a const json has an existing key as its
  // precondition and does not add a missing one.
  for (const json& line : lines)
    if (line["sdk"] == sdk && line["call"] == call) out.push_back(line);
  return out;
}

class AnalyticsManagerTest : public ::testing::Test {
 protected:
  AnalyticsManagerTest() : game(DeadUrl()) {
    logPath = (game.dataDir.path() / "sdk_events.jsonl").string();
    // One log object goes to both SDKs, so their calls form a single sequence, stamped from the
    // game's clock and scene time.
    auto sdkLog = std::make_shared<SdkEventLog>(logPath, &game.clock, &game.scene->time());
    analytics = game.scene->CreateObject("AnalyticsManager")
                    ->AddComponent<AnalyticsManager>(MakeSimulatedAttributionSdk(sdkLog),
                                                     MakeSimulatedConversionSdk(sdkLog));
    game.Frame();  // start-up: no request facade here, so no login goes out
  }

  GameSide game;
  std::string logPath;
  AnalyticsManager* analytics = nullptr;
  engine::log::Recorder log;
};

TEST_F(AnalyticsManagerTest, ALevelEventReachesBothSdksAfterTheirDelays) {
  const double sentAt = game.scene->time().time;
  analytics->OnSendEvent("WORLD2_Level20");
  // Six seconds outlast the longest attribution delay of 5 s plus a frame, so both events must
  // have gone out by the time the log is read.
  game.RunFor(6.0f);
  const std::vector<json> lines = ReadLog(logPath);

  const auto conversion = Calls(lines, "conversion", "event");
  ASSERT_EQ(conversion.size(), 1u);
  EXPECT_EQ(conversion[0]["name"], "WORLD2_Level20");
  EXPECT_EQ(conversion[0]["values"], json({{"WORLD2_Level20", "1"}}));
  const double conversionDelay = conversion[0]["game_time"].get<double>() - sentAt;
  EXPECT_GE(conversionDelay, 1.0);
  EXPECT_LE(conversionDelay, 2.0 + 0.021);  // a wait ends in the first frame that reaches it

  const auto attribution = Calls(lines, "attribution", "event");
  ASSERT_EQ(attribution.size(), 1u);
  EXPECT_EQ(attribution[0]["name"], "WORLD2_Level20");
  // The two windows do not overlap: the conversion event is out by 2.021 s at the latest, the
  // attribution event waits at least 3 s.
  const double attributionDelay = attribution[0]["game_time"].get<double>() - sentAt;
  EXPECT_GE(attributionDelay, 3.0);
  EXPECT_LE(attributionDelay, 5.0 + 0.021);

  EXPECT_TRUE(log.Contains("OnDelaySendConversionEvent WORLD2_Level20"));
  EXPECT_TRUE(log.Contains("OnDelaySendAttributionEvent WORLD2_Level20"));
}

TEST_F(AnalyticsManagerTest, TheAttributionSdkStartsOnceTheConversionSdkEveryTime) {
  analytics->OnSendEvent("WORLD1_Level10");
  analytics->OnSendEvent("WORLD1_Level20");
  // A further request to start the attribution SDK after two events; the log must still show a
  // single connect. The conversion SDK, in contrast, is initialised and started once for each of
  // the two events.
  analytics->InitAttributionSdk();
  game.RunFor(6.0f);
  const std::vector<json> lines = ReadLog(logPath);
  EXPECT_EQ(Calls(lines, "attribution", "connect").size(), 1u);
  EXPECT_EQ(Calls(lines, "conversion", "init").size(), 2u);
  EXPECT_EQ(Calls(lines, "conversion", "start").size(), 2u);
  EXPECT_EQ(Calls(lines, "attribution", "event").size(), 2u);
  EXPECT_TRUE(analytics->isAttributionSdkInit);

  // The attribution start-up, in order: the instance, five opt-ins, the connection.
  std::vector<std::string> start;
  for (const json& line : lines)
    if (line["sdk"] == "attribution" && line["call"] != "event") {
      std::string call = line["call"].get<std::string>();
      // An opt-in is flattened to call and parameter, as in "opt_in:referrer", so the whole
      // start-up can be compared as one list of texts.
      if (line.contains("parameter")) call.append(":").append(line["parameter"].get<std::string>());
      start.push_back(call);
    }
  // Guards the begin() + 7 below, which would run past the end of a shorter list.
  ASSERT_GE(start.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(start.begin(), start.begin() + 7),
            (std::vector<std::string>{"instance", "opt_in:ip_address", "opt_in:advertising_id",
                                      "opt_in:developer_device_id", "opt_in:limit_ad_tracking", "opt_in:referrer",
                                      "connect"}));
  const auto init = Calls(lines, "conversion", "init")[0];
  EXPECT_TRUE(init["app_id"].is_null());
  EXPECT_EQ(init["callback_receiver"], false);
}

TEST_F(AnalyticsManagerTest, KeysAreRecordedByFingerprintOnly) {
  analytics->InitAttributionSdk();
  analytics->InitConversionSdk();
  // No frame runs between the two Init calls and this read, so both must have written their log
  // lines by the time they return.
  std::ifstream in(logPath);
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The search covers the raw text rather than parsed fields, so a key written into any field
  // would be found.
  EXPECT_EQ(content.find(game.settings.Get("attribution.api_key")), std::string::npos);
  EXPECT_EQ(content.find(game.settings.Get("conversion.dev_key")), std::string::npos);
  const std::vector<json> lines = ReadLog(logPath);
  EXPECT_EQ(Calls(lines, "attribution", "instance")[0]["key_fingerprint"],
            SdkEventLog::KeyFingerprint(game.settings.Get("attribution.api_key")));
  EXPECT_EQ(Calls(lines, "conversion", "init")[0]["key_fingerprint"],
            SdkEventLog::KeyFingerprint(game.settings.Get("conversion.dev_key")));
}

TEST_F(AnalyticsManagerTest, AServiceThatEndsSendsNothingMore) {
  analytics->OnSendEvent("WORLD3_Level30");
  // The service goes before any frame has run, while both delayed sends are still pending. The six
  // seconds that follow would have been enough for both to fire.
  game.scene->Destroy(analytics->gameObject());
  game.RunFor(6.0f);
  EXPECT_TRUE(Calls(ReadLog(logPath), "conversion", "event").empty());
  EXPECT_TRUE(Calls(ReadLog(logPath), "attribution", "event").empty());
  EXPECT_EQ(AnalyticsManager::instance(), nullptr);
}

TEST_F(AnalyticsManagerTest, ConversionCallbacksOnlyLog) {
  // The payloads range from JSON to plain words, because the callbacks must not depend on being
  // able to parse them. Four log lines in call order are expected, without running a frame.
  analytics->onConversionDataSuccess("{\"af_status\":\"Organic\"}");
  analytics->onConversionDataFail("no network");
  analytics->onAppOpenAttribution("not json at all");
  analytics->onAppOpenAttributionFailure("gone");
  std::vector<std::string> tags;
  for (const json& line : Calls(ReadLog(logPath), "conversion", "log")) tags.push_back(line["tag"]);
  EXPECT_EQ(tags, (std::vector<std::string>{"didReceiveConversionData", "didReceiveConversionDataWithError",
                                            "onAppOpenAttribution", "onAppOpenAttributionFailure"}));
}

}  // namespace

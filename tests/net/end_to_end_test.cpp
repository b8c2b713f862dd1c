// The whole link on loopback: the network objects of the game logging in to the reference
// server, the gate following its verdicts, level events reaching the SDK log or not.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "ads/analytics_manager.h"
#include "ads/anti_cheating_helper.h"
#include "engine/log.h"
#include "net/login_manager.h"
#include "app/host/network_objects.h"
#include "net/static_helper.h"
#include "net_test_support.h"
#include "server/server_records.h"

namespace {

using net_test::DeadUrl;
using net_test::GameSide;
using net_test::TestServer;
using nlohmann::json;

// The tests start a server from a ServerConfig or take a dead address, build the game's objects in
// a GameSide pointed at it, and call Frame so that start-up sends the login. RunUntilIdle then
// lets the replies arrive, after which the static getters of AntiCheatingHelper or LoginManager
// show what the game made of them. Level events are followed further: RunFor lets game time pass,
// and SdkEvents picks the matching entries from the log whose path CreateNetworkObjects returned.
// Create has to come before Frame, because the objects it makes are what sends the login.
std::vector<json> SdkEvents(const std::string& path, const std::string& sdk) {
  std::vector<json> out;
  std::ifstream in(path);
  // One JSON document per line; json::parse throws on a malformed one. If the file cannot be
  // opened the loop never runs and the result is empty.
  for (std::string line; std::getline(in, line);) {
    json entry = json::parse(line);
    // On an object, operator[] gives null for an absent key, so entries without these keys compare
    // unequal and are skipped.
    if (entry["sdk"] == sdk && entry["call"] == "event") out.push_back(entry);
  }
  return out;
}

// Uses EXPECT because ASSERT needs a void function; a failure prints the error text. The objects
// live in the scene, so a test may ignore the returned value.
NetworkObjects Create(GameSide& game, bool withLoginManager = false) {
  std::string error;
  auto objects = CreateNetworkObjects(*game.scene, {game.dataDir.str(), withLoginManager}, &error);
  EXPECT_TRUE(objects) << error;
  return *objects;
}

ServerConfig Config(int32_t difficulty, float ratio, std::vector<std::string> allowed = {"*"}) {
  ServerConfig config;
  config.difficulty = difficulty;
  config.difRatio = ratio;
  config.allowedEvents = std::move(allowed);
  return config;
}

// Each case gets its own server and game, while the getters are static: the second case fails if
// isSimple keeps the true of the first.
TEST(EndToEndTest, TheGateFollowsTheServersDifficulty) {
  struct Case {
    int32_t difficulty;
    float ratio;
    bool simple;
  };
  for (const Case& c : {Case{1, 0.5f, true}, Case{0, 0.3f, false}}) {
    TestServer server(Config(c.difficulty, c.ratio));
    GameSide game(server.baseUrl());
    Create(game);
    game.Frame();  // start-up: the analytics service sends the login
    EXPECT_EQ(game.http->InFlightCount(), 1u);
    ASSERT_TRUE(game.RunUntilIdle());
    EXPECT_TRUE(AntiCheatingHelper::isServerController());
    EXPECT_EQ(AntiCheatingHelper::isSimple(), c.simple);
    // Exact comparison works even for 0.3f, because the ratio travels as the four raw bytes of a
    // float.
    EXPECT_EQ(AntiCheatingHelper::difRatioa(), c.ratio);
    // The stored text has no leading zeros and a 12-hour clock: 17:05:09 becomes 5:05:09 PM.
    EXPECT_EQ(game.prefs->GetString("SecurityInstallTime"), "3/7/2024 5:05:09 PM");
  }
}

TEST(EndToEndTest, TheServerKeepsTheFirstInstallTimeOfADevice) {
  TestServer server;
  GameSide game(server.baseUrl());
  Create(game);
  game.Frame();
  ASSERT_TRUE(game.RunUntilIdle());
  // The same device (same advertising id) logs in again a day later.
  server.clock.Advance(std::chrono::hours(24));
  // Causes the second login, which the login count of 2 below confirms.
  AntiCheatingHelper::TrackStartLevelTime();
  ASSERT_TRUE(game.RunUntilIdle());
  // The server clock now stands at 8 March, so a reply carrying the current time instead of the
  // stored one would fail here.
  EXPECT_EQ(AntiCheatingHelper::installTime(), MakeLocalDateTime(2024, 3, 7, 17, 5, 9));
  EXPECT_EQ(server.server().records()->LoginCount(SecurityHelper::StaticHelper::GetAdvertisingId()), 2);
}

TEST(EndToEndTest, AnAllowedLevelEventReachesTheSdksAfterTheDelaysAndAHeldOneNever) {
  TestServer server(Config(1, 0.5f, {"total_reward", "WORLD1_Level10"}));
  GameSide game(server.baseUrl());
  const NetworkObjects objects = Create(game);
  game.Frame();
  ASSERT_TRUE(game.RunUntilIdle());
  ASSERT_TRUE(AntiCheatingHelper::isServerController());
  engine::log::Recorder log;

  // As the ads manager's level rule does while server-controlled.
  double passedAt = -1.0;
  // Both requests share this callback, which notes the game time at which an event was let
  // through.
  auto track = [&](const std::string& name) {
    passedAt = game.scene->time().time;
    AnalyticsManager::instance()->OnSendEvent(name);
  };
  AntiCheatingHelper::RequestLevelEvent("WORLD1_Level10", track);
  AntiCheatingHelper::RequestLevelEvent("WORLD1_Level20", track);  // held back by the server
  ASSERT_TRUE(game.RunUntilIdle());
  // The start value of -1 shows whether the callback ran at all; the delays below are measured
  // from this time.
  ASSERT_GE(passedAt, 0.0);
  EXPECT_TRUE(log.Contains("SecurityCheckModule 发送事件2=>WORLD1_Level10"));
  EXPECT_FALSE(log.Contains("SecurityCheckModule 发送事件2=>WORLD1_Level20"));
  // Longer than the latest delivery expected below, 5.021 seconds, so a held event would have had
  // time to show up too.
  game.RunFor(8.0f);

  const auto conversion = SdkEvents(objects.sdkEventLogPath, "conversion");
  const auto attribution = SdkEvents(objects.sdkEventLogPath, "attribution");
  ASSERT_EQ(conversion.size(), 1u);
  ASSERT_EQ(attribution.size(), 1u);
  EXPECT_EQ(conversion[0]["name"], "WORLD1_Level10");
  EXPECT_EQ(attribution[0]["name"], "WORLD1_Level10");
  // The windows do not overlap: conversion gets the event 1.0 to 2.021 seconds after it passed,
  // attribution 3.0 to 5.021.
  EXPECT_GE(conversion[0]["game_time"].get<double>() - passedAt, 1.0);
  EXPECT_LE(conversion[0]["game_time"].get<double>() - passedAt, 2.021);
  EXPECT_GE(attribution[0]["game_time"].get<double>() - passedAt, 3.0);
  EXPECT_LE(attribution[0]["game_time"].get<double>() - passedAt, 5.021);
}

// Every event is allowed here, yet the answer must end in the log line and not go on to the
// conversion SDK.
TEST(EndToEndTest, TotalRewardAsksTheServerAndOnlyLogsTheAnswer) {
  TestServer server(Config(0, 0.0f));
  GameSide game(server.baseUrl());
  const NetworkObjects objects = Create(game);
  game.Frame();
  ASSERT_TRUE(game.RunUntilIdle());
  engine::log::Recorder log;
  AntiCheatingHelper::onTotalRewardEvent("total_reward");
  ASSERT_TRUE(game.RunUntilIdle());
  EXPECT_TRUE(log.Contains("SecurityCheckModule 发送事件=>total_reward"));
  game.RunFor(6.0f);
  EXPECT_TRUE(SdkEvents(objects.sdkEventLogPath, "conversion").empty());
  // The server did record the request, so the empty SDK log is not due to a request that was never
  // sent.
  EXPECT_EQ(server.server().records()->EventCount(), 1);
}

TEST(EndToEndTest, WithoutAReplyTheGameStaysInItsStartState) {
  GameSide game(DeadUrl());
  Create(game);
  engine::log::Recorder log;
  game.Frame();
  ASSERT_TRUE(game.RunUntilIdle());
  EXPECT_TRUE(log.Contains("CallBack Fail messageType =LOGINDATA"));
  EXPECT_FALSE(AntiCheatingHelper::isServerController());
  EXPECT_FALSE(AntiCheatingHelper::isSimple());
  EXPECT_EQ(AntiCheatingHelper::difRatioa(), 0.0f);
  AntiCheatingHelper::onTotalRewardEvent("total_reward");  // not server-controlled: never sent
  // Checked straight after the call, with no frame in between, so a request that was sent and had
  // already failed could not hide here.
  EXPECT_EQ(game.http->InFlightCount(), 0u);
}

TEST(EndToEndTest, WithLoginManagerInTheSceneBothRepliesReachItsHandler) {
  TestServer server(Config(1, 0.5f));
  GameSide game(server.baseUrl());
  Create(game, /*withLoginManager=*/true);
  game.Frame();
  EXPECT_EQ(game.http->InFlightCount(), 2u);  // the gate's login and LoginManager's
  ASSERT_TRUE(game.RunUntilIdle());
  EXPECT_TRUE(LoginManager::isSimple());
  // Both replies go to one handler, LoginManager's, so the gate never learns the verdict although
  // its own login was answered.
  EXPECT_FALSE(AntiCheatingHelper::isServerController());  // its handler was replaced
}

TEST(EndToEndTest, TheObjectsSurviveASceneLoad) {
  TestServer server;
  GameSide game(server.baseUrl());
  Create(game);
  game.scene->CreateObject("GymScene");
  // Unloaded before the first frame, so the login is still to be sent and has to work after the
  // load.
  game.scene->UnloadObjects();
  EXPECT_NE(game.scene->Find("NetworkServices/PBRequestManager"), nullptr);
  EXPECT_NE(AnalyticsManager::instance(), nullptr);
  game.Frame();
  ASSERT_TRUE(game.RunUntilIdle());
  EXPECT_TRUE(AntiCheatingHelper::isServerController());
}

TEST(EndToEndTest, UnusableSettingsCreateNothing) {
  GameSide game(DeadUrl());
  game.settings.Set("server.message_key", "schl\xC3\xBC" "ssel");
  std::string error;
  EXPECT_FALSE(CreateNetworkObjects(*game.scene, {game.dataDir.str(), false}, &error));
  EXPECT_EQ(error, "setting server.message_key: must be a non-empty ASCII text");
  // A refused setting leaves no half-built objects behind in the scene.
  EXPECT_TRUE(game.scene->roots().empty());
}

}  // namespace

// The reference server over HTTP, driven by a client other than the game's.
#include <gtest/gtest.h>

#include <httplib.h>
#include <stdlib.h>

#include <filesystem>

#include <date/date.h>

#include "engine/log.h"
#include "engine/wall_clock.h"
#include "net/base64.h"
#include "net/crypto_base.h"
#include "net/message_envelope.h"
#include "net/message_wire.h"
#include "net/proto/MessageData.pb.h"
#include "server/game_server.h"
#include "server/server_records.h"

namespace {

using namespace std::chrono;

// Runs a GameServer inside the test process and talks to it over real HTTP on a free loopback
// port. Start creates the server and a client for its port, and has to come before any request;
// Login and Event seal a message with this key, post it and open the reply with the same key. The
// tests then compare the reply, the counts in the server's records and the captured log lines.
// Time comes from a clock that moves only when a test advances it, so the expected times are
// exact.
const std::string kKey = "K4827_tavro_secretwork";

// Adds the time of day to the calendar day, counted in UTC.
system_clock::time_point At(int y, unsigned m, unsigned d, int hh, int mm, int ss) {
  return date::sys_days(date::year(y) / date::month(m) / date::day(d)) + hours(hh) + minutes(mm) + seconds(ss);
}

// Members are destroyed in reverse order, so the clock is still there while the server built with
// it goes away.
class ServerTest : public ::testing::Test {
 protected:
  ServerTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gym-server-XXXXXX").string();
    dataDir = mkdtemp(pattern.data());
  }
  ~ServerTest() override {
    // The server is null in a test that never called Start. It is stopped before its directory is
    // removed.
    if (server) server->Stop();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
  }

  // Port and data directory are overwritten in the copy of the settings, so a test cannot choose
  // them here. The client is made anew each time because port 0 gives the server a port known only
  // after it started.
  void Start(ServerConfig config = {}) {
    config.port = 0;
    config.dataDir = dataDir;
    server = std::make_unique<GameServer>(config, clock);
    std::string error;
    ASSERT_TRUE(server->Start(&error)) << error;
    client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
  }
  // Keeps the data directory, so the records carry over, but not the earlier settings: without an
  // argument the server comes back with the defaults.
  void Restart(ServerConfig config = {}) {
    server->Stop();
    Start(config);
  }

  httplib::Result Post(const httplib::Params& form) { return client->Post("/api/sendMessage", form); }

  // Logs a client in under message id 2001 and returns the parsed reply. Without a response the
  // expectation fails and the reply returned is an empty message.
  protobuf::Login Login(const std::string& clientId) {
    protobuf::Login request;
    request.set_appid("com.gym.idle");
    request.set_clientid(clientId);
    request.set_firstlogintime("01/01/2030 00:00:00");  // the client's own clock is not trusted
    auto res = Post({{"playerID", ""}, {"messageID", "2001"}, {"messageData", SealEnvelope(request, kKey)}});
    protobuf::Login reply;
    EXPECT_TRUE(res && res->status == 200);
    if (res) {
      EXPECT_TRUE(ParseMessage(OpenEnvelope(res->body, kKey).value(), reply));
    }
    return reply;
  }

  // Sends an event under message id 2002, with the same client and player each time, so that only
  // the name varies.
  protobuf::SendEvent Event(const std::string& name) {
    protobuf::SendEvent request;
    request.set_eventname(name);
    request.set_clientid("device");
    auto res = Post({{"playerID", "p"}, {"messageID", "2002"}, {"messageData", SealEnvelope(request, kKey)}});
    protobuf::SendEvent reply;
    EXPECT_TRUE(res && res->status == 200);
    // A reply with every field at its default (a held-back event without a name) is empty.
    if (res && !res->body.empty()) {
      EXPECT_TRUE(ParseMessage(OpenEnvelope(res->body, kKey).value(), reply));
    }
    return reply;
  }

  std::string dataDir;
  engine::ManualWallClock clock{At(2024, 3, 7, 17, 5, 9)};
  std::unique_ptr<GameServer> server;
  std::unique_ptr<httplib::Client> client;
};

TEST_F(ServerTest, ServesTheTimeServiceAndTheTimePage) {
  Start();
  auto service = client->Get("/cgi-bin/gts/time5a.pr?a=2");
  ASSERT_TRUE(service);
  EXPECT_EQ(service->status, 200);
  // The fixture's clock, 2024-03-07 17:05:09 UTC, in seconds since 1970; the page below gives the
  // same instant as a date.
  EXPECT_EQ(service->body, "t=1709831109");
  auto page = client->Get("/gettime.php");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->body, "{\"t\":\"03/07/2024 17:05:09\"}");
  EXPECT_EQ(page->get_header_value("Content-Type"), "application/json");
}

TEST_F(ServerTest, ALoginGetsTheInstallTimeOfTheFirstSightAndTheConfiguredDifficulty) {
  ServerConfig config;
  config.difficulty = 1;
  // 0.5 is exact in binary, so the reply can be compared with ==.
  config.difRatio = 0.5f;
  Start(config);
  protobuf::Login first = Login("device-a");
  // The time of the server's clock, not the 2030 date that Login sends.
  EXPECT_EQ(first.firstlogintime(), "2024-03-07 17:05:09");
  EXPECT_EQ(first.err(), 0);
  EXPECT_EQ(first.difficulty(), 1);
  EXPECT_EQ(first.difratio(), 0.5f);

  clock.Advance(hours(30));
  EXPECT_EQ(Login("device-a").firstlogintime(), "2024-03-07 17:05:09");
  // 30 hours after 17:05:09 on 7 March is 23:05:09 on 8 March. The new device gets that time,
  // while device-a keeps its first one.
  EXPECT_EQ(Login("device-b").firstlogintime(), "2024-03-08 23:05:09");
  Restart(config);  // the records are on disk
  EXPECT_EQ(Login("device-a").firstlogintime(), "2024-03-07 17:05:09");
  // One login before the clock moved, one after it and one after the restart: the count is kept on
  // disk along with the time.
  EXPECT_EQ(server->records()->LoginCount("device-a"), 3);
}

TEST_F(ServerTest, EventsPassAsTheSettingsSay) {
  Start();
  // With the default settings the event passes, unlike with the emptied list at the end of this
  // test.
  protobuf::SendEvent reply = Event("total_reward");
  EXPECT_EQ(reply.eventname(), "total_reward");
  EXPECT_EQ(reply.eventstatus(), 1);
  EXPECT_EQ(reply.err(), 0);

  ServerConfig config;
  // A trailing * matches any name with that beginning, so WORLD1_Level10 passes. A name without it
  // must match in full, so total_rewards does not.
  config.allowedEvents = {"total_reward", "WORLD1_*"};
  Restart(config);
  struct Case {
    const char* name;
    int status;
  };
  for (const Case& c : {Case{"total_reward", 1}, Case{"WORLD1_Level10", 1}, Case{"WORLD2_Level10", 0},
                        Case{"total_rewards", 0}, Case{"", 0}})
    EXPECT_EQ(Event(c.name).eventstatus(), c.status) << c.name;
  config.allowedEvents.clear();
  Restart(config);
  EXPECT_EQ(Event("total_reward").eventstatus(), 0);
  // 1 event before the first restart, 5 from the cases and 1 after the list was emptied: events
  // that are held back are recorded too.
  EXPECT_EQ(server->records()->EventCount(), 7);
}

TEST_F(ServerTest, WhatComesFromTheClientIsStoredAsDataNeverAsSql) {
  Start();
  // Pasted into an SQL text, this would close the string and drop the table.
  const std::string hostile = "x'); DROP TABLE clients; --";
  EXPECT_EQ(Login(hostile).firstlogintime(), "2024-03-07 17:05:09");
  // A further login works only if the clients table is still there.
  EXPECT_EQ(Login("plain").err(), 0);
  EXPECT_EQ(server->records()->LoginCount(hostile), 1);
  EXPECT_EQ(Event("'; DELETE FROM events; --").eventstatus(), 1);
  EXPECT_EQ(server->records()->EventCount(), 1);
}

TEST_F(ServerTest, EveryBadRequestGetsA400AndALogLine) {
  Start();
  engine::log::Recorder log;
  // A well-formed login, so each case that uses it fails only for what the case changes.
  const std::string login = SealEnvelope(([] {
                                            protobuf::Login l;
                                            l.set_appid("a");
                                            return l;
                                          })(),
                                          kKey);
  std::string lower = login;
  // tolower is undefined for negative values other than EOF, so the char goes through unsigned
  // char first.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Encoded and encrypted properly, so the envelope opens and the failure comes from parsing: the
  // content announces a text of 127 bytes and then ends.
  const std::string garbage = CryptoBase::Instance().rc4_crypt(kKey, Base64Encode(Bytes{0x0A, 0x7F}));
  // Texts the records would keep, one byte longer than they keep.
  const std::string overlong(ServerRecords::kMaxTextBytes + 1, 'x');
  // Takes a pointer to one of the message's mutable_ accessors, so one helper can make any text
  // field of a Login too long: 65 bytes where 64 are kept.
  auto loginWith = [&](std::string* (protobuf::Login::*field)()) {
    protobuf::Login l;
    *(l.*field)() = overlong;
    return SealEnvelope(l, kKey);
  };
  // The name is set first so that the event is an ordinary one apart from the chosen field; when
  // that field is the name, it is overwritten.
  auto eventWith = [&](std::string* (protobuf::SendEvent::*field)()) {
    protobuf::SendEvent e;
    e.set_eventname("total_reward");
    *(e.*field)() = overlong;
    return SealEnvelope(e, kKey);
  };
  struct Case {
    const char* what;
    httplib::Params form;
    const char* logged;
  };
  // The cases go from the form through the number and the envelope to the message and its texts.
  // Cutting one character off the login leaves a hex digit without its partner, and 9000 letters
  // pass the limit on the body before anything in it matters.
  const std::vector<Case> cases = {
      {"no messageData", {{"messageID", "2001"}}, "the form lacks messageID or messageData"},
      {"no messageID", {{"messageData", login}}, "the form lacks messageID or messageData"},
      {"a messageID that is no number", {{"messageID", "abc"}, {"messageData", login}}, "messageID is not a number"},
      {"a number with a tail", {{"messageID", "2001x"}, {"messageData", login}}, "messageID is not a number"},
      {"an unknown message id", {{"messageID", "2003"}, {"messageData", login}}, "unknown message id 2003"},
      {"lower-case hex", {{"messageID", "2001"}, {"messageData", lower}}, "messageData is not a message envelope"},
      {"odd length", {{"messageID", "2001"}, {"messageData", login.substr(1)}}, "messageData is not a message envelope"},
      {"another key", {{"messageID", "2001"}, {"messageData", SealEnvelope(protobuf::SendEvent(), "x") + "41"}},
       "messageData is not a message envelope"},
      {"bytes that are no Login", {{"messageID", "2001"}, {"messageData", garbage}}, "messageData is not a Login message"},
      {"bytes that are no SendEvent", {{"messageID", "2002"}, {"messageData", garbage}},
       "messageData is not a SendEvent message"},
      {"a body over the limit", {{"messageID", "2001"}, {"messageData", std::string(9000, 'A')}}, "body over 8192 bytes"},
      {"a long clientId", {{"messageID", "2001"}, {"messageData", loginWith(&protobuf::Login::mutable_clientid)}},
       "clientId is over 64 bytes"},
      {"a long appId", {{"messageID", "2001"}, {"messageData", loginWith(&protobuf::Login::mutable_appid)}},
       "appId is over 64 bytes"},
      {"a long version", {{"messageID", "2001"}, {"messageData", loginWith(&protobuf::Login::mutable_version)}},
       "version is over 64 bytes"},
      {"a long playerID", {{"playerID", overlong}, {"messageID", "2001"}, {"messageData", login}},
       "playerID is over 64 bytes"},
      {"a long event name", {{"messageID", "2002"}, {"messageData", eventWith(&protobuf::SendEvent::mutable_eventname)}},
       "eventName is over 64 bytes"},
      {"a long event clientId", {{"messageID", "2002"}, {"messageData", eventWith(&protobuf::SendEvent::mutable_clientid)}},
       "clientId is over 64 bytes"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so a line logged for an earlier request cannot satisfy this one.
    log.Clear();
    auto res = Post(c.form);
    ASSERT_TRUE(res) << c.what;
    EXPECT_EQ(res->status, 400) << c.what;
    EXPECT_TRUE(log.Contains(c.logged)) << c.what;
  }
  // The body is valid JSON, but the endpoint takes form fields.
  auto json = client->Post("/api/sendMessage", "{\"messageID\":2001}", "application/json");
  ASSERT_TRUE(json);
  EXPECT_EQ(json->status, 400);
  EXPECT_EQ(Login("still-serving").err(), 0);  // none of it stopped the server
  EXPECT_EQ(Login(std::string(ServerRecords::kMaxTextBytes, 'x')).err(), 0);  // the longest kept
  // The two clients are the two logins just above; none of the refused requests left a row.
  EXPECT_EQ(server->records()->ClientCount(), 2);  // nothing refused was kept
  EXPECT_EQ(server->records()->EventCount(), 0);
}

TEST_F(ServerTest, TheEmptyEnvelopeIsTheEmptyMessage) {
  Start();
  // An empty messageData is a valid message with all fields at their defaults, unlike a missing
  // one, which gets a 400.
  auto res = Post({{"playerID", ""}, {"messageID", "2001"}, {"messageData", ""}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  protobuf::Login reply;
  ASSERT_TRUE(ParseMessage(*OpenEnvelope(res->body, kKey), reply));
  // Even a login with an empty client id gets an install time.
  EXPECT_EQ(reply.firstlogintime(), "2024-03-07 17:05:09");
}

TEST_F(ServerTest, UnusableSettingsAreRefusedAtStart) {
  struct Case {
    ServerConfig config;
    const char* error;
  };
  ServerConfig badKey;
  badKey.messageKey = "";
  ServerConfig badDir;
  badDir.dataDir = "/nonexistent/gym";
  // The servers are built directly because the fixture's Start would replace the data directory
  // and insists on success.
  for (const Case& c : {Case{badKey, "message_key: must be a non-empty ASCII text"},
                        Case{badDir, "data dir /nonexistent/gym: not a directory"}}) {
    GameServer refused(c.config, clock);
    std::string error;
    EXPECT_FALSE(refused.Start(&error));
    // Compared as a whole, so the text must name the setting and hold nothing else.
    EXPECT_EQ(error, c.error);
  }
}

TEST_F(ServerTest, ListensOnLoopbackByDefault) {
  EXPECT_EQ(ServerConfig().bindAddress, "127.0.0.1");
  Start();
  // The URL carries the port the server really got, not the 0 it was configured with.
  EXPECT_EQ(server->baseUrl(), "http://127.0.0.1:" + std::to_string(server->port()) + "/");
}

}  // namespace

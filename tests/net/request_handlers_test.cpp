// The request facade and the two request handlers, against the reference server.
#include <gtest/gtest.h>

#include <httplib.h>

#include "engine/log.h"
#include "net/base64.h"
#include "net/crypto_base.h"
#include "net/message_envelope.h"
#include "net/message_wire.h"
#include "net/pb_request_manager.h"
#include "net/php_message_script.h"
#include "net/static_helper.h"
#include "net_test_support.h"

namespace {

using namespace std::chrono_literals;
using net_test::GameSide;
using net_test::Gate;
using net_test::TestServer;

// Opens recorded requests and seals forged replies, so it has to equal the key the link itself
// uses.
const std::string kKey = "K4827_tavro_secretwork";

// Runs the facade, both handlers and the transport in one scene against a live server. Replies
// reach the handlers only while a test runs frames, so whatever is checked before the first frame
// shows what sending alone did.
class RequestHandlersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ServerConfig config;
    config.difficulty = 1;
    config.difRatio = 0.25f;
    // One exact name and one pattern: "WORLD1_Level10" passes by the pattern, while
    // "WORLD2_Level10" matches neither and comes back with status 0.
    config.allowedEvents = {"total_reward", "WORLD1_*"};
    server = std::make_unique<TestServer>(config);
    // The server has to be running first, because its port is part of the URL.
    game = std::make_unique<GameSide>(server->baseUrl());
    engine::Scene& scene = *game->scene;
    scene.CreateObject("PhpMessageScript")->AddComponent<PhpMessageScript>();
    login = scene.CreateObject("RequestLoginData")->AddComponent<RequestLoginData>();
    events = scene.CreateObject("RequestSendEvent")->AddComponent<RequestSendEvent>();
    manager = scene.CreateObject("PBRequestManager")->AddComponent<PBRequestManager>(login, events);
    log.Clear();  // the lines of setting up are not the tests' business
  }
  void TearDown() override {
    // The game side ends first, so its pending requests are cancelled while the server still
    // exists.
    game.reset();
    server.reset();
  }

  // The message bytes of every request the server received, in arrival order.
  void RecordRequests() {
    server->server().SetReplyHook([this](const httplib::Request& req, httplib::Response&) {
      // The hook runs on a server thread. Tests read the list without the lock only after
      // RunUntilIdle, when the replies are in and the hook has finished with it.
      std::lock_guard lock(mutex);
      requests.push_back(*OpenEnvelope(req.get_param_value("messageData"), kKey));
    });
  }
  // Every reply replaced by this message.
  void ReplyWith(const google::protobuf::Message& message) {
    // Sealed once and captured by value, since the hook outlives this function and its argument.
    const std::string envelope = SealEnvelope(message, kKey);
    server->server().SetReplyHook([envelope](const httplib::Request&, httplib::Response& res) { res.body = envelope; });
  }

  std::unique_ptr<TestServer> server;
  std::unique_ptr<GameSide> game;
  // The scene owns these three components; the pointers are only good while their objects live.
  RequestLoginData* login = nullptr;
  RequestSendEvent* events = nullptr;
  PBRequestManager* manager = nullptr;
  engine::log::Recorder log;
  std::mutex mutex;
  std::vector<Bytes> requests;
};

TEST_F(RequestHandlersTest, TheLoginTellsAppVersionDeviceAndTimeAndGetsTheReply) {
  RecordRequests();
  std::vector<protobuf::Login> replies;
  PBRequestManager::Instance()->RequestLogin([&](const protobuf::Login& data) { replies.push_back(data); });
  // Logged by the send itself, as no frame has run yet.
  EXPECT_TRUE(log.Contains("login data =>03/07/2024 17:05:09"));
  ASSERT_TRUE(game->RunUntilIdle());

  ASSERT_EQ(requests.size(), 1u);
  protobuf::Login sent;
  ASSERT_TRUE(ParseMessage(requests[0], sent));
  EXPECT_EQ(sent.appid(), "com.gym.idle");
  EXPECT_EQ(sent.version(), "1.0.0");
  EXPECT_EQ(sent.clientid(), SecurityHelper::StaticHelper::GetAdvertisingId());
  EXPECT_EQ(sent.clientid().size(), 36u);  // made on first use and kept
  EXPECT_EQ(sent.firstlogintime(), "03/07/2024 17:05:09");
  EXPECT_EQ(sent.err(), 0);

  ASSERT_EQ(replies.size(), 1u);
  // Both clocks stand at the same moment, so the format tells who wrote the time: the game sends
  // month first with slashes, the server answers year first with dashes.
  EXPECT_EQ(replies[0].firstlogintime(), "2024-03-07 17:05:09");
  EXPECT_EQ(replies[0].difficulty(), 1);
  EXPECT_TRUE(log.Contains("login data : time =>2024-03-07 17:05:09, err:0"));
}

TEST_F(RequestHandlersTest, TheEventRequestCarriesNoStatusAndLogsAfterTheHandler) {
  RecordRequests();
  PBRequestManager::Instance()->RequestSendEvent("total_reward", [&](const protobuf::SendEvent& data) {
    EXPECT_EQ(data.eventstatus(), 1);
    engine::log::Info("handler ran");
  });
  EXPECT_EQ(log.records().size(), 0u);  // nothing is logged when sending
  ASSERT_TRUE(game->RunUntilIdle());
  ASSERT_EQ(requests.size(), 1u);
  protobuf::SendEvent sent;
  ASSERT_TRUE(ParseMessage(requests[0], sent));
  EXPECT_EQ(sent.eventname(), "total_reward");
  EXPECT_EQ(sent.appid(), "com.gym.idle");
  // Name, appId, version, clientId only: status and err at 0 are not on the wire.
  for (size_t i = 0; i < requests[0].size();) {
    // A tag byte is the field number shifted left by three plus the wire type. The four allowed
    // ones are fields 1, 4, 5 and 6 with type 2, a length followed by bytes; a number field would
    // have type 0 and fail here.
    const uint8_t tag = requests[0][i];
    EXPECT_TRUE(tag == 0x0A || tag == 0x22 || tag == 0x2A || tag == 0x32) << int(tag);
    // One tag byte, one length byte, then the value: "total_reward" has 12 characters, so the step
    // is 14. A single length byte is enough only for values under 128 bytes.
    i += 2 + requests[0][i + 1];
  }
  const auto records = log.records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].text, "handler ran");
  EXPECT_EQ(records[1].text, "sendevent data : EventStatus =>1, err:0, eventName:total_reward");
}

TEST_F(RequestHandlersTest, EveryReplyGoesToTheHandlerStoredLast) {
  std::vector<std::string> first, second;
  manager->RequestSendEvent("total_reward", [&](const protobuf::SendEvent& d) { first.push_back(d.eventname()); });
  // Replaces the stored handler before either reply can be delivered, so both replies go to this
  // one.
  manager->RequestSendEvent("WORLD1_Level10", [&](const protobuf::SendEvent& d) { second.push_back(d.eventname()); });
  ASSERT_TRUE(game->RunUntilIdle());
  EXPECT_TRUE(first.empty());
  // The two requests travel separately and may be answered in either order.
  std::sort(second.begin(), second.end());
  EXPECT_EQ(second, (std::vector<std::string>{"WORLD1_Level10", "total_reward"}));

  int a = 0, b = 0;
  manager->RequestLogin([&](const protobuf::Login&) { ++a; });
  manager->RequestLogin([&](const protobuf::Login&) { ++b; });
  ASSERT_TRUE(game->RunUntilIdle());
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 2);
}

TEST_F(RequestHandlersTest, WithoutAConfiguredHandlerNothingIsSent) {
  manager->eventHandler = nullptr;
  manager->loginHandler = nullptr;
  bool called = false;
  manager->RequestSendEvent("total_reward", [&](const protobuf::SendEvent&) { called = true; });
  manager->RequestLogin([&](const protobuf::Login&) { called = true; });
  EXPECT_EQ(game->http->InFlightCount(), 0u);
  // Frames that would deliver a reply if something had been sent after all.
  game->RunFor(0.2f);
  EXPECT_FALSE(called);
}

TEST_F(RequestHandlersTest, AReplyThatDoesNotParseIsDroppedBeforeLogging) {
  // The envelope is sound but the message is not: 0x0A opens field 1 as length-delimited and 0x7F
  // announces 127 bytes, of which none follow. So only the parse can fail.
  const std::string envelope = CryptoBase::Instance().rc4_crypt(kKey, Base64Encode(Bytes{0x0A, 0x7F}));
  server->server().SetReplyHook([&](const httplib::Request&, httplib::Response& res) { res.body = envelope; });
  bool called = false;
  manager->RequestLogin([&](const protobuf::Login&) { called = true; });
  manager->RequestSendEvent("total_reward", [&](const protobuf::SendEvent&) { called = true; });
  ASSERT_TRUE(game->RunUntilIdle());
  EXPECT_FALSE(called);
  EXPECT_FALSE(log.Contains("login data : time"));
  EXPECT_FALSE(log.Contains("sendevent data"));
  EXPECT_TRUE(log.Contains("CB_ReqLoginData: the reply does not parse as a Login message"));
  EXPECT_TRUE(log.Contains("CB_ReqSendEvent: the reply does not parse as a SendEvent message"));
}

TEST_F(RequestHandlersTest, AnErrorReplyIsLoggedAsItCame) {
  protobuf::Login reply;
  // Only err is set, so the time stays empty in both the handler's data and the log line; an error
  // code does not keep the handler from running.
  reply.set_err(5);
  ReplyWith(reply);
  int calls = 0;
  manager->RequestLogin([&](const protobuf::Login& data) {
    ++calls;
    EXPECT_EQ(data.firstlogintime(), "");
  });
  ASSERT_TRUE(game->RunUntilIdle());
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(log.Contains("login data : time =>, err:5"));
}

TEST_F(RequestHandlersTest, AHandlerServiceThatEndsTakesItsPendingRepliesAlong) {
  Gate gate;
  // Keeps the reply back, so the request is still open when its handler is destroyed.
  server->server().SetReplyHook([&](const httplib::Request&, httplib::Response&) { gate.Wait(); });
  bool called = false;
  manager->RequestLogin([&](const protobuf::Login&) { called = true; });
  game->scene->Destroy(login->gameObject());
  // Destroy only marks the object; this frame ends it, and both pointers to it must be null
  // afterwards.
  game->Frame();
  EXPECT_EQ(manager->loginHandler, nullptr);
  EXPECT_EQ(RequestLoginData::Instance, nullptr);
  gate.Open();
  game->RunFor(0.2f);
  EXPECT_FALSE(called);
  manager->RequestLogin([&](const protobuf::Login&) { called = true; });  // now silently not sent
  EXPECT_EQ(game->http->InFlightCount(), 0u);
}

TEST_F(RequestHandlersTest, AHandlerMaySendTheNextRequestFromInsideItsCall) {
  std::vector<std::string> seen;
  std::function<void(const protobuf::SendEvent&)> second = [&](const protobuf::SendEvent& d) {
    seen.push_back("second:" + d.eventname());
  };
  manager->RequestSendEvent("total_reward", [&](const protobuf::SendEvent& d) {
    seen.push_back("first:" + d.eventname());
    // The stored handler is overwritten while its own call is still on the stack, so whoever calls
    // it must keep the running copy alive until it returns.
    manager->RequestSendEvent("WORLD1_Level20", second);  // replaces the handler that is running
  });
  // The follow-up is sent during delivery, before the idle check of that frame, so the run does
  // not stop between the two requests.
  ASSERT_TRUE(game->RunUntilIdle());
  EXPECT_EQ(seen, (std::vector<std::string>{"first:total_reward", "second:WORLD1_Level20"}));
}

TEST_F(RequestHandlersTest, HeldBackEventsComeBackWithStatusZero) {
  std::vector<int> statuses;
  manager->RequestSendEvent("WORLD2_Level10", [&](const protobuf::SendEvent& d) { statuses.push_back(d.eventstatus()); });
  ASSERT_TRUE(game->RunUntilIdle());
  // Being held back is not an error: the status is 0 and err stays 0 as well.
  EXPECT_EQ(statuses, std::vector<int>{0});
  EXPECT_TRUE(log.Contains("sendevent data : EventStatus =>0, err:0, eventName:WORLD2_Level10"));
}

}  // namespace

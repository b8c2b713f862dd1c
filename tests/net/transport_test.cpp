// The transport against the reference server: the form it sends, the reply it hands on, and
// every way a reply can fail.
#include <gtest/gtest.h>

#include <httplib.h>

#include "engine/log.h"
#include "net/base64.h"
#include "net/crypto_base.h"
#include "net/message_envelope.h"
#include "net/message_wire.h"
#include "net/php_message_script.h"
#include "net/proto/MessageData.pb.h"
#include "net/static_helper.h"
#include "net_test_support.h"

namespace {

using namespace std::chrono_literals;
using net_test::DeadUrl;
using net_test::GameSide;
using net_test::Gate;
using net_test::TestServer;

// Used to work out expected envelopes and to build replies that decipher but are wrong inside.
const std::string kKey = "K4827_tavro_secretwork";

// Fixed contents, so that sealing the message again in a test gives the very text that was sent.
protobuf::Login SampleLogin() {
  protobuf::Login login;
  login.set_appid("com.gym.idle");
  login.set_version("1.0.0");
  login.set_clientid("client-1");
  login.set_firstlogintime("03/07/2024 17:05:09");
  return login;
}

// Drives the transport alone, without the request handlers, so the tests see raw reply bytes and
// the transport's own log lines. Each test gets a fresh server, scene and preference store.
class TransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ServerConfig config;
    config.difficulty = 1;
    config.difRatio = 0.25f;
    server = std::make_unique<TestServer>(config);
    game = std::make_unique<GameSide>(server->baseUrl());
    transport = game->scene->CreateObject("PhpMessageScript")->AddComponent<PhpMessageScript>();
  }
  void TearDown() override {
    // The scene and its client go before the server they talk to.
    game.reset();
    server.reset();
  }

  // Sends a login and runs frames until nothing is in flight; the replies the callback got.
  std::vector<Bytes> SendLogin(GameSide& side, PhpMessageScript& through) {
    std::vector<Bytes> replies;
    // The callback writes to a local of this function, which is why the frames are run here and
    // not left to the caller.
    through.SendMessage(SampleLogin(), 2001, [&](const Bytes& bytes) { replies.push_back(bytes); });
    EXPECT_TRUE(side.RunUntilIdle());
    return replies;
  }

  std::unique_ptr<TestServer> server;
  std::unique_ptr<GameSide> game;
  PhpMessageScript* transport = nullptr;
  engine::log::Recorder log;
};

TEST_F(TransportTest, ALoginComesBackAsTheServersReplyBytes) {
  const std::vector<Bytes> replies = SendLogin(*game, *transport);
  ASSERT_EQ(replies.size(), 1u);
  protobuf::Login reply;
  ASSERT_TRUE(ParseMessage(replies[0], reply));
  // The server puts its own clock's time in place of the one sent, in its own format.
  EXPECT_EQ(reply.firstlogintime(), "2024-03-07 17:05:09");
  EXPECT_EQ(reply.err(), 0);
  EXPECT_EQ(reply.difficulty(), 1);
  EXPECT_FLOAT_EQ(reply.difratio(), 0.25f);
}

TEST_F(TransportTest, TheFormCarriesPlayerIdMessageIdAndEnvelopeInThisOrder) {
  std::vector<std::string> bodies;
  std::mutex mutex;
  server->server().SetReplyHook([&](const httplib::Request& req, httplib::Response&) {
    // The hook is called on a server thread, not on the one running the test.
    std::lock_guard lock(mutex);
    bodies.push_back(req.body);
  });
  SendLogin(*game, *transport);  // no "PID" in the store
  // The id is read from the store at each send, so the second form has it without a new transport.
  // The space is escaped as %20, not as a plus sign.
  game->prefs->SetString("PID", "player 7");
  SendLogin(*game, *transport);
  ASSERT_EQ(bodies.size(), 2u);
  // Sealing has no random part: the same message and key give the same text, so the whole form can
  // be compared. The envelope is upper-case hex and needs no escaping.
  const std::string envelope = SealEnvelope(SampleLogin(), kKey);
  EXPECT_EQ(bodies[0], "playerID=&messageID=2001&messageData=" + envelope);
  EXPECT_EQ(bodies[1], "playerID=player%207&messageID=2001&messageData=" + envelope);
}

TEST_F(TransportTest, AnEmptyMessageStillSendsTheMessageDataField) {
  std::string body;
  server->server().SetReplyHook([&](const httplib::Request& req, httplib::Response&) { body = req.body; });
  transport->SendMessage(protobuf::SendEvent(), 2002, nullptr);
  EXPECT_TRUE(game->RunUntilIdle());
  // A message with no field set serialises to zero bytes and its envelope is empty text, yet the
  // field name must still be there.
  EXPECT_EQ(body, "playerID=&messageID=2002&messageData=");
}

// Each fault ends with the transport's log lines and no callback.
struct Fault {
  const char* name;
  std::function<void(httplib::Response&)> damage;  // applied to the server's reply
  std::vector<std::string> expectedLines;
};

TEST_F(TransportTest, EveryFaultEndsWithItsLogLinesAndNoCallback) {
  // Enciphered with the right key, so deciphering succeeds and the Base64 step is the one to
  // refuse the space and the exclamation mark.
  const std::string notBase64 = CryptoBase::Instance().rc4_crypt(kKey, "not base64!");
  // Each entry breaks one thing: the status, the letter case, the pairing of hex digits, the
  // presence of a body, or the text inside the cipher. The first fails as a request, the others as
  // an envelope.
  const std::vector<Fault> faults = {
      {"HTTP 500 with a body",
       [](httplib::Response& res) {
         // The body is a valid envelope, so nothing but the status can make this case fail.
         res.status = 500;
         res.set_content(SealEnvelope(SampleLogin(), kKey), "text/plain");
       },
       {"CallBack Fail messageType =LOGINDATA", "handshake. err details HTTP/1.1 500 Internal Server Error"}},
      {"lower-case hex",
       [](httplib::Response& res) {
         // The cast to unsigned char is needed because tolower is undefined for negative values.
         for (char& c : res.body) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
       },
       {"SendMessage LOGINDATA: the reply is not a message envelope"}},
      {"an odd length", [](httplib::Response& res) { res.body.pop_back(); },
       {"SendMessage LOGINDATA: the reply is not a message envelope"}},
      {"an empty body", [](httplib::Response& res) { res.body.clear(); },
       {"SendMessage LOGINDATA: the reply is not a message envelope"}},
      {"not valid Base64 inside", [&](httplib::Response& res) { res.body = notBase64; },
       {"SendMessage LOGINDATA: the reply is not a message envelope"}},
  };
  for (const Fault& fault : faults) {
    // Several cases expect the same line; without clearing, one case could pass on the line of the
    // case before it.
    log.Clear();
    // The hook refers to the current entry. SendLogin runs the request to its end before the loop
    // moves on and installs the next hook.
    server->server().SetReplyHook([&](const httplib::Request&, httplib::Response& res) { fault.damage(res); });
    EXPECT_TRUE(SendLogin(*game, *transport).empty()) << fault.name;
    for (const std::string& line : fault.expectedLines) EXPECT_TRUE(log.Contains(line)) << fault.name << ": " << line;
  }
}

TEST_F(TransportTest, BytesThatDoNotParseStillReachTheCallback) {
  // Field 1 announcing 127 bytes that do not follow. The transport checks only the envelope;
  // judging the message is left to the callback.
  const Bytes garbage = {0x0A, 0x7F};
  server->server().SetReplyHook([&](const httplib::Request&, httplib::Response& res) {
    res.body = CryptoBase::Instance().rc4_crypt(kKey, Base64Encode(garbage));
  });
  const std::vector<Bytes> replies = SendLogin(*game, *transport);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0], garbage);
}

TEST_F(TransportTest, AServerThatIsDownLogsTheTwoFailureLines) {
  // Setting up a second game side reconfigures the process-wide link, so from here on the link
  // points at the dead address and not at the fixture's server.
  GameSide offline(DeadUrl());
  auto* script = offline.scene->CreateObject("PhpMessageScript")->AddComponent<PhpMessageScript>();
  EXPECT_TRUE(SendLogin(offline, *script).empty());
  EXPECT_TRUE(log.Contains("CallBack Fail messageType =LOGINDATA"));
  EXPECT_TRUE(log.Contains("handshake. err details Couldn't connect to server"));
}

TEST_F(TransportTest, ASlowServerPastTheTimeoutFailsWithoutStallingAFrame) {
  // One limit is 400 ms and the gate's cap is ten seconds, so the client gives up long before the
  // server answers by itself.
  GameSide impatient(server->baseUrl(), {1000ms, 400ms});
  auto* script = impatient.scene->CreateObject("PhpMessageScript")->AddComponent<PhpMessageScript>();
  Gate gate;
  server->server().SetReplyHook([&](const httplib::Request&, httplib::Response&) { gate.Wait(); });
  int callbacks = 0;
  script->SendMessage(SampleLogin(), 2001, [&](const Bytes&) { ++callbacks; });

  // The server holds the reply while 200 frames run. A frame that waited on the network would
  // have sat there until the request timed out, and the next frame would have delivered that
  // failure; the request is still in flight and still held, so none did.
  while (gate.waiting() == 0) std::this_thread::sleep_for(1ms);
  for (int i = 0; i < 200; ++i) {
    impatient.Frame();
    ASSERT_EQ(impatient.http->InFlightCount(), 1u) << "frame " << i << " saw the request end";
  }
  EXPECT_EQ(gate.waiting(), 1);

  // The gate is still closed, so the timeout is what ends the request here.
  EXPECT_TRUE(impatient.RunUntilIdle());
  gate.Open();
  EXPECT_EQ(callbacks, 0);
  EXPECT_TRUE(log.Contains("CallBack Fail messageType =LOGINDATA"));
  EXPECT_TRUE(log.Contains("handshake. err details Timeout was reached"));
}

TEST_F(TransportTest, AReplyAfterTheOwnerIsGoneCallsNothing) {
  Gate gate;
  server->server().SetReplyHook([&](const httplib::Request&, httplib::Response&) { gate.Wait(); });
  int callbacks = 0;
  transport->SendMessage(SampleLogin(), 2001, [&](const Bytes&) { ++callbacks; });
  // Only marks the object, so the request is still open until the frame below.
  game->scene->Destroy(transport->gameObject());
  game->Frame();  // frees the transport, which cancels its request
  EXPECT_EQ(game->http->InFlightCount(), 0u);
  // Lets the server finish a reply that nobody waits for; the frames after it would show a stray
  // callback.
  gate.Open();
  game->RunFor(0.2f);
  EXPECT_EQ(callbacks, 0);
}

TEST_F(TransportTest, SeveralRequestsInFlightEachReachTheirOwnCallback) {
  std::vector<std::string> seen;
  for (const char* name : {"a", "b", "c"}) {
    protobuf::SendEvent event;
    event.set_eventname(name);
    transport->SendMessage(event, 2002, [&seen](const Bytes& bytes) {
      protobuf::SendEvent reply;
      // A failed ASSERT returns from this lambda only, so the name would then be absent from the
      // list compared at the end.
      ASSERT_TRUE(ParseMessage(bytes, reply));
      seen.push_back(reply.eventname());
    });
  }
  EXPECT_TRUE(game->RunUntilIdle());
  // Arrival order is not fixed. What counts is that each name comes back once, so no reply was
  // lost or handed to two callbacks.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(TransportTest, TheKeyNeverReachesTheLog) {
  SendLogin(*game, *transport);
  // Sends once more on the failure path, since the lines logged for a failed request differ from
  // those of a good one.
  server->server().SetReplyHook([](const httplib::Request&, httplib::Response& res) { res.status = 500; });
  SendLogin(*game, *transport);
  for (const auto& record : log.records()) EXPECT_EQ(record.text.find(kKey), std::string::npos) << record.text;
}

}  // namespace

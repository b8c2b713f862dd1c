// The start-up component with a login of its own.
#include <gtest/gtest.h>

#include <httplib.h>

#include "engine/log.h"
#include "net/login_manager.h"
#include "net/message_envelope.h"
#include "net/pb_request_manager.h"
#include "net/php_message_script.h"
#include "net_test_support.h"

namespace {

using net_test::GameSide;
using net_test::TestServer;

// Builds the part of the scene that LoginManager needs and lets it log in to a test server in the
// first frame. The reply is read back from LoginManager's static getters, the stored preferences
// and the recorded log. Build starts a server and a game, while BuildGame alone makes a new game
// against the running server, which lets a test quit and start again. The log recorder belongs to
// the test and outlives each game, so it also catches what is logged during destruction.
class LoginManagerTest : public ::testing::Test {
 protected:
  void Build(ServerConfig config) {
    server = std::make_unique<TestServer>(config);
    BuildGame();
  }
  void BuildGame() {
    game = std::make_unique<GameSide>(server->baseUrl());
    engine::Scene& scene = *game->scene;
    scene.CreateObject("PhpMessageScript")->AddComponent<PhpMessageScript>();
    // Created ahead of PBRequestManager, whose component takes this pointer.
    auto* login = scene.CreateObject("RequestLoginData")->AddComponent<RequestLoginData>();
    scene.CreateObject("PBRequestManager")->AddComponent<PBRequestManager>(login, nullptr);
    scene.CreateObject("LoginManager")->AddComponent<LoginManager>();
  }
  // The game goes first, since it talks to the server. Resetting an empty pointer does nothing, so
  // a test may call this between cases and gtest again at the end.
  void TearDown() override {
    game.reset();
    server.reset();
  }

  std::unique_ptr<TestServer> server;
  std::unique_ptr<GameSide> game;
  engine::log::Recorder log;
};

TEST_F(LoginManagerTest, LogsInAtStartAndKeepsWhatTheReplySays) {
  struct Case {
    int32_t difficulty;
    float ratio;
    bool simple;
  };
  // Difficulty 1 means simple; 2 does not, so the getter is no plain test for a non-zero value.
  for (const Case& c : {Case{1, 0.25f, true}, Case{2, 0.5f, false}}) {
    ServerConfig config;
    config.difficulty = c.difficulty;
    config.difRatio = c.ratio;
    Build(config);
    // In the second case this also shows that a new game clears the static flag set by the first.
    EXPECT_FALSE(LoginManager::isServerController());
    game->Frame();  // start-up: the login goes out
    EXPECT_TRUE(LoginManager::isServerController());  // at once, before any reply
    ASSERT_TRUE(game->RunUntilIdle());
    EXPECT_EQ(LoginManager::isSimple(), c.simple);
    EXPECT_EQ(LoginManager::difRatioa(), c.ratio);
    EXPECT_EQ(LoginManager::installTime(), MakeLocalDateTime(2024, 3, 7, 17, 5, 9));
    EXPECT_EQ(game->prefs->GetString("SecurityInstallTime"), "3/7/2024 5:05:09 PM");
    EXPECT_TRUE(log.Contains("3  installTimeStr ============3/7/2024 5:05:09 PM"));
    TearDown();
  }
}

TEST_F(LoginManagerTest, AReplyWithoutATimeStopsBeforeAnythingIsStored) {
  Build({});
  protobuf::Login reply;
  reply.set_err(5);
  // Would turn isSimple on if the reply were processed past the missing time.
  reply.set_difficulty(1);
  const std::string envelope = SealEnvelope(reply, "K4827_tavro_secretwork");
  server->server().SetReplyHook([&](const httplib::Request&, httplib::Response& res) { res.body = envelope; });
  // A marker: it must still be there after the reply.
  game->prefs->SetString("SecurityInstallTime", "earlier");
  game->Frame();
  ASSERT_TRUE(game->RunUntilIdle());
  EXPECT_TRUE(log.Contains("login data : time =>, err:5"));
  EXPECT_EQ(game->prefs->GetString("SecurityInstallTime"), "earlier");
  EXPECT_FALSE(LoginManager::isSimple());
  EXPECT_TRUE(LoginManager::isServerController());  // set when sending, whatever came back
}

TEST_F(LoginManagerTest, ALoginStillWithoutAReplyAtQuitIsLogged) {
  const char* kAbandoned = "LoginManager: the scene ends before the login got a reply; the login is abandoned";
  Build({});
  game->Frame();
  ASSERT_TRUE(game->RunUntilIdle());
  game.reset();  // quit after the reply: nothing to say
  // Has to be checked before the second half, which puts this very line in the same log.
  EXPECT_FALSE(log.Contains(kAbandoned));

  net_test::Gate gate;
  // Set only now, so that the first game's login was answered normally.
  server->server().SetReplyHook([&](const httplib::Request&, httplib::Response&) { gate.Wait(); });
  BuildGame();
  game->Frame();  // the login goes out and waits at the server
  game.reset();   // quit while it waits
  EXPECT_TRUE(log.Contains(kAbandoned));
  // Lets the held handler return before TearDown destroys the server.
  gate.Open();
}

}  // namespace

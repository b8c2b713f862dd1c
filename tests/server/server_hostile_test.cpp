// The reference server under hostile clients: slow ones that hold connections half sent, one
// address that opens more sockets than the pool holds, a flood of bad requests, request text
// made to forge log lines, a second server on its port.
#include <gtest/gtest.h>

#include <httplib.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/log.h"
#include "engine/wall_clock.h"
#include "loopback_client.h"
#include "net/message_envelope.h"
#include "net/proto/MessageData.pb.h"
#include "server/game_server.h"
#include "server/server_records.h"

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using server_test::RawConnection;

// Must equal the message key of a default ServerConfig, since no test here sets another; otherwise
// the login envelopes would not open.
const std::string kKey = "K4827_tavro_secretwork";

// Each test gets its own data folder and a clock that stands still. The server is built only in
// Start, so a test can adjust the config first or do without the shared server.
class HostileClientTest : public ::testing::Test {
 protected:
  HostileClientTest() {
    // mkdtemp overwrites the X characters in place, so the pattern has to be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "gym-server-hostile-XXXXXX").string();
    dataDir = mkdtemp(pattern.data());
  }
  ~HostileClientTest() override {
    // The server goes before its folder, so the records are not deleted under a running server.
    // The error_code overload keeps remove_all from throwing out of a destructor.
    server.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
  }

  // Overrides the port and folder of any config passed in. Port 0 lets the kernel pick a free
  // port, which tests read back with server->port(). A failed ASSERT returns from Start only, not
  // from the test that called it.
  void Start(ServerConfig config = {}) {
    config.port = 0;
    config.dataDir = dataDir;
    server = std::make_unique<GameServer>(config, clock);
    std::string error;
    ASSERT_TRUE(server->Start(&error)) << error;
  }

  httplib::Params LoginForm(const std::string& clientId) {
    protobuf::Login request;
    request.set_clientid(clientId);
    return {{"playerID", ""}, {"messageID", "2001"}, {"messageData", SealEnvelope(request, kKey)}};
  }

  std::string dataDir;
  engine::ManualWallClock clock{system_clock::time_point(seconds(1709831109))};
  // Declared after the clock, so it is destroyed before the clock it was given.
  std::unique_ptr<GameServer> server;
};

TEST_F(HostileClientTest, FiftyHalfSentConnectionsDoNotDelayALogin) {
  ServerConfig config;
  config.readTimeoutMs = 60'000;  // the slow clients stay for the whole test
  config.idleTimeoutMs = 60'000;
  Start(config);
  const std::vector<std::string> halves = {
      "POST /api/sendMessage HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
      "Content-Length: 400\r\n\r\nplayerID=&messageID=2001&messageData=",
      "POST /api/sendMessage HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Le",
      "GET /gettime.php HT",
      "",
  };
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 50; ++i) {  // fifty clients, each from an address of its own
    slow.push_back(std::make_unique<RawConnection>(server->port(), server_test::LoopbackAddress(i).c_str()));
    ASSERT_TRUE(slow.back()->ok());
    const std::string& half = halves[static_cast<size_t>(i) % halves.size()];
    if (!half.empty()) {
      ASSERT_TRUE(slow.back()->Send(half));
    }
  }
  std::this_thread::sleep_for(50ms);  // every one of them accepted and waiting

  httplib::Client client("127.0.0.1", server->port());
  const auto start = steady_clock::now();
  auto res = client.Post("/api/sendMessage", LoginForm("in-a-hurry"));
  const auto took = steady_clock::now() - start;
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_LT(took, 100ms);
  for (const auto& connection : slow) {
    EXPECT_FALSE(connection->ClosedWithin(0ms));  // all still held
  }
}

// One address holding idle sockets cannot take the pool from the others: past its share its
// connections are closed as they are accepted, with a few log lines and a count.
TEST_F(HostileClientTest, OneAddressCannotTakeTheWholeConnectionPool) {
  ServerConfig config;  // the default limits: 512 connections, 32 from one address
  config.readTimeoutMs = 60'000;  // the hog's connections stay for the whole test
  config.idleTimeoutMs = 60'000;
  Start(config);
  engine::log::Recorder log;
  constexpr int kHogSockets = 600;  // more than the whole pool
  std::vector<std::unique_ptr<RawConnection>> hog;
  for (int i = 0; i < kHogSockets; ++i) {
    hog.push_back(std::make_unique<RawConnection>(server->port(), "127.0.0.2"));
    ASSERT_TRUE(hog.back()->ok()) << i << ": " << std::strerror(hog.back()->lastError());
  }

  int logins = 0;
  for (int i = 0; i < 40; ++i) {  // each on a connection of its own, from 127.0.0.1
    httplib::Client client("127.0.0.1", server->port());
    auto res = client.Post("/api/sendMessage", LoginForm("other-" + std::to_string(i)));
    if (res && res->status == 200) ++logins;
  }
  EXPECT_EQ(logins, 40);

  // The excess is closed by the server; the hog's share stays open.
  const int share = config.maxConnectionsPerAddress;
  std::vector<RawConnection*> open;
  for (const auto& connection : hog) open.push_back(connection.get());
  const auto deadline = steady_clock::now() + 10s;
  while (open.size() > static_cast<size_t>(share) && steady_clock::now() < deadline) {
    std::erase_if(open, [](RawConnection* connection) { return connection->ClosedWithin(1ms); });
  }
  EXPECT_EQ(open.size(), static_cast<size_t>(share));
  for (RawConnection* connection : open) EXPECT_FALSE(connection->ClosedWithin(20ms));

  server->Stop();  // ends the log's window: the count is written
  int refusalLines = 0;
  for (const engine::log::Record& record : log.records())
    if (record.text.find("refused a connection from 127.0.0.2:") != std::string::npos) {
      ++refusalLines;
      EXPECT_NE(record.text.find(": over 32 open connections from 127.0.0.2"), std::string::npos) << record.text;
    }
  EXPECT_GE(refusalLines, 1);
  EXPECT_LE(refusalLines, 40);  // two windows' worth at most
  EXPECT_TRUE(log.Contains("more rejected requests in 10 s were not logged one by one"));
}

TEST_F(HostileClientTest, RequestTextCannotForgeLogLines) {
  Start();
  engine::log::Recorder log;
  httplib::Client client("127.0.0.1", server->port());
  // The oversized body is refused before routing, so the decoded path of any target is logged.
  auto res = client.Post("/x%0Agym-server%3A%20forged%0D%1B[2J%E2%80%AE", std::string(9000, 'A'),
                         "application/x-www-form-urlencoded");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 400);
  ASSERT_TRUE(log.Contains("body over 8192 bytes"));
  for (const engine::log::Record& record : log.records()) {
    // Checked on every record, not just the refusal, because a raw line break or escape in any of
    // them would be enough to forge a line.
    EXPECT_EQ(record.text.find_first_of("\r\n\x1B"), std::string::npos) << record.text;
    if (record.text.find("body over") != std::string::npos) {
      EXPECT_NE(record.text.find("/x\\x0Agym-server: forged\\x0D\\x1B[2J\\xE2\\x80\\xAE"), std::string::npos)
          << record.text;
    }
  }
}

TEST_F(HostileClientTest, AFloodOfBadRequestsLogsAFewLinesAndACount) {
  Start();
  engine::log::Recorder log;
  httplib::Client client("127.0.0.1", server->port());
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);  // else each request waits out a delayed ACK
  // A form without messageData earns a 400. The assertion only asks that a reply came; the log
  // lines checked below show the status.
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(client.Post("/api/sendMessage", httplib::Params{{"messageID", "1"}}));
  server->Stop();  // ends the window: the count is written
  int rejectedLines = 0;
  for (const engine::log::Record& record : log.records())
    if (record.text.find("gym-server: 400 for POST /api/sendMessage") != std::string::npos) ++rejectedLines;
  // The 200 requests may straddle the end of a 10 s window, which allows a second batch of lines;
  // at least 160 must still be left to the count.
  EXPECT_LE(rejectedLines, 40);  // two windows' worth at most
  EXPECT_GE(rejectedLines, 1);
  EXPECT_TRUE(log.Contains("more rejected requests in 10 s were not logged one by one"));
}

TEST_F(HostileClientTest, ASecondServerOnAUsedPortFailsWithAClearMessage) {
  Start();
  ServerConfig config;
  // Set by hand instead of through the fixture's Start, which would put the port back to 0.
  config.port = server->port();
  config.dataDir = dataDir;
  GameServer second(config, clock);
  std::string error;
  EXPECT_FALSE(second.Start(&error));
  EXPECT_NE(error.find("the port is in use"), std::string::npos) << error;
  httplib::Client client("127.0.0.1", server->port());
  // If both sockets shared the port, the kernel could spread new connections over them. The client
  // does not keep connections alive, so each of the 20 logins is a fresh chance to land on the
  // wrong server.
  for (int i = 0; i < 20; ++i) {  // the kernel does not split the traffic: every login reaches the first
    auto res = client.Post("/api/sendMessage", LoginForm("device"));
    ASSERT_TRUE(res);
  }
  EXPECT_EQ(server->records()->LoginCount("device"), 20);
}

TEST_F(HostileClientTest, WithoutADataDirTheRecordsGoToTheXdgDataFolder) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied because the setenv below may invalidate the pointer getenv returned.
  const std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", (dataDir + "/xdg").c_str(), 1);
  ServerConfig config;
  config.port = 0;
  GameServer fresh(config, clock);
  std::string error;
  // EXPECT, not ASSERT: a failure must still reach the lines that restore the environment for
  // later tests in this process.
  EXPECT_TRUE(fresh.Start(&error)) << error;
  fresh.Stop();
  if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
  EXPECT_TRUE(std::filesystem::exists(dataDir + "/xdg/gym-server/records.sqlite3"));
}

}  // namespace

// The transport under clients that misbehave: half-sent requests, idle connections, a flood of
// one-shot connections, more connections than it will hold, in all or from one address.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "loopback_client.h"
#include "server/http_service.h"

namespace {

using namespace std::chrono_literals;
using server_test::RawConnection;

// Runs a service on a loopback port with handlers that count and record. Each test calls Start
// itself, because the limits have to be chosen before the service is built. The handlers run while
// the test body is busy as the client, hence the atomic counter and the mutex around refusals.
class HttpServiceTest : public ::testing::Test {
 protected:
  void Start(HttpLimits limits = {}) {
    HttpService::Handlers handlers;
    // Echoes the path and the field x as the service decoded them, so a test can read the parsing
    // off the reply body; without an x the value is empty.
    handlers.request = [this](const httplib::Request& req, httplib::Response& res) {
      ++handled;
      res.set_content("path=" + req.path + " x=" + req.get_param_value("x"), "text/plain");
    };
    handlers.oversized = [](const httplib::Request&, httplib::Response& res) { res.status = 400; };
    handlers.refused = [this](const std::string&, const std::string& reason) {
      std::lock_guard lock(mutex);
      refusals.push_back(reason);
    };
    service = std::make_unique<HttpService>(limits, std::move(handlers));
    std::string error;
    // Port 0 lets the system pick a free port, so a test can't collide with another server; the
    // port really bound comes back, and 0 means failure.
    port = service->Listen("127.0.0.1", 0, &error);
    ASSERT_GT(port, 0) << error;
    service->Start();
  }

  std::unique_ptr<HttpService> service;
  int port = 0;
  std::atomic<int> handled{0};
  std::mutex mutex;
  std::vector<std::string> refusals;
};

TEST_F(HttpServiceTest, HandsOverPathQueryAndFormAndAnswersWithKeepAlive) {
  Start();
  httplib::Client client("127.0.0.1", port);
  client.set_keep_alive(true);
  // The query has to be split before its escapes are decoded: x is "1%202%26", which becomes "1
  // 2&". Decoded first, the %26 would count as a separator and x would end at "1 2".
  auto get = client.Get("/a%20b?x=1%202%26");
  ASSERT_TRUE(get);
  EXPECT_EQ(get->body, "path=/a b x=1 2&");
  auto post = client.Post("/form", "x=%C3%A9&y=2", "application/x-www-form-urlencoded");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->body, "path=/form x=\xC3\xA9");
  auto json = client.Post("/form", "x=3", "application/json");  // only forms are read as fields
  ASSERT_TRUE(json);
  EXPECT_EQ(json->body, "path=/form x=");
  EXPECT_EQ(service->openConnections(), 1u);  // all three on one kept-alive connection
}

// The timeouts are far below the 5 s waits, so a slow machine still passes and a failure means the
// server kept the connection open.
TEST_F(HttpServiceTest, HalfSentAndIdleConnectionsAreClosedAtTheirTimeouts) {
  HttpLimits limits;
  limits.readTimeout = 150ms;
  limits.idleTimeout = 300ms;
  Start(limits);
  struct Case {
    const char* what;
    std::string sent;
  };
  // Each case stops at a later point: before the first byte, inside the request line, before the
  // blank line that ends the headers, and 3 bytes into a body announced as 50.
  const std::vector<Case> cases = {
      {"nothing sent", ""},
      {"half a request line", "GET /gettime"},
      {"headers without their end", "GET / HTTP/1.1\r\nHost: x\r\n"},
      {"a body short of its length", "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 50\r\n\r\nabc"},
  };
  for (const Case& c : cases) {
    RawConnection connection(port);
    ASSERT_TRUE(connection.ok());
    if (!c.sent.empty()) {
      ASSERT_TRUE(connection.Send(c.sent));
    }
    EXPECT_TRUE(connection.ClosedWithin(5s)) << c.what;
  }
  // Between requests of a kept-alive connection the idle timeout runs.
  RawConnection keptAlive(port);
  ASSERT_TRUE(keptAlive.Send("GET /one HTTP/1.1\r\nHost: x\r\n\r\n"));
  EXPECT_NE(keptAlive.ReadReply(5s), "");
  EXPECT_TRUE(keptAlive.ClosedWithin(5s));
  // Only the whole request for /one reached the handler; none of the four partial ones did.
  EXPECT_EQ(handled, 1);
}

TEST_F(HttpServiceTest, AConnectionServesAtMostItsRequestCountThenClosesCleanly) {
  HttpLimits limits;
  limits.maxRequestsPerConnection = 3;
  Start(limits);
  RawConnection connection(port);
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(connection.Send("GET /n HTTP/1.1\r\nHost: x\r\n\r\n"));
    const std::string reply = connection.ReadReply(5s);
    ASSERT_NE(reply, "") << i;
    // The header must be there exactly when i is 3: replies 1 and 2 need false == false and the
    // last true == true, so a close announced too early fails as well.
    EXPECT_EQ(reply.find("Connection: close") != std::string::npos, i == 3) << reply;
  }
  // ClosedWithin returns true on a reset too, so it takes the errno check after it to prove an
  // orderly close.
  EXPECT_TRUE(connection.ClosedWithin(5s));
  EXPECT_EQ(connection.lastError(), 0);  // a close, not a reset
}

// The limits are small enough for 2000 bytes of header and 300 of body to cross them. Each case
// must get its 400 before the close, not just a dropped connection.
TEST_F(HttpServiceTest, MalformedAndOversizedRequestsGetA400) {
  HttpLimits limits;
  limits.maxBodyBytes = 256;
  limits.maxHeaderBytes = 1024;
  Start(limits);
  struct Case {
    const char* what;
    std::string request;
  };
  const std::vector<Case> cases = {
      {"no HTTP at all", "\x16\x03\x01\x02\x00\r\n\r\n"},
      {"headers over the limit", "GET / HTTP/1.1\r\nX: " + std::string(2000, 'a') + "\r\n\r\n"},
      {"a body over the limit", "POST / HTTP/1.1\r\nContent-Length: 300\r\n\r\n" + std::string(300, 'b')},
      {"a bad content length", "POST / HTTP/1.1\r\nContent-Length: -4\r\n\r\n"},
  };
  for (const Case& c : cases) {
    RawConnection connection(port);
    ASSERT_TRUE(connection.Send(c.request)) << c.what;
    const std::string reply = connection.ReadReply(5s);
    EXPECT_EQ(reply.rfind("HTTP/1.1 400", 0), 0u) << c.what << ": " << reply;
    EXPECT_TRUE(connection.ClosedWithin(5s)) << c.what;
  }
  EXPECT_EQ(handled, 0);
  std::lock_guard lock(mutex);
  EXPECT_EQ(refusals.size(), 3u);  // the oversized body went to its own handler
}

TEST_F(HttpServiceTest, ConnectionsPastTheLimitAreRefusedAndTheSlotsComeBack) {
  HttpLimits limits;
  limits.maxConnections = 4;
  Start(limits);
  std::vector<std::unique_ptr<RawConnection>> held;
  for (int i = 0; i < 4; ++i) held.push_back(std::make_unique<RawConnection>(port));
  // A connect can succeed once the kernel has queued it, before the service has counted it.
  // Polling for about 1 s (200 x 5 ms) lets all four slots fill before the extra connection
  // arrives.
  for (int i = 0; i < 200 && service->openConnections() < 4; ++i) std::this_thread::sleep_for(5ms);
  RawConnection extra(port);
  EXPECT_TRUE(extra.ClosedWithin(5s));
  held.clear();
  for (int i = 0; i < 200 && service->openConnections() > 0; ++i) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(server_test::FetchOnce(port, "/again", 5s), "");
  std::lock_guard lock(mutex);
  ASSERT_FALSE(refusals.empty());
  EXPECT_EQ(refusals.front(), "over 4 open connections");
}

TEST_F(HttpServiceTest, OneAddressPastItsShareIsRefusedWhileOthersAreServed) {
  HttpLimits limits;
  limits.maxConnectionsPerAddress = 3;
  Start(limits);
  std::vector<std::unique_ptr<RawConnection>> held;
  for (int i = 0; i < 3; ++i) held.push_back(std::make_unique<RawConnection>(port, "127.0.0.2"));
  for (int i = 0; i < 200 && service->openConnectionsFrom("127.0.0.2") < 3; ++i) std::this_thread::sleep_for(5ms);
  RawConnection extra(port, "127.0.0.2");
  EXPECT_TRUE(extra.ClosedWithin(5s));
  EXPECT_EQ(server_test::FetchOnce(port, "/other", 5s, "127.0.0.3"), "");
  // The refusal must hit the newcomer alone: the three older connections are each watched for 20
  // ms and have to stay open.
  for (const auto& connection : held) EXPECT_FALSE(connection->ClosedWithin(20ms));
  held.clear();  // the address's places come back as its connections end
  for (int i = 0; i < 200 && service->openConnectionsFrom("127.0.0.2") > 0; ++i) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(server_test::FetchOnce(port, "/again", 5s, "127.0.0.2"), "");
  std::lock_guard lock(mutex);
  ASSERT_EQ(refusals.size(), 1u);
  EXPECT_EQ(refusals.front(), "over 3 open connections from 127.0.0.2");
}

// The short form of bench's connection soak (scripts/server_soak.sh): many clients, each
// opening a new connection for every request, see no refusal and no reset.
TEST_F(HttpServiceTest, ManyClientsOpeningAConnectionPerRequestSeeNoResets) {
  Start();
  constexpr int kClients = 32;
  constexpr int kRequestsEach = 60;
  std::mutex failuresMutex;
  std::map<std::string, int> failures;
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    // The address is captured by value so that each thread owns its text. The rest is captured by
    // reference, which holds because all threads are joined before those variables go out of
    // scope.
    clients.emplace_back([&, from = server_test::LoopbackAddress(c)] {
      for (int i = 0; i < kRequestsEach; ++i) {
        const std::string outcome = server_test::FetchOnce(port, "/churn", 5s, from.c_str());
        if (outcome.empty()) continue;
        std::lock_guard lock(failuresMutex);
        ++failures[outcome];
      }
    });
  }
  for (std::thread& client : clients) client.join();
  // The streamed text is evaluated only when the check fails, so begin() is not dereferenced on an
  // empty map.
  EXPECT_TRUE(failures.empty()) << failures.begin()->first << " x" << failures.begin()->second;
  EXPECT_EQ(handled, kClients * kRequestsEach);
}

TEST_F(HttpServiceTest, ASecondListenerOnTheSamePortIsRefused) {
  Start();
  // This service has no handlers and is not started; only its Listen matters. Were both allowed to
  // share the port, new connections could be split between them.
  HttpService second(HttpLimits{}, {});
  std::string error;
  EXPECT_EQ(second.Listen("127.0.0.1", port, &error), 0);
  EXPECT_EQ(error, "cannot listen on 127.0.0.1:" + std::to_string(port) +
                       ": the port is in use (is another server running there?)");
  EXPECT_EQ(server_test::FetchOnce(port, "/first", 5s), "");  // the first one still has it all
}

}  // namespace

// The engine's HTTP client against the reference server on loopback.
#include <gtest/gtest.h>

#include <httplib.h>

#include <thread>

#include "engine/http.h"
#include "net_test_support.h"

namespace {

using namespace std::chrono_literals;
using engine::HttpClient;
using engine::HttpResponse;
using net_test::DeadUrl;
using net_test::Gate;
using net_test::TestServer;

// Requests run in the background and their completions wait in the client until the test thread
// delivers them, which is how the game's main thread uses it. The tests start a request, wait with
// WaitForCompletion or DeliverUntilIdle, and check what the completion saw. A reply hook changes
// or inspects what the server answers, and a Gate inside the hook holds a reply back until the
// test opens it. Cancelling, groups, timeouts and the size limit are all checked by whether, and
// with what outcome, a completion runs.
class HttpClientTest : public ::testing::Test {
 protected:
  TestServer server;
  // Declared after the server, so it is destroyed first, while the server still exists. The values
  // are the connect and the total timeout.
  HttpClient client{{1000ms, 2000ms}};

  // Waits until a completion waits, then delivers; the reply as the completion saw it.
  std::optional<HttpResponse> RunOne(const std::function<void(engine::HttpCompletion)>& start) {
    // Stays empty if no completion ran, so callers assert on it before reading the reply.
    std::optional<HttpResponse> seen;
    start([&](const HttpResponse& r) { seen = r; });
    EXPECT_TRUE(client.DeliverUntilIdle(5s));
    return seen;
  }
};

TEST_F(HttpClientTest, CompletionsRunOnlyWhenDelivered) {
  bool ran = false;
  client.Get(server.baseUrl() + "gettime.php", [&](const HttpResponse& r) {
    ran = true;
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "{\"t\":\"03/07/2024 17:05:09\"}");
  });
  EXPECT_EQ(client.InFlightCount(), 1u);
  // Only waits; running the completion is left to DeliverCompleted.
  ASSERT_TRUE(client.WaitForCompletion(5s));
  EXPECT_FALSE(ran);  // finished, but waits for the main thread
  EXPECT_EQ(client.DeliverCompleted(), 1u);
  EXPECT_TRUE(ran);
  EXPECT_EQ(client.InFlightCount(), 0u);
}

TEST_F(HttpClientTest, PostsTheFieldsInOrderAsAnUrlEncodedForm) {
  std::string body, contentType;
  // The hook runs before the reply goes out, so both strings are filled by the time RunOne
  // returns.
  server.server().SetReplyHook([&](const httplib::Request& req, httplib::Response&) {
    body = req.body;
    contentType = req.get_header_value("Content-Type");
  });
  auto reply = RunOne([&](engine::HttpCompletion done) {
    client.PostForm(server.baseUrl() + "api/sendMessage",
                    {{"playerID", "a b&c=d"}, {"messageID", "9999"}, {"messageData", "\xC3\xA9"}}, std::move(done));
  });
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->outcome, HttpResponse::Outcome::HttpError);  // 9999 is no message id
  // A space becomes %20, and "&" and "=" inside a value are escaped so that they cannot split the
  // form. The two UTF-8 bytes of the accented letter are escaped one by one.
  EXPECT_EQ(body, "playerID=a%20b%26c%3Dd&messageID=9999&messageData=%C3%A9");
  EXPECT_EQ(contentType, "application/x-www-form-urlencoded");
}

TEST_F(HttpClientTest, EncodeFormKeepsOnlyUnreservedCharacters) {
  EXPECT_EQ(HttpClient::EncodeForm({}), "");
  EXPECT_EQ(HttpClient::EncodeForm({{"a", ""}}), "a=");
  // A bare "+" would be read as a space in a form, so it has to become %2B.
  EXPECT_EQ(HttpClient::EncodeForm({{"k", "AZaz09-._~"}, {"x", "+/ %"}}), "k=AZaz09-._~&x=%2B%2F%20%25");
}

TEST_F(HttpClientTest, AnErrorStatusIsToldFromANetworkError) {
  server.server().SetReplyHook([](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("trouble", "text/plain");
  });
  auto failed = RunOne([&](auto done) { client.Get(server.baseUrl() + "gettime.php", std::move(done)); });
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->outcome, HttpResponse::Outcome::HttpError);
  EXPECT_EQ(failed->status, 500);
  // For an error status the error text is the status line, and the body is still handed over.
  EXPECT_EQ(failed->error, "HTTP/1.1 500 Internal Server Error");
  EXPECT_EQ(failed->body, "trouble");

  auto refused = RunOne([&](auto done) { client.Get(DeadUrl() + "gettime.php", std::move(done)); });
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->outcome, HttpResponse::Outcome::NetworkError);
  // No response came, so there is no status; the outcome is what tells the two failures apart.
  EXPECT_EQ(refused->status, 0);
  EXPECT_NE(refused->error.find("connect"), std::string::npos) << refused->error;
}

TEST_F(HttpClientTest, ASlowServerEndsInATimeout) {
  // The 300 ms total limit runs out while the gate holds the reply; connecting itself succeeds.
  HttpClient quick({1000ms, 300ms});
  Gate gate;
  server.server().SetReplyHook([&](const httplib::Request&, httplib::Response&) { gate.Wait(); });
  std::optional<HttpResponse> seen;
  quick.Get(server.baseUrl() + "gettime.php", [&](const HttpResponse& r) { seen = r; });
  EXPECT_TRUE(quick.DeliverUntilIdle(5s));
  // Opened before the ASSERT, which leaves the test at once on failure and would skip an Open
  // placed after it.
  gate.Open();
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->outcome, HttpResponse::Outcome::NetworkError);
  EXPECT_NE(seen->error.find("Timeout"), std::string::npos) << seen->error;
}

TEST_F(HttpClientTest, AnOverlongReplyIsANetworkError) {
  // The third option caps the reply length in bytes; the 4096 sent below exceed it.
  HttpClient small({1000ms, 2000ms, 1024});
  server.server().SetReplyHook([](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(4096, 'x'), "text/plain");
  });
  std::optional<HttpResponse> seen;
  small.Get(server.baseUrl() + "gettime.php", [&](const HttpResponse& r) { seen = r; });
  EXPECT_TRUE(small.DeliverUntilIdle(5s));
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->outcome, HttpResponse::Outcome::NetworkError);
  EXPECT_EQ(seen->error, "reply longer than 1024 bytes");
}

TEST_F(HttpClientTest, ACancelledRequestNeverCompletes) {
  Gate gate;
  server.server().SetReplyHook([&](const httplib::Request&, httplib::Response&) { gate.Wait(); });
  bool ran = false;
  const auto id = client.Get(server.baseUrl() + "gettime.php", [&](const HttpResponse&) { ran = true; });
  client.Cancel(id);
  client.Cancel(id);      // twice is harmless
  client.Cancel(424242);  // so is an unknown id
  EXPECT_EQ(client.InFlightCount(), 0u);
  gate.Open();
  // Gives the released reply time to arrive; it must not be queued for delivery any more.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(client.DeliverCompleted(), 0u);
  EXPECT_FALSE(ran);
}

TEST_F(HttpClientTest, AGroupCancelsWhatItStillOwnsWhenItEnds) {
  Gate gate;
  server.server().SetReplyHook([&](const httplib::Request& req, httplib::Response&) {
    // Only this path is held, so the other request is the one that can finish first.
    if (req.path == "/gettime.php") gate.Wait();
  });
  int slow = 0, fast = 0;
  {
    engine::HttpRequestGroup group;
    group.Get(client, server.baseUrl() + "cgi-bin/gts/time5a.pr?a=2", [&](const HttpResponse&) { ++fast; });
    group.Get(client, server.baseUrl() + "gettime.php", [&](const HttpResponse&) { ++slow; });
    EXPECT_EQ(group.pendingCount(), 2u);
    ASSERT_TRUE(client.WaitForCompletion(5s));
    client.DeliverCompleted();
    EXPECT_EQ(fast, 1);
    EXPECT_EQ(group.pendingCount(), 1u);  // the delivered one left the group
  }
  // The group's destructor cancelled the slow request while the gate was still shut.
  EXPECT_EQ(client.InFlightCount(), 0u);
  gate.Open();
  std::this_thread::sleep_for(50ms);
  client.DeliverCompleted();
  EXPECT_EQ(slow, 0);
}

TEST_F(HttpClientTest, AGroupMayOutliveItsClient) {
  engine::HttpRequestGroup group;
  {
    HttpClient shortLived({1000ms, 2000ms});
    // Destroying the client must drop this completion without running it, or FAIL would report it.
    group.Get(shortLived, server.baseUrl() + "gettime.php", [](const HttpResponse&) { FAIL(); });
  }
  group.CancelAll();  // the client is gone: nothing to do, nothing breaks
  EXPECT_EQ(group.pendingCount(), 0u);
}

TEST_F(HttpClientTest, DeliverUntilIdleFollowsRequestsThatCompletionsStart) {
  std::vector<std::string> order;
  client.Get(server.baseUrl() + "gettime.php", [&](const HttpResponse&) {
    order.push_back("first");
    // Started from inside a completion, so the client has to accept new requests while it
    // delivers, and it is idle only once this one is done too.
    client.Get(server.baseUrl() + "cgi-bin/gts/time5a.pr?a=2", [&](const HttpResponse& r) {
      order.push_back("second " + r.body);
    });
  });
  EXPECT_TRUE(client.DeliverUntilIdle(5s));
  // 1709831109 is 2024-03-07 17:05:09 UTC, the same moment gettime.php reports.
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second t=1709831109"}));
}

TEST_F(HttpClientTest, DeliverUntilIdleGivesUpAtItsBudget) {
  Gate gate;
  server.server().SetReplyHook([&](const httplib::Request&, httplib::Response&) { gate.Wait(); });
  client.Get(server.baseUrl() + "gettime.php", [](const HttpResponse&) {});
  EXPECT_FALSE(client.DeliverUntilIdle(100ms));
  // Running out of budget cancels nothing: the request stays in flight and is delivered by the
  // second call.
  EXPECT_EQ(client.InFlightCount(), 1u);
  gate.Open();
  EXPECT_TRUE(client.DeliverUntilIdle(5s));
}

TEST_F(HttpClientTest, OnlyHttpSchemesAreFetched) {
  // The refusal arrives through the completion like any other failure, so callers need no separate
  // path.
  auto reply = RunOne([&](auto done) { client.Get("file:///etc/hostname", std::move(done)); });
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->outcome, HttpResponse::Outcome::NetworkError);
}

TEST(HttpOptionsTest, TimeoutsComeFromTheSettings) {
  engine::Settings settings;
  settings.Set("http.connect_timeout_s", "1.5");
  settings.Set("http.total_timeout_s", "7");
  const engine::HttpOptions options = engine::HttpOptionsFromSettings(settings);
  // Settings are in seconds and may have a fraction: "1.5" gives 1500 ms.
  EXPECT_EQ(options.connectTimeout, 1500ms);
  EXPECT_EQ(options.totalTimeout, 7000ms);
}

}  // namespace

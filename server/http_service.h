#pragma once
// The server's HTTP/1.1 transport: an event-driven listener (Boost.Beast over Asio) that
// holds many slow or idle clients at the cost of a socket and a timer each, so a handful of
// half-sent requests cannot starve the rest. Requests and replies are handed over as the
// plain httplib structs the rest of the server (and its tests) already speak.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

struct HttpLimits {
  std::chrono::milliseconds readTimeout{5000};   // from a request's first byte to its last
  std::chrono::milliseconds idleTimeout{5000};   // a kept-alive connection waiting for its next request
  std::chrono::milliseconds writeTimeout{5000};  // to hand a reply to a reader that does not read
  size_t maxRequestsPerConnection = 10000;       // then the reply says "Connection: close"
  size_t maxConnections = 512;                   // open at once; a newer one is closed at accept
  size_t maxConnectionsPerAddress = 32;          // open at once from one peer address; the same
  size_t maxBodyBytes = 8192;                    // a longer body goes to the oversized handler
  size_t maxHeaderBytes = 8192;                  // request line and headers together
  int threads = 4;                               // threads that run the handlers and the sockets
};

class HttpService {
 public:
  // Answers a whole request; res.status -1 on return means 200. Runs on a service thread and
  // may block it (the other threads go on serving).
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
  // Text of a request refused before any handler (malformed, headers too long, over the
  // connection limit); the reason is plain ASCII, the request text is the caller's to escape.
  using Refusal = std::function<void(const std::string& remote, const std::string& reason)>;

  // Hands a request's reply back: once, from any thread. `fill` writes the reply on a service
  // thread (it may block that thread), then the connection sends it.
  using Respond = std::function<void(std::function<void(httplib::Response&)> fill)>;
  // Answers a request now or later through respond; the request stays valid until then.
  using DeferredHandler = std::function<void(const httplib::Request&, Respond respond)>;

  struct Handlers {
    Handler request;
    DeferredHandler deferred;  // when set, answers requests in place of `request`
    Handler oversized;  // a body over maxBodyBytes: the request without its body
    Refusal refused;
    std::function<void()> tick;  // about once a second, on a service thread
  };

  HttpService(HttpLimits limits, Handlers handlers);
  ~HttpService();  // stops
  HttpService(const HttpService&) = delete;
  HttpService& operator=(const HttpService&) = delete;

  // Binds and listens with the system's largest backlog, without port sharing; the bound port
  // (the chosen one for port 0), or 0 with a message.
  int Listen(const std::string& address, int port, std::string* error);
  void Start();  // serves on the service threads
  void Stop();   // closes the listener and every connection, joins the threads
  size_t openConnections() const;
  size_t openConnectionsFrom(const std::string& address) const;  // "127.0.0.2"; 0 for a bad text

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

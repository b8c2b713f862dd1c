#pragma once
// Asynchronous HTTP: GET and URL-encoded form POST on libcurl. One worker thread does all the
// I/O; it never runs game code. Finished requests wait in a queue until the main thread calls
// DeliverCompleted() (the host does, at the start of each frame), which runs their completions
// there: a completion is always enqueued, never triggered from inside the call that started it.
//
// Every request has a finite connect and total timeout (settings "http.connect_timeout_s" and
// "http.total_timeout_s"), so a dead or stalled server cannot keep a request alive for ever.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Settings;

using HttpRequestId = uint64_t;  // unique per client; 0 is never used

struct HttpOptions {
  std::chrono::milliseconds connectTimeout{10'000};
  std::chrono::milliseconds totalTimeout{30'000};  // the whole request, connect included
  size_t maxResponseBytes = 1024 * 1024;           // a longer body ends the request as a network error
};

// Reads "http.connect_timeout_s" and "http.total_timeout_s" (seconds, fractions allowed).
HttpOptions HttpOptionsFromSettings(const Settings& settings);

struct HttpResponse {
  enum class Outcome {
    Success,       // a status below 400 arrived
    HttpError,     // the server answered with a status of 400 or more
    NetworkError,  // no complete answer: refused, unreachable, timed out, cut off, too long
  };
  HttpRequestId id = 0;
  Outcome outcome = Outcome::NetworkError;
  long status = 0;    // the HTTP status; 0 when no answer arrived
  std::string body;   // also kept for an HTTP error, for callers that want it
  std::string error;  // HttpError: the status line ("HTTP/1.1 500 Internal Server Error");
                      // NetworkError: what failed, in libcurl's words
  bool ok() const { return outcome == Outcome::Success; }
};

using HttpCompletion = std::function<void(const HttpResponse&)>;
using FormFields = std::vector<std::pair<std::string, std::string>>;  // in the order sent

class HttpClient {
 public:
  explicit HttpClient(HttpOptions options = {});
  // Ends the worker; transfers still running are aborted and queued completions never run.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Main thread only, like everything below. Starts the request and returns at once.
  HttpRequestId Get(std::string url, HttpCompletion done);
  // POSTs fields as application/x-www-form-urlencoded.
  HttpRequestId PostForm(std::string url, const FormFields& fields, HttpCompletion done);
  // The completion of id will not run; its transfer is aborted. Unknown or finished ids are ignored.
  void Cancel(HttpRequestId id);

  // Runs the completions of every request that has finished, in the order they finished.
  // Completions may start or cancel requests; those finish in a later delivery. Returns how
  // many completions ran.
  size_t DeliverCompleted();
  // Requests started and neither delivered nor cancelled yet.
  size_t InFlightCount() const;
  // Blocks the caller up to timeout until a finished request waits for delivery; true if one
  // does. For hosts and tools that wait on purpose (never inside a frame).
  bool WaitForCompletion(std::chrono::milliseconds timeout);
  // Waits and delivers until nothing is in flight (including requests that completions start)
  // or budget runs out; true when nothing is left in flight.
  bool DeliverUntilIdle(std::chrono::milliseconds budget);

  const HttpOptions& options() const;

  // name=value pairs joined by "&", each percent-encoded (unreserved characters kept, a space
  // as %20).
  static std::string EncodeForm(const FormFields& fields);

  struct Core;

 private:
  friend class HttpRequestGroup;
  std::shared_ptr<Core> core_;
};

// The requests of one owner. Destroying the group (or CancelAll) cancels every request of it
// that has not been delivered, so a reply that arrives after its owner is gone calls nothing.
// The group may outlive the client; cancelling is then a no-op.
class HttpRequestGroup {
 public:
  HttpRequestGroup();
  ~HttpRequestGroup();
  HttpRequestGroup(const HttpRequestGroup&) = delete;
  HttpRequestGroup& operator=(const HttpRequestGroup&) = delete;

  HttpRequestId Get(HttpClient& client, std::string url, HttpCompletion done);
  HttpRequestId PostForm(HttpClient& client, std::string url, const FormFields& fields, HttpCompletion done);
  void CancelAll();
  size_t pendingCount() const;

 private:
  struct State;
  HttpCompletion Track(HttpClient& client, HttpCompletion done);
  std::shared_ptr<State> state_;
};

}  // namespace engine

/*
 * Runs HTTP requests on a worker thread around one libcurl multi handle and brings the results
 * back to the main thread. A request passes from Submit through the submitted queue to Begin, is
 * driven by Run, and returns through CollectFinished and the completed queue to Deliver, which
 * calls its completion. Completions stay in pending on the main thread; the worker sees only ids
 * and data. One mutex guards the queues and the stop flag, and a wakeup ends the worker's poll
 * when there is something new to do.
 */
#include "engine/http.h"

#include <curl/curl.h>

#include <cassert>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "engine/settings.h"

namespace engine {

namespace {

// libcurl's global set-up is per process, so all clients share this flag.
std::once_flag curlGlobalInit;

std::chrono::milliseconds SecondsSetting(const Settings& settings, const char* key) {
  // Fractions survive down to a millisecond: 0.25 becomes 250 ms, and anything finer is cut off.
  return std::chrono::milliseconds(static_cast<int64_t>(settings.GetDouble(key) * 1000.0));
}

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

void AppendPercentEncoded(std::string& out, const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Unsigned, so bytes from 0x80 up give a table index of 8 to 15 rather than a negative one.
  // UTF-8 text is encoded byte by byte: C3 A9 becomes %C3%A9.
  for (unsigned char c : text) {
    if (IsUnreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
}

// A request as the main thread hands it to the worker.
struct Job {
  // Callers leave it 0; Submit fills it in.
  HttpRequestId id;
  std::string url;
  bool post;
  std::string postBody;
};

// A request while the worker runs it. Owned by the worker thread.
struct Transfer {
  HttpRequestId id = 0;
  CURL* easy = nullptr;
  std::string url;
  std::string postBody;  // libcurl reads it during the transfer, so it lives here
  std::string body;
  std::string statusLine;
  size_t maxBytes = 0;
  bool tooLarge = false;
  curl_slist* headers = nullptr;
  // libcurl writes here through a raw pointer, so the buffer must live as long as the easy handle
  // uses it.
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

// Called once per chunk. A body of exactly maxBytes still passes; one byte more sets tooLarge, by
// which Finish tells this case from other write errors.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  if (transfer->body.size() + bytes > transfer->maxBytes) {
    transfer->tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  transfer->body.append(data, bytes);
  return bytes;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  std::string line(data, bytes);
  if (line.rfind("HTTP/", 0) == 0) {  // a new status line: after a redirect the last one counts
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    transfer->statusLine = line;
  }
  return bytes;
}

}  // namespace

struct HttpClient::Core {
  explicit Core(HttpOptions opts) : options(opts) {
    std::call_once(curlGlobalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi = curl_multi_init();
    // Started last, because Run uses multi at once.
    worker = std::thread([this] { Run(); });
  }

  // The order matters: set the flag, wake the worker, join it, and only then touch running, which
  // belonged to that thread. Easy handles must leave the multi handle before it is cleaned up.
  ~Core() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    curl_multi_wakeup(multi);
    worker.join();
    for (auto& [easy, transfer] : running) Release(*transfer);
    curl_multi_cleanup(multi);
  }

  HttpRequestId Submit(Job job, HttpCompletion done) {
    const HttpRequestId id = nextId++;
    job.id = id;
    pending.emplace(id, std::move(done));
    {
      std::lock_guard lock(mutex);
      submitted.push_back(std::move(job));
    }
    curl_multi_wakeup(multi);
    return id;
  }

  void Cancel(HttpRequestId id) {
    // Erasing the completion is what keeps it from running, even if the response is already
    // queued. The message to the worker only ends the transfer early.
    if (pending.erase(id) == 0) return;
    {
      std::lock_guard lock(mutex);
      cancelled.push_back(id);
    }
    curl_multi_wakeup(multi);
  }

  size_t Deliver() {
    std::deque<HttpResponse> finished;
    {
      std::lock_guard lock(mutex);
      // Taking the whole queue lets completions run without the lock, so they can call Submit or
      // Cancel without deadlock.
      finished.swap(completed);
    }
    size_t delivered = 0;
    for (HttpResponse& response : finished) {
      auto it = pending.find(response.id);
      if (it == pending.end()) continue;  // cancelled while it was finishing
      // Moved out and erased before the call, since a completion may start requests and so rehash
      // pending, which would invalidate the iterator.
      HttpCompletion done = std::move(it->second);
      pending.erase(it);
      if (done) done(response);
      ++delivered;
    }
    return delivered;
  }

  bool WaitForCompletion(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex);
    // Returns at once if a response is already queued; the predicate also absorbs spurious
    // wake-ups.
    return completedSignal.wait_for(lock, timeout, [this] { return !completed.empty(); });
  }

  // ---- worker thread ----
  void Run() {
    for (;;) {
      std::deque<Job> jobs;
      std::vector<HttpRequestId> cancels;
      {
        // Held only for the swaps, so the main thread doesn't wait on network work.
        std::lock_guard lock(mutex);
        if (stopping) return;
        jobs.swap(submitted);
        cancels.swap(cancelled);
      }
      for (Job& job : jobs) Begin(std::move(job));
      // Cancels come after the new jobs: a request submitted and cancelled between two rounds is
      // in both queues, and aborting first would miss it and let it run.
      for (HttpRequestId id : cancels) Abort(id);
      int stillRunning = 0;
      curl_multi_perform(multi, &stillRunning);
      CollectFinished();
      // Sleeps until a socket is ready, a wakeup arrives or a second passes. libcurl remembers a
      // wakeup sent before the poll begins, so a job queued since the swap is not left waiting.
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
  }

  void Begin(Job job) {
    auto transfer = std::make_unique<Transfer>();
    transfer->id = job.id;
    transfer->url = std::move(job.url);
    transfer->postBody = std::move(job.postBody);
    transfer->maxBytes = options.maxResponseBytes;
    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, transfer->url.c_str());
    // Timeouts must not rely on signals, which are unsuitable in a multi-threaded program.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are limited too, so a server can't send the client on to another scheme such as
    // file.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    if (job.post) {
      // No "Expect: 100-continue" round trip before a small form.
      transfer->headers = curl_slist_append(nullptr, "Expect:");
      curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(transfer->postBody.size()));
      // libcurl doesn't copy this buffer, so it must point into the transfer and not into job.
      // Setting it also makes the request a POST.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->postBody.c_str());
    }
    curl_multi_add_handle(multi, easy);
    // The map holds a pointer to the transfer, so a rehash leaves in place the address given to
    // libcurl above.
    running.emplace(easy, std::move(transfer));
  }

  // Searches linearly because running is keyed by handle. An id that has already finished is not
  // found and nothing happens.
  void Abort(HttpRequestId id) {
    for (auto it = running.begin(); it != running.end(); ++it) {
      if (it->second->id != id) continue;
      Release(*it->second);
      running.erase(it);
      return;
    }
  }

  // Detaches the handle before freeing it, and frees the headers last because the handle refers to
  // them. The caller still has to erase the entry from running.
  void Release(Transfer& transfer) {
    curl_multi_remove_handle(multi, transfer.easy);
    curl_easy_cleanup(transfer.easy);
    curl_slist_free_all(transfer.headers);
  }

  void CollectFinished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      auto it = running.find(message->easy_handle);
      if (it == running.end()) continue;
      // Must come before Release: the message is invalid once its handle is removed, and Finish
      // still queries that handle.
      HttpResponse response = Finish(*it->second, message->data.result);
      Release(*it->second);
      running.erase(it);
      {
        std::lock_guard lock(mutex);
        completed.push_back(std::move(response));
      }
      completedSignal.notify_all();
    }
  }

  HttpResponse Finish(Transfer& transfer, CURLcode result) {
    HttpResponse response;
    response.id = transfer.id;
    // A 404 or 500 is still CURLE_OK here, since libcurl isn't told to fail on such statuses; they
    // are sorted out below. On a real failure status stays 0 and any partial body is dropped.
    if (result != CURLE_OK) {
      response.outcome = HttpResponse::Outcome::NetworkError;
      if (transfer.tooLarge) {
        response.error = "reply longer than " + std::to_string(transfer.maxBytes) + " bytes";
      } else {
        response.error = curl_easy_strerror(result);
        if (transfer.errorBuffer[0] != '\0') response.error += std::string(": ") + transfer.errorBuffer;
      }
      return response;
    }
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(transfer.body);
    if (response.status >= 400) {
      response.outcome = HttpResponse::Outcome::HttpError;
      response.error = transfer.statusLine.empty() ? "HTTP " + std::to_string(response.status)
                                                   : transfer.statusLine;
    } else {
      response.outcome = HttpResponse::Outcome::Success;
    }
    return response;
  }

  // Const, so both threads read it without the lock.
  const HttpOptions options;

  // Main thread only.
  std::unordered_map<HttpRequestId, HttpCompletion> pending;
  HttpRequestId nextId = 1;

  // Shared with the worker, under mutex.
  std::mutex mutex;
  std::condition_variable completedSignal;
  std::deque<Job> submitted;
  std::vector<HttpRequestId> cancelled;
  std::deque<HttpResponse> completed;
  bool stopping = false;

  // Worker thread only (and the destructor, after the worker has ended).
  CURLM* multi = nullptr;
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> running;
  std::thread worker;
};

HttpOptions HttpOptionsFromSettings(const Settings& settings) {
  HttpOptions options;
  options.connectTimeout = SecondsSetting(settings, "http.connect_timeout_s");
  options.totalTimeout = SecondsSetting(settings, "http.total_timeout_s");
  return options;
}

// Shared so that request groups can hold weak references and notice when the client is gone.
HttpClient::HttpClient(HttpOptions options) : core_(std::make_shared<Core>(options)) {}
HttpClient::~HttpClient() = default;

HttpRequestId HttpClient::Get(std::string url, HttpCompletion done) {
  return core_->Submit(Job{0, std::move(url), false, {}}, std::move(done));
}

HttpRequestId HttpClient::PostForm(std::string url, const FormFields& fields, HttpCompletion done) {
  return core_->Submit(Job{0, std::move(url), true, EncodeForm(fields)}, std::move(done));
}

void HttpClient::Cancel(HttpRequestId id) { core_->Cancel(id); }
size_t HttpClient::DeliverCompleted() { return core_->Deliver(); }
size_t HttpClient::InFlightCount() const { return core_->pending.size(); }
const HttpOptions& HttpClient::options() const { return core_->options; }

bool HttpClient::WaitForCompletion(std::chrono::milliseconds timeout) {
  return core_->WaitForCompletion(timeout);
}

// The deadline is fixed once, so requests started by completions share the same budget. Delivery
// comes first, so even a budget of 0 hands out what is ready.
bool HttpClient::DeliverUntilIdle(std::chrono::milliseconds budget) {
  // Real waiting time of a host that chose to wait; game time is not involved.
  const auto deadline = std::chrono::steady_clock::now() + budget;
  for (;;) {
    DeliverCompleted();
    if (InFlightCount() == 0) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    WaitForCompletion(left);
  }
}

std::string HttpClient::EncodeForm(const FormFields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    // After the first field out holds at least "=", so even an empty name is followed by a
    // separator. The pair "a b", "1&2" gives a%20b=1%262.
    if (!out.empty()) out += '&';
    AppendPercentEncoded(out, name);
    out += '=';
    AppendPercentEncoded(out, value);
  }
  return out;
}

// ---- HttpRequestGroup ----

struct HttpRequestGroup::State {
  std::weak_ptr<HttpClient::Core> core;
  std::unordered_set<HttpRequestId> ids;
};

HttpRequestGroup::HttpRequestGroup() : state_(std::make_shared<State>()) {}
HttpRequestGroup::~HttpRequestGroup() { CancelAll(); }

// Wraps done so that the id leaves the group before done runs; done may then destroy the group.
// The weak pointer keeps a completion held by the client from prolonging the group's state.
HttpCompletion HttpRequestGroup::Track(HttpClient& client, HttpCompletion done) {
  assert((state_->core.expired() || state_->core.lock() == client.core_) &&
         "a request group serves one client");
  state_->core = client.core_;
  return [weak = std::weak_ptr<State>(state_), done = std::move(done)](const HttpResponse& r) {
    if (auto state = weak.lock()) state->ids.erase(r.id);
    if (done) done(r);
  };
}

HttpRequestId HttpRequestGroup::Get(HttpClient& client, std::string url, HttpCompletion done) {
  const HttpRequestId id = client.Get(std::move(url), Track(client, std::move(done)));
  // Inserting after the call is early enough: completions run only in a later delivery on this
  // same thread, so the erase can't come first.
  state_->ids.insert(id);
  return id;
}

HttpRequestId HttpRequestGroup::PostForm(HttpClient& client, std::string url, const FormFields& fields,
                                         HttpCompletion done) {
  const HttpRequestId id = client.PostForm(std::move(url), fields, Track(client, std::move(done)));
  state_->ids.insert(id);
  return id;
}

void HttpRequestGroup::CancelAll() {
  std::unordered_set<HttpRequestId> ids;
  // Emptied first, because Cancel destroys completions, and what they captured may reach back into
  // this group while the loop runs.
  ids.swap(state_->ids);
  if (auto core = state_->core.lock())
    for (HttpRequestId id : ids) core->Cancel(id);
}

size_t HttpRequestGroup::pendingCount() const { return state_->ids.size(); }

}  // namespace engine

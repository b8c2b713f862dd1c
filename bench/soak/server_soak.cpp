// server_soak: the reference server under load on loopback, as scripts/server_soak.sh runs it.
// Holds some connections half sent for the whole run, times logins meanwhile, then has many
// clients log in for a fixed time, each opening a new connection for every login or (with
// --keep-alive) keeping one connection for as long as the server does, and counts every
// failure by kind (refused, reset, timed out, wrong status) and the latency percentiles of the
// answered ones. Only ever talks to 127.0.0.1, each client and each held connection from a
// loopback address of its own (127.0.1.1, 127.0.1.2, ...), as many players would, so that the
// server's limit of connections per address does not apply to the load as a whole.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "net/message_envelope.h"
#include "net/proto/MessageData.pb.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The loopback address of the nth client: 127.0.1.1 onwards, never 127.0.0.1.
in_addr_t SourceAddress(int n) {
  const auto third = static_cast<in_addr_t>(1 + n / 250), fourth = static_cast<in_addr_t>(1 + n % 250);
  return htonl((127u << 24) | (third << 8) | fourth);
}

// Returns a connected blocking socket that the caller must close, or -1 with errno still holding
// the reason, since callers turn it into text. The source must already be in network byte order.
// The port in `from` stays zero, so the system picks a free one.
int Connect(int port, in_addr_t source) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in from{};
  from.sin_family = AF_INET;
  from.sin_addr.s_addr = source;
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
    // close() may overwrite errno, so the bind error is kept across it.
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A failed socket() skips the bind and lands here too, which is why close() is guarded below.
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    if (fd >= 0) close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// Builds the whole request up front, so that sealing the message is not part of a timed login.
// Without keepAlive it asks the server to close, and LoginOnce depends on that because it reads
// until the connection ends.
std::string LoginRequest(const std::string& key, const std::string& clientId, bool keepAlive = false) {
  protobuf::Login login;
  login.set_appid("com.gym.idle");
  login.set_clientid(clientId);
  const std::string body = "playerID=&messageID=2001&messageData=" + SealEnvelope(login, key);
  return "POST /api/sendMessage HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
         "Content-Length: " + std::to_string(body.size()) + (keepAlive ? "" : "\r\nConnection: close") + "\r\n\r\n" +
         body;
}

// Only the head is lowered, so the name (with its colon) and the value must be passed in lower
// case. Searching from the line break before the name keeps it from matching inside another
// header. The value is compared as a prefix, so anything after it on the line is ignored.
bool HeaderSays(const std::string& head, const std::string& nameColon, const std::string& value) {
  std::string lower(head.size(), ' ');
  std::transform(head.begin(), head.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  const size_t at = lower.find("\r\n" + nameColon);
  if (at == std::string::npos) return false;
  const size_t start = lower.find_first_not_of(' ', at + 2 + nameColon.size());
  return start != std::string::npos && lower.compare(start, value.size(), value) == 0;
}

// A client that keeps its connection: one login after another, a new connection only when the
// server closes the old one (it says so after some requests) or the previous one failed.
class KeptAliveClient {
 public:
  KeptAliveClient(int port, in_addr_t source, std::string request)
      : port_(port), source_(source), request_(std::move(request)) {}
  ~KeptAliveClient() { Disconnect(); }

  // One login; empty when it got a 200.
  std::string Login() {
    // Connecting happens inside the login, so its time counts in the latency of the first login
    // and of each one after a disconnect.
    if (fd_ < 0 && (fd_ = Connect(port_, source_)) < 0) return std::string("connect: ") + std::strerror(errno);
    // MSG_NOSIGNAL matters here: the server may have closed a kept connection meanwhile, and
    // SIGPIPE would end the whole program instead of giving one counted failure.
    if (send(fd_, request_.data(), request_.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request_.size()))
      return Fail(std::string("send: ") + std::strerror(errno));
    // One deadline covers the whole reply. Each poll gets only the time left, so a reply that
    // trickles in cannot stretch it.
    const auto end = Clock::now() + 5s;
    size_t headEnd = std::string::npos, length = 0;
    for (;;) {
      // The head is parsed once, when its blank line first arrives; later rounds only wait for the
      // body.
      if (headEnd == std::string::npos && (headEnd = reply_.find("\r\n\r\n")) != std::string::npos) {
        const std::string head = reply_.substr(0, headEnd);
        const size_t at = head.find("Content-Length:");
        // 15 is the length of "Content-Length:", and stoul skips the space after it. With no such
        // header the reply ends at the blank line.
        length = at == std::string::npos ? 0 : std::stoul(head.substr(at + 15));
        closes_ = HeaderSays(head, "connection:", "close");
        status_ = head.substr(0, head.find('\r'));
      }
      // The 4 is the blank line's two line breaks: with headEnd 100 and a 20-byte body, the reply
      // is complete at 124 bytes.
      if (headEnd != std::string::npos && reply_.size() >= headEnd + 4 + length) break;
      pollfd p{fd_, POLLIN, 0};
      const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
      if (left <= 0 || poll(&p, 1, left) <= 0) return Fail("timeout");
      char buffer[4096];
      const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      if (n < 0) return Fail(std::string("recv: ") + std::strerror(errno));
      if (n == 0) return Fail("closed before the reply");
      reply_.append(buffer, static_cast<size_t>(n));
    }
    // Takes off just this reply, so bytes beyond it stay for the next login. Disconnect clears the
    // buffer but not status_, which the return still reads.
    reply_.erase(0, headEnd + 4 + length);
    if (closes_) Disconnect();
    return status_.rfind("HTTP/1.1 200", 0) == 0 ? std::string() : "status: " + status_;
  }

 private:
  // Dropping the connection also drops any partial or late reply, which the next login would
  // otherwise take for its own answer.
  std::string Fail(std::string why) {
    Disconnect();
    return why;
  }
  void Disconnect() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    reply_.clear();
  }

  int port_;
  in_addr_t source_;
  std::string request_;
  int fd_ = -1;
  std::string reply_;  // bytes received and not yet taken as a reply
  std::string status_;
  bool closes_ = false;
};

// Latencies in microseconds: the nearest-rank percentile.
float Percentile(const std::vector<float>& sorted, double share) {
  if (sorted.empty()) return 0.0f;
  const size_t rank = static_cast<size_t>(std::ceil(share * static_cast<double>(sorted.size())));
  return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

// One login on a connection of its own; empty when it got a 200 and a clean close.
std::string LoginOnce(int port, in_addr_t source, const std::string& request) {
  const int fd = Connect(port, source);
  if (fd < 0) return std::string("connect: ") + std::strerror(errno);
  std::string outcome;
  if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
    outcome = std::string("send: ") + std::strerror(errno);
  } else {
    std::string reply;
    const auto end = Clock::now() + 5s;
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
      if (left <= 0 || poll(&p, 1, left) <= 0) {
        outcome = "timeout";
        break;
      }
      char buffer[4096];
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n < 0) {
        outcome = std::string("recv: ") + std::strerror(errno);
        break;
      }
      if (n == 0) {
        // The status is judged only at the end of the stream, so a 200 followed by a reset counts
        // as a recv failure.
        if (reply.rfind("HTTP/1.1 200", 0) != 0) outcome = "status: " + reply.substr(0, reply.find('\r'));
        break;
      }
      reply.append(buffer, static_cast<size_t>(n));
    }
  }
  close(fd);
  return outcome;
}

// A system-wide TCP counter from /proc (other programs on the machine count too).
long long ProcCounter(const char* file, const std::string& group, const std::string& name) {
  // These files hold pairs of lines, names then numbers, both starting with the group. Reading the
  // two in step puts each name beside its value. Gives -1 when the file, group or name is not
  // found.
  std::ifstream in(file);
  std::string header, values;
  while (std::getline(in, header) && std::getline(in, values)) {
    if (header.rfind(group + ":", 0) != 0) continue;
    std::istringstream names(header), numbers(values);
    std::string n, v;
    while (names >> n && numbers >> v)
      if (n == name) return std::stoll(v);
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"server_soak: load on a gym-server listening on 127.0.0.1"};
  int port = 0, clients = 100, seconds = 60, halfOpen = 50;
  std::string key = "K4827_tavro_secretwork";
  app.add_option("--port", port, "the server's port on 127.0.0.1")->required()->check(CLI::Range(1, 65535));
  bool keepAlive = false;
  app.add_option("--clients", clients, "clients logging in all along")->check(CLI::Range(1, 1000));
  app.add_flag("--keep-alive", keepAlive, "clients keep their connection (else a new one per login)");
  app.add_option("--seconds", seconds, "how long they run")->check(CLI::Range(1, 3600));
  app.add_option("--half-open", halfOpen, "connections held half sent all along")->check(CLI::Range(0, 1000));
  app.add_option("--key", key, "the server's message key");
  CLI11_PARSE(app, argc, argv);

  // Addresses are dealt out in order: held connections take 0 to halfOpen - 1, the probe takes
  // halfOpen, and the clients follow, so none share one.
  std::vector<int> held;
  for (int i = 0; i < halfOpen; ++i) {
    const int fd = Connect(port, SourceAddress(i));
    if (fd < 0) {
      std::cerr << "server_soak: cannot connect to 127.0.0.1:" << port << ": " << std::strerror(errno) << "\n";
      return 2;
    }
    // Promises 400 body bytes but sends 9, which leaves the server waiting for the rest.
    const std::string half = "POST /api/sendMessage HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 400\r\n\r\nplayerID=";
    send(fd, half.data(), half.size(), MSG_NOSIGNAL);
    held.push_back(fd);
  }
  std::this_thread::sleep_for(100ms);

  std::vector<double> latencies;
  const std::string probe = LoginRequest(key, "soak-probe");
  // Probes run one at a time, before the load starts. A failed one still adds its time, so a
  // timeout shows up as about 5000 ms.
  for (int i = 0; i < 20; ++i) {
    const auto start = Clock::now();
    const std::string outcome = LoginOnce(port, SourceAddress(halfOpen), probe);
    latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (!outcome.empty()) std::cout << "probe login failed: " << outcome << "\n";
  }
  std::sort(latencies.begin(), latencies.end());
  std::cout << "login with " << halfOpen << " half-sent connections held: median " << latencies[latencies.size() / 2]
            << " ms, max " << latencies.back() << " ms\n";

  // The counters are running totals, so they are read before the clients start and subtracted at
  // the end.
  const long long overflowsBefore = ProcCounter("/proc/net/netstat", "TcpExt", "ListenOverflows");
  const long long resetsBefore = ProcCounter("/proc/net/snmp", "Tcp", "OutRsts");
  std::mutex mutex;
  std::map<std::string, long long> failures;
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  // Sized before any thread starts and never resized, so each thread's reference stays valid. Each
  // writes only its own vector, so no lock is needed until the merge after the joins.
  std::vector<std::vector<float>> latencyOf(static_cast<size_t>(clients));  // microseconds, per client
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    // c is copied because the loop goes on changing it; the rest is captured by reference and
    // outlives the threads, which are joined below.
    threads.emplace_back([&, c] {
      const std::string id = "soak-" + std::to_string(c);
      const in_addr_t source = SourceAddress(halfOpen + 1 + c);
      // Opens no socket until its first Login, so it costs the server nothing without
      // --keep-alive.
      KeptAliveClient kept(port, source, LoginRequest(key, id, true));
      const std::string request = LoginRequest(key, id);
      std::vector<float>& mine = latencyOf[static_cast<size_t>(c)];
      // The end is checked only between logins, so one already begun runs to its own outcome.
      for (auto start = Clock::now(); start < end; start = Clock::now()) {
        const std::string outcome = keepAlive ? kept.Login() : LoginOnce(port, source, request);
        if (outcome.empty()) {
          mine.push_back(std::chrono::duration<float, std::micro>(Clock::now() - start).count());
          continue;
        }
        // Only failures take the lock. The outcome text is the key, so equal failures are counted
        // together.
        std::lock_guard lock(mutex);
        ++failures[outcome];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Closed only after the clients finish, so the half-sent requests weigh on the whole run.
  for (const int fd : held) close(fd);

  std::vector<float> all;
  for (const auto& mine : latencyOf) all.insert(all.end(), mine.begin(), mine.end());
  std::sort(all.begin(), all.end());
  const auto ok = static_cast<long long>(all.size());
  long long failed = 0;
  for (const auto& [what, count] : failures) failed += count;
  std::cout << clients << " clients, " << seconds << " s, " << (keepAlive ? "kept-alive connections" : "a new connection per login")
            << ": " << ok << " answered (" << ok / seconds << "/s), " << failed << " failed\n";
  std::printf("  latency: p50 %.2f ms, p99 %.2f ms, p99.9 %.2f ms, max %.2f ms\n", Percentile(all, 0.5) / 1000.0,
              Percentile(all, 0.99) / 1000.0, Percentile(all, 0.999) / 1000.0, Percentile(all, 1.0) / 1000.0);
  for (const auto& [what, count] : failures) std::cout << "  " << what << ": " << count << "\n";
  std::cout << "system-wide during the run: ListenOverflows +"
            << ProcCounter("/proc/net/netstat", "TcpExt", "ListenOverflows") - overflowsBefore << ", OutRsts +"
            << ProcCounter("/proc/net/snmp", "Tcp", "OutRsts") - resetsBefore << "\n";
  // Exits 1 if a client's login failed; failed probes are printed but do not count. 2 means a held
  // connection could not be opened.
  return failed == 0 ? 0 : 1;
}

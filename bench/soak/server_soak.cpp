// server_soak: the reference server under load on loopback, as scripts/server_soak.sh runs it.
// Holds some connections half sent for the whole run, times logins meanwhile, then has many
// clients each open a new connection for every login for a fixed time, and counts every
// failure by kind (refused, reset, timed out, wrong status). Only ever talks to 127.0.0.1.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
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

int Connect(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    if (fd >= 0) close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

std::string LoginRequest(const std::string& key, const std::string& clientId) {
  protobuf::Login login;
  login.set_appid("com.gym.idle");
  login.set_clientid(clientId);
  const std::string body = "playerID=&messageID=2001&messageData=" + SealEnvelope(login, key);
  return "POST /api/sendMessage HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
         "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// One login on a connection of its own; empty when it got a 200 and a clean close.
std::string LoginOnce(int port, const std::string& request) {
  const int fd = Connect(port);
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
  app.add_option("--clients", clients, "clients opening a new connection per login")->check(CLI::Range(1, 1000));
  app.add_option("--seconds", seconds, "how long they run")->check(CLI::Range(1, 3600));
  app.add_option("--half-open", halfOpen, "connections held half sent all along")->check(CLI::Range(0, 1000));
  app.add_option("--key", key, "the server's message key");
  CLI11_PARSE(app, argc, argv);

  std::vector<int> held;
  for (int i = 0; i < halfOpen; ++i) {
    const int fd = Connect(port);
    if (fd < 0) {
      std::cerr << "server_soak: cannot connect to 127.0.0.1:" << port << ": " << std::strerror(errno) << "\n";
      return 2;
    }
    const std::string half = "POST /api/sendMessage HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 400\r\n\r\nplayerID=";
    send(fd, half.data(), half.size(), MSG_NOSIGNAL);
    held.push_back(fd);
  }
  std::this_thread::sleep_for(100ms);

  std::vector<double> latencies;
  const std::string probe = LoginRequest(key, "soak-probe");
  for (int i = 0; i < 20; ++i) {
    const auto start = Clock::now();
    const std::string outcome = LoginOnce(port, probe);
    latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (!outcome.empty()) std::cout << "probe login failed: " << outcome << "\n";
  }
  std::sort(latencies.begin(), latencies.end());
  std::cout << "login with " << halfOpen << " half-sent connections held: median " << latencies[latencies.size() / 2]
            << " ms, max " << latencies.back() << " ms\n";

  const long long overflowsBefore = ProcCounter("/proc/net/netstat", "TcpExt", "ListenOverflows");
  const long long resetsBefore = ProcCounter("/proc/net/snmp", "Tcp", "OutRsts");
  std::atomic<long long> ok{0};
  std::mutex mutex;
  std::map<std::string, long long> failures;
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      const std::string request = LoginRequest(key, "soak-" + std::to_string(c));
      while (Clock::now() < end) {
        const std::string outcome = LoginOnce(port, request);
        if (outcome.empty()) {
          ++ok;
          continue;
        }
        std::lock_guard lock(mutex);
        ++failures[outcome];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const int fd : held) close(fd);

  long long failed = 0;
  for (const auto& [what, count] : failures) failed += count;
  std::cout << clients << " clients, " << seconds << " s, a new connection per login: " << ok << " answered ("
            << ok / seconds << "/s), " << failed << " failed\n";
  for (const auto& [what, count] : failures) std::cout << "  " << what << ": " << count << "\n";
  std::cout << "system-wide during the run: ListenOverflows +"
            << ProcCounter("/proc/net/netstat", "TcpExt", "ListenOverflows") - overflowsBefore << ", OutRsts +"
            << ProcCounter("/proc/net/snmp", "Tcp", "OutRsts") - resetsBefore << "\n";
  return failed == 0 ? 0 : 1;
}

// gym-server's HTTP layer on raw bytes: request lines, headers, chunked and oversized bodies,
// several requests kept alive on one connection. The server runs in this process (its
// transport, routes and records, as gym-server runs them) on a loopback port; each input is
// sent on a fresh connection, which the client then half closes. The server must answer with
// whole replies only (never 500: nothing a client sends may make a handler fail) and close
// the connection soon after.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include <spdlog/spdlog.h>

#include "engine/log.h"
#include "engine/wall_clock.h"
#include "fuzz_files.h"
#include "server/game_server.h"

namespace {

// Past the server's own read and idle limits (both 1 s here), so a wait this long is a hang.
constexpr int kCloseWaitMs = 5000;

struct Server {
  Server() {
    const std::filesystem::path dir = fuzz::ScratchDir() / "server";
    std::filesystem::create_directories(dir);
    ServerConfig config;
    config.port = 0;
    config.dataDir = dir.string();
    config.maxBodyBytes = 256;  // the least allowed, so the oversized path is within a short input
    config.readTimeoutMs = 1000;
    config.idleTimeoutMs = 1000;
    config.maxClients = 64;  // keeps the records small and prunes them often
    config.maxEvents = 64;
    server = std::make_unique<GameServer>(config, clock);
    std::string error;
    if (!server->Start(&error)) {
      std::fprintf(stderr, "server_http: the server did not start: %s\n", error.c_str());
      std::abort();
    }
  }
  engine::ManualWallClock clock{std::chrono::system_clock::time_point(std::chrono::seconds(1709831109))};
  std::unique_ptr<GameServer> server;
};

// Never destroyed: its threads may still be serving at exit.
Server& TheServer() {
  static Server* server = new Server;
  return *server;
}

int Connect(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Every input closes a connection, and the closed ones wait a while before their port is
  // free again: a run that outpaces that gets EADDRNOTAVAIL for a moment.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) break;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    const int error = errno;
    close(fd);
    if (error == EINTR) continue;  // the fuzzer's own timer
    if (error != EADDRNOTAVAIL && error != EAGAIN) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::perror("server_http: connect");
  std::abort();
}

// Sends what it can (the server may close after refusing the first request), then half closes
// and reads until the server closes. False when it did not close within kCloseWaitMs; *reset
// when the end was a reset (what came before it may be cut).
bool Exchange(int fd, std::string_view bytes, std::string* received, bool* reset) {
  while (!bytes.empty()) {
    const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  shutdown(fd, SHUT_WR);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCloseWaitMs);
  char buffer[8192];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      *reset = true;
      return true;
    }
    received->append(buffer, static_cast<size_t>(n));
  }
}

// Whether text is whole replies, one after another, each with a Content-Length body; none a 500.
bool WholeReplies(std::string_view text) {
  while (!text.empty()) {
    if (!text.starts_with("HTTP/1.1 ") || text.size() < 12) return false;
    const int status = std::atoi(std::string(text.substr(9, 3)).c_str());
    if (status < 200 || status > 599 || status == 500) return false;
    const size_t headerEnd = text.find("\r\n\r\n");
    if (headerEnd == std::string_view::npos) return false;
    const std::string_view head = text.substr(0, headerEnd + 2);
    const size_t field = head.find("\r\nContent-Length: ");
    if (field == std::string_view::npos) return false;
    const size_t length = std::strtoul(std::string(head.substr(field + 18, 12)).c_str(), nullptr, 10);
    if (text.size() - headerEnd - 4 < length) return false;
    text.remove_prefix(headerEnd + 4 + length);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::Configure(engine::log::Level::Error);
  // Refusals are logged (rate-limited, but still once a second); the run has no use for them.
  if (std::getenv("GYM_FUZZ_LOG") == nullptr) spdlog::default_logger()->set_level(spdlog::level::off);
  TheServer();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = Connect(TheServer().server->port());
  std::string received;
  bool reset = false;
  const bool closed = Exchange(fd, std::string_view(reinterpret_cast<const char*>(data), size), &received, &reset);
  close(fd);
  if (!closed) {
    std::fprintf(stderr, "server_http: the connection was still open %d ms after the request ended\n", kCloseWaitMs);
    __builtin_trap();
  }
  if (!reset && !WholeReplies(received)) {
    std::fprintf(stderr, "server_http: not whole replies:\n%s\n", received.c_str());
    __builtin_trap();
  }
  return 0;
}

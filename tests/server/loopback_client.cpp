/*
 * Speaks just enough HTTP over a plain socket to test a server from outside. Reading goes through
 * one helper that appends to received_: ClosedWithin lets the bytes pile up there until the peer
 * ends, while ReadReply cuts one whole reply off the front and leaves the rest for the next call.
 * Failures are not thrown but leave an errno in lastError_, which is not reset afterwards, so the
 * waiting loops can tell an error from a mere timeout. FetchOnce runs connect, send and read in
 * turn and puts the first failure into words.
 */
#include "loopback_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace server_test {

RawConnection::RawConnection(int port, const char* from) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) {
    lastError_ = errno;
    return;
  }
  if (from) {
    sockaddr_in source{};
    source.sin_family = AF_INET;
    if (inet_pton(AF_INET, from, &source.sin_addr) != 1 ||
        bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
      // inet_pton returns 0 for text that is no address and does not set errno, so EINVAL stands
      // in when errno is 0.
      lastError_ = errno ? errno : EINVAL;
      close(fd_);
      fd_ = -1;
      return;
    }
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    lastError_ = errno;
    close(fd_);
    fd_ = -1;
  }
}

RawConnection::~RawConnection() {
  if (fd_ >= 0) close(fd_);
}

bool RawConnection::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a closed
    // peer into an error instead of a SIGPIPE that would end the test process.
    const ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) {
      lastError_ = errno;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

int RawConnection::ReadSome(std::chrono::milliseconds wait) {
  pollfd p{fd_, POLLIN, 0};
  const int ready = poll(&p, 1, static_cast<int>(wait.count()));
  // A timeout leaves lastError_ untouched, which is how callers tell "nothing yet" from a failed
  // read.
  if (ready <= 0) return -1;
  char buffer[4096];
  const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
  if (n < 0) {
    lastError_ = errno;
    return -1;
  }
  received_.append(buffer, static_cast<size_t>(n));
  return static_cast<int>(n);
}

bool RawConnection::ClosedWithin(std::chrono::milliseconds wait) {
  const auto end = std::chrono::steady_clock::now() + wait;
  while (std::chrono::steady_clock::now() < end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    // At least 1 ms: the rest may round down to 0, which would spin, or have gone negative since
    // the loop check, and poll takes a negative timeout as forever.
    const int n = ReadSome(std::max(left, std::chrono::milliseconds(1)));
    if (n == 0) return true;
    if (n < 0 && lastError_ != 0) return true;  // a reset closes it too
  }
  return false;
}

std::string RawConnection::ReadReply(std::chrono::milliseconds wait) {
  const auto end = std::chrono::steady_clock::now() + wait;
  while (std::chrono::steady_clock::now() < end) {
    const size_t headerEnd = received_.find("\r\n\r\n");
    if (headerEnd != std::string::npos) {
      size_t length = 0;
      const size_t field = received_.find("Content-Length: ");
      // The name, colon and space are 16 characters, and stoul stops at the line end. A match past
      // headerEnd belongs to the body and is ignored, leaving the length 0.
      if (field != std::string::npos && field < headerEnd) length = std::stoul(received_.substr(field + 16));
      if (received_.size() >= headerEnd + 4 + length) {
        std::string reply = received_.substr(0, headerEnd + 4 + length);
        received_.erase(0, reply.size());
        return reply;
      }
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (ReadSome(std::max(left, std::chrono::milliseconds(1))) <= 0 && lastError_ != 0) break;
  }
  return {};
}

std::string OneShotGet(const std::string& path) {
  return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

std::string LoopbackAddress(int n) {
  return "127.0." + std::to_string(1 + n / 250) + "." + std::to_string(1 + n % 250);
}

std::string FetchOnce(int port, const std::string& path, std::chrono::milliseconds wait, const char* from) {
  RawConnection connection(port, from);
  if (!connection.ok()) return std::string("connect: ") + std::strerror(connection.lastError());
  if (!connection.Send(OneShotGet(path))) return std::string("send: ") + std::strerror(connection.lastError());
  const bool closed = connection.ClosedWithin(wait);
  // Checked before closed, because ClosedWithin reports a reset as closed too.
  if (connection.lastError() != 0) return std::string("read: ") + std::strerror(connection.lastError());
  if (!closed) return "read: no close in time";
  const std::string& reply = connection.received();
  if (reply.rfind("HTTP/1.1 200", 0) != 0) return "status: " + reply.substr(0, reply.find('\r'));
  return {};
}

}  // namespace server_test

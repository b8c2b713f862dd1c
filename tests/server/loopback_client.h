#pragma once
// Raw TCP clients of a server on 127.0.0.1, for the clients the HTTP libraries will not play:
// one that stops half way through a request, one that never reads, one that opens a new
// connection for every request, many clients each from an address of its own (the whole of
// 127.0.0.0/8 is loopback). Every wait is bounded.
#include <chrono>
#include <string>
#include <string_view>

namespace server_test {

class RawConnection {
 public:
  // Connects at once, from the given loopback address (else 127.0.0.1); ok() tells whether it could.
  explicit RawConnection(int port, const char* from = nullptr);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool ok() const { return fd_ >= 0; }
  int lastError() const { return lastError_; }  // errno of the last failure, 0 if none
  bool Send(std::string_view bytes);
  // Reads until the server closes (true) or the wait ends (false); what came is in received().
  bool ClosedWithin(std::chrono::milliseconds wait);
  // Reads until one whole reply (headers and a Content-Length body) has come, the server
  // closes, or the wait ends; the reply text (taken out of received()), or empty.
  std::string ReadReply(std::chrono::milliseconds wait);
  const std::string& received() const { return received_; }

 private:
  int ReadSome(std::chrono::milliseconds wait);  // bytes read; 0 closed; -1 error or no data in time

  int fd_ = -1;
  int lastError_ = 0;
  std::string received_;
};

// A request with "Connection: close", so each one uses a connection of its own.
std::string OneShotGet(const std::string& path);

// Outcome of one request on a fresh connection: empty when it got a 200 reply and a clean
// close, else what went wrong ("connect: Connection reset by peer", "status: HTTP/1.1 503").
std::string FetchOnce(int port, const std::string& path, std::chrono::milliseconds wait, const char* from = nullptr);

// "127.0.1.<n % 250 + 1>" and so on: a loopback address for the nth of many clients, never 127.0.0.1.
std::string LoopbackAddress(int n);

}  // namespace server_test

#pragma once
// The reference game server: the message endpoint POST /api/sendMessage (login 2001, event
// 2002), the public time service GET /cgi-bin/gts/time5a.pr?a=2 ("t=" and the ten-digit Unix
// time) and the time page GET /gettime.php ({"t":"MM/dd/yyyy HH:mm:ss"}, UTC). Requests that
// are not a valid message (missing fields, a bad envelope, bytes that do not parse, an unknown
// message id, a body over the limit) get 400 and a log line (rate-limited, with a count of what
// was held back); nothing a client sends can stop the server, and slow or idle clients cost a
// socket each, not a thread.
#include <functional>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <string>

#include "server/server_config.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib
namespace engine {
class WallClock;
}
class ServerRecords;
class HttpService;
class RejectionLog;

class GameServer {
 public:
  // Runs on every reply just before it is sent (tests use it to stand in for faulty servers:
  // a slow reply, an error status, a damaged body). Runs on a server thread.
  using ReplyHook = std::function<void(const httplib::Request&, httplib::Response&)>;

  // clock: the server's time source; must outlive the server and be safe to read from its threads.
  GameServer(ServerConfig config, const engine::WallClock& clock);
  ~GameServer();  // stops
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // Opens the records, binds and starts serving on threads of its own. False with a message
  // when the settings, the records or the address fail (a port in use included).
  bool Start(std::string* error);
  void Stop();
  // Blocks until the server stops (from another thread, or a signal in the caller).
  void Wait();

  int port() const { return port_; }  // the bound port (the chosen one when config.port is 0)
  std::string baseUrl() const;        // "http://127.0.0.1:<port>/"
  const ServerConfig& config() const { return config_; }
  ServerRecords* records() { return records_.get(); }

  void SetReplyHook(ReplyHook hook);

 private:
  // Routes; a message is answered once its record is written. Runs the hook on every reply.
  void DispatchLater(const httplib::Request& req,
                     std::function<void(std::function<void(httplib::Response&)>)> respond);
  void Dispatch(const httplib::Request& req, httplib::Response& res);  // the routes other than messages
  void Reject(const httplib::Request& req, httplib::Response& res, const std::string& reason);
  void Finish(const httplib::Request& req, httplib::Response& res);  // runs the hook

  ServerConfig config_;
  const engine::WallClock& clock_;
  std::unique_ptr<ServerRecords> records_;
  std::unique_ptr<RejectionLog> rejections_;
  std::unique_ptr<HttpService> http_;
  int port_ = 0;
  std::mutex stopMutex_;
  std::condition_variable stopped_;
  bool stopRequested_ = false;
  std::mutex hookMutex_;
  ReplyHook hook_;  // copied under hookMutex_ by each request
};

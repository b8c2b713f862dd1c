#include "server/game_server.h"

#include <httplib.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include <date/date.h>

#include "engine/log.h"
#include "engine/wall_clock.h"
#include "net/date_time_forms.h"
#include "server/http_service.h"
#include "server/log_text.h"
#include "server/message_handlers.h"
#include "server/rejection_log.h"
#include "server/server_records.h"

namespace {

// The install times the server hands out: ISO 8601 in UTC, which the game's lenient reader
// takes in every locale (a month-first text would be misread where the day comes first).
std::string IsoUtcText(std::chrono::system_clock::time_point t) {
  return date::format("%F %T", date::floor<std::chrono::seconds>(t));
}

HttpLimits LimitsOf(const ServerConfig& config) {
  HttpLimits limits;
  limits.readTimeout = std::chrono::milliseconds(config.readTimeoutMs);
  limits.idleTimeout = std::chrono::milliseconds(config.idleTimeoutMs);
  limits.maxConnections = static_cast<size_t>(config.maxConnections);
  limits.maxConnectionsPerAddress = static_cast<size_t>(config.maxConnectionsPerAddress);
  limits.maxBodyBytes = config.maxBodyBytes;
  // Handlers are short (a parse and one SQLite statement); a few threads keep a reply hook
  // that blocks one of them (the tests' stand-in for a slow server) from holding the others.
  limits.threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 4u, 8u));
  return limits;
}

// The default folder is the server's own and made on first use; a folder that was named must exist.
bool ResolveDataDir(std::string& dataDir, std::string* error) {
  std::error_code fsError;
  if (dataDir.empty()) {
    dataDir = DefaultServerDataDir();
    std::filesystem::create_directories(dataDir, fsError);
  }
  if (!std::filesystem::is_directory(dataDir, fsError)) {
    if (error) *error = "data dir " + dataDir + ": not a directory";
    return false;
  }
  return true;
}

}  // namespace

GameServer::GameServer(ServerConfig config, const engine::WallClock& clock)
    : config_(std::move(config)), clock_(clock), rejections_(std::make_unique<RejectionLog>()) {}

GameServer::~GameServer() { Stop(); }

std::string GameServer::baseUrl() const {
  return "http://" + (config_.bindAddress == "0.0.0.0" ? std::string("127.0.0.1") : config_.bindAddress) +
         ":" + std::to_string(port_) + "/";
}

void GameServer::SetReplyHook(ReplyHook hook) {
  std::lock_guard lock(hookMutex_);
  hook_ = std::move(hook);
}

bool GameServer::Start(std::string* error) {
  if (!ValidateServerConfig(config_, error)) return false;
  if (!ResolveDataDir(config_.dataDir, error)) return false;
  records_ = ServerRecords::Open((std::filesystem::path(config_.dataDir) / "records.sqlite3").string(),
                                 {config_.maxClients, config_.maxEvents}, error);
  if (!records_) return false;

  HttpService::Handlers handlers;
  handlers.deferred = [this](const httplib::Request& req, HttpService::Respond respond) {
    DispatchLater(req, std::move(respond));
  };
  handlers.oversized = [this](const httplib::Request& req, httplib::Response& res) {
    Reject(req, res, "body over " + std::to_string(config_.maxBodyBytes) + " bytes");
  };
  handlers.refused = [this](const std::string& remote, const std::string& reason) {
    rejections_->Report("gym-server: refused a connection from " + remote + ": " + reason);
  };
  handlers.tick = [this] { rejections_->Flush(); };
  http_ = std::make_unique<HttpService>(LimitsOf(config_), std::move(handlers));
  port_ = http_->Listen(config_.bindAddress, config_.port, error);
  if (port_ <= 0) {
    http_.reset();
    return false;
  }
  {
    std::lock_guard lock(stopMutex_);
    stopRequested_ = false;
  }
  http_->Start();
  engine::log::Info("gym-server listening on " + config_.bindAddress + ":" + std::to_string(port_));
  return true;
}

void GameServer::Stop() {
  if (http_) {
    // Writes still queued are committed and their replies handed to the stopped service, which
    // drops them; destroying the service then closes every connection it still holds.
    http_->Stop();
    if (records_) records_->Flush();
  }
  http_.reset();
  {
    std::lock_guard lock(stopMutex_);
    stopRequested_ = true;
  }
  stopped_.notify_all();
  if (rejections_) rejections_->Flush(RejectionLog::Clock::time_point::max());
}

void GameServer::Wait() {
  std::unique_lock lock(stopMutex_);
  stopped_.wait(lock, [this] { return stopRequested_; });
}

void GameServer::Dispatch(const httplib::Request& req, httplib::Response& res) {
  try {
    if (req.method == "GET" && req.path == "/cgi-bin/gts/time5a.pr") {
      res.set_content("t=" + std::to_string(clock_.UnixSeconds()), "text/plain");
    } else if (req.method == "GET" && req.path == "/gettime.php") {
      const std::string now = FormatInvariant(CivilUtcNow(clock_));
      res.set_content("{\"t\":\"" + now + "\"}", "application/json");
    } else {
      res.status = 404;
      return;
    }
    Finish(req, res);
  } catch (const std::exception& e) {
    engine::log::Error("gym-server: " + EscapeForLog(req.path) + " failed: " + e.what());
    res = httplib::Response();
    res.status = 500;
    res.set_content("server error", "text/plain");
  }
}

void GameServer::DispatchLater(const httplib::Request& req, HttpService::Respond respond) {
  if (req.method != "POST" || req.path != "/api/sendMessage") {
    return respond([this, &req](httplib::Response& res) { Dispatch(req, res); });
  }
  // The reply is finished on a service thread: the reply hook may block, the records' writer must not.
  AnswerMessageFormLater(req.params, config_, *records_, IsoUtcText(clock_.UtcNow()),
                         [this, &req, respond = std::move(respond)](MessageReply reply) {
                           respond([this, &req, reply = std::move(reply)](httplib::Response& res) {
                             if (!reply.accepted) {
                               Reject(req, res, reply.reason);
                             } else {
                               res.set_content(reply.body, "text/plain");
                             }
                             Finish(req, res);
                           });
                         });
}

void GameServer::Reject(const httplib::Request& req, httplib::Response& res, const std::string& reason) {
  rejections_->Report("gym-server: 400 for " + EscapeForLog(req.method, 16) + " " + EscapeForLog(req.path) +
                      " from " + req.remote_addr + ": " + reason);
  res.status = 400;
  res.set_content("bad request: " + reason, "text/plain");
}

void GameServer::Finish(const httplib::Request& req, httplib::Response& res) {
  ReplyHook hook;
  {
    std::lock_guard lock(hookMutex_);
    hook = hook_;
  }
  if (hook) hook(req, res);
}

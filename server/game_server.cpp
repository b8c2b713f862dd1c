#include "server/game_server.h"

#include <httplib.h>

#include <atomic>
#include <charconv>
#include <filesystem>

#include <date/date.h>

#include "engine/log.h"
#include "engine/wall_clock.h"
#include "net/date_time_forms.h"
#include "net/message_envelope.h"
#include "net/message_wire.h"
#include "net/static_helper.h"
#include "server/message_handlers.h"
#include "server/server_records.h"

namespace {

using SecurityHelper::PHPMessageType;

// The install times the server hands out: ISO 8601 in UTC, which the game's lenient reader
// takes in every locale (a month-first text would be misread where the day comes first).
std::string IsoUtcText(std::chrono::system_clock::time_point t) {
  return date::format("%F %T", date::floor<std::chrono::seconds>(t));
}

std::optional<int32_t> ParseMessageId(const std::string& text) {
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

GameServer::GameServer(ServerConfig config, const engine::WallClock& clock)
    : config_(std::move(config)), clock_(clock) {}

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
  std::error_code fsError;
  if (!std::filesystem::is_directory(config_.dataDir, fsError)) {
    if (error) *error = "data dir " + config_.dataDir + ": not a directory";
    return false;
  }
  records_ = ServerRecords::Open((std::filesystem::path(config_.dataDir) / "records.sqlite3").string(), error);
  if (!records_) return false;

  http_ = std::make_unique<httplib::Server>();
  http_->set_payload_max_length(config_.maxBodyBytes);
  // Replies are one small write each; without this, delayed ACKs hold every kept-alive reply ~40 ms.
  http_->set_tcp_nodelay(true);
  Route();
  if (config_.port == 0) {
    port_ = http_->bind_to_any_port(config_.bindAddress);
  } else {
    port_ = http_->bind_to_port(config_.bindAddress, config_.port) ? config_.port : -1;
  }
  if (port_ <= 0) {
    if (error) *error = "cannot listen on " + config_.bindAddress + ":" + std::to_string(config_.port);
    http_.reset();
    return false;
  }
  // The socket listens from here on; connections wait in its backlog until the thread accepts.
  auto loopEnded = std::make_shared<std::atomic<bool>>(false);
  thread_ = std::thread([this, loopEnded] {
    http_->listen_after_bind();
    *loopEnded = true;
  });
  // The library ignores a stop() that comes before its accept loop runs, so Start returns only
  // once it does: a Stop right after Start must not leave the thread serving for ever.
  while (!http_->is_running() && !*loopEnded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  engine::log::Info("gym-server listening on " + config_.bindAddress + ":" + std::to_string(port_));
  return true;
}

void GameServer::Stop() {
  if (http_) http_->stop();
  if (thread_.joinable()) thread_.join();
}

void GameServer::Wait() {
  if (thread_.joinable()) thread_.join();
}

void GameServer::Route() {
  http_->Post("/api/sendMessage", [this](const httplib::Request& req, httplib::Response& res) {
    HandleMessage(req, res);
    Finish(req, res);
  });
  http_->Get("/cgi-bin/gts/time5a.pr", [this](const httplib::Request& req, httplib::Response& res) {
    res.set_content("t=" + std::to_string(clock_.UnixSeconds()), "text/plain");
    Finish(req, res);
  });
  http_->Get("/gettime.php", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string now = FormatInvariant(CivilUtcNow(clock_));
    res.set_content("{\"t\":\"" + now + "\"}", "application/json");
    Finish(req, res);
  });
  // A body over the limit is refused by the library before any handler runs (413); it is a
  // bad request like any other here.
  http_->set_error_handler([this](const httplib::Request& req, httplib::Response& res) {
    if (res.status == 413) Reject(req, res, "body over " + std::to_string(config_.maxBodyBytes) + " bytes");
  });
  http_->set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
    std::string what = "unknown error";
    try {
      std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    engine::log::Error("gym-server: " + req.path + " failed: " + what);
    res.status = 500;
    res.set_content("server error", "text/plain");
  });
}

void GameServer::Reject(const httplib::Request& req, httplib::Response& res, const std::string& reason) {
  engine::log::Warn("gym-server: 400 for " + req.method + " " + req.path + " from " + req.remote_addr +
                    ": " + reason);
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

void GameServer::HandleMessage(const httplib::Request& req, httplib::Response& res) {
  if (!req.has_param("messageID") || !req.has_param("messageData"))
    return Reject(req, res, "the form lacks messageID or messageData");
  const std::optional<int32_t> messageId = ParseMessageId(req.get_param_value("messageID"));
  if (!messageId) return Reject(req, res, "messageID is not a number");
  if (*messageId != static_cast<int32_t>(PHPMessageType::LOGINDATA) &&
      *messageId != static_cast<int32_t>(PHPMessageType::SENDEVENT))
    return Reject(req, res, "unknown message id " + std::to_string(*messageId));

  // The empty envelope is the empty message: every field at its default.
  const std::string& envelope = req.get_param_value("messageData");
  std::optional<Bytes> bytes = envelope.empty() ? Bytes{} : OpenEnvelope(envelope, config_.messageKey);
  if (!bytes) return Reject(req, res, "messageData is not a message envelope");

  ReplyContext context{config_, *records_, IsoUtcText(clock_.UtcNow()), req.get_param_value("playerID")};
  if (*messageId == static_cast<int32_t>(PHPMessageType::LOGINDATA)) {
    protobuf::Login request;
    if (!ParseMessage(*bytes, request)) return Reject(req, res, "messageData is not a Login message");
    res.set_content(SealEnvelope(AnswerLogin(request, context), config_.messageKey), "text/plain");
  } else {
    protobuf::SendEvent request;
    if (!ParseMessage(*bytes, request)) return Reject(req, res, "messageData is not a SendEvent message");
    res.set_content(SealEnvelope(AnswerEvent(request, context), config_.messageKey), "text/plain");
  }
}

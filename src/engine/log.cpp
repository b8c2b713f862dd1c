// One logger for the whole program: a fan-out sink holding the stderr sink and any recorders.
// Recorders attach to the fan-out sink (which locks), never to the logger's own sink list, so
// a recorder can come and go while other threads log.
#include "engine/log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace engine::log {

namespace {

spdlog::level::level_enum ToSpdlog(Level level) {
  switch (level) {
    case Level::Debug: return spdlog::level::debug;
    case Level::Info: return spdlog::level::info;
    case Level::Warn: return spdlog::level::warn;
    case Level::Error: return spdlog::level::err;
  }
  return spdlog::level::info;
}

Level FromSpdlog(spdlog::level::level_enum level) {
  if (level <= spdlog::level::debug) return Level::Debug;
  if (level == spdlog::level::info) return Level::Info;
  if (level == spdlog::level::warn) return Level::Warn;
  return Level::Error;
}

struct Hub {
  std::shared_ptr<spdlog::sinks::dist_sink_mt> fanOut;
  std::shared_ptr<spdlog::sinks::stderr_color_sink_mt> stderrSink;
  std::shared_ptr<spdlog::logger> logger;
  std::mutex mutex;               // guards the two fields below
  Level minimum = Level::Info;    // what reaches stderr
  int recorders = 0;              // alive recorders; while any, the logger passes Debug too

  Hub()
      : fanOut(std::make_shared<spdlog::sinks::dist_sink_mt>()),
        stderrSink(std::make_shared<spdlog::sinks::stderr_color_sink_mt>()),
        logger(std::make_shared<spdlog::logger>("gym", fanOut)) {
    stderrSink->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    fanOut->add_sink(stderrSink);
    ApplyLevelsLocked();
    spdlog::set_default_logger(logger);
  }

  void ApplyLevelsLocked() {
    stderrSink->set_level(ToSpdlog(minimum));
    logger->set_level(recorders > 0 ? spdlog::level::debug : ToSpdlog(minimum));
    // Errors reach the disk of a crashing process before it dies.
    logger->flush_on(spdlog::level::err);
  }
};

// Never destroyed: objects torn down at exit may still log.
Hub& TheHub() {
  static Hub* hub = new Hub;
  return *hub;
}

void Write(spdlog::level::level_enum level, std::string_view text) {
  TheHub().logger->log(level, "{}", text);
}

}  // namespace

void Debug(std::string_view text) { Write(spdlog::level::debug, text); }
void Info(std::string_view text) { Write(spdlog::level::info, text); }
void Warn(std::string_view text) { Write(spdlog::level::warn, text); }
void Error(std::string_view text) { Write(spdlog::level::err, text); }

void Configure(Level minimum) {
  Hub& hub = TheHub();
  std::lock_guard lock(hub.mutex);
  hub.minimum = minimum;
  hub.ApplyLevelsLocked();
}

std::optional<Level> ParseLevel(std::string_view name) {
  if (name == "debug") return Level::Debug;
  if (name == "info") return Level::Info;
  if (name == "warn" || name == "warning") return Level::Warn;
  if (name == "error") return Level::Error;
  return std::nullopt;
}

// ---- Recorder ----

// base_sink serialises sink_it_ with its mutex_; the readers take the same mutex.
struct Recorder::Impl : spdlog::sinks::base_sink<std::mutex> {
  std::vector<Record> lines;  // oldest first

  std::vector<Record> Snapshot() {
    std::lock_guard lock(mutex_);
    return lines;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    lines.clear();
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    lines.push_back(Record{FromSpdlog(msg.level), std::string(msg.payload.data(), msg.payload.size())});
  }
  void flush_() override {}
};

Recorder::Recorder() : impl_(std::make_shared<Impl>()) {
  Hub& hub = TheHub();
  std::lock_guard lock(hub.mutex);
  hub.fanOut->add_sink(impl_);
  ++hub.recorders;
  hub.ApplyLevelsLocked();
}

Recorder::~Recorder() {
  Hub& hub = TheHub();
  std::lock_guard lock(hub.mutex);
  hub.fanOut->remove_sink(impl_);
  --hub.recorders;
  hub.ApplyLevelsLocked();
}

std::vector<Record> Recorder::records() const { return impl_->Snapshot(); }

bool Recorder::Contains(std::string_view text) const {
  for (const Record& record : impl_->Snapshot()) {
    if (record.text.find(text) != std::string::npos) return true;
  }
  return false;
}

void Recorder::Clear() { impl_->Clear(); }

}  // namespace engine::log

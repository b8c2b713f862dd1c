/*
 * Simulates both SDKs by turning each call into one JSON line in a log file. The simulation
 * classes only name the call and its fields; SdkEventLog::Append adds the sequence number and the
 * times, then writes the line. Keys pass through KeyFingerprint first, so only a hash prefix
 * reaches the file. Giving one log to both factories keeps their calls in a single numbered order.
 */
#include "ads/attribution_sdk.h"

#include <nettle/sha2.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include <date/date.h>

#include "engine/log.h"
#include "engine/time.h"
#include "engine/wall_clock.h"

namespace {

class SimulatedAttributionSdk : public AttributionSdk {
 public:
  explicit SimulatedAttributionSdk(std::shared_ptr<SdkEventLog> log) : log_(std::move(log)) {}
  void GetInstance(std::string_view apiKey) override {
    log_->Append("attribution", "instance", {{"key_fingerprint", SdkEventLog::KeyFingerprint(apiKey)}});
  }
  void OptIn(std::string_view parameter) override {
    log_->Append("attribution", "opt_in", {{"parameter", parameter}});
  }
  void Connect() override { log_->Append("attribution", "connect"); }
  void SendEvent(std::string_view eventName) override {
    log_->Append("attribution", "event", {{"name", eventName}});
  }

 private:
  std::shared_ptr<SdkEventLog> log_;
};

class SimulatedConversionSdk : public ConversionSdk {
 public:
  explicit SimulatedConversionSdk(std::shared_ptr<SdkEventLog> log) : log_(std::move(log)) {}
  void InitSdk(std::string_view devKey, std::string_view appId, bool withCallbackReceiver) override {
    nlohmann::ordered_json fields;
    fields["key_fingerprint"] = SdkEventLog::KeyFingerprint(devKey);
    // Without an app id the field is still written, as JSON null, so each init line has the same
    // fields.
    fields["app_id"] = appId.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(appId);
    fields["callback_receiver"] = withCallbackReceiver;
    log_->Append("conversion", "init", std::move(fields));
  }
  void StartSdk() override { log_->Append("conversion", "start"); }
  void SendEvent(std::string_view eventName, const ValueMap& values) override {
    nlohmann::ordered_json fields;
    fields["name"] = eventName;
    fields["values"] = nlohmann::ordered_json::object();
    for (const auto& [k, v] : values) fields["values"][k] = v;
    log_->Append("conversion", "event", std::move(fields));
  }
  void Log(std::string_view tag, std::string_view message) override {
    log_->Append("conversion", "log", {{"tag", tag}, {"message", message}});
  }

 private:
  std::shared_ptr<SdkEventLog> log_;
};

// Rounds down to whole milliseconds, which also makes %T print exactly three decimals.
std::string IsoUtc(std::chrono::system_clock::time_point t) {
  return date::format("%FT%TZ", date::floor<std::chrono::milliseconds>(t));
}

}  // namespace

SdkEventLog::SdkEventLog(std::string path, const engine::WallClock* clock, const engine::Time* time)
    : path_(std::move(path)), clock_(clock), time_(time) {}

void SdkEventLog::Append(std::string_view sdk, std::string_view call, nlohmann::ordered_json fields) {
  // Held through the write, so that line order in the file matches seq when several threads
  // report.
  std::lock_guard lock(mutex_);
  nlohmann::ordered_json line;
  line["seq"] = ++sequence_;
  if (clock_) line["utc"] = IsoUtc(clock_->UtcNow());
  if (time_) line["game_time"] = time_->time;
  if (time_) line["real_time"] = time_->unscaledTime;  // runs on under a full-screen ad, game time stands
  line["sdk"] = sdk;
  line["call"] = call;
  // Calls without extra fields, such as connect, pass a null value and skip the loop.
  if (fields.is_object())
    for (auto& [key, value] : fields.items()) line[key] = value;
  std::ofstream out(path_, std::ios::app | std::ios::binary);
  // Indent -1 keeps the record on one line. Invalid UTF-8 in a name is replaced, where the default
  // handler would throw.
  out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
  out.flush();
  // Tested after the flush, since a buffered write may fail only there. Later calls still try to
  // write.
  if (!out && !reportedFailure_) {
    reportedFailure_ = true;
    engine::log::Warn("SDK event log: cannot append to " + path_ + "; SDK calls are not recorded");
  }
}

std::string SdkEventLog::KeyFingerprint(std::string_view key) {
  sha256_ctx ctx;
  sha256_init(&ctx);
  sha256_update(&ctx, key.size(), reinterpret_cast<const uint8_t*>(key.data()));
  uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&ctx, sizeof digest, digest);
  char text[17];
  // Each call writes two digits and a terminator, which the next call overwrites; the last
  // terminator lands at index 16, hence the 17 characters.
  for (int i = 0; i < 8; ++i) std::snprintf(text + 2 * i, 3, "%02x", digest[i]);
  return std::string(text, 16);
}

std::unique_ptr<AttributionSdk> MakeSimulatedAttributionSdk(std::shared_ptr<SdkEventLog> log) {
  return std::make_unique<SimulatedAttributionSdk>(std::move(log));
}

std::unique_ptr<ConversionSdk> MakeSimulatedConversionSdk(std::shared_ptr<SdkEventLog> log) {
  return std::make_unique<SimulatedConversionSdk>(std::move(log));
}

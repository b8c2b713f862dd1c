/*
 * Records what the game asks of two SDKs as JSON lines in one log that both simulations can share.
 * A simulation only names its fields; SdkEventLog::Append then numbers and stamps the line, opens
 * the file if it has not been tried yet, rotates it when due and writes. Append holds the mutex
 * throughout, and Open, Due, Rotate and Warn rely on that, because they use the descriptor, byte
 * count and first stamp without locking.
 */
#include "ads/attribution_sdk.h"

#include <nettle/sha2.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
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
    // An empty app id is written as JSON null, so every init line carries the field.
    fields["app_id"] = appId.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(appId);
    fields["callback_receiver"] = withCallbackReceiver;
    log_->Append("conversion", "init", std::move(fields));
  }
  void StartSdk() override { log_->Append("conversion", "start"); }
  void SendEvent(std::string_view eventName, const ValueMap& values) override {
    nlohmann::ordered_json fields;
    fields["name"] = eventName;
    // Set before the loop so that an empty map still appears as {}.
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

std::string IsoUtc(std::chrono::system_clock::time_point t) {
  // Flooring to milliseconds is what makes %T print exactly three decimals, the form FirstLineUtc
  // reads back.
  return date::format("%FT%TZ", date::floor<std::chrono::milliseconds>(t));
}

// The "utc" stamp of a file's first line; none when the file, the line or the stamp does not read.
std::optional<std::chrono::system_clock::time_point> FirstLineUtc(const std::string& path) {
  constexpr std::streamsize kLongestLine = 4096;  // ours are a few hundred bytes
  std::ifstream in(path, std::ios::binary);
  std::string line(kLongestLine, '\0');
  // A line that does not fit the buffer is cut off, fails to parse as JSON and so yields no stamp.
  in.getline(line.data(), kLongestLine);
  if (in.gcount() <= 0) return std::nullopt;
  // Cuts the buffer at the terminator getline wrote; the zero bytes behind it would make the parse
  // fail.
  line.resize(std::strlen(line.c_str()));
  const nlohmann::json first = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (!first.is_object() || !first.contains("utc") || !first["utc"].is_string()) return std::nullopt;
  // As IsoUtc writes it: 2024-03-07T17:05:09.000Z.
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0, read = 0;
  const std::string utc = first["utc"].get<std::string>();
  // %n is not counted in the result, hence 7. It is reached only once the Z has matched, so read
  // stays 0 without it; comparing with the size also refuses trailing text. The sample above gives
  // 24 for 24 characters.
  if (std::sscanf(utc.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3dZ%n", &y, &mo, &d, &h, &mi, &sec, &ms, &read) != 7 ||
      read != static_cast<int>(utc.size()))
    return std::nullopt;
  const date::year_month_day day{date::year{y}, date::month{static_cast<unsigned>(mo)}, date::day{static_cast<unsigned>(d)}};
  if (!day.ok()) return std::nullopt;
  return date::sys_days{day} + std::chrono::hours{h} + std::chrono::minutes{mi} + std::chrono::seconds{sec} +
         std::chrono::milliseconds{ms};
}

// write() may take only part of the text, so the loop goes on from done. An interrupted call is
// repeated; a result of 0 counts as failure, which keeps the loop from spinning.
bool WriteAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// Touches no file. The clock and time are not owned and must outlive the log.
SdkEventLog::SdkEventLog(std::string path, const engine::WallClock* clock, const engine::Time* time,
                         SdkEventLogLimits limits)
    : path_(std::move(path)), clock_(clock), time_(time), limits_(limits) {}

SdkEventLog::~SdkEventLog() {
  if (fd_ >= 0) ::close(fd_);
}

void SdkEventLog::Append(std::string_view sdk, std::string_view call, nlohmann::ordered_json fields) {
  std::lock_guard lock(mutex_);
  // One reading serves the stamp, the age check and firstUtc_, so they agree.
  const auto now = clock_ ? std::optional(clock_->UtcNow()) : std::nullopt;
  nlohmann::ordered_json line;
  // Counted before the file is tried: a line that cannot be written leaves a gap in the numbers.
  line["seq"] = ++sequence_;
  if (now) line["utc"] = IsoUtc(*now);
  if (time_) line["game_time"] = time_->time;
  if (time_) line["real_time"] = time_->unscaledTime;  // runs on under a full-screen ad, game time stands
  line["sdk"] = sdk;
  line["call"] = call;
  // Calls without fields pass null, which is skipped here.
  if (fields.is_object())
    for (auto& [key, value] : fields.items()) line[key] = value;
  // Text that is not valid UTF-8 gets replacement characters instead of throwing, and newlines
  // inside values are escaped, so a record stays on one line.
  const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';

  if (!opened_) Open();
  if (fd_ < 0) return;
  if (rotatable_ && Due(text.size(), now)) Rotate();
  // Rotate closes the descriptor and may fail to reopen it.
  if (fd_ < 0) return;
  if (!WriteAll(fd_, text)) {
    Warn("SDK event log: cannot append to " + path_ + "; SDK calls are not recorded");
    return;
  }
  // Must precede the addition: zero bytes marks this line as the file's first, whose time sets its
  // age.
  if (bytes_ == 0) firstUtc_ = now;
  bytes_ += static_cast<int64_t>(text.size());
}

void SdkEventLog::Open() {
  opened_ = true;
  fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    Warn("SDK event log: cannot append to " + path_ + "; SDK calls are not recorded");
    return;
  }
  struct stat st {};
  rotatable_ = ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
  bytes_ = rotatable_ ? static_cast<int64_t>(st.st_size) : 0;
  // A file left by earlier sessions: its age is its first line's.
  if (bytes_ > 0) firstUtc_ = FirstLineUtc(path_);
}

bool SdkEventLog::Due(size_t lineBytes, std::optional<std::chrono::system_clock::time_point> now) const {
  if (bytes_ == 0) return false;  // a line longer than the cap still goes into a file of its own
  // Reaching the cap exactly is allowed: with 1048576, a file of 1048000 bytes takes a line of 576
  // but rotates for 577.
  if (bytes_ + static_cast<int64_t>(lineBytes) > limits_.maxBytes) return true;
  // Without a clock or a readable first stamp, only size causes rotation.
  return now && firstUtc_ && *now - *firstUtc_ > limits_.maxAge;
}

void SdkEventLog::Rotate() {
  ::close(fd_);
  fd_ = -1;
  std::error_code error;
  auto rotated = [this](int n) { return path_ + "." + std::to_string(n); };
  if (limits_.keptFiles <= 0) {
    std::filesystem::remove(path_, error);
  } else {
    // Highest number first, so no file is overwritten before it has moved. With keptFiles 2,
    // PATH.1 replaces PATH.2, then PATH becomes PATH.1. An error stops the chain, leaving the
    // remaining files in place.
    for (int n = limits_.keptFiles - 1; n >= 1 && !error; --n)
      if (std::filesystem::exists(rotated(n), error)) std::filesystem::rename(rotated(n), rotated(n + 1), error);
    if (!error) std::filesystem::rename(path_, rotated(1), error);
  }
  if (error) {
    rotatable_ = false;  // the file grows on rather than being tried again at every line
    engine::log::Warn("SDK event log: cannot rotate " + path_ + " (" + error.message() + "); it is appended to as it is");
  } else {
    bytes_ = 0;
    firstUtc_.reset();
  }
  // Creates the new live file, or reopens the old one after a failed rotation, with its byte count
  // kept.
  fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) Warn("SDK event log: cannot append to " + path_ + "; SDK calls are not recorded");
}

void SdkEventLog::Warn(const std::string& what) {
  if (reportedFailure_) return;
  reportedFailure_ = true;
  engine::log::Warn(what);
}

std::string SdkEventLog::KeyFingerprint(std::string_view key) {
  sha256_ctx ctx;
  sha256_init(&ctx);
  sha256_update(&ctx, key.size(), reinterpret_cast<const uint8_t*>(key.data()));
  uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&ctx, sizeof digest, digest);
  // Eight bytes give 16 digits plus a terminator; each snprintf's own terminator is overwritten by
  // the next pair.
  char text[17];
  for (int i = 0; i < 8; ++i) std::snprintf(text + 2 * i, 3, "%02x", digest[i]);
  return std::string(text, 16);
}

std::unique_ptr<AttributionSdk> MakeSimulatedAttributionSdk(std::shared_ptr<SdkEventLog> log) {
  return std::make_unique<SimulatedAttributionSdk>(std::move(log));
}

std::unique_ptr<ConversionSdk> MakeSimulatedConversionSdk(std::shared_ptr<SdkEventLog> log) {
  return std::make_unique<SimulatedConversionSdk>(std::move(log));
}

#pragma once
// The two attribution SDKs the game reports to, behind interfaces of our own: the attribution
// SDK (events by name) and the conversion SDK (events by name with a value map). The only
// implementations here are simulations that append every call to one event log of JSON lines
// in the data directory, so a person or a test can read what the game reported and when.
//
// One line per call, fields in this order:
//   {"seq":1,"utc":"2024-03-07T17:05:09.000Z","game_time":12.5,"real_time":12.5,"sdk":"conversion",
//    "call":"event","name":"WORLD2_Level20","values":{"WORLD2_Level20":"1"}}
// Keys are never written; a call that takes one records "key_fingerprint", the first 16 hex
// digits of the key's SHA-256.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {
class WallClock;
struct Time;
}  // namespace engine

class AttributionSdk {
 public:
  virtual ~AttributionSdk() = default;
  virtual void GetInstance(std::string_view apiKey) = 0;  // the SDK's instance for this key
  virtual void OptIn(std::string_view parameter) = 0;
  virtual void Connect() = 0;  // the SDK reports the install by itself from here on
  virtual void SendEvent(std::string_view eventName) = 0;
};

class ConversionSdk {
 public:
  using ValueMap = std::map<std::string, std::string>;
  virtual ~ConversionSdk() = default;
  // appId empty: none; withCallbackReceiver false: nobody receives the SDK's callbacks.
  virtual void InitSdk(std::string_view devKey, std::string_view appId, bool withCallbackReceiver) = 0;
  virtual void StartSdk() = 0;
  virtual void SendEvent(std::string_view eventName, const ValueMap& values) = 0;
  virtual void Log(std::string_view tag, std::string_view message) = 0;  // the SDK's own log
};

// How far the event log may grow. It is rotated like a log: the live file moves to PATH.1 (and
// PATH.1 to PATH.2, up to keptFiles; the oldest is dropped) and a new one starts.
struct SdkEventLogLimits {
  int64_t maxBytes = int64_t{1} << 20;  // of the live file: a line that would pass it starts a new
                                        // one (a launch writes some 6 KB: 1 MiB is ~170 launches)
  std::chrono::hours maxAge{24 * 30};   // since the live file's first line (its "utc", on the
                                        // injected clock); older, the next line starts a new file
  int keptFiles = 2;                    // rotated files kept beside the live one; 0: none
};

// The JSON-lines file both simulations write. The file is opened at the first line and kept open
// for the session; each line goes out in one append write() of its own, so a reader of PATH sees
// every line of the session the moment it is logged and a crash loses none. Only a regular file
// is rotated (/dev/null and other devices are written as they are). A write, open or rotation that
// fails is reported once in the game log and the game goes on.
class SdkEventLog {
 public:
  // clock and time (the scene's) stamp each line; either may be null, and is then left out.
  SdkEventLog(std::string path, const engine::WallClock* clock, const engine::Time* time,
              SdkEventLogLimits limits = {});
  ~SdkEventLog();
  SdkEventLog(const SdkEventLog&) = delete;
  SdkEventLog& operator=(const SdkEventLog&) = delete;

  void Append(std::string_view sdk, std::string_view call, nlohmann::ordered_json fields = {});
  const std::string& path() const { return path_; }  // the live file

  // The first 16 hex digits of SHA-256 of key: enough to tell keys apart, nothing to recover.
  static std::string KeyFingerprint(std::string_view key);

 private:
  void Open();
  bool Due(size_t lineBytes, std::optional<std::chrono::system_clock::time_point> now) const;
  void Rotate();
  void Warn(const std::string& what);

  std::string path_;
  const engine::WallClock* clock_;
  const engine::Time* time_;
  SdkEventLogLimits limits_;
  std::mutex mutex_;
  int fd_ = -1;
  bool opened_ = false;       // tried: a file that will not open is not tried at every line
  bool rotatable_ = false;    // a regular file whose rotation has not failed
  int64_t bytes_ = 0;         // of the live file
  std::optional<std::chrono::system_clock::time_point> firstUtc_;  // of its first line
  int64_t sequence_ = 0;
  bool reportedFailure_ = false;
};

std::unique_ptr<AttributionSdk> MakeSimulatedAttributionSdk(std::shared_ptr<SdkEventLog> log);
std::unique_ptr<ConversionSdk> MakeSimulatedConversionSdk(std::shared_ptr<SdkEventLog> log);

#pragma once
// The wall clock: UTC now, the local time zone and its offset, and the tick forms the saved
// stamps use (100 ns ticks since 0001-01-01 00:00:00). Injectable: tests move it freely.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

using Ticks = int64_t;  // 100 ns units since 0001-01-01 00:00:00 (of the clock named by the caller)
constexpr Ticks kTicksPerSecond = 10'000'000;
// Ticks from 0001-01-01 to the Unix epoch 1970-01-01.
constexpr Ticks kUnixEpochTicks = 621'355'968'000'000'000;

class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual std::chrono::system_clock::time_point UtcNow() const = 0;
  // IANA name of the local zone ("Europe/Berlin"); "UTC" when unknown.
  virtual std::string TimeZoneName() const = 0;

  // Offset of local time from UTC at the given UTC instant, in seconds (daylight saving applied).
  int64_t LocalOffsetSecondsAt(std::chrono::system_clock::time_point utc) const;
  Ticks UtcTicks() const;    // ticks of UtcNow
  Ticks LocalTicks() const;  // ticks of the local clock now: UTC ticks plus the offset
  int64_t UnixSeconds() const;
};

// Ticks of a UTC instant.
Ticks TicksFromTimePoint(std::chrono::system_clock::time_point utc);
std::chrono::system_clock::time_point TimePointFromTicks(Ticks utcTicks);

// The machine's clock and zone (TZ, then /etc/localtime).
std::unique_ptr<WallClock> MakeSystemWallClock();

// A clock that only moves when told; starts at the given instant in the given zone.
class ManualWallClock : public WallClock {
 public:
  explicit ManualWallClock(std::chrono::system_clock::time_point start, std::string zone = "UTC")
      : now_(start), zone_(std::move(zone)) {}
  std::chrono::system_clock::time_point UtcNow() const override { return now_; }
  std::string TimeZoneName() const override { return zone_; }
  void Set(std::chrono::system_clock::time_point utc) { now_ = utc; }
  void Advance(std::chrono::system_clock::duration d) { now_ += d; }
  void SetTimeZone(std::string zone) { zone_ = std::move(zone); }

 private:
  std::chrono::system_clock::time_point now_;
  std::string zone_;
};

}  // namespace engine

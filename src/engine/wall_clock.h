#pragma once
// The wall clock: UTC now, the local time zone and its offset, and the tick forms the saved
// stamps use (100 ns ticks since 0001-01-01 00:00:00). Injectable: tests move it freely.
//
// Zones are IANA names looked up in the system's zoneinfo (/usr/share/zoneinfo). A name that is
// not found counts as UTC, with one warning per name for the life of the process.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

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
  int64_t UnixSeconds() const;  // whole seconds since 1970-01-01 UTC, rounded down
};

// Ticks of a UTC instant (rounded down to a whole tick).
Ticks TicksFromTimePoint(std::chrono::system_clock::time_point utc);
// The instant of UTC ticks. system_clock spans only about the years 1678 to 2262: ticks outside
// it (a stamp read from a damaged store, 0001-01-01 itself) saturate at its ends.
std::chrono::system_clock::time_point TimePointFromTicks(Ticks utcTicks);

// The calendar reading of a tick count (of whatever clock the ticks are of).
struct CivilTime {
  int year = 1;
  int month = 1;      // 1-12
  int day = 1;        // 1-31
  int dayOfYear = 1;  // 1-366
  int hour = 0;
  int minute = 0;
  int second = 0;
  int64_t subsecondTicks = 0;  // 0 .. kTicksPerSecond - 1
};
CivilTime CivilFromTicks(Ticks ticks);  // ticks below 0 read as 0001-01-01 00:00:00

// The machine's clock and zone (TZ, then /etc/localtime), read again at every call so a zone
// change on the machine shows at once.
std::unique_ptr<WallClock> MakeSystemWallClock();

// The zone name the machine's clock uses, from the value of TZ (empty when unset) and the target
// of the /etc/localtime link (empty when it is no link): TZ's name without a leading ':' or a
// zoneinfo directory; else the part of the link target after "zoneinfo/"; else "UTC".
std::string LocalZoneName(std::string_view tzVariable, std::string_view localtimeTarget);

// Another clock read moved by a fixed offset (negative: in the past), so a run can play "the
// player came back an hour later" or "the clock was set back a day" on the real clock.
class OffsetWallClock : public WallClock {
 public:
  OffsetWallClock(const WallClock& base, std::chrono::system_clock::duration offset) : base_(base), offset_(offset) {}
  std::chrono::system_clock::time_point UtcNow() const override { return base_.UtcNow() + offset_; }
  std::string TimeZoneName() const override { return base_.TimeZoneName(); }

 private:
  const WallClock& base_;  // outlives this clock
  std::chrono::system_clock::duration offset_;
};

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

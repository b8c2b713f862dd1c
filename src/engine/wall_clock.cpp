/*
 * Turns the system clock into ticks, local time and calendar fields. The WallClock methods build
 * on the two virtual ones: UtcNow gives the instant, TimeZoneName the zone, and FindZone maps that
 * name to its rules through a process-wide cache behind a mutex. Ticks count from year 1 while
 * system_clock counts from 1970, so the conversions shift by kUnixEpochTicks. The system clock
 * works out its zone name afresh at each call, but the rules found for a name are kept.
 */
#include "engine/wall_clock.h"

#include <unistd.h>

#include <cstdlib>
#include <limits>
#include <map>
#include <mutex>

#include <date/date.h>
#include <date/tz.h>

#include "engine/log.h"

// The zone rules must come from the machine's zoneinfo, which the system keeps up to date,
// never from a database fetched or compiled in.
static_assert(USE_OS_TZDB == 1, "date-tz must be built to read the system zoneinfo");

namespace engine {

namespace {

using TickDuration = std::chrono::duration<int64_t, std::ratio<1, kTicksPerSecond>>;

bool IsUtcName(std::string_view name) { return name.empty() || name == "UTC" || name == "Etc/UTC"; }

// The zone of a name, or nullptr (meaning UTC). Lookups are kept: the game asks for the offset
// several times a frame, and an unknown name is warned about only once.
const date::time_zone* FindZone(const std::string& name) {
  // UTC needs no rules, so these names skip the lock and the database.
  if (IsUtcName(name)) return nullptr;
  static std::mutex mutex;
  static std::map<std::string, const date::time_zone*, std::less<>> known;
  std::lock_guard lock(mutex);
  if (auto it = known.find(name); it != known.end()) return it->second;
  const date::time_zone* zone = nullptr;
  try {
    zone = date::locate_zone(name);
  } catch (const std::exception& e) {
    log::Warn("unknown time zone \"" + name + "\" (" + e.what() + "); using UTC");
  }
  // A failed lookup is stored too, as nullptr; the next call finds it and returns before the
  // warning.
  known.emplace(name, zone);
  return zone;
}

class SystemWallClock final : public WallClock {
 public:
  std::chrono::system_clock::time_point UtcNow() const override { return std::chrono::system_clock::now(); }

  std::string TimeZoneName() const override {
    const char* tz = std::getenv("TZ");
    return LocalZoneName(tz ? tz : "", LocaltimeLinkTarget());
  }

 private:
  static std::string LocaltimeLinkTarget() {
    char buffer[4096];
    const ssize_t length = ::readlink("/etc/localtime", buffer, sizeof buffer);
    // readlink gives -1 when the path is no link, and it cuts a long target silently. A result
    // that fills the buffer may be cut, so it counts as unknown.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer) return {};
    return std::string(buffer, static_cast<size_t>(length));
  }
};

std::string_view AfterZoneinfo(std::string_view path) {
  constexpr std::string_view kMarker = "zoneinfo/";
  // The last marker counts: "/usr/share/zoneinfo/Europe/Berlin" gives "Europe/Berlin".
  const size_t at = path.rfind(kMarker);
  if (at == std::string_view::npos) return {};
  return path.substr(at + kMarker.size());
}

}  // namespace

int64_t WallClock::LocalOffsetSecondsAt(std::chrono::system_clock::time_point utc) const {
  const date::time_zone* zone = FindZone(TimeZoneName());
  if (zone == nullptr) return 0;
  // The zone rules are looked up by whole seconds; rounding down keeps a fraction before a
  // daylight saving change on the earlier side.
  const date::sys_info info = zone->get_info(date::floor<std::chrono::seconds>(utc));
  return info.offset.count();
}

Ticks WallClock::UtcTicks() const { return TicksFromTimePoint(UtcNow()); }

Ticks WallClock::LocalTicks() const {
  // One reading serves both terms, so the offset belongs to the very instant it is added to. An
  // offset of 3600 s adds 36,000,000,000 ticks.
  const auto now = UtcNow();
  return TicksFromTimePoint(now) + LocalOffsetSecondsAt(now) * kTicksPerSecond;
}

int64_t WallClock::UnixSeconds() const {
  // Rounding down matters before 1970: half a second earlier gives -1, where a plain cast would
  // give 0.
  return date::floor<std::chrono::seconds>(UtcNow().time_since_epoch()).count();
}

Ticks TicksFromTimePoint(std::chrono::system_clock::time_point utc) {
  return kUnixEpochTicks + date::floor<TickDuration>(utc.time_since_epoch()).count();
}

std::chrono::system_clock::time_point TimePointFromTicks(Ticks utcTicks) {
  using Clock = std::chrono::system_clock;
  constexpr Ticks kMaxSinceEpoch = date::floor<TickDuration>(Clock::duration::max()).count();
  // Both limits round towards zero, so a whole tick count within them always fits the clock's own
  // unit in the cast below.
  constexpr Ticks kMinSinceEpoch = date::ceil<TickDuration>(Clock::duration::min()).count();
  // utcTicks - kUnixEpochTicks itself overflows for the lowest values.
  if (utcTicks < std::numeric_limits<Ticks>::min() + kUnixEpochTicks) return Clock::time_point::min();
  const Ticks sinceEpoch = utcTicks - kUnixEpochTicks;
  if (sinceEpoch > kMaxSinceEpoch) return Clock::time_point::max();
  if (sinceEpoch < kMinSinceEpoch) return Clock::time_point::min();
  return Clock::time_point(std::chrono::duration_cast<Clock::duration>(TickDuration(sinceEpoch)));
}

CivilTime CivilFromTicks(Ticks ticks) {
  // Division and remainder truncate towards zero, so a negative count would give negative clock
  // fields.
  if (ticks < 0) ticks = 0;
  // Days since 0001-01-01 fit date::days easily (at most ~10.7 million).
  const int64_t totalSeconds = ticks / kTicksPerSecond;
  // For kUnixEpochTicks this is 62,135,596,800 / 86,400 = 719,162 days with no remainder, which
  // reads as 1970-01-01 00:00:00.
  const int64_t dayNumber = totalSeconds / 86400;
  const int64_t secondOfDay = totalSeconds % 86400;
  constexpr date::sys_days kFirstDay = date::sys_days(date::year(1) / 1 / 1);
  const date::sys_days day = kFirstDay + date::days(dayNumber);
  const date::year_month_day ymd(day);
  CivilTime civil;
  civil.year = static_cast<int>(ymd.year());
  civil.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  civil.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  // The difference counts from 0, so 1 February is 31 days after 1 January and becomes day 32.
  civil.dayOfYear = static_cast<int>((day - date::sys_days(ymd.year() / 1 / 1)).count()) + 1;
  civil.hour = static_cast<int>(secondOfDay / 3600);
  civil.minute = static_cast<int>(secondOfDay / 60 % 60);
  civil.second = static_cast<int>(secondOfDay % 60);
  civil.subsecondTicks = ticks % kTicksPerSecond;
  return civil;
}

std::unique_ptr<WallClock> MakeSystemWallClock() { return std::make_unique<SystemWallClock>(); }

std::string LocalZoneName(std::string_view tzVariable, std::string_view localtimeTarget) {
  if (!tzVariable.empty()) {
    // A lone ":" becomes empty here and falls through to the link target.
    if (tzVariable.front() == ':') tzVariable.remove_prefix(1);
    if (std::string_view inZoneinfo = AfterZoneinfo(tzVariable); !inZoneinfo.empty()) return std::string(inZoneinfo);
    if (!tzVariable.empty()) return std::string(tzVariable);
  }
  if (std::string_view inZoneinfo = AfterZoneinfo(localtimeTarget); !inZoneinfo.empty()) return std::string(inZoneinfo);
  return "UTC";
}

}  // namespace engine

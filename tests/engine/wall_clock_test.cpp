// Ticks, local offsets from the system zoneinfo, and the zone the machine's clock reports.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include <date/date.h>

#include "engine/log.h"
#include "engine/wall_clock.h"

namespace {

using std::chrono::system_clock;
using namespace std::chrono_literals;

// Builds the instant from a UTC day count, so the expected values need no zone lookup and do not
// depend on the machine's own zone.
system_clock::time_point Utc(int y, unsigned m, unsigned d, int hh = 0, int mm = 0, int ss = 0) {
  return date::sys_days(date::year(y) / m / d) + std::chrono::hours(hh) + std::chrono::minutes(mm) +
         std::chrono::seconds(ss);
}

TEST(WallClockTicks, KnownInstants) {
  // A tick is 100 ns, so 1.5 s adds 15,000,000 ticks. The instants are whole numbers of ticks,
  // which is why the conversion can be checked exactly in both directions.
  struct Case {
    const char* name;
    system_clock::time_point utc;
    engine::Ticks ticks;
  };
  const Case cases[] = {
      {"Unix epoch", Utc(1970, 1, 1), 621'355'968'000'000'000},
      {"epoch plus 1.5 s", Utc(1970, 1, 1) + 1500ms, 621'355'968'015'000'000},
      {"one tick before the epoch", Utc(1970, 1, 1) - 100ns, 621'355'967'999'999'999},
      {"2024-01-01", Utc(2024, 1, 1), 638'396'640'000'000'000},
      {"2000-02-29 12:00", Utc(2000, 2, 29, 12), 630'874'224'000'000'000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::TicksFromTimePoint(c.utc), c.ticks) << c.name;
    EXPECT_EQ(engine::TimePointFromTicks(c.ticks), c.utc) << c.name;
  }
  // Below a whole tick rounds down, before the epoch too.
  EXPECT_EQ(engine::TicksFromTimePoint(Utc(1970, 1, 1) + 199ns), engine::kUnixEpochTicks + 1);
  // Cutting towards zero would give the epoch itself here; rounding down gives the tick before it,
  // so order is kept across the epoch.
  EXPECT_EQ(engine::TicksFromTimePoint(Utc(1970, 1, 1) - 1ns), engine::kUnixEpochTicks - 1);
}

TEST(WallClockTicks, TicksOutsideTheClockSaturate) {
  constexpr engine::Ticks kMax = std::numeric_limits<engine::Ticks>::max();
  constexpr engine::Ticks kMin = std::numeric_limits<engine::Ticks>::min();
  // A 64-bit nanosecond clock reaches roughly from 1677 to 2262, far less than ticks can express.
  // Such values have to clamp to the nearer end, because scaling them to nanoseconds would
  // overflow.
  EXPECT_EQ(engine::TimePointFromTicks(0), system_clock::time_point::min());  // 0001-01-01
  EXPECT_EQ(engine::TimePointFromTicks(kMin), system_clock::time_point::min());
  EXPECT_EQ(engine::TimePointFromTicks(kMax), system_clock::time_point::max());
  // Bits 0-61 of a packed stamp reach the year 14600.
  EXPECT_EQ(engine::TimePointFromTicks((engine::Ticks{1} << 62) - 1), system_clock::time_point::max());
  // The ends are still instants the zone rules can answer for.
  engine::ManualWallClock berlin(system_clock::time_point::max(), "Europe/Berlin");
  const int64_t late = berlin.LocalOffsetSecondsAt(system_clock::time_point::max());
  // Winter and summer time are both accepted, since the answer so far ahead depends on how the
  // zone data carries its rules forward.
  EXPECT_TRUE(late == 3600 || late == 7200) << late;
  EXPECT_EQ(berlin.LocalOffsetSecondsAt(system_clock::time_point::min()), 3208);  // local mean time before 1893
}

TEST(WallClockTicks, CivilReading) {
  // Ticks below zero read as the first instant of year 1. The day of the year counts from 1, so 29
  // February is 31 + 29 = 60, and 31 December is 365 or 366 depending on the leap year.
  struct Case {
    engine::Ticks ticks;
    int year, month, day, dayOfYear, hour, minute, second;
  };
  const Case cases[] = {
      {0, 1, 1, 1, 1, 0, 0, 0},
      {-5, 1, 1, 1, 1, 0, 0, 0},
      {engine::kUnixEpochTicks, 1970, 1, 1, 1, 0, 0, 0},
      {engine::TicksFromTimePoint(Utc(2024, 2, 29, 23, 59, 58)), 2024, 2, 29, 60, 23, 59, 58},
      {engine::TicksFromTimePoint(Utc(2023, 12, 31, 7, 8, 9)), 2023, 12, 31, 365, 7, 8, 9},
      {engine::TicksFromTimePoint(Utc(2024, 12, 31)), 2024, 12, 31, 366, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const engine::CivilTime civil = engine::CivilFromTicks(c.ticks);
    EXPECT_EQ(civil.year, c.year) << c.ticks;
    EXPECT_EQ(civil.month, c.month) << c.ticks;
    EXPECT_EQ(civil.day, c.day) << c.ticks;
    EXPECT_EQ(civil.dayOfYear, c.dayOfYear) << c.ticks;
    EXPECT_EQ(civil.hour, c.hour) << c.ticks;
    EXPECT_EQ(civil.minute, c.minute) << c.ticks;
    EXPECT_EQ(civil.second, c.second) << c.ticks;
  }
  // The remainder is under the 10,000,000 ticks of a second, so it must come back whole, without
  // being rounded or carried into the seconds.
  EXPECT_EQ(engine::CivilFromTicks(engine::kUnixEpochTicks + 1234567).subsecondTicks, 1234567);
}

TEST(WallClockZones, OffsetsAcrossDaylightSavingChanges) {
  struct Case {
    const char* zone;
    system_clock::time_point utc;
    int64_t offsetSeconds;
  };
  // The daylight saving cases come in pairs one second apart, which pins the change to its exact
  // second: the instant of the change already has the new offset. Kolkata's 19800 s is five and a
  // half hours, so an offset kept in whole hours would fail.
  const Case cases[] = {
      // Berlin: spring forward at 01:00 UTC on the last Sunday of March, back on the last of October.
      {"Europe/Berlin", Utc(2024, 3, 31, 0, 59, 59), 3600},
      {"Europe/Berlin", Utc(2024, 3, 31, 1, 0, 0), 7200},
      {"Europe/Berlin", Utc(2024, 10, 27, 0, 59, 59), 7200},
      {"Europe/Berlin", Utc(2024, 10, 27, 1, 0, 0), 3600},
      // New York: 02:00 local, which is 07:00 UTC in March and 06:00 UTC in November.
      {"America/New_York", Utc(2024, 3, 10, 6, 59, 59), -18000},
      {"America/New_York", Utc(2024, 3, 10, 7, 0, 0), -14400},
      {"America/New_York", Utc(2024, 11, 3, 5, 59, 59), -14400},
      {"America/New_York", Utc(2024, 11, 3, 6, 0, 0), -18000},
      {"Asia/Kolkata", Utc(2024, 6, 1), 19800},
      {"UTC", Utc(2024, 6, 1), 0},
      {"Etc/UTC", Utc(2024, 6, 1), 0},
  };
  for (const Case& c : cases) {
    engine::ManualWallClock clock(c.utc, c.zone);
    EXPECT_EQ(clock.LocalOffsetSecondsAt(c.utc), c.offsetSeconds) << c.zone << " " << date::format("%F %T", c.utc);
    // The manual clock stands still between the two reads, so the difference is exactly the
    // offset; a running clock would add the time between the calls.
    EXPECT_EQ(clock.LocalTicks() - clock.UtcTicks(), c.offsetSeconds * engine::kTicksPerSecond) << c.zone;
  }
}

TEST(WallClockZones, LocalClockJumpsAcrossTheSpringChange) {
  engine::ManualWallClock clock(Utc(2024, 3, 31, 0, 59, 0), "Europe/Berlin");
  const engine::Ticks before = clock.LocalTicks();
  // Takes UTC from 00:59 to 01:01, past the change at 01:00, so the offset grows from 3600 to 7200
  // s on top of the two minutes.
  clock.Advance(2min);
  // Two real minutes, but the local clock went from 01:59 to 03:01.
  EXPECT_EQ(clock.LocalTicks() - before, (3600 + 120) * engine::kTicksPerSecond);
  const engine::CivilTime local = engine::CivilFromTicks(clock.LocalTicks());
  EXPECT_EQ(local.hour, 3);
  EXPECT_EQ(local.minute, 1);
}

TEST(WallClockZones, ZoneChangeMovesLocalTimeNotUtc) {
  const auto start = Utc(2024, 7, 1, 12);
  engine::ManualWallClock clock(start, "Europe/Berlin");
  const engine::Ticks utc = clock.UtcTicks();
  const engine::Ticks berlin = clock.LocalTicks();
  clock.SetTimeZone("America/New_York");
  EXPECT_EQ(clock.UtcTicks(), utc);
  EXPECT_EQ(clock.TimeZoneName(), "America/New_York");
  // At 12:00 UTC in July it is 14:00 in Berlin and 08:00 in New York, six hours apart.
  EXPECT_EQ(berlin - clock.LocalTicks(), 6 * 3600 * engine::kTicksPerSecond);
  EXPECT_EQ(clock.UnixSeconds(), 1719835200);
}

TEST(WallClockZones, UnknownZoneCountsAsUtcWithOneWarning) {
  // Has to exist before the clock, so that a warning raised during construction or at the first
  // lookup is captured.
  engine::log::Recorder recorder;
  const auto now = Utc(2024, 7, 1);
  static int run = 0;  // the warning comes once per name and process; --gtest_repeat runs again
  const std::string zone = "Nowhere/WallClockTest" + std::to_string(++run);
  engine::ManualWallClock clock(now, zone);
  EXPECT_EQ(clock.LocalOffsetSecondsAt(now), 0);
  EXPECT_EQ(clock.LocalTicks(), clock.UtcTicks());
  int warnings = 0;
  for (const engine::log::Record& record : recorder.records()) {
    // Matching the closing quote as well keeps a name that ends in 1 from also counting the one
    // that ends in 10. Several reads above use the zone, yet a single record may mention it.
    if (record.text.find(zone + "\"") != std::string::npos) {
      EXPECT_EQ(record.level, engine::log::Level::Warn);
      ++warnings;
    }
  }
  EXPECT_EQ(warnings, 1);
}

TEST(SystemWallClock, ZoneNameFromTzThenLocaltimeLink) {
  struct Case {
    const char* tz;
    const char* link;
    const char* zone;
  };
  // A name from TZ wins over the link. A leading colon is dropped, and a path is cut after
  // "zoneinfo/", keeping further slashes as in America/Argentina/Buenos_Aires. A lone colon names
  // nothing, so the link decides, and a link outside the zoneinfo tree gives UTC.
  const Case cases[] = {
      {"Europe/Berlin", "/usr/share/zoneinfo/Asia/Tokyo", "Europe/Berlin"},
      {":America/New_York", "", "America/New_York"},
      {"/usr/share/zoneinfo/Asia/Tokyo", "", "Asia/Tokyo"},
      {"", "/usr/share/zoneinfo/Europe/Berlin", "Europe/Berlin"},
      {"", "../usr/share/zoneinfo/America/Argentina/Buenos_Aires", "America/Argentina/Buenos_Aires"},
      {":", "/usr/share/zoneinfo/Etc/UTC", "Etc/UTC"},
      {"", "/etc/some-localtime-copy", "UTC"},
      {"", "", "UTC"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::LocalZoneName(c.tz, c.link), c.zone) << "TZ=" << c.tz << " link=" << c.link;
  }
}

TEST(SystemWallClock, FollowsTzAtEveryCall) {
  const char* saved = std::getenv("TZ");
  // Copied at once, because the setenv calls below may invalidate the pointer from getenv. The
  // optional keeps an unset variable apart from a set one for the restore.
  const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
  // Made before TZ changes, so both names below can be right only if the variable is read again at
  // each call.
  auto clock = engine::MakeSystemWallClock();
  setenv("TZ", "Asia/Kolkata", 1);
  EXPECT_EQ(clock->TimeZoneName(), "Asia/Kolkata");
  // India keeps one offset all year, so this holds whatever the current date is. Berlin's offset
  // depends on the season, so just its name is checked.
  EXPECT_EQ(clock->LocalOffsetSecondsAt(clock->UtcNow()), 19800);
  setenv("TZ", "Europe/Berlin", 1);
  EXPECT_EQ(clock->TimeZoneName(), "Europe/Berlin");
  // The environment belongs to the whole process, so later tests would inherit the change. The
  // checks above do not end the test when they fail, so a failure still reaches this restore.
  if (previous) {
    setenv("TZ", previous->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
}

}  // namespace

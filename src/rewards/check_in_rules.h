#pragma once
// The rules of the daily check-in as plain functions: where the day comes from, how a reply of
// the time service reads, and which day of the seven-day cycle a claim pays.
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {
class WallClock;
}

enum class DaySource {
  Service,  // the public time service's day; the device clock never counts
  Device,   // the local clock's day, for a game that has no time service to ask
};

// The source a "checkin.day_source" value names: "service", "device", or "auto" (the service
// when the game talks to a server, the device otherwise). nullopt for any other text.
std::optional<DaySource> ParseDaySource(std::string_view setting, bool serverConnected);
const char* DaySourceName(DaySource source);

// The service's instant in 100 ns ticks since 1970-01-01 UTC: the first ten characters after
// the first "=" read as whole seconds. nullopt when there is no "=", fewer than ten characters
// follow it, or they are not all digits.
std::optional<int64_t> ServiceUnixTicks(std::string_view reply);
// Day of the year (1-366) of a UTC instant (ticks since 1970-01-01) on the local calendar, with
// the offset the clock's time zone has at that instant.
int32_t LocalDayOfYearAt(int64_t unixTicks, const engine::WallClock& clock);
// Local ticks (since 0001-01-01) of a UTC instant given as ticks since 1970-01-01, with the offset
// the clock's time zone has at that instant.
int64_t LocalTicksAt(int64_t unixTicks, const engine::WallClock& clock);

// Whether the local time now opens a new day after the latest day found (its local ticks; nullopt
// before any was recorded as ticks) and the stored day of the year: a later calendar day than the
// latest (a clock set back, or a move west, finds none) whose day of the year also differs from
// the stored one, as only the day of the year is compared. Without a recorded latest, a differing
// day of the year decides.
bool OpensNewDay(std::optional<int64_t> latestLocalTicks, int64_t nowLocalTicks, int32_t storedDayOfYear);

// Index into the seven daily rewards that the next claim pays, for the stored "CheckInDay": the
// stored count while it lies in 0-6, else 0 (a finished cycle, or a damaged value, starts anew).
int32_t CheckInRewardIndex(int32_t storedCheckInDay);

/*
 * Turns a time service reply into local calendar ticks, judges whether they open a new day, and
 * picks the reward index. ServiceUnixTicks yields ticks since 1970, LocalTicksAt moves them to
 * local ticks since year 1, and OpensNewDay expects that second scale. No state is kept here;
 * callers pass in what was stored.
 */
#include "rewards/check_in_rules.h"

#include <chrono>

#include "engine/wall_clock.h"

std::optional<DaySource> ParseDaySource(std::string_view setting, bool serverConnected) {
  if (setting == "service") return DaySource::Service;
  if (setting == "device") return DaySource::Device;
  if (setting == "auto") return serverConnected ? DaySource::Service : DaySource::Device;
  return std::nullopt;
}

const char* DaySourceName(DaySource source) { return source == DaySource::Service ? "service" : "device"; }

std::optional<int64_t> ServiceUnixTicks(std::string_view reply) {
  constexpr size_t kSecondsDigits = 10;
  const size_t equals = reply.find('=');
  if (equals == std::string_view::npos || reply.size() - equals - 1 < kSecondsDigits) return std::nullopt;
  int64_t seconds = 0;
  for (char c : reply.substr(equals + 1, kSecondsDigits)) {
    if (c < '0' || c > '9') return std::nullopt;
    seconds = seconds * 10 + (c - '0');
  }
  // Ten digits stay below 10^10 seconds, so the product stays below 10^17 and fits int64_t.
  return seconds * engine::kTicksPerSecond;  // the digits followed by "0000000"
}

int64_t LocalTicksAt(int64_t unixTicks, const engine::WallClock& clock) {
  const engine::Ticks utc = engine::kUnixEpochTicks + unixTicks;
  const int64_t offset = clock.LocalOffsetSecondsAt(engine::TimePointFromTicks(utc));
  return utc + offset * engine::kTicksPerSecond;
}

int32_t LocalDayOfYearAt(int64_t unixTicks, const engine::WallClock& clock) {
  return engine::CivilFromTicks(LocalTicksAt(unixTicks, clock)).dayOfYear;
}

bool OpensNewDay(std::optional<int64_t> latestLocalTicks, int64_t nowLocalTicks, int32_t storedDayOfYear) {
  if (engine::CivilFromTicks(nowLocalTicks).dayOfYear == storedDayOfYear) return false;
  if (!latestLocalTicks) return true;
  constexpr int64_t kTicksPerDay = int64_t{86400} * engine::kTicksPerSecond;
  // Whole days are compared, not elapsed time: 23:59 to 00:01 is a new day after two minutes. Zero
  // or negative ticks count as day 0.
  auto dayNumber = [](int64_t ticks) { return ticks > 0 ? ticks / kTicksPerDay : 0; };
  return dayNumber(nowLocalTicks) > dayNumber(*latestLocalTicks);
}

int32_t CheckInRewardIndex(int32_t storedCheckInDay) {
  // A stored 6 pays the last reward; 7 wraps to index 0.
  return storedCheckInDay >= 0 && storedCheckInDay <= 6 ? storedCheckInDay : 0;
}

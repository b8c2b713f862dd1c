#pragma once
// The rules of the rewards as plain functions over plain values, so each is tested with a table.
#include <cstdint>
#include <string>

namespace engine {
class Localization;
}

// Seconds away from a tick stamp to now: the time away (persistence/time_away.h, 0 when now
// reads before the stamp) as a 32-bit float, then divided by the ticks of a second, in that order.
float SecondsAwayBetweenTicks(int64_t stampTicks, int64_t nowTicks);
// Gold of an offline time: the seconds capped at maxSeconds, times the earn rate, times the
// offline share, in 32-bit float arithmetic in that order.
float OffLineBaseReward(float seconds, float maxSeconds, float goldEarnRate);
// "1 h 5 min", "12 min", "0 min" (whole minutes, rounded down) with the translated units.
std::string FormatAwayTime(const engine::Localization& localization, float seconds);
// A boost's countdown, M:SS of the seconds rounded up; minutes are not padded (90 -> "1:30").
std::string CountdownText(float seconds);

// ---- Gem plus ----
constexpr int32_t kGemPlusRecoverySeconds = 28800;  // one claim's recovery, eight hours
// Claims available for a remaining recovery time: 1 - ceil(remain / 28800) (float division).
int32_t GemPlusFreeCountOf(int32_t remainSeconds);
// The remaining recovery after the game was away: a clock set back (negative time away) counts
// as no time away, and the result lies in 0 .. one recovery whatever the stored value reads.
int32_t GemPlusRemainAfterAway(int32_t storedRemainSeconds, int32_t secondsAway);

#pragma once
// The rules of the rewards as plain functions over plain values, so each is tested with a table.
#include <cstdint>
#include <string>

namespace engine {
class Localization;
}

// Seconds from one tick stamp to another: the difference as a 32-bit float, then divided by the
// ticks of a second, in that order (negative when the clock was set back).
float SecondsBetweenTicks(int64_t fromTicks, int64_t toTicks);
// Gold of an offline time: the seconds capped at maxSeconds, times the earn rate, times the
// offline share, in 32-bit float arithmetic in that order.
float OffLineBaseReward(float seconds, float maxSeconds, float goldEarnRate);
// "1 h 5 min", "12 min", "0 min" (whole minutes, rounded down) with the translated units.
std::string FormatAwayTime(const engine::Localization& localization, float seconds);
// A boost's countdown, M:SS of the seconds rounded up; minutes are not padded (90 -> "1:30").
std::string CountdownText(float seconds);

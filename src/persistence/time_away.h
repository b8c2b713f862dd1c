#pragma once
// Time away, for every timer that counts it: the offline reward, the gem plus recovery, the
// check-in's day (and with it the wheel's free spin) and the ads' install age. Why it is measured
// this way is written once, in time_away.cpp.
#include <cstdint>
#include <optional>
#include <string_view>

// ---- One stamp ----

// How far a stamp may lead the game's clock and still be its own: local-time stamps lead it after
// the device moves west, by at most the 26 hours between the earliest and the latest time zone.
constexpr int64_t kMaxStampLeadTicks = int64_t{26} * 3600 * 10'000'000;

// Ticks from a stamp to now; 0 when now reads before the stamp. Never overflows.
int64_t TimeAwaySince(int64_t stamp, int64_t now);
// The stamp to keep once now was read: now, or the stamp itself while it lies ahead of now by
// up to kMaxStampLeadTicks. A stamp further ahead cannot be one this clock wrote and comes back
// to now.
int64_t AdvanceStamp(int64_t stamp, int64_t now);

// A stamp as the store keeps it, the decimal text of a 64-bit integer; nullopt for anything else.
std::optional<int64_t> ParseStamp(std::string_view text);

// ---- The game's clock ----

// Play seconds with the wall clock behind the game's clock after which the game takes the wall
// clock's pace again: one day, the longest period of any timer.
constexpr double kGameClockTrustAfterPlaySeconds = 86400.0;

struct GameClockState {
  int64_t latest = 0;              // UTC ticks: the latest reading (0: none yet)
  int64_t offset = 0;              // ticks added to the wall clock since it was taken again, >= 0
  double behindPlaySeconds = 0.0;  // play seconds so far with the wall clock behind `latest`
};

// One reading of the game's clock, given the wall clock (UTC ticks) and the play seconds since
// the previous reading; the reading is the result's `latest`.
GameClockState ReadGameClock(GameClockState state, int64_t wallUtcTicks, double playedSeconds);

// The one rule of every timer that counts time away.
//
// The device clock can be moved at will. Each timer keeps a stamp and pays for the time since it:
// if a clock set back took a stamp back with it, setting the clock forward again would pay the
// same hours a second time, as often as the player cares to move it. Hence:
//
// 1. A stamp only moves forward (AdvanceStamp), and time away is never negative (TimeAwaySince).
//    A clock set back counts as no time away and leaves the stamps where they are; set forward
//    again, it pays only the time beyond the latest stamp.
//
// 2. The timers read the game's clock, not the wall clock (ReadGameClock). It is the wall clock
//    for as long as that reads no earlier than the game's clock last did. When it reads earlier,
//    the game's clock holds its latest reading and runs on from there on the game's own elapsed
//    play time. Rule 1 alone would keep the stamps but leave them ahead of the wall clock: a
//    player whose clock was once ten years ahead would wait ten years for every timer. On the
//    game's clock, what waits while the game runs (the gem plus recovery, the check-in's day, the
//    install age) waits at most its own period of play.
//
// 3. Time spent away from the game cannot be told while the clock reads behind: a clock set back
//    and a clock put right look the same, and so do the time away after it and a forward move
//    undoing it. The game's clock therefore takes the wall clock's pace again only after a day of
//    play with it behind, the longest period of any timer, keeping its own reading as an offset so
//    that nothing goes back. Until then the offline reward, which pays for time not played, pays
//    nothing; a player who sets the clock back must play a full day before a forward move pays
//    again, so no timer can be made to pay faster than it pays an honest player.
//
// 4. Stamps in local time lead the game's clock when the device moves west (or daylight saving
//    ends): that is moving the clock, and rule 1 holds them. Between any two zones that is at most
//    26 hours; a stamp further ahead cannot have come from this clock (a damaged store, a save
//    an older version wrote from the wall clock) and comes back to now, so it locks nothing long.
//
// 5. A game that is killed (or crashes) keeps only what was flushed. The clock's state is stored
//    at every reading, before any stamp taken from that reading, and both reach the disk with the
//    same saves; so a kill leaves a state the clock really had, never one behind a stamp that
//    survived it. From there the clock reads earlier than it would have (play time runs at the
//    wall clock's pace), never later: a kill can make a timer wait a few seconds longer, never
//    pay twice. What a payment must flush with it, it flushes itself (rewards/).
#include "persistence/time_away.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// a - b for a > b, saturated: stamps from a damaged store may lie anywhere in the range.
int64_t Distance(int64_t a, int64_t b) {
  const uint64_t d = static_cast<uint64_t>(a) - static_cast<uint64_t>(b);
  return d > static_cast<uint64_t>(kMax) ? kMax : static_cast<int64_t>(d);
}

int64_t SaturatingAdd(int64_t a, int64_t b) {
  if (b > 0 && a > kMax - b) return kMax;
  if (b < 0 && a < std::numeric_limits<int64_t>::min() - b) return std::numeric_limits<int64_t>::min();
  return a + b;
}

int64_t TicksOfSeconds(double seconds) {
  if (!(seconds > 0.0)) return 0;  // also NaN
  constexpr double kLimit = 1e11;  // seconds, about 3000 years: beyond any real reading
  return static_cast<int64_t>(std::llround(std::min(seconds, kLimit) * kTicksPerSecond));
}

}  // namespace

int64_t TimeAwaySince(int64_t stamp, int64_t now) { return now > stamp ? Distance(now, stamp) : 0; }

int64_t AdvanceStamp(int64_t stamp, int64_t now) {
  if (now >= stamp) return now;
  return Distance(stamp, now) > kMaxStampLeadTicks ? now : stamp;
}

std::optional<int64_t> ParseStamp(std::string_view text) {
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

GameClockState ReadGameClock(GameClockState state, int64_t wallUtcTicks, double playedSeconds) {
  state.offset = std::max<int64_t>(state.offset, 0);
  const int64_t wall = SaturatingAdd(wallUtcTicks, state.offset);
  if (wall >= state.latest) {
    state.latest = wall;
    state.behindPlaySeconds = 0.0;
    return state;
  }
  const double played = std::isfinite(playedSeconds) && playedSeconds > 0.0 ? playedSeconds : 0.0;
  state.latest = SaturatingAdd(state.latest, TicksOfSeconds(played));
  state.behindPlaySeconds += played;
  if (state.behindPlaySeconds >= kGameClockTrustAfterPlaySeconds) {
    state.offset = SaturatingAdd(state.offset, Distance(state.latest, wall));
    state.behindPlaySeconds = 0.0;
  }
  return state;
}

// The rule of every timer that counts time away: stamps only move forward, and the game's clock
// holds while the wall clock reads behind it, running on play time until a day of play has passed.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "persistence/time_away.h"

namespace {

constexpr int64_t kSecond = 10'000'000;
constexpr int64_t kHour = 3600 * kSecond;
constexpr int64_t kDay = 24 * kHour;
constexpr int64_t kYear = 365 * kDay;
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
// 2026-12-01 in ticks since 0001-01-01, a plausible now.
constexpr int64_t kNow = 639'000'000'000'000'000;

TEST(TimeAwayRule, AStampOnlyMovesForwardAndTimeAwayIsNeverNegative) {
  struct Case {
    int64_t stamp, now;
    int64_t away, kept;
    const char* what;
  };
  const Case cases[] = {
      {kNow, kNow + kHour, kHour, kNow + kHour, "an hour later"},
      {kNow, kNow, 0, kNow, "at the stamp"},
      {kNow, kNow - kHour, 0, kNow, "the clock set back an hour"},
      {kNow, kNow - 26 * kHour, 0, kNow, "moved west across every zone"},
      {kNow, kNow - 26 * kHour - 1, 0, kNow - 26 * kHour - 1, "further ahead than any zone: not this clock's"},
      {kNow + 10 * kYear, kNow, 0, kNow, "ten years ahead, from a damaged store"},
      {kNow, kNow + 10 * kYear, 10 * kYear, kNow + 10 * kYear, "ten years later"},
      {kMin, kMax, kMax, kMax, "the widest distance saturates"},
      {kMax, kMin, 0, kMin, "and back"},
      {-5, 5, 10, 5, "around zero"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimeAwaySince(c.stamp, c.now), c.away) << c.what;
    EXPECT_EQ(AdvanceStamp(c.stamp, c.now), c.kept) << c.what;
  }
}

// A sequence of readings of the game's clock. Each step moves the wall clock (from its start)
// and plays some seconds before the reading; the reading is given relative to the wall's start.
struct Step {
  int64_t wall;      // ticks of the wall clock from its start
  double played;     // play seconds since the previous reading
  int64_t reading;   // expected reading, ticks from the wall's start
};
struct Sequence {
  const char* what;
  std::vector<Step> steps;
};

TEST(GameClockRule, HoldsWhileTheWallClockReadsBehindAndNeverGoesBack) {
  const double kTrust = kGameClockTrustAfterPlaySeconds;
  const Sequence sequences[] = {
      {"a wall clock that only runs forward is the game's clock",
       {{0, 0, 0}, {kHour, 10, kHour}, {kHour + 5 * kSecond, 1, kHour + 5 * kSecond}}},
      {"back and forth: back holds, forward again pays nothing",
       {{0, 0, 0}, {kHour, 0, kHour}, {0, 0, kHour}, {kHour, 0, kHour}, {0, 0, kHour}, {2 * kHour, 0, 2 * kHour}}},
      {"while behind, the clock runs on play time",
       {{kDay, 0, kDay}, {0, 100, kDay + 100 * kSecond}, {60 * kSecond, 60, kDay + 160 * kSecond}}},
      {"time away after a clock set back first makes up the gap",
       {{kHour, 0, kHour}, {0, 0, kHour}, {30 * 60 * kSecond, 0, kHour}, {kHour + kSecond, 0, kHour + kSecond}}},
      {"ten years ahead, then put right: a day of play and the wall clock's pace again, ahead of it",
       {{10 * kYear, 0, 10 * kYear},
        {0, 0, 10 * kYear},
        {kHour, kTrust - 1, 10 * kYear + static_cast<int64_t>((kTrust - 1) * kSecond)},
        {kHour + kSecond, 1, 10 * kYear + static_cast<int64_t>(kTrust * kSecond)},
        {kHour + 2 * kSecond, 1, 10 * kYear + static_cast<int64_t>(kTrust * kSecond) + kSecond},
        {kHour + kSecond + kDay, 0, 10 * kYear + static_cast<int64_t>(kTrust * kSecond) + kDay}}},
      {"a forward move after the wall clock was taken again pays only the move",
       {{kDay, 0, kDay},
        {0, kTrust, kDay + static_cast<int64_t>(kTrust * kSecond)},
        {kHour, 0, kDay + static_cast<int64_t>(kTrust * kSecond) + kHour},
        {0, 0, kDay + static_cast<int64_t>(kTrust * kSecond) + kHour}}},
      {"play while the wall clock is right never counts towards taking it again",
       {{kHour, 0, kHour}, {kHour, kTrust, kHour}, {0, kTrust - 1, kHour + static_cast<int64_t>((kTrust - 1) * kSecond)}}},
      {"nonsense play time counts as none",
       {{kHour, 0, kHour}, {0, -5, kHour}, {0, std::numeric_limits<double>::quiet_NaN(), kHour}}},
  };
  for (const Sequence& sequence : sequences) {
    GameClockState state;
    int n = 0;
    for (const Step& step : sequence.steps) {
      const int64_t before = state.latest;
      state = ReadGameClock(state, kNow + step.wall, step.played);
      EXPECT_EQ(state.latest - kNow, step.reading) << sequence.what << ", step " << n;
      EXPECT_GE(state.latest, before) << sequence.what << ", step " << n;
      ++n;
    }
  }
}

TEST(GameClockRule, DamagedStatesNeitherOverflowNorGoBack) {
  const GameClockState states[] = {
      {kMax, 0, 0.0}, {kNow, kMax, 0.0}, {kNow, -kYear, 0.0}, {kMax, kMax, 1e300}, {0, 0, -1.0}};
  for (const GameClockState& start : states) {
    const GameClockState read = ReadGameClock(start, kNow, 1e12);
    EXPECT_GE(read.latest, start.latest);
    EXPECT_GE(read.offset, 0);
  }
}

}  // namespace

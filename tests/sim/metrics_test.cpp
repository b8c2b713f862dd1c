/*
 * Checks the purchase-log statistics with small hand-worked inputs: quantiles, long waits between
 * purchases, hourly cadence, spread over runs, paired differences and milestone times. The
 * purchase tests build short logs with one helper and compare the result with figures that can be
 * redone on paper. Having no value is part of the contract: an empty or unreached figure is NaN,
 * and the summaries leave NaN out.
 */
#include "sim/metrics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Both time fields get the same value, so a log built only from this has no time away. The third
// field is the world, here 1.
Purchase At(double seconds, const char* item = "ticket", int32_t part = 0) {
  return {seconds / 3600.0, seconds / 3600.0, 1, part, item, 1.0};
}

// The position is q times (n - 1) in sorted order: for five values and q 0.9 that is 3.6, so 4 +
// 0.6 × (5 - 4) = 4.6. The second case is unsorted on purpose.
TEST(Quantile, InterpolatesBetweenOrderStatistics) {
  struct Case {
    std::vector<double> values;
    double q, expected;
  } cases[] = {
      {{5.0}, 0.5, 5.0},
      {{4.0, 1.0, 3.0, 2.0}, 0.5, 2.5},
      {{1.0, 2.0, 3.0, 4.0, 5.0}, 0.9, 4.6},
      {{1.0, 2.0, 3.0, 4.0, 5.0}, 0.0, 1.0},
      {{1.0, 2.0, 3.0, 4.0, 5.0}, 1.0, 5.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(Quantile(c.values, c.q), c.expected, 1e-12) << c.q;
  EXPECT_TRUE(std::isnan(Quantile({}, 0.5)));
}

// Gaps 10, 10, 10, 100, 10, 40: median 10, so the 100 s and 40 s waits are walls, longest first,
// each named by the purchase that ended it, timed and placed by the one before.
TEST(FindWalls, WaitsOverThreeMediansLongestFirst) {
  const std::vector<Purchase> purchases{At(0), At(10), At(20), At(30, "ticket", 2), At(130, "bathroom", 2),
                                        At(140, "ticket", 3), At(180, "speed", 3)};
  const std::vector<Wall> walls = FindWalls(purchases);
  ASSERT_EQ(walls.size(), 2u);
  EXPECT_NEAR(walls[0].seconds, 100.0, 1e-9);
  EXPECT_NEAR(walls[0].startHours * 3600.0, 30.0, 1e-9);
  EXPECT_EQ(walls[0].waitingFor, "bathroom");
  EXPECT_EQ(walls[0].part, 2);
  EXPECT_NEAR(walls[1].seconds, 40.0, 1e-9);
  EXPECT_EQ(walls[1].waitingFor, "speed");
  // A wait that ends in the next world says so.
  std::vector<Purchase> moved{At(0), At(10), At(20), At(30)};
  // Hour 1.0 is 3570 s after the purchase at 30 s. The wall keeps world 1, where the wait began.
  moved.push_back({1.0, 1.0, 2, 0, "equipment", 1.0});
  ASSERT_EQ(FindWalls(moved).size(), 1u);
  EXPECT_EQ(FindWalls(moved)[0].waitingFor, "equipment in world 2");
  EXPECT_EQ(FindWalls(moved)[0].world, 1);
  // Exactly three medians is not yet a wall; one purchase has no gap at all.
  EXPECT_TRUE(FindWalls(std::vector<Purchase>{At(0), At(10), At(20), At(50)}).empty());
  EXPECT_TRUE(FindWalls(std::vector<Purchase>{At(0)}).empty());
}

// Six hours away between two sessions are no wait: gaps count play only.
TEST(FindWalls, TimeAwayIsNoWall) {
  std::vector<Purchase> purchases{At(0), At(10), At(20), At(30)};
  // The first field includes the time away and the second does not; 40 s less 30 s leaves a gap of
  // 10 s.
  purchases.push_back({6.0 + 40.0 / 3600.0, 40.0 / 3600.0, 1, 0, "speed", 1.0});
  EXPECT_TRUE(FindWalls(purchases).empty());
  EXPECT_NEAR(PurchaseGaps(purchases).back(), 10.0, 1e-9);
}

TEST(CadenceByHour, CountsPurchasesAndGapsOfTheHourTheyEndIn) {
  // The gap from 3500 to 3700 crosses the hour and counts in the second one, whose gaps are then
  // 200 and 100. The run of 2.5 hours still gets a third, empty entry.
  const std::vector<Purchase> purchases{At(100), At(700), At(3500), At(3700), At(3800)};
  const std::vector<HourCadence> hours = CadenceByHour(purchases, 2.5);
  ASSERT_EQ(hours.size(), 3u);
  EXPECT_EQ(hours[0].purchases, 3);
  EXPECT_NEAR(hours[0].medianGap, (600.0 + 2800.0) / 2.0, 1e-9);
  EXPECT_EQ(hours[1].purchases, 2);
  EXPECT_NEAR(hours[1].medianGap, 150.0, 1e-9);
  EXPECT_NEAR(hours[1].p90Gap, 190.0, 1e-9);
  EXPECT_EQ(hours[2].purchases, 0);
  EXPECT_TRUE(std::isnan(hours[2].medianGap));
}

TEST(SpreadOf, LeavesOutWhatWasNeverReached) {
  // The squared deviations sum to 8 and are divided by n - 1 = 2, which gives sd 2.
  const std::vector<double> values{2.0, NAN, 4.0, 6.0};
  const Spread s = SpreadOf(values);
  EXPECT_EQ(s.count, 3);
  EXPECT_DOUBLE_EQ(s.mean, 4.0);
  EXPECT_DOUBLE_EQ(s.sd, 2.0);
  EXPECT_DOUBLE_EQ(s.min, 2.0);
  EXPECT_DOUBLE_EQ(s.max, 6.0);
  EXPECT_EQ(SpreadOf(std::vector<double>{NAN}).count, 0);
}

// Differences 1, 2, 3: mean 2, sd 1, t(2) = 4.303, half width 4.303 / sqrt(3).
TEST(PairedChange, StudentIntervalOverPairedSeeds) {
  const std::vector<double> base{10.0, 20.0, 30.0, 40.0}, variant{11.0, 22.0, 33.0, NAN};
  const Change c = PairedChange(base, variant);
  EXPECT_EQ(c.pairs, 3);
  EXPECT_DOUBLE_EQ(c.mean, 2.0);
  EXPECT_NEAR(c.high - c.mean, 4.303 / std::sqrt(3.0), 1e-9);
  EXPECT_NEAR(c.mean - c.low, 4.303 / std::sqrt(3.0), 1e-9);
  // A single pair has no spread to estimate, so both ends of the interval fall on the difference,
  // 3.
  const Change one = PairedChange(std::vector<double>{1.0}, std::vector<double>{4.0});
  EXPECT_EQ(one.pairs, 1);
  EXPECT_DOUBLE_EQ(one.low, 3.0);
  EXPECT_DOUBLE_EQ(one.high, 3.0);
}

TEST(HoursToReach, FirstTimeOrNever) {
  const std::vector<Milestone> milestones{{"w1.level10", 0.5}, {"world2", 2.0}};
  EXPECT_DOUBLE_EQ(HoursToReach(milestones, "world2"), 2.0);
  EXPECT_TRUE(std::isnan(HoursToReach(milestones, "world3")));
}

}  // namespace

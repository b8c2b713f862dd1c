#pragma once
// The arithmetic of the report, as plain functions over plain values.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sim/run_result.h"

// The q-quantile (0-1) of the values by linear interpolation between order statistics; NaN when
// there are none.
double Quantile(std::vector<double> values, double q);

// Seconds of play between one paid purchase and the next (a casual player's time away is no
// wait).
std::vector<double> PurchaseGaps(std::span<const Purchase> purchases);

// Purchases of one hour of play and the median and 90th percentile of the gaps ending in it.
struct HourCadence {
  int32_t hour;  // of play; 0: the first
  int32_t purchases;
  double medianGap, p90Gap;  // seconds; NaN in an hour with no gap ending in it
};
std::vector<HourCadence> CadenceByHour(std::span<const Purchase> purchases, double playHours);

// A wait of more than three times the median gap before the next purchase.
struct Wall {
  double startHours;      // when the wait began (the purchase before), since the first start
  double seconds;         // how long it lasted, in play
  int32_t world, part;    // where the player stood while waiting
  std::string waitingFor; // the upgrade that ended it, with its world when that is another
};
// The walls, longest first.
std::vector<Wall> FindWalls(std::span<const Purchase> purchases);

// The first time a milestone was reached; NaN when it never was.
double HoursToReach(std::span<const Milestone> milestones, const std::string& name);

struct Spread {
  int32_t count = 0;  // finite values
  double mean = 0.0, sd = 0.0, min = 0.0, max = 0.0;  // NaN without values; sd 0 for one
};
Spread SpreadOf(std::span<const double> values);  // NaN values are left out

// The change variant - baseline over paired seeds: the mean and a 95 % interval (Student's t).
struct Change {
  int32_t pairs = 0;
  double mean = 0.0, low = 0.0, high = 0.0;  // NaN without pairs; low = high = mean for one pair
};
Change PairedChange(std::span<const double> baseline, std::span<const double> variant);
double StudentT975(int32_t degreesOfFreedom);

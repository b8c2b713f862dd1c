/*
 * Reduces purchases, milestones and series of numbers to statistics. The time between neighbouring
 * purchases is the base for the hourly cadence and for walls, which are judged against the median
 * gap. For comparing runs, the spread of paired differences and a Student t factor give a
 * confidence interval. NaN stands for a missing result throughout, and the functions share no
 * state. Purchases must come in order of play time, since gaps are taken between neighbours.
 */
#include "sim/metrics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kWallFactor = 3.0;  // a wait this many times the median gap is a wall
}  // namespace

double Quantile(std::vector<double> values, double q) {
  if (values.empty()) return kNaN;
  std::sort(values.begin(), values.end());
  const double position = q * static_cast<double>(values.size() - 1);
  const auto below = static_cast<size_t>(std::floor(position));
  const size_t above = std::min(below + 1, values.size() - 1);
  const double t = position - static_cast<double>(below);
  return values[below] + (values[above] - values[below]) * t;
}

std::vector<double> PurchaseGaps(std::span<const Purchase> purchases) {
  std::vector<double> gaps;
  // Gap i lies between purchases i and i + 1, an indexing FindWalls relies on.
  for (size_t i = 1; i < purchases.size(); ++i) gaps.push_back((purchases[i].playHours - purchases[i - 1].playHours) * 3600.0);
  return gaps;
}

std::vector<HourCadence> CadenceByHour(std::span<const Purchase> purchases, double playHours) {
  // A started hour counts whole, so 2.5 gives 3; the tiny subtraction keeps a rounding error just
  // above 3 from adding a fourth hour.
  const auto count = static_cast<size_t>(std::ceil(playHours - 1e-9));
  std::vector<std::vector<double>> gaps(count);
  std::vector<HourCadence> cadence(count);
  for (size_t h = 0; h < count; ++h) cadence[h].hour = static_cast<int32_t>(h);
  for (size_t i = 0; i < purchases.size(); ++i) {
    if (count == 0) break;
    // A purchase at exactly 3.0 in a three-hour run would index past the end, so it joins the last
    // hour.
    const auto h = std::min(count - 1, static_cast<size_t>(std::max(0.0, purchases[i].playHours)));
    ++cadence[h].purchases;
    // A gap is booked in the hour where it ends, even if it began earlier.
    if (i > 0) gaps[h].push_back((purchases[i].playHours - purchases[i - 1].playHours) * 3600.0);
  }
  for (size_t h = 0; h < count; ++h) {
    cadence[h].medianGap = Quantile(gaps[h], 0.5);
    cadence[h].p90Gap = Quantile(gaps[h], 0.9);
  }
  return cadence;
}

std::vector<Wall> FindWalls(std::span<const Purchase> purchases) {
  const std::vector<double> gaps = PurchaseGaps(purchases);
  const double median = Quantile(gaps, 0.5);
  std::vector<Wall> walls;
  if (std::isnan(median)) return walls;
  for (size_t i = 0; i < gaps.size(); ++i) {
    // With gaps of 10, 10 and 40 s the median is 10 and only 40 is a wall; exactly 30 would not
    // be.
    if (gaps[i] <= kWallFactor * median) continue;
    // Named where the player stood while waiting; a wait that ends in another world names it.
    const Purchase& begin = purchases[i];
    const Purchase& end = purchases[i + 1];
    std::string waitingFor = end.item;
    if (end.world != begin.world) waitingFor += " in world " + std::to_string(end.world);
    walls.push_back({begin.hours, gaps[i], begin.world, begin.part, waitingFor});
  }
  // Longest first; equal waits keep their order in time.
  std::stable_sort(walls.begin(), walls.end(), [](const Wall& a, const Wall& b) { return a.seconds > b.seconds; });
  return walls;
}

double HoursToReach(std::span<const Milestone> milestones, const std::string& name) {
  for (const Milestone& m : milestones)
    if (m.name == name) return m.hours;
  return kNaN;
}

Spread SpreadOf(std::span<const double> values) {
  Spread s;
  double sum = 0.0;
  for (double v : values) {
    if (std::isnan(v)) continue;
    if (s.count == 0) s.min = s.max = v;
    s.min = std::min(s.min, v);
    s.max = std::max(s.max, v);
    sum += v;
    ++s.count;
  }
  if (s.count == 0) return {0, kNaN, kNaN, kNaN, kNaN};
  s.mean = sum / s.count;
  double squares = 0.0;
  for (double v : values)
    if (!std::isnan(v)) squares += (v - s.mean) * (v - s.mean);
  // Divides by count - 1, the sample form: 2, 4, 6 give a mean of 4 and a deviation of 2.
  s.sd = s.count > 1 ? std::sqrt(squares / (s.count - 1)) : 0.0;
  return s;
}

double StudentT975(int32_t df) {
  static constexpr std::array<double, 30> kTable{12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306, 2.262, 2.228,
                                                 2.201,  2.179, 2.160, 2.145, 2.131, 2.120, 2.110, 2.101, 2.093, 2.086,
                                                 2.080,  2.074, 2.069, 2.064, 2.060, 2.056, 2.052, 2.048, 2.045, 2.042};
  if (df < 1) return kNaN;
  // Row 0 of the table is one degree of freedom.
  if (df <= 30) return kTable[static_cast<size_t>(df - 1)];
  return 1.96 + 2.4 / df;  // within 0.01 of the table beyond 30
}

Change PairedChange(std::span<const double> baseline, std::span<const double> variant) {
  std::vector<double> diffs;
  // Values pair up by index, so both series must list their runs in the same order; a NaN on
  // either side drops the pair.
  for (size_t i = 0; i < std::min(baseline.size(), variant.size()); ++i)
    if (!std::isnan(baseline[i]) && !std::isnan(variant[i])) diffs.push_back(variant[i] - baseline[i]);
  const Spread s = SpreadOf(diffs);
  Change c;
  c.pairs = s.count;
  c.mean = s.mean;
  // One pair has no spread to estimate, so the interval shrinks to its mean; without pairs all
  // three are NaN.
  if (s.count < 2) {
    c.low = c.high = s.mean;
    return c;
  }
  // Differences 1, 2, 3 have mean 2 and deviation 1; 4.303 / sqrt(3) is about 2.48, so the
  // interval runs from -0.48 to 4.48.
  const double half = StudentT975(s.count - 1) * s.sd / std::sqrt(static_cast<double>(s.count));
  c.low = s.mean - half;
  c.high = s.mean + half;
  return c;
}

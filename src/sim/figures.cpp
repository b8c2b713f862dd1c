/*
 * Flattens the result of a run into a plain list of numbers, with a parallel list of their names.
 * The two are matched by position alone: milestones and sources come from shared lists, but the
 * figures between them are written out by hand in both functions. A figure added, moved or removed
 * in one must change at the same place in the other, or every later value stands under a wrong
 * name.
 */
#include "sim/figures.h"

#include <cmath>
#include <limits>

#include "sim/metrics.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const char* const kGoldSources[] = {"trainings", "offline", "ads", "bonuses"};
const char* const kGemSources[] = {"check-in", "wheel", "gem plus", "other"};

// Gives 44 names: eight for each of four worlds, then three worlds, the manager and eight
// customers. HoursToReach looks milestones up by this text, so the spelling must match what the
// run records.
std::vector<std::string> MilestoneNames() {
  std::vector<std::string> names;
  for (int w = 1; w <= 4; ++w) {
    const std::string world = "w" + std::to_string(w);
    for (int level : {10, 20, 40, 80, 120}) names.push_back(world + ".level" + std::to_string(level));
    for (int part = 1; part <= 3; ++part) names.push_back(world + ".part" + std::to_string(part));
  }
  for (int w = 2; w <= 4; ++w) names.push_back("world" + std::to_string(w));
  names.push_back("manager");
  for (int t = 4; t <= 11; ++t) names.push_back("customer" + std::to_string(t));
  return names;
}

// Percentage of one source in the gold of all sources in the map, listed in kGoldSources or not,
// so the shown shares need not add up to 100. 30 of 120 gives 25; an absent source or a total of 0
// gives 0.
double Share(const std::map<std::string, double>& bySource, const char* source) {
  double total = 0.0;
  for (const auto& [name, gold] : bySource) total += gold;
  auto found = bySource.find(source);
  return total > 0.0 && found != bySource.end() ? 100.0 * found->second / total : 0.0;
}

}  // namespace

const std::vector<FigureRow>& FigureRows() {
  // Built on the first call and kept for the program's life, so the returned reference stays
  // valid.
  static const std::vector<FigureRow> rows = [] {
    std::vector<FigureRow> all;
    for (const std::string& m : MilestoneNames()) {
      all.push_back({"reach " + m + " (h)", true});
    }
    for (const char* name : {"purchases", "median gap (s)", "p90 gap (s)", "longest wait (s)", "walls"})
      all.push_back({name, true});
    all.push_back({"gold/s at end", true});
    for (const char* s : kGoldSources) all.push_back({std::string("gold from ") + s + " (%)", true});
    for (const char* s : kGemSources) all.push_back({std::string("gems/day ") + s, true});
    for (const char* name : {"offline 8h gold", "played 8h gold", "offline/played 8h"}) all.push_back({name, true});
    for (const char* name : {"served/min", "capacity/min", "served/capacity (%)", "turned away/h"})
      all.push_back({name, true});
    all.push_back({"final world", true});
    all.push_back({"final gold", true});
    return all;
  }();
  return rows;
}

std::vector<double> FigureValues(const RunResult& r) {
  std::vector<double> v;
  for (const std::string& m : MilestoneNames()) v.push_back(HoursToReach(r.milestones, m));
  const std::vector<double> gaps = PurchaseGaps(r.purchases);
  // NaN stays when there are no gaps. The first gap has to replace it explicitly, because
  // std::max(NaN, g) returns NaN.
  double longest = kNaN;
  for (double g : gaps) longest = std::isnan(longest) ? g : std::max(longest, g);
  v.push_back(static_cast<double>(r.purchases.size()));
  v.push_back(Quantile(gaps, 0.5));
  v.push_back(Quantile(gaps, 0.9));
  v.push_back(longest);
  v.push_back(static_cast<double>(FindWalls(r.purchases).size()));
  // The last ten minutes of play, so one lucky minute does not decide it.
  double end = 0.0;
  // Counts the samples really added, newest first: a run with four is averaged over four, not ten.
  size_t n = 0;
  for (auto s = r.recentSamples.rbegin(); s != r.recentSamples.rend() && n < 10; ++s, ++n) end += s->goldPerSecond;
  v.push_back(n > 0 ? end / static_cast<double>(n) : kNaN);
  for (const char* s : kGoldSources) v.push_back(Share(r.goldBySource, s));
  // Gems are spread over r.hours, while the serving rates below use playedHours: 30 gems in 48
  // hours are 15 a day.
  const double days = r.hours / 24.0;
  for (const char* s : kGemSources) {
    auto found = r.gemsBySource.find(s);
    v.push_back(found == r.gemsBySource.end() ? 0.0 : found->second / days);
  }
  v.push_back(r.offlineGold8h);
  v.push_back(r.playedGold8h);
  // Without played gold the ratio has no meaning, so it is NaN rather than a division by zero.
  v.push_back(r.playedGold8h > 0.0 ? r.offlineGold8h / r.playedGold8h : kNaN);
  const double minutes = r.playedHours * 60.0;
  v.push_back(minutes > 0.0 ? r.trainings / minutes : kNaN);
  v.push_back(minutes > 0.0 ? r.capacityTrainings / minutes : kNaN);
  v.push_back(r.capacityTrainings > 0.0 ? 100.0 * r.trainings / r.capacityTrainings : kNaN);
  v.push_back(r.playedHours > 0.0 ? r.turnedAway / r.playedHours : kNaN);
  v.push_back(r.finalWorld);
  v.push_back(r.finalGold);
  return v;
}

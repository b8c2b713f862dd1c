/*
 * Renders the results of all runs as a terminal text and as CSV files. Both take the same path:
 * FigureRows lists the figures, Column picks one of them out of every run, and SpreadOf or
 * PairedChange condenses the values. Position f must therefore mean the same figure in FigureRows
 * and FigureValues, just as position p must mean the same policy in the names, the baseline and
 * the variant. NaN stands for a figure never reached and is printed as a dash on the terminal and
 * as an empty CSV field. Most CSV text is gathered in memory first, while the series is streamed.
 */
#include "sim/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "sim/figures.h"
#include "sim/metrics.h"

namespace {

constexpr size_t kWorstWalls = 5;

// Numbers in files: nine significant digits, empty for what was never reached.
std::string Num(double v) {
  // Without this test snprintf would write "nan" into the file. The longest text %.9g gives, such
  // as -1.23456789e-308, fits the buffer easily.
  if (std::isnan(v)) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

std::string Short(double v) {
  if (std::isnan(v)) return "-";
  char text[32];
  const double a = std::fabs(v);
  if (a >= 1e6) std::snprintf(text, sizeof text, "%.3g", v);
  else if (a >= 100) std::snprintf(text, sizeof text, "%.0f", v);
  else if (a >= 10) std::snprintf(text, sizeof text, "%.1f", v);
  else std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

// A CSV field: quoted when it holds a comma or a quote.
std::string Field(const std::string& text) {
  if (text.find_first_of(",\"") == std::string::npos) return text;
  std::string quoted = "\"";
  // A quote inside the field is doubled, so a"b is written as "a""b". Both branches build a
  // std::string because the conditional needs one common type.
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// One value per run, in the order of the runs and with NaN left in. PairedChange depends on that
// order to match baseline and variant by seed. Every call computes all figures of every run again.
std::vector<double> Column(const std::vector<RunResult>& runs, size_t figure) {
  std::vector<double> values;
  for (const RunResult& r : runs) values.push_back(FigureValues(r)[figure]);
  return values;
}

// With three runs of which two reached the figure, the cell reads like 12.0±1.50 (2/3). A single
// run shows no deviation, and the bare dash is also what TerminalReport looks for when it drops
// empty rows.
std::string Cell(const std::vector<double>& values) {
  const Spread s = SpreadOf(values);
  if (s.count == 0) return "-";
  std::string text = Short(s.mean);
  if (values.size() > 1) text += "±" + Short(s.sd);
  if (s.count < static_cast<int32_t>(values.size()))
    text += " (" + std::to_string(s.count) + "/" + std::to_string(values.size()) + ")";
  return text;
}

std::string Pad(const std::string& text, size_t width) {
  // "±" is two bytes and one column.
  size_t columns = 0;
  // Skips UTF-8 continuation bytes, whose top two bits are 10. "5.00±1.00" is ten bytes but nine
  // columns, so a width of 19 adds ten blanks. Text as wide as the column or wider still gets one
  // blank, which keeps neighbours apart.
  for (unsigned char c : text) columns += (c & 0xC0) != 0x80;
  return text + std::string(width > columns ? width - columns : 1, ' ');
}

// Returns -1 when the policy was not part of this report; callers must test for it before indexing
// the runs.
int PolicyIndex(const SimReport& r, const std::string& name) {
  for (size_t i = 0; i < r.policies.size(); ++i)
    if (r.policies[i] == name) return static_cast<int>(i);
  return -1;
}

// The longest waits over all seeds of one policy, at most kWorstWalls. `seeds` is filled in step
// with the returned list and must be empty on entry, or the two no longer line up.
std::vector<Wall> WorstWalls(const std::vector<RunResult>& runs, std::vector<uint64_t>* seeds) {
  std::vector<std::pair<Wall, uint64_t>> all;
  for (const RunResult& r : runs)
    for (const Wall& w : FindWalls(r.purchases)) all.push_back({w, r.seed});
  // The stable sort keeps equal waits in run order, so the same runs give the same text.
  std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first.seconds > b.first.seconds; });
  std::vector<Wall> worst;
  for (size_t i = 0; i < all.size() && i < kWorstWalls; ++i) {
    worst.push_back(all[i].first);
    seeds->push_back(all[i].second);
  }
  return worst;
}

bool WriteFile(const std::string& dir, const std::string& name, const std::string& text, std::string* error) {
  const std::string path = dir + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes the buffer, so the test below catches a failed write as well as a failed open.
  // The folder must already exist, since ofstream does not create it.
  out.close();
  if (!out) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

// series.csv, from every run's series on disk to the file a line at a time: the whole of it (60
// lines an hour of every run) is never in memory.
bool WriteSeries(const SimReport& r, const std::string& dir, std::string* error) {
  const std::string path = dir + "/series.csv";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // The column order here must match the order in which the callback below writes the sample.
  out << "policy,seed,hours,world,total_level,gold_per_s,served_per_min,capacity_per_min,turned_away\n";
  for (size_t p = 0; p < r.policies.size(); ++p) {
    for (const RunResult& run : r.baseline[p]) {
      const std::string key = Field(r.policies[p]) + ',' + std::to_string(run.seed) + ',';
      const bool read = run.series.ForEachSample(
          [&](const Sample& s) {
            out << key << Num(s.hours) << ',' << s.world << ',' << s.totalLevel << ',' << Num(s.goldPerSecond) << ','
                << Num(s.servedPerMinute) << ',' << Num(s.capacityPerMinute) << ',' << Num(s.turnedAway) << '\n';
          },
          error);
      // Stops at the first unreadable series; the rows written so far stay in the file.
      if (!read) return false;
    }
  }
  out.close();
  // A stream stays failed once an operation fails, so this one test covers the open and every
  // line.
  if (!out) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace

std::string TerminalReport(const SimReport& r) {
  std::ostringstream out;
  // The seed count is read from the first policy alone, which assumes that every policy ran with
  // the same seeds.
  out << "gym-sim: " << r.hours << " h per run, " << r.mode << " mode, "
      << (r.baseline.empty() ? 0 : r.baseline[0].size()) << " seed(s)";
  for (const std::string& c : r.constants) out << ", " << c;
  out << "\n\n";
  const auto& rows = FigureRows();
  constexpr size_t kNameWidth = 26, kCellWidth = 19;
  out << Pad("figure", kNameWidth);
  for (const std::string& p : r.policies) out << Pad(p, kCellWidth);
  out << "\n";
  for (size_t f = 0; f < rows.size(); ++f) {
    if (!rows[f].inTable) continue;
    bool any = false;
    // The cells are gathered before the name is printed, because the row is dropped when no policy
    // reached the figure.
    std::vector<std::string> cells;
    for (const auto& runs : r.baseline) {
      cells.push_back(Cell(Column(runs, f)));
      any = any || cells.back() != "-";
    }
    if (!any) continue;  // nobody reached it in this span
    out << Pad(rows[f].name, kNameWidth);
    for (const std::string& c : cells) out << Pad(c, kCellWidth);
    out << "\n";
  }
  for (size_t p = 0; p < r.policies.size(); ++p) {
    std::vector<uint64_t> seeds;
    const std::vector<Wall> walls = WorstWalls(r.baseline[p], &seeds);
    if (walls.empty()) continue;
    out << "\nworst walls of " << r.policies[p] << ":\n";
    for (size_t i = 0; i < walls.size(); ++i) {
      const Wall& w = walls[i];
      out << "  " << Short(w.seconds / 60.0) << " min at " << Short(w.startHours) << " h, world " << w.world << " part "
          << w.part << ", waiting for " << w.waitingFor << " (seed " << seeds[i] << ")\n";
    }
  }
  const int ads = PolicyIndex(r, "ads"), best = PolicyIndex(r, "best-return");
  if (ads >= 0 && best >= 0) {
    out << "\nad value (best-return - ads, hours saved by watching):\n";
    for (size_t f = 0; f < rows.size(); ++f) {
      // Only the times to reach something can be read as hours saved; other figures have no such
      // meaning.
      if (!rows[f].name.starts_with("reach ") || !rows[f].inTable) continue;
      const Spread a = SpreadOf(Column(r.baseline[ads], f)), b = SpreadOf(Column(r.baseline[best], f));
      // A mean over no seeds says nothing, so both policies must have reached the figure at least
      // once.
      if (a.count == 0 || b.count == 0) continue;
      // Positive means that ads got there sooner: 5.0 h without and 3.5 h with them prints 1.50.
      // Each mean covers the seeds that reached the figure under that policy, so the two may rest
      // on different seeds.
      out << "  " << Pad(rows[f].name, kNameWidth) << Short(b.mean - a.mean) << "\n";
    }
    // Relies on final gold being the last figure; one appended after it would be printed under
    // this label. The difference is taken the other way round here, so that a gain from ads is
    // positive again.
    const size_t gold = rows.size() - 1;
    out << "  " << Pad("final gold (ads - best)", kNameWidth)
        << Short(SpreadOf(Column(r.baseline[ads], gold)).mean - SpreadOf(Column(r.baseline[best], gold)).mean) << "\n";
  }
  if (!r.variant.empty()) {
    out << "\ncompare";
    for (const std::string& c : r.compare) out << " " << c;
    out << " (variant - baseline, 95 % interval over paired seeds; * = the interval leaves out 0):\n";
    for (size_t p = 0; p < r.policies.size(); ++p) {
      out << "  " << r.policies[p] << ":\n";
      for (size_t f = 0; f < rows.size(); ++f) {
        if (!rows[f].inTable) continue;
        const Change c = PairedChange(Column(r.baseline[p], f), Column(r.variant[p], f));
        // Figures without a usable pair or without any mean change are left out of the terminal
        // text; compare.csv lists them all.
        if (c.pairs == 0 || c.mean == 0.0) continue;
        // One pair cannot show a spread, so it never earns a star. With more pairs, an interval of
        // 0.2 to 1.1 is starred and one of -0.3 to 1.1 is not.
        const bool matters = c.pairs > 1 && (c.low > 0.0 || c.high < 0.0);
        out << "    " << Pad(rows[f].name, kNameWidth) << Short(c.mean) << " [" << Short(c.low) << ", "
            << Short(c.high) << "]" << (matters ? " *" : "") << "\n";
      }
    }
  }
  return out.str();
}

bool WriteCsvFiles(const SimReport& r, const std::string& dir, std::string* error) {
  const auto& rows = FigureRows();
  std::ostringstream figures, runs, purchases, cadence, walls, income, adValue, compare;
  figures << "policy,figure,seeds,reached,mean,sd,min,max\n";
  runs << "policy,seed,figure,value\n";
  purchases << "policy,seed,hours,play_hours,world,part,item,price,gap_s\n";
  cadence << "policy,seed,hour,purchases,median_gap_s,p90_gap_s\n";
  walls << "policy,seed,rank,start_hours,wait_s,world,part,waiting_for\n";
  income << "policy,seed,kind,source,amount\n";
  for (size_t p = 0; p < r.policies.size(); ++p) {
    const std::string& policy = r.policies[p];
    for (size_t f = 0; f < rows.size(); ++f) {
      const std::vector<double> values = Column(r.baseline[p], f);
      const Spread s = SpreadOf(values);
      figures << Field(policy) << ',' << Field(rows[f].name) << ',' << values.size() << ',' << s.count << ','
              << Num(s.mean) << ',' << Num(s.sd) << ',' << Num(s.min) << ',' << Num(s.max) << '\n';
    }
    for (const RunResult& run : r.baseline[p]) {
      const std::string key = Field(policy) + ',' + std::to_string(run.seed) + ',';
      // Computed once per run here, instead of through Column for every figure.
      const std::vector<double> values = FigureValues(run);
      for (size_t f = 0; f < rows.size(); ++f) runs << key << Field(rows[f].name) << ',' << Num(values[f]) << '\n';
      for (size_t i = 0; i < run.purchases.size(); ++i) {
        const Purchase& b = run.purchases[i];
        // The gap is in seconds of play, so time away does not count as waiting: purchases at 0.50
        // and 0.55 played hours are 180 s apart. The first purchase has no predecessor, and its
        // NaN becomes an empty field.
        const double gap = i == 0 ? std::nan("") : (b.playHours - run.purchases[i - 1].playHours) * 3600.0;
        purchases << key << Num(b.hours) << ',' << Num(b.playHours) << ',' << b.world << ',' << b.part << ',' << Field(b.item) << ','
                  << Num(b.price) << ',' << Num(gap) << '\n';
      }
      for (const HourCadence& c : CadenceByHour(run.purchases, run.playedHours))
        cadence << key << c.hour << ',' << c.purchases << ',' << Num(c.medianGap) << ',' << Num(c.p90Gap) << '\n';
      const std::vector<Wall> found = FindWalls(run.purchases);
      // Lists every wall found, not just the worst few, ranked from 1 in the order FindWalls
      // returns them.
      for (size_t i = 0; i < found.size(); ++i)
        walls << key << i + 1 << ',' << Num(found[i].startHours) << ',' << Num(found[i].seconds) << ','
              << found[i].world << ',' << found[i].part << ',' << Field(found[i].waitingFor) << '\n';
      for (const auto& [source, gold] : run.goldBySource) income << key << "gold," << Field(source) << ',' << Num(gold) << '\n';
      for (const auto& [source, gems] : run.gemsBySource) income << key << "gems," << Field(source) << ',' << Num(gems) << '\n';
    }
  }
  const int ads = PolicyIndex(r, "ads"), best = PolicyIndex(r, "best-return");
  // The header is written even when one of the two policies is missing, so ad_value.csv always has
  // its columns.
  adValue << "figure,best_return,ads,best_return_minus_ads\n";
  if (ads >= 0 && best >= 0) {
    for (size_t f = 0; f < rows.size(); ++f) {
      const double a = SpreadOf(Column(r.baseline[ads], f)).mean, b = SpreadOf(Column(r.baseline[best], f)).mean;
      adValue << Field(rows[f].name) << ',' << Num(b) << ',' << Num(a) << ',' << Num(b - a) << '\n';
    }
  }
  // The chain stops at the first failure, so `error` keeps the message of that file. Files written
  // before it remain in the folder.
  if (!WriteFile(dir, "figures.csv", figures.str(), error) || !WriteFile(dir, "runs.csv", runs.str(), error) ||
      !WriteSeries(r, dir, error) || !WriteFile(dir, "purchases.csv", purchases.str(), error) ||
      !WriteFile(dir, "cadence.csv", cadence.str(), error) || !WriteFile(dir, "walls.csv", walls.str(), error) ||
      !WriteFile(dir, "income.csv", income.str(), error) || !WriteFile(dir, "ad_value.csv", adValue.str(), error))
    return false;
  if (r.variant.empty()) return true;
  compare << "policy,figure,pairs,baseline_mean,variant_mean,change,ci95_low,ci95_high\n";
  for (size_t p = 0; p < r.policies.size(); ++p) {
    for (size_t f = 0; f < rows.size(); ++f) {
      // Both columns must list the seeds in the same order, since the change is taken pair by
      // pair. The two means are computed over each side separately.
      const std::vector<double> base = Column(r.baseline[p], f), var = Column(r.variant[p], f);
      const Change c = PairedChange(base, var);
      compare << Field(r.policies[p]) << ',' << Field(rows[f].name) << ',' << c.pairs << ',' << Num(SpreadOf(base).mean)
              << ',' << Num(SpreadOf(var).mean) << ',' << Num(c.mean) << ',' << Num(c.low) << ',' << Num(c.high) << '\n';
    }
  }
  return WriteFile(dir, "compare.csv", compare.str(), error);
}

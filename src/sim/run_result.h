#pragma once
// What one run of one policy on one seed found: first times, purchases, the latest samples and
// sums by source; its whole series of samples and presses is on disk (sim/run_series.h). Times are hours of wall-clock time since the first start (a casual player's
// away time counts); gold is the gold of the world it was earned in.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "sim/player.h"
#include "sim/run_series.h"

struct Milestone {
  std::string name;  // "w1.level10", "w1.part2", "world3", "manager", "customer6"
  double hours;
};

struct Purchase {
  double hours;      // since the first start
  double playHours;  // of play since the first start: the hours less the time away
  int32_t world, part;
  std::string item;  // the upgrade's name ("ticket", "waiting line", ...)
  double price;      // gold
};

// One per sampled minute of play. Written to disk as it lies in memory (sim/run_series.cpp).
struct Sample {
  double hours;
  int32_t world;
  int32_t totalLevel;          // of the current world
  double goldPerSecond;        // gold earned in the last minute of play, per second
  double servedPerMinute;      // trainings finished in it
  double capacityPerMinute;    // trainings the bought machines can finish in a minute
  double turnedAway;           // arrivals discarded by a full line in it
};

// The samples a result keeps in memory: 8 hours of play, what the offline reward is held against.
inline constexpr size_t kRecentSamples = 8 * 60;

struct RunResult {
  std::string policy;
  uint64_t seed = 0;
  std::string mode;
  double hours = 0.0;              // the span asked for
  double playedHours = 0.0;        // of it, hours of play
  std::vector<Milestone> milestones;  // in the order they were reached
  std::vector<Purchase> purchases;    // paid upgrades, in order
  std::deque<Sample> recentSamples;   // the last kRecentSamples, oldest first; all are in series
  std::map<std::string, double> goldBySource;  // "trainings", "offline", "ads", "bonuses"
  std::map<std::string, double> gemsBySource;  // "check-in", "wheel", "gem plus", "other"
  double finalGold = 0.0;          // in the world the run ends in
  int32_t finalWorld = 1;
  double trainings = 0.0;
  double capacityTrainings = 0.0;  // what the machines could have finished over the play
  double turnedAway = 0.0;
  double offlineGold8h = 0.0;      // the offline reward for 8 hours away, after the run
  double playedGold8h = 0.0;       // gold earned in the run's last 8 hours of play (scaled to 8 h)
  // Every sample and, in exact mode, every press (for a replay through `gym --click`; fast mode's
  // frames are not the game's, so its presses would not replay).
  RunSeries series;
};

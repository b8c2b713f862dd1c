#pragma once
// Watches a running game between frames and writes what a designer asks about into a RunResult:
// first times, paid purchases, gold and gems by where they came from, served and turned-away
// customers, one sample a minute of play (into the series on disk, the latest also into the
// result). It reads the game and changes nothing.
#include <array>
#include <cstdint>
#include <string>

#include "sim/run_result.h"

class GymSceneManager;
class SeriesWriter;

class Recorder {
 public:
  Recorder(const GymSceneManager& gym, RunResult* result, SeriesWriter* series);
  // A press of a control, before the frame it lands in: what a reward control pays comes later.
  void Pressed(const std::string& control);
  // After a played frame (what frames under a full-screen ad changed counts with it) of `frameSeconds` game seconds, at `wallHours` since the first start.
  void AfterFrame(const GymSceneManager& gym, double frameSeconds, double wallHours, double playHours);
  // A player back from being away: the game's gold and gems may have moved without a frame.
  void Resync(const GymSceneManager& gym);

 private:
  struct Seen {
    int32_t world = 0;
    float gold = 0.0f;
    int32_t gem = 0;
    std::array<int32_t, 8> levels{};  // in the order of AllUpgradeKinds()
    int64_t trainings = 0;
    int64_t turnedAway = 0;
    double trainingGold = 0.0, doubledTrainingGold = 0.0;
  };
  Seen Look(const GymSceneManager& gym) const;
  void CheckMilestones(const GymSceneManager& gym, double hours, bool slowChecks);
  void AddGold(const std::string& source, double gold) { result_->goldBySource[source] += gold; }

  RunResult* result_;
  SeriesWriter* series_;
  Seen before_;
  // What has been reached, so a frame only compares numbers (names are built once, when reached).
  std::array<int32_t, 5> levelMarksReached_{};  // per world - 1: marks of kLevelMarks passed
  std::array<int32_t, 5> partReached_{};        // per world - 1: highest part reached
  bool managerReached_ = false;
  std::array<bool, 12> customerReached_{};      // by customer type
  std::array<bool, 5> worldReached_{};          // by world
  std::string goldContext_;  // the last reward control pressed whose gold has not come yet
  std::string gemContext_;
  int64_t frames_ = 0;
  double minuteSeconds_ = 0.0;  // game seconds into the current sample's minute
  double minuteGold_ = 0.0, minuteServed_ = 0.0, minuteCapacity_ = 0.0, minuteTurnedAway_ = 0.0;
};

// Where the gold paid after a press of that control comes from; empty for controls that pay no
// gold. The ad share of an x3 reward is two thirds.
struct RewardSource {
  const char* source;
  double adShare;  // part of the reward that the ad added
};
RewardSource GoldSourceOfControl(const std::string& control);
const char* GemSourceOfControl(const std::string& control);

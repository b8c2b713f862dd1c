/*
 * Turns the difference between two snapshots of a running game into entries of a RunResult. After
 * a frame, the rises in upgrade levels give the gold spent; that and the change in balance give
 * the gold gained, which is split between trainings, ads and rewards. Presses are reported before
 * their frame and remembered, so a reward that lands some frames later is still credited to its
 * control. After an absence the snapshot must be taken anew, or the next frame would be credited
 * with what moved meanwhile. Rates build up over about a minute of play and leave as one sample.
 */
#include "ads/anti_cheating_helper.h"
#include "sim/recorder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "data/const_define.h"
#include "data/db_manager.h"
#include "economy/upgrade_kinds.h"
#include "sim/run_series.h"
#include "simulation/gym_scene_manager.h"

namespace {

// Must stay ascending: CheckMilestones walks it with a stored index and stops at the first mark
// not yet reached.
constexpr std::array<int32_t, 5> kLevelMarks{10, 20, 40, 80, 120};
constexpr double kSampleSeconds = 60.0;
constexpr int64_t kSlowCheckFrames = 60;  // store reads (world unlocks) once a second or so

// A null `gold.source` or `gems` means the control pays none of that kind. The wheel rows name
// both, so a spin can be credited with either.
struct ControlSource {
  const char* control;
  RewardSource gold;
  const char* gems;
};

// The controls whose press a reward follows (at once, or after an ad has been watched).
const std::array<ControlSource, 12> kRewardControls{{
    {"OffLineCollectButton", {"offline", 0.0}, nullptr},
    {"OffLineMulti3Button", {"offline", 2.0 / 3.0}, nullptr},
    {"LevelUpCollectButton", {"bonuses", 0.0}, nullptr},
    {"LevelUpADButton", {"bonuses", 2.0 / 3.0}, nullptr},
    {"ADFloatingButton", {"ads", 1.0}, nullptr},
    {"TurnTableFreeButton", {"bonuses", 0.0}, "wheel"},
    {"TurnTableADButton", {"ads", 1.0}, "wheel"},
    {"CheckInClaimButton", {nullptr, 0.0}, "check-in"},
    {"CheckInADButton", {nullptr, 0.0}, "check-in"},
    {"GemPlusADButton", {nullptr, 0.0}, "gem plus"},
    {"ManagerButton", {nullptr, 0.0}, nullptr},
    {"ShopButton", {nullptr, 0.0}, nullptr},
}};

// Exact match on the control's name. The pointer leads into the constant table and stays valid;
// nullptr means the control is not listed, which is also the result for a cleared context.
const ControlSource* Row(const std::string& control) {
  for (const ControlSource& row : kRewardControls)
    if (control == row.control) return &row;
  return nullptr;
}

// Trainings the gym could finish per second: count over time, raised by the air-conditioning rate.
// A count of 10, a time of 5 and a rate of 0.5 give 10 / 5 * 1.5 = 3.
double CapacityPerSecond(const SaveData& s) {
  return DBManager::EquipmentTable.at(s.EquipmentLevel).count / DBManager::SpeedTable.at(s.SpeedLevel).time *
         (1.0 + DBManager::AirConditionTable.at(s.AirConditionLevel).extra_speed_rate);
}

}  // namespace

RewardSource GoldSourceOfControl(const std::string& control) {
  const ControlSource* row = Row(control);
  return row ? row->gold : RewardSource{nullptr, 0.0};
}

const char* GemSourceOfControl(const std::string& control) {
  const ControlSource* row = Row(control);
  return row ? row->gems : nullptr;
}

// The first snapshot is taken here so that the starting balance and levels are not booked as gains
// and purchases. Both pointers are kept without ownership and must outlive the recorder.
Recorder::Recorder(const GymSceneManager& gym, RunResult* result, SeriesWriter* series)
    : result_(result), series_(series) {
  before_ = Look(gym);
}

// Gold and gems have separate contexts because they are consumed separately. Controls that pay
// nothing leave the contexts alone, so closing a panel does not lose a reward still on its way.
void Recorder::Pressed(const std::string& control) {
  if (GoldSourceOfControl(control).source) goldContext_ = control;
  if (GemSourceOfControl(control)) gemContext_ = control;
}

Recorder::Seen Recorder::Look(const GymSceneManager& gym) const {
  const SaveData& s = *gym.saveData;
  Seen seen;
  seen.world = gym.CurrentWorldIndex;
  seen.gold = s.Gold;
  seen.gem = s.Gem;
  const auto& kinds = AllUpgradeKinds();
  // The index ties each level to its entry in AllUpgradeKinds(), which AfterFrame relies on to
  // find the price. `levels` has room for eight kinds.
  for (size_t i = 0; i < kinds.size(); ++i) seen.levels[i] = s.*(kinds[i]->level);
  seen.trainings = gym.trainingsFinished;
  seen.turnedAway = gym.arrivalsTurnedAway;
  seen.trainingGold = gym.trainingGold;
  seen.doubledTrainingGold = gym.doubledTrainingGold;
  return seen;
}

// Replaces only the snapshot; the running minute and the remembered presses carry on.
void Recorder::Resync(const GymSceneManager& gym) { before_ = Look(gym); }

void Recorder::CheckMilestones(const GymSceneManager& gym, double hours, bool slowChecks) {
  const SaveData& s = *gym.saveData;
  // The clamp keeps the index inside the five-entry arrays, which are indexed by the world number
  // itself.
  const auto w = static_cast<size_t>(std::clamp(gym.CurrentWorldIndex, 1, 4));
  auto reached = [&](std::string name) { result_->milestones.push_back({std::move(name), hours}); };
  // `marks` refers to the stored count, so each mark is reported once per world. A jump from level
  // 8 to 45 reports 10, 20 and 40 in the same frame and leaves the count at 3.
  for (int32_t& marks = levelMarksReached_[w]; marks < static_cast<int32_t>(kLevelMarks.size()) &&
                                              s.TotalLevel >= kLevelMarks[static_cast<size_t>(marks)];
       ++marks)
    reached("w" + std::to_string(w) + ".level" + std::to_string(kLevelMarks[static_cast<size_t>(marks)]));
  // The increment sits in the name, so a rise from part 0 to 2 reports part1 and then part2. Part
  // 0 is the start and is not reported.
  for (int32_t& part = partReached_[w]; part < gym.CurrentPartIndex && part + 1 < ConstDefine::PartCount;)
    reached("w" + std::to_string(w) + ".part" + std::to_string(++part));
  if (!managerReached_ && s.ManagerLevel >= 1) {
    managerReached_ = true;
    reached("manager");
  }
  for (int32_t t = 4; t <= 11; ++t) {
    if (customerReached_[static_cast<size_t>(t)] || s.GetCustomerLevel(t) < 1) continue;
    customerReached_[static_cast<size_t>(t)] = true;
    reached("customer" + std::to_string(t));
  }
  // The unlock checks come last because they read the store; on other frames the function ends
  // here, so a world may be reported up to 60 frames late.
  if (!slowChecks) return;
  for (int32_t v = 2; v <= ConstDefine::WorldCount; ++v) {
    if (worldReached_[static_cast<size_t>(v)] || !s.CheckUnlockWorld(v, AntiCheatingHelper::isSimple())) continue;
    worldReached_[static_cast<size_t>(v)] = true;
    reached("world" + std::to_string(v));
  }
}

void Recorder::AfterFrame(const GymSceneManager& gym, double frameSeconds, double wallHours, double playHours) {
  const Seen now = Look(gym);
  const SaveData& s = *gym.saveData;
  ++frames_;

  // Balances and levels are compared only within one world. The frame of a switch books no income,
  // purchases or trainings, but its time and capacity still count below.
  if (now.world == before_.world) {
    double spent = 0.0;
    const auto& kinds = AllUpgradeKinds();
    for (size_t i = 0; i < kinds.size(); ++i) {
      for (int32_t level = before_.levels[i]; level < now.levels[i]; ++level) {
        // The price belongs to the level before the step, so a rise of two levels is two purchases
        // at two prices.
        const double price = kinds[i]->price(level);
        // A free upgrade after an ad leaves the gold as it was.
        if (static_cast<double>(before_.gold) - now.gold + spent < price * 0.5) continue;
        spent += price;
        result_->purchases.push_back({wallHours, playHours, now.world, gym.CurrentPartIndex, kinds[i]->name, price});
      }
    }
    // Spending is added back: a balance going from 1000 to 930 with 100 spent means 30 was gained.
    const double gained = static_cast<double>(now.gold) - before_.gold + spent;
    if (gained > 0.0) {
      // The gym counts what its trainings paid (under doubled gold half of it is the ad's); the
      // rest of the frame's gain came from a reward, or a bonus without a press.
      const double doubled = now.doubledTrainingGold - before_.doubledTrainingGold;
      const double trained = now.trainingGold - before_.trainingGold;
      AddGold("trainings", trained - doubled);
      if (doubled > 0.0) AddGold("ads", doubled);
      // Gold is single precision: a few units in the last place of the balance are rounding.
      if (const double rewarded = gained - trained; rewarded > 1e-6 * std::fabs(static_cast<double>(now.gold))) {
        // The context is used up only when reward gold shows up, so a press survives the frames of
        // an ad. A reward of 900 after LevelUpADButton books 300 as bonuses and 600 as ads.
        if (RewardSource source = GoldSourceOfControl(goldContext_); source.source) {
          AddGold(source.source, rewarded * (1.0 - source.adShare));
          if (source.adShare > 0.0) AddGold("ads", rewarded * source.adShare);
          goldContext_.clear();
        } else {
          AddGold("bonuses", rewarded);
        }
      }
      minuteGold_ += gained;
    }
    // Only a net rise counts, so spending gems is ignored and leaves the context waiting.
    if (now.gem > before_.gem) {
      const char* source = GemSourceOfControl(gemContext_);
      result_->gemsBySource[source ? source : "other"] += now.gem - before_.gem;
      gemContext_.clear();
    }
    const auto turnedAway = static_cast<double>(now.turnedAway - before_.turnedAway);
    result_->turnedAway += turnedAway;
    minuteTurnedAway_ += turnedAway;
    const double served = static_cast<double>(now.trainings - before_.trainings);
    result_->trainings += served;
    minuteServed_ += served;
  }
  const double capacity = CapacityPerSecond(s) * frameSeconds;
  result_->capacityTrainings += capacity;
  minuteCapacity_ += capacity;

  CheckMilestones(gym, wallHours, frames_ % kSlowCheckFrames == 0);
  minuteSeconds_ += frameSeconds;
  // The small tolerance absorbs the rounding of summed frame times, which could otherwise stretch
  // the minute by a frame. A minute may still overshoot, so rates divide by the real length: 122
  // served in 61 s is 120 a minute. Turned-away customers stay a plain count.
  if (minuteSeconds_ >= kSampleSeconds - 1e-9) {
    const Sample sample{wallHours, now.world, s.TotalLevel, minuteGold_ / minuteSeconds_,
                        minuteServed_ * kSampleSeconds / minuteSeconds_,
                        minuteCapacity_ * kSampleSeconds / minuteSeconds_, minuteTurnedAway_};
    series_->Add(sample);
    result_->recentSamples.push_back(sample);
    if (result_->recentSamples.size() > kRecentSamples) result_->recentSamples.pop_front();
    minuteSeconds_ = 0.0;
    minuteGold_ = minuteServed_ = minuteCapacity_ = minuteTurnedAway_ = 0.0;
  }
  // Comes last, since everything above compares against the previous snapshot.
  before_ = now;
}

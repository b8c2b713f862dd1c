#pragma once
// The reward wheel: six sectors drawn by fixed weights; a spin turns the face for 3 s of real
// time to land inside the drawn sector, then pays gems or gold and lights the sector's blinking
// rim. One free spin per detected day ("NewDayForTurnTable"), any number by ad; any spin uses up
// the day's free spin. A spin pays exactly one sector, once: its draw is saved before the face
// turns ("TurnTablePendingSector"), so a game that ends mid-spin pays that draw at its next start
// and cannot draw again for it. Lives on the wheel's open button (TurnTableButton); main thread
// only.
#include <array>
#include <cstdint>
#include <functional>
#include <map>

#include "engine/game_context.h"
#include "engine/object.h"
#include "rewards/reward_offer.h"
#include "ui/gym_screen.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

// ---- The wheel's rules ----
constexpr int32_t kWheelSectorCount = 6;
struct SectorAngles {
  int32_t lower, upper;  // degrees of the face's turn that bring the sector under the pointer
};
extern const std::array<SectorAngles, kWheelSectorCount> kWheelSectorAngles;
constexpr int32_t kWheelExtraTurnDegrees = 1440;  // four full turns beyond the landing angle

// Cumulative thresholds of the weights: 0, w0, w0+w1, ..., and 100 last.
std::array<int32_t, kWheelSectorCount + 1> CumulativeThresholds(const std::array<int32_t, kWheelSectorCount>& weights);
// The sector k with thresholds[k] <= roll < thresholds[k+1], for a roll in 0-99.
int32_t SectorOfRoll(const std::array<int32_t, kWheelSectorCount + 1>& thresholds, int32_t roll);
// What sector k pays: gems (kind 2) as they stand, gold (kind 1) as seconds of the earn rate.
float SectorAmount(int32_t sector, float goldEarnRate);
bool SectorPaysGold(int32_t sector);

// The blinking rim of a won sector: its image fades to half alpha in 1 s and back in 1 s, over
// and over, in real time, from each showing on.
class TurntableBound : public engine::Component {
 public:
  explicit TurntableBound(engine::Image* image) : image_(image) {}
  void Show();  // shows the rim and (re)starts the blinking
  void Hide();  // hides it and ends the blinking

 private:
  engine::Image* image_;  // on this object
};

class TurnTable : public engine::Component {
 public:
  static constexpr float kSpinSeconds = 3.0f;  // real seconds
  static constexpr int32_t offset = 10;        // degrees kept from each sector's edges

  TurnTable(TurnTableScreen panel, engine::Button* openButton);
  static TurnTable* Instance() { return instance(); }

  void Awake() override;  // thresholds, hidden panel, the panel's buttons
  void Start() override;  // pays the draw of a spin that the last run did not finish
  void OnDestroy() override;

  void OnOpenBtn();
  void OnBackBtn();
  void OnFreeButton();
  void OnAdBtn();
  // The spin; reward routine of "TURN_TABLE" (for the open ad offer) and the free spin's action.
  void CompleteAD();
  int32_t GetReward();  // draws the sector, arms TurnReward, returns the target angle
  void GetRewardByIndex(int32_t pRewardIndex);
  void CheckADButtonStatus();

  bool isSpinning() const { return spinning_; }
  int32_t spinsPaid() const { return spinsPaid_; }

  TurnTableScreen panel;  // the screen owns the objects
  std::array<int32_t, kWheelSectorCount + 1> probability{};  // cumulative thresholds
  std::map<int32_t, float> RewardListNumbers;                 // sector -> amount, set at opening
  std::function<void()> TurnReward;                           // the pay-out of the pending spin

 private:
  void Spin();
  void SetButtonsInteractable(bool interactable);
  void HideBounds();
  void EndSpin();

  static TurnTable*& instance() { return engine::GameInstance<TurnTable>(); }
  engine::Button* openButton_ = nullptr;  // TurnTableButton, on this object
  std::array<TurntableBound*, kWheelSectorCount> boundBlinks_{};
  RewardOffer adSpinOffer_;               // open from the ad's request to the spin it pays
  int32_t drawnSector_ = 0;               // of the last GetReward
  bool spinUsesFreeSpin_ = false;         // the running spin took the day's free spin
  bool spinning_ = false;
  int32_t spinsPaid_ = 0;
};

// Adds TurnTable to the wheel's open button's object, and a TurntableBound to each rim.
TurnTable* AttachTurnTable(engine::Button& openButton, const TurnTableScreen& panel);

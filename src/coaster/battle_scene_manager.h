#pragma once
// The roller-coaster scene: one component drives a small idle ride. Customers appear
// and queue, walk into the station, ride a turning ring of seats, pay when the ride comes back
// and walk away. A tap anywhere doubles the ride's speed for 0.3 s; seven buttons raise ticket
// price, ride speed, seats, station and queue capacity, customer frequency, and collect the
// level-up reward. Nothing is saved and nothing is shared with the gym.
//
// Positions are local positions below the scene's root (customers) or the turning centre
// (seats), in scene units. `gold` is 64 bits: 32 bits would overflow into negative gold on a long
// run; it is shown as a whole number.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

enum class RollerCoasterStatus : int32_t {
  PickingUp = 0,
  Running = 1,
};

// What the component reads and writes in its scene (found by name below the scene's root).
struct CoasterSceneObjects {
  engine::Text* StationStatusText = nullptr;
  engine::Text* QueueStatusText = nullptr;
  engine::Text* GoldText = nullptr;
  engine::Text* NewCustomerFrequencyLevelText = nullptr;
  engine::Text* StationLevelText = nullptr;
  engine::Text* QueueLevelText = nullptr;
  engine::Text* TicketLevelText = nullptr;
  engine::Text* SpeedLevelText = nullptr;
  engine::Text* CarsLevelText = nullptr;
  engine::Text* TotalLevelText = nullptr;
  engine::Image* LevelUpProcessImage = nullptr;
  engine::GameObject* RotateCenterTransform = nullptr;
};

class BattleSceneManager : public engine::Component {
 public:
  explicit BattleSceneManager(CoasterSceneObjects objects);

  // Start-up: the turn timer full (so the first frame picks up at once), the lists, the seats,
  // the status texts, gold and an empty progress bar.
  void Start() override;
  // Once per frame: CheckRollerCoaster, CheckEnterStation, CheckNewComeCustomer,
  // CheckLeaveCustomer, CheckInput.
  void Update() override;

  void CheckRollerCoaster();
  void CheckEnterStation();
  void CheckNewComeCustomer();
  void CheckLeaveCustomer();
  void CheckInput();

  // ---- buttons (none costs gold) ----
  void TicketButton();
  void SpeedButton();
  void CarsButton();
  void AddStationCapacity();
  void AddQueueCapacity();
  void AddNewComeSpeed();
  void LevelUpButton();

  // ---- internal steps ----
  void AddCar();  // one more seat, seatOffSetAngle behind the last
  void PickUp();  // the ride arrives: pay, progress, unload, load
  void Depart();  // the ride leaves: the riders take their seats

  // ---- fields (with their starting values) ----
  int32_t ticketPrice = 50;
  float oneCircleTime = 10.0f;
  float pickUpAndDownTime = 1.0f;
  int32_t carsCount = 1;
  int32_t queueCustomerCapacity = 5;
  int32_t stationCustomerCapacity = 5;
  int32_t totalLevel = 1;
  float process = 0.0f;  // level-up progress, 0 to 1
  int32_t newCustomerFrequencyLevel = 1;
  int32_t stationLevel = 1;
  int32_t queueLevel = 1;
  int32_t ticketLevel = 1;
  int32_t speedLevel = 1;
  int32_t carsLevel = 1;
  bool isClickSpeedingUp = false;
  float clickSpeedUpAccumulate = 0.0f;
  float clickSpeedUpTime = 0.3f;
  RollerCoasterStatus rollerCoasterStatus = RollerCoasterStatus::Running;
  float newComeCustomerGap = 0.7f;
  float enterStationGap = 1.0f;
  float leaveingSpeed = 1.5f;
  float newComeCustomerAccumulate = 0.0f;
  float enterStationAccumulate = 0.0f;
  float rollerCoasterAccumulate = 0.0f;
  bool isEnteringStation = false;
  float seatOffSetAngle = 12.0f;
  float speedRate = 1.0f;
  int64_t gold = 0;  // 64 bits, so a long run never overflows

  // Customers, front first, and the seats in the order they were added.
  std::vector<engine::GameObject*> QueueCustomerList;
  std::vector<engine::GameObject*> StationCustomerList;
  std::vector<engine::GameObject*> OnTrainCustomerList;
  std::vector<engine::GameObject*> LeaveCustomerList;
  std::vector<engine::GameObject*> carsTransformList;

  // ---- counters for reports and tests ----
  int64_t ridesCompleted = 0;  // rides that came back after departing
  int64_t ridersCarried = 0;   // riders those rides brought back

  const CoasterSceneObjects& objects() const { return objects_; }

 private:
  float RideFactor() const;  // speedRate, doubled while a tap boost runs
  void RefreshStationStatus();
  void RefreshQueueStatus();
  void RefreshGold();
  void SetProgressFill(float fill);
  engine::GameObject& CustomerRoot() const { return *gameObject(); }

  CoasterSceneObjects objects_;
  bool hasDeparted_ = false;
};

// Checks the prefabs the ride instantiates (CheckCoasterContent), finds the scene's texts,
// progress image, turning centre and the seven buttons below the coaster scene's root, adds the
// component there and wires each button to its handler. nullptr with a message naming what is
// missing.
BattleSceneManager* AttachBattleSceneManager(engine::GameObject& coasterRoot, std::string* error);

// "LV " + level, the label of every upgrade's level.
std::string CoasterLevelLabel(int32_t level);

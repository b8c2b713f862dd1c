#pragma once
// One gym customer: a small state machine that walks a route of waypoints, keeps its place in
// the waiting line, times its training and its finishing pose, drives its animation and reports
// each stage to the gym manager (GymSceneManager::Instance()). The customer flow decides where a
// customer goes and when; the controller carries it out frame by frame.
//
// Positions are local to the manager's customer root, the space of the path points; rotations
// are world rotations. The travelled distance of a frame is counted at the start of the next
// one, so a customer may pass a waypoint by one frame's step before it is put back on it.
//
// `Customer` (below) is the much smaller rider of the roller-coaster scene.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class Animator;
}
class GymSceneManager;

enum class CustomerStatus : int32_t {
  None = 0,             // not in play (new, or after walking out)
  WaitInLineStand = 1,
  WaitInLineWalk = 2,
  RunToEquipment = 3,   // from the gym door to its slot
  Train = 4,
  Complete = 5,         // finishing pose after training
  WalkOut = 6,          // from its slot to the exit
};

class CustomerController : public engine::Component {
 public:
  CustomerController();

  void Awake() override;   // takes the animator of its own object
  void Start() override;   // previousPosition = where it stands
  void Update() override;  // Step(deltaTime), unless the object is being destroyed
  // The per-frame step: facing and distance, the timers, the walk and the waypoint check.
  void Step(float dt);
  // A coarse frame lived as pSteps steps of pStep seconds (customer_fine_steps.cpp): the same
  // waypoints, timers and ends as that many Step(pStep), cheaper where nobody else is involved.
  void StepFine(int32_t pSteps, float pStep);

  // Starts walking a route: put on pPathPointList[0] at once, heading for point 1. A route of
  // fewer than 2 points is ignored.
  void RunPath(std::vector<engine::Vec3> pPathPointList);
  void WalkInWaitingLine();   // state WaitInLineWalk; a new walk animation when it was not walking
  void StandInWaitingLine();  // state WaitInLineStand; a new idle animation when it was not standing
  // Takes slot pEquipmentIndex with training action pTrainActionIndex (1-6) and runs there.
  void RunToEquipment(int32_t pEquipmentIndex, int32_t pTrainActionIndex);
  void SetGymSpeedRate(float pGymSpeedRate) {  // running, training and finishing; also "SpeedRate"
    baseGymSpeedRate = pGymSpeedRate;
    if (animator) TellAnimatorGymRate(pGymSpeedRate);
  }
  void SetOutGymSpeedRate(float pOutGymSpeedRate) {  // walking in the line and out; also "WalkSpeedRate"
    baseOutGymSpeedRate = pOutGymSpeedRate;
    if (animator) TellAnimatorOutRate(pOutGymSpeedRate);
  }
  // Only while training: shows or removes the work-hard effect above its slot.
  void ShowWorkHardEffect();
  void HideWorkHardEffect();
  // The three below put a customer straight onto its slot, part-way through its training (the
  // gym filled at once): RunToEquipment, then these in this order.
  void RunToTerminalInstant();  // onto the last point of the current route
  void FinishPath();            // what reaching the route's end means in the current state
  void StartTrainInstant();     // training and animation started at a random point in 0.2-0.8

  engine::Animator* animator = nullptr;  // the model's animator, on the same object; absent, or none viewer-free
  // Identifiers of the animation parameters, taken from their names at construction.
  int32_t speedRateStr = 0, isWalkWhenWaitingStr = 0, triggerStartRunToEquipment = 0, triggerStartTrain = 0,
          triggerCompleteTrain = 0, triggerStartWalkOut = 0, trainIndexStr = 0, walkSpeedRateStr = 0,
          idleIndexStr = 0, walkIndexStr = 0, completeIndexStr = 0;

  engine::Vec3 previousPosition{0.0f};  // local position when movement was last measured
  int32_t CurrentEquipmentIndex = -1;   // slot it holds; -1 until it gets one
  int32_t CustomerIndex = 0;            // customer type 1-11
  int32_t trainActionIndex = -1;        // 1-2 barbell, 3 running machine, 4-6 yoga mat; -1 until set
  std::vector<engine::Vec3> currentPathPointList;  // the route being walked
  int32_t currentPathTargetIndex = -1;  // waypoint walked to; -1 when no route is active
  float stepPathLength = 0.0f;          // units; length of the current segment
  float stepPathAccumulate = 0.0f;      // units travelled on the current segment
  CustomerStatus currentCustomerStatus = CustomerStatus::None;
  float trainTime = 0.0f;               // seconds of a training at rate 1 (speed level 1's time)
  float completeTime = 0.8f;            // seconds of the finishing pose at rate 1
  float timeAccumulate = 0.0f;          // seconds × rate into the training or the finishing pose
  float baseGymSpeedRate = 1.0f;        // rate of running, training and finishing
  float baseOutGymSpeedRate = 1.0f;     // rate of walking in the line and out

 private:
  // Fine steps' heading toward waypoint headingFor_, good while the customer stands at headingAt_.
  engine::Vec3 heading_{0.0f};
  engine::Vec3 headingAt_{0.0f};
  int32_t headingFor_ = -1;
  int32_t lateSteps_ = 0;  // fine steps added to the next coarse frame (GymSceneManager::lateFineSteps)
  // The facing's goal: the heading it was worked out for and its rotation; settled once the turn
  // has closed on it, while the local rotation is still the one the turn left.
  engine::Vec3 faceHeading_{0.0f};
  engine::Quat faceTarget_{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Quat faceSettledLocal_{1.0f, 0.0f, 0.0f, 0.0f};
  bool faceKnown_ = false;
  bool faceSettled_ = false;
  // The rates last given to the animator (valid once their bit in animatorRatesSet_ is set).
  static constexpr uint8_t kGymRateSet = 1, kOutRateSet = 2;
  uint8_t animatorRatesSet_ = 0;
  float animatorGymRate_ = 0.0f;
  float animatorOutRate_ = 0.0f;

  void StartTrain();
  void TrainComplete();
  void WalkOut();
  void TrainingEnds(GymSceneManager* manager);  // pays through the manager (when there is one)
  void FinishingEnds(GymSceneManager& manager);  // frees the slot, walks out
  // Where the customer stands in the manager's waiting line: in it or not, and who is ahead
  // (nobody for the head).
  struct LinePlace {
    bool inLine = false;
    const CustomerController* ahead = nullptr;
  };
  LinePlace PlaceInLine() const;
  void MoveInLine(engine::Vec3 next);
  void CountDownFine(int32_t& pSteps, float pStep);
  void WalkFine(int32_t& pSteps, float pStep);
  void WalkInLineFine(int32_t& pSteps, float pStep);
  // Steps (at most pMost) a line walker can take at once: each keeps more than a body size to
  // the one ahead, and none can reach the waypoint. A whole number, 0 or more.
  float ClearLineSteps(engine::Vec3 pFrom, engine::Vec3 pHeading, float pStride, engine::Vec3 pAhead, float pBody,
                       float pMost) const;
  engine::Vec3 HeadingFine(engine::Vec3 pTarget, float pStride);  // toward the waypoint, kept between frames
  // Set going by the manager: the fine steps its news came late are lived in the next frame.
  void TakeLateSteps();
  void TellHeadAtDoor(int32_t pStepsLeft);  // the manager's news: the head reached the door
  void KeepHeading();  // the heading still holds where the customer now stands
  void CheckWaypoint();
  void TellAnimatorGymRate(float pGymSpeedRate);  // when it differs from what the animator has
  void TellAnimatorOutRate(float pOutGymSpeedRate);
  void TurnToward(engine::Vec3 pDirection, float dt);  // part of the way toward facing pDirection
  int32_t RandomIndex(int32_t min, int32_t maxExclusive);
};

// ---- The movement rules, as plain functions ----

inline constexpr float kNoDirection = 1e-5f;  // units; a shorter vector has no direction to walk in
// v / |v|, or zero for a vector shorter than kNoDirection (no direction to go).
engine::Vec3 SafeNormalized(engine::Vec3 v);
// The rotation that turns +z to pForward with +y kept up; a vertical pForward turns +z straight
// onto it.
engine::Quat LookRotation(engine::Vec3 pForward);
// Where a customer in the waiting line ends its step from pPosition toward pNext, with the
// customer ahead at pAhead: it stays when it is within one body size (1.7) of pAhead; a step that
// would end nearer than that is taken back by 0.3 of the shortfall, toward where it was.
engine::Vec3 LineStepTarget(engine::Vec3 pPosition, engine::Vec3 pNext, engine::Vec3 pAhead);

// A rider of the roller-coaster scene, coloured at random when it starts.
class Customer : public engine::Component {
 public:
  // Picks one of RandomColorList (uniformly, through the scene's random generator) for the
  // Visual of its own object.
  void Start() override;

  std::array<engine::Color, 8> RandomColorList = {
      engine::Color(0, 0, 0, 1),                      // black
      engine::Color(0, 0, 1, 1),                      // blue
      engine::Color(1, 0, 0, 1),                      // red
      engine::Color(0, 1, 1, 1),                      // cyan
      engine::Color(0, 1, 0, 1),                      // green
      engine::Color(1, 0, 1, 1),                      // magenta
      engine::Color(1, 0.9215686f, 0.0156863f, 1),    // yellow
      engine::Color(0.5f, 0.5f, 0.5f, 1),             // gray
  };
};

// A customer's life frame by frame: the route walk, the waiting-line spacing, the training and
// finishing timers, the facing and the animation parameters. Every decision about where to go
// is the customer flow's (simulation/customer_flow.cpp); the controller reports back to it.
#include "simulation/customer_controller.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "data/const_define.h"
#include "data/db_manager.h"
#include "engine/animator.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/visual.h"
#include "simulation/gym_scene_manager.h"

using engine::Vec3;

namespace {
constexpr float kTurnRate = 15.0f;       // slerp factor per second toward the walking direction
constexpr float kRaisedHeight = 0.25f;   // units a running machine (and yoga action 5) lifts the customer
constexpr float kLineStepBack = 0.3f;    // share of the shortfall a too-long step in the line is taken back
// Cosine of the largest turn (about 0.08 degrees) still counted as the same heading, and the
// quaternion dot past which a turn has closed on its heading (well under a tenth of a degree).
constexpr float kSameHeading = 0.999999f;
constexpr float kFacingSettled = 0.9999999f;
}  // namespace

// ---- Movement rules ----

Vec3 SafeNormalized(Vec3 v) {
  float length = glm::length(v);
  return length > kNoDirection ? v / length : Vec3(0.0f);
}

engine::Quat LookRotation(Vec3 pForward) {
  Vec3 forward = SafeNormalized(pForward);
  if (forward == Vec3(0.0f)) return engine::QuatIdentity();
  Vec3 right = glm::cross(Vec3(0, 1, 0), forward);
  if (glm::length(right) < 1e-6f) return glm::rotation(Vec3(0, 0, 1), forward);
  right = glm::normalize(right);
  Vec3 up = glm::cross(forward, right);
  return glm::quat_cast(glm::mat3(right, up, forward));
}

Vec3 LineStepTarget(Vec3 pPosition, Vec3 pNext, Vec3 pAhead) {
  const float body = ConstDefine::CustomerBodySize;
  if (glm::distance(pPosition, pAhead) <= body) return pPosition;
  float nextDistance = glm::distance(pNext, pAhead);
  if (nextDistance < body) return pNext + SafeNormalized(pPosition - pNext) * (body - nextDistance) * kLineStepBack;
  return pNext;
}

// ---- Lifecycle ----

CustomerController::CustomerController() {
  using engine::Animator;
  speedRateStr = Animator::StringToHash("SpeedRate");
  isWalkWhenWaitingStr = Animator::StringToHash("IsWalkWhenWaiting");
  triggerStartRunToEquipment = Animator::StringToHash("StartRunToEquipment");
  triggerStartTrain = Animator::StringToHash("StartTrain");
  triggerCompleteTrain = Animator::StringToHash("CompleteTrain");
  triggerStartWalkOut = Animator::StringToHash("StartWalkOut");
  trainIndexStr = Animator::StringToHash("TrainIndex");
  walkSpeedRateStr = Animator::StringToHash("WalkSpeedRate");
  idleIndexStr = Animator::StringToHash("IdleIndex");
  walkIndexStr = Animator::StringToHash("WalkIndex");
  completeIndexStr = Animator::StringToHash("CompleteIndex");
  trainTime = DBManager::SpeedTable.at(1).time;
}

void CustomerController::Awake() {
  // With nobody watching, the pose is never drawn: the customer leaves its animator alone (its
  // random draws come before every animator call, so the game plays the same).
  animator = scene().viewerFree() ? nullptr : gameObject()->GetComponent<engine::Animator>();
}

void CustomerController::Start() { previousPosition = gameObject()->localPosition; }

void CustomerController::Update() {
  // Standing in the line or out of play nothing moves or counts until the manager moves it on.
  if (currentCustomerStatus == CustomerStatus::None || currentCustomerStatus == CustomerStatus::WaitInLineStand) return;
  // A customer removed during this frame (a part switch, the walk-out's end) must not report
  // again before it is freed.
  if (gameObject()->isMarkedForDestroy()) return;
  const engine::Time& time = scene().time();
  // A coarse frame is lived as the game's own frames, so walks and trainings end where they
  // would at its frame rate instead of on the coarse grid.
  if (time.fineSteps > 1) StepFine(time.fineSteps, time.fineStepSeconds);
  else Step(time.deltaTime);
}

int32_t CustomerController::RandomIndex(int32_t min, int32_t maxExclusive) {
  engine::Random* random = scene().services().random;
  assert(random && "the scene has no random generator");
  return random->Range(min, maxExclusive);
}

// ---- The per-frame step ----

void CustomerController::Step(float dt) {
  engine::GameObject* self = gameObject();
  const CustomerStatus state = currentCustomerStatus;
  const bool walking = state == CustomerStatus::WaitInLineWalk || state == CustomerStatus::RunToEquipment ||
                       state == CustomerStatus::WalkOut;

  if (walking && self->localPosition != previousPosition) {
    Vec3 moved = self->localPosition - previousPosition;
    if (Vec3 direction = SafeNormalized(moved); direction != Vec3(0.0f) && !scene().viewerFree())
      TurnToward(direction, dt);
    stepPathAccumulate += glm::length(moved);
    previousPosition = self->localPosition;
  }

  // The manager is looked up only when a timer ends: every customer steps every frame.
  switch (state) {
    case CustomerStatus::None:
    case CustomerStatus::WaitInLineStand:
      return;
    case CustomerStatus::Train:
      timeAccumulate += dt * baseGymSpeedRate;
      if (timeAccumulate >= trainTime) TrainingEnds(GymSceneManager::Instance());
      return;
    case CustomerStatus::Complete:
      timeAccumulate += dt * baseGymSpeedRate;
      if (timeAccumulate >= completeTime)
        if (GymSceneManager* manager = GymSceneManager::Instance()) FinishingEnds(*manager);
      return;
    default:
      break;
  }

  const float speed = state == CustomerStatus::RunToEquipment ? baseGymSpeedRate * ConstDefine::BaseRunSpeed
                                                              : baseOutGymSpeedRate * ConstDefine::BaseWalkSpeed;
  if (currentPathTargetIndex < 0) return;
  const Vec3 target = currentPathPointList[static_cast<size_t>(currentPathTargetIndex)];
  const Vec3 next = self->localPosition + SafeNormalized(target - self->localPosition) * speed * dt;
  if (state == CustomerStatus::WaitInLineWalk) MoveInLine(next);
  else self->localPosition = next;
  CheckWaypoint();
}

void CustomerController::TurnToward(Vec3 pDirection, float dt) {
  engine::GameObject* self = gameObject();
  // A walk keeps one heading for seconds while its frame-to-frame direction differs in the last
  // bits: the rotation is worked out again only when the heading really turns.
  if (!faceKnown_ || glm::dot(pDirection, faceHeading_) < kSameHeading) {
    faceHeading_ = pDirection;
    faceTarget_ = LookRotation(pDirection);
    faceKnown_ = true;
    faceSettled_ = false;
  }
  // Once the turn has closed on the heading it is left there, until the heading turns or
  // something else (a training pose) turns the customer.
  if (faceSettled_ && self->localRotation == faceSettledLocal_) return;
  const float t = std::clamp(kTurnRate * dt, 0.0f, 1.0f);
  const engine::Quat turned = glm::slerp(self->rotation(), faceTarget_, t);
  const bool settled = std::abs(glm::dot(turned, faceTarget_)) >= kFacingSettled;
  self->SetRotation(settled ? faceTarget_ : turned);
  faceSettled_ = settled;
  faceSettledLocal_ = self->localRotation;
}

void CustomerController::TrainingEnds(GymSceneManager* manager) {
  TrainComplete();
  currentCustomerStatus = CustomerStatus::Complete;
  if (manager) manager->FinishTrain(this);
  timeAccumulate = 0.0f;
}

void CustomerController::FinishingEnds(GymSceneManager& manager) {
  manager.CompleteTrain(this);
  RunPath(manager.GetPathToExit(CurrentEquipmentIndex));
  currentCustomerStatus = CustomerStatus::WalkOut;
  WalkOut();
}

CustomerController::LinePlace CustomerController::PlaceInLine() const {
  const GymSceneManager* manager = GymSceneManager::Instance();
  if (!manager) return {};
  const auto& line = manager->queueCustomerList;
  auto it = std::find(line.begin(), line.end(), this);
  if (it == line.end()) return {};
  return {true, it == line.begin() ? nullptr : *(it - 1)};
}

void CustomerController::MoveInLine(Vec3 next) {
  const LinePlace place = PlaceInLine();
  if (!place.inLine) return;  // not in the line: it does not move
  engine::GameObject* self = gameObject();
  self->localPosition =
      place.ahead ? LineStepTarget(self->localPosition, next, place.ahead->gameObject()->localPosition) : next;
}

void CustomerController::CheckWaypoint() {
  const size_t index = static_cast<size_t>(currentPathTargetIndex);
  const Vec3 target = currentPathPointList[index];
  // Steps that divide a segment evenly can land on the waypoint with the summed distance a hair
  // short of the segment's length; there is no direction left to walk in, so without this the
  // customer would stand there for good.
  const bool onTarget = glm::distance(gameObject()->localPosition, target) <= kNoDirection;
  if (stepPathAccumulate < stepPathLength && !onTarget) return;
  gameObject()->localPosition = target;
  if (index + 1 < currentPathPointList.size()) {
    stepPathAccumulate = 0.0f;
    stepPathLength = glm::distance(target, currentPathPointList[index + 1]);
    ++currentPathTargetIndex;
  } else {
    FinishPath();
    currentPathTargetIndex = -1;
  }
}

// ---- Operations of the customer flow ----

void CustomerController::RunPath(std::vector<Vec3> pPathPointList) {
  if (pPathPointList.size() < 2) return;
  currentPathPointList = std::move(pPathPointList);
  currentPathTargetIndex = 1;
  headingFor_ = -1;
  gameObject()->localPosition = currentPathPointList[0];
  stepPathLength = glm::distance(currentPathPointList[0], currentPathPointList[1]);
  stepPathAccumulate = 0.0f;
}

void CustomerController::FinishPath() {
  switch (currentCustomerStatus) {
    case CustomerStatus::WaitInLineWalk:
      StandInWaitingLine();
      break;
    case CustomerStatus::RunToEquipment:
      StartTrain();
      currentCustomerStatus = CustomerStatus::Train;
      timeAccumulate = 0.0f;
      break;
    case CustomerStatus::WalkOut:
      if (GymSceneManager* manager = GymSceneManager::Instance()) manager->WalkOutComplete(this);
      currentCustomerStatus = CustomerStatus::None;
      break;
    default:
      break;
  }
}

void CustomerController::WalkInWaitingLine() {
  if (currentCustomerStatus == CustomerStatus::WaitInLineWalk) return;
  if (currentCustomerStatus == CustomerStatus::WaitInLineStand) TakeLateSteps();
  int32_t walkIndex = RandomIndex(1, 4);
  if (animator) {
    animator->SetInteger(walkIndexStr, walkIndex);
    animator->SetBool(isWalkWhenWaitingStr, true);
  }
  currentCustomerStatus = CustomerStatus::WaitInLineWalk;
}

void CustomerController::StandInWaitingLine() {
  if (currentCustomerStatus == CustomerStatus::WaitInLineStand) return;
  int32_t idleIndex = RandomIndex(1, 6);
  if (animator) {
    animator->SetInteger(idleIndexStr, idleIndex);
    animator->SetBool(isWalkWhenWaitingStr, false);
  }
  currentCustomerStatus = CustomerStatus::WaitInLineStand;
}

void CustomerController::RunToEquipment(int32_t pEquipmentIndex, int32_t pTrainActionIndex) {
  CurrentEquipmentIndex = pEquipmentIndex;
  trainActionIndex = pTrainActionIndex;
  if (animator) animator->SetTrigger(triggerStartRunToEquipment);
  if (GymSceneManager* manager = GymSceneManager::Instance()) RunPath(manager->GetPathToEquipment(pEquipmentIndex));
  currentCustomerStatus = CustomerStatus::RunToEquipment;
  TakeLateSteps();
}

void CustomerController::StartTrain() {
  if (animator) {
    animator->SetTrigger(triggerStartTrain);
    animator->SetInteger(trainIndexStr, trainActionIndex);
  }
  engine::GameObject* self = gameObject();
  switch (trainActionIndex) {
    case 1:
    case 2:
      self->SetRotation(LookRotation(Vec3(0, 0, -1)));
      break;
    case 3:
    case 5:
      self->SetRotation(LookRotation(Vec3(1, 0, 0)));
      self->localPosition.y += kRaisedHeight;
      break;
    case 4:
    case 6:
      self->SetRotation(LookRotation(Vec3(-1, 0, 0)));
      break;
    default:
      break;
  }
  GymSceneManager* manager = GymSceneManager::Instance();
  if (manager && manager->isDoublingSpeed) manager->ShowDoubleSpeedEffectOnEquipment(CurrentEquipmentIndex);
}

void CustomerController::TrainComplete() {
  int32_t completeIndex = RandomIndex(1, 4);
  if (animator) {
    animator->SetInteger(completeIndexStr, completeIndex);
    animator->SetTrigger(triggerCompleteTrain);
  }
  // Action 5 keeps its raise through the finishing pose; the walk-out route starts on the slot.
  if (trainActionIndex == 3) gameObject()->localPosition.y -= kRaisedHeight;
  GymSceneManager* manager = GymSceneManager::Instance();
  if (manager && manager->isDoublingSpeed) manager->HideDoubleSpeedEffectOnEquipment(CurrentEquipmentIndex);
}

void CustomerController::WalkOut() {
  if (animator) animator->SetTrigger(triggerStartWalkOut);
}

// The manager sets both rates on every customer every frame (inline, in the header); the animator
// hears only of a change.
void CustomerController::TellAnimatorGymRate(float pGymSpeedRate) {
  if (animatorRatesSet_ & kGymRateSet && animatorGymRate_ == pGymSpeedRate) return;
  animator->SetFloat(speedRateStr, pGymSpeedRate);
  animatorGymRate_ = pGymSpeedRate;
  animatorRatesSet_ |= kGymRateSet;
}

void CustomerController::TellAnimatorOutRate(float pOutGymSpeedRate) {
  if (animatorRatesSet_ & kOutRateSet && animatorOutRate_ == pOutGymSpeedRate) return;
  animator->SetFloat(walkSpeedRateStr, pOutGymSpeedRate);
  animatorOutRate_ = pOutGymSpeedRate;
  animatorRatesSet_ |= kOutRateSet;
}

void CustomerController::ShowWorkHardEffect() {
  if (currentCustomerStatus != CustomerStatus::Train) return;
  if (GymSceneManager* manager = GymSceneManager::Instance()) manager->ShowDoubleSpeedEffectOnEquipment(CurrentEquipmentIndex);
}

void CustomerController::HideWorkHardEffect() {
  if (currentCustomerStatus != CustomerStatus::Train) return;
  if (GymSceneManager* manager = GymSceneManager::Instance()) manager->HideDoubleSpeedEffectOnEquipment(CurrentEquipmentIndex);
}

void CustomerController::RunToTerminalInstant() {
  if (!currentPathPointList.empty()) gameObject()->localPosition = currentPathPointList.back();
}

void CustomerController::StartTrainInstant() {
  engine::Random* random = scene().services().random;
  assert(random && "the scene has no random generator");
  timeAccumulate = trainTime * random->Range(0.2f, 0.8f);
  float normalizedTime = random->Range(0.2f, 0.8f);
  if (!animator) return;
  animator->Play("Train" + std::to_string(trainActionIndex), 0, normalizedTime);
  // The run and train triggers of a moment ago would otherwise take the animator through the
  // run state and restart the exercise from its beginning.
  animator->ResetTrigger(triggerStartRunToEquipment);
  animator->ResetTrigger(triggerStartTrain);
}

// ---- Roller-coaster rider ----

void Customer::Start() {
  engine::Random* random = scene().services().random;
  assert(random && "the scene has no random generator");
  int32_t index = random->Range(0, static_cast<int32_t>(RandomColorList.size()));
  if (auto* visual = gameObject()->GetComponent<engine::Visual>()) visual->color = RandomColorList[static_cast<size_t>(index)];
}

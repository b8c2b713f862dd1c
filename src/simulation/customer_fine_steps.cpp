// A customer living a coarse frame as the game's own frames, for hosts that run coarse frames
// with nobody watching (the balance simulator's fast mode). Each step follows Step's rules: the
// distance walked in a step is counted at the start of the next, a waypoint is reached when
// that count covers the segment (or the customer stands on it) and the customer is put back on
// it, a timer ends in the step that reaches it. Walks nobody else takes part in run as numbers
// along the segment instead of vectors, which is where the saving is.
#include <algorithm>
#include <cmath>

#include "data/const_define.h"
#include "engine/scene.h"
#include "simulation/customer_controller.h"
#include "simulation/gym_scene_manager.h"

using engine::Vec3;

void CustomerController::StepFine(int32_t pSteps, float pStep) {
  while (pSteps > 0 && !gameObject()->isMarkedForDestroy()) {
    switch (currentCustomerStatus) {
      case CustomerStatus::None:
      case CustomerStatus::WaitInLineStand:
        return;  // only the gym manager moves them on, in its next frame
      case CustomerStatus::Train:
      case CustomerStatus::Complete:
        CountDownFine(pSteps, pStep);
        break;
      case CustomerStatus::RunToEquipment:
      case CustomerStatus::WalkOut:
        if (scene().viewerFree()) {
          WalkFine(pSteps, pStep);
        } else {  // the facing turns step by step
          Step(pStep);
          --pSteps;
        }
        break;
      case CustomerStatus::WaitInLineWalk:
        if (scene().viewerFree()) {
          WalkInLineFine(pSteps, pStep);
        } else {
          const Vec3 before = gameObject()->localPosition;
          Step(pStep);
          --pSteps;
          if (currentCustomerStatus == CustomerStatus::WaitInLineWalk && gameObject()->localPosition == before) return;
        }
        break;
    }
  }
}

void CustomerController::WalkInLineFine(int32_t& pSteps, float pStep) {
  const GymSceneManager* manager = GymSceneManager::Instance();
  const auto* line = manager ? &manager->queueCustomerList : nullptr;
  auto place = line ? std::find(line->begin(), line->end(), this) : decltype(line->begin()){};
  if (!line || place == line->end()) {  // out of the line it does not move: Step only counts
    Step(pStep);
    pSteps = 0;
    return;
  }
  if (place == line->begin()) {  // the head walks to the door with nobody in the way
    WalkFine(pSteps, pStep);
    return;
  }
  // The one ahead has lived this whole frame already; it stands where it is for this one.
  const Vec3 ahead = (*(place - 1))->gameObject()->localPosition;
  const float stride = baseOutGymSpeedRate * ConstDefine::BaseWalkSpeed * pStep;
  Vec3& position = gameObject()->localPosition;
  while (pSteps > 0) {
    --pSteps;
    if (position != previousPosition) {
      stepPathAccumulate += glm::distance(position, previousPosition);
      previousPosition = position;
    }
    if (currentPathTargetIndex < 0) {
      pSteps = 0;
      return;
    }
    const Vec3 target = currentPathPointList[static_cast<size_t>(currentPathTargetIndex)];
    const Vec3 before = position;
    position = LineStepTarget(position, position + SafeNormalized(target - position) * stride, ahead);
    CheckWaypoint();
    if (currentCustomerStatus != CustomerStatus::WaitInLineWalk) return;
    if (position == before) {  // held by the one ahead to the frame's end
      pSteps = 0;
      return;
    }
  }
}

void CustomerController::CountDownFine(int32_t& pSteps, float pStep) {
  const float end = currentCustomerStatus == CustomerStatus::Train ? trainTime : completeTime;
  while (pSteps > 1 && timeAccumulate + pStep * baseGymSpeedRate < end) {
    timeAccumulate += pStep * baseGymSpeedRate;
    --pSteps;
  }
  Step(pStep);  // the step that may end it, with all that follows the end
  --pSteps;
}

void CustomerController::WalkFine(int32_t& pSteps, float pStep) {
  engine::GameObject* self = gameObject();
  if (currentPathTargetIndex < 0) {  // no route: Step only counts the last move
    Step(pStep);
    pSteps = 0;
    return;
  }
  const float speed = currentCustomerStatus == CustomerStatus::RunToEquipment
                          ? baseGymSpeedRate * ConstDefine::BaseRunSpeed
                          : baseOutGymSpeedRate * ConstDefine::BaseWalkSpeed;
  const float stride = speed * pStep;
  // The segment as numbers: the walk goes from `from` toward `target`, `along` from `from`.
  Vec3 from = self->localPosition;
  Vec3 target = currentPathPointList[static_cast<size_t>(currentPathTargetIndex)];
  Vec3 direction = SafeNormalized(target - from);
  float span = glm::distance(from, target);
  float along = 0.0f, previousAlong = 0.0f;
  float uncounted = glm::distance(from, previousPosition);  // the last step's move, counted next
  Vec3 lastFrom = previousPosition;                          // where the last step started

  auto writeBack = [&](Vec3 at) {
    self->localPosition = at;
    previousPosition = lastFrom;
  };
  while (pSteps > 0) {
    --pSteps;
    stepPathAccumulate += uncounted;
    previousAlong = along;
    lastFrom = from + direction * along;
    const float gap = span - along;
    if (std::fabs(gap) > kNoDirection) {
      along += gap > 0.0f ? stride : -stride;  // past the waypoint it heads back
      uncounted = stride;
    } else {
      uncounted = 0.0f;
    }
    const bool onTarget = std::fabs(span - along) <= kNoDirection;
    if (stepPathAccumulate < stepPathLength && !onTarget) continue;
    // Put back on the waypoint; what the next step counts is the way from this step's start.
    uncounted = std::fabs(span - previousAlong);
    const size_t index = static_cast<size_t>(currentPathTargetIndex);
    if (index + 1 >= currentPathPointList.size()) {
      writeBack(target);
      FinishPath();
      currentPathTargetIndex = -1;
      return;  // the caller goes on in the new state
    }
    stepPathAccumulate = 0.0f;
    stepPathLength = glm::distance(target, currentPathPointList[index + 1]);
    ++currentPathTargetIndex;
    from = target;
    target = currentPathPointList[index + 1];
    direction = SafeNormalized(target - from);
    span = stepPathLength;
    along = 0.0f;
  }
  writeBack(from + direction * along);
}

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

namespace {
float SquaredDistance(Vec3 a, Vec3 b) { return glm::dot(a - b, a - b); }
}  // namespace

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
  const float body = ConstDefine::CustomerBodySize;
  const float reach = body + static_cast<float>(pSteps) * stride + kNoDirection;
  if (SquaredDistance(gameObject()->localPosition, ahead) > reach * reach) {  // too far to catch up
    WalkFine(pSteps, pStep);
    return;
  }
  Vec3& position = gameObject()->localPosition;
  // Steps toward a waypoint, and the steps back of a walker that came too near, stay on the line
  // to it: the heading is worked out again only for a new waypoint or near the current one.
  Vec3 heading(0.0f);
  int32_t headingTo = -1;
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
    if (headingTo != currentPathTargetIndex || glm::dot(target - position, heading) <= 2.0f * stride) {
      heading = SafeNormalized(target - position);
      headingTo = currentPathTargetIndex;
    }
    const Vec3 before = position;
    const Vec3 next = position + heading * stride;
    // LineStepTarget's two distance tests, squared: the usual step has the one ahead far enough.
    if (SquaredDistance(position, ahead) > body * body && SquaredDistance(next, ahead) >= body * body) position = next;
    else position = LineStepTarget(position, next, ahead);
    // Farther from the waypoint than two steps it cannot stand on it: only the count can end the segment.
    if (stepPathAccumulate >= stepPathLength || glm::dot(target - position, heading) <= 2.0f * stride) CheckWaypoint();
    if (currentCustomerStatus != CustomerStatus::WaitInLineWalk) return;
    if (position == before) {  // held by the one ahead to the frame's end
      pSteps = 0;
      return;
    }
  }
}

void CustomerController::CountDownFine(int32_t& pSteps, float pStep) {
  const bool training = currentCustomerStatus == CustomerStatus::Train;
  const float end = training ? trainTime : completeTime;
  GymSceneManager* manager = GymSceneManager::Instance();
  const float gain = pStep * baseGymSpeedRate;
  // Steps well short of the end are counted at once.
  if (const auto left = static_cast<float>(pSteps); timeAccumulate + (left + 1.0f) * gain < end) {
    timeAccumulate += left * gain;
    pSteps = 0;
    return;
  }
  while (pSteps > 0) {
    --pSteps;
    timeAccumulate += gain;
    if (timeAccumulate < end) continue;
    if (training) {
      TrainingEnds(manager);
    } else if (manager) {
      FinishingEnds(*manager);
    } else {
      continue;  // finished, with nobody to hand the slot back to: it waits, as Step does
    }
    return;  // the caller goes on in the new state
  }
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
    // The steps left that reach no waypoint, neither by the count nor by standing on it, are
    // taken at once.
    const auto left = static_cast<float>(pSteps);
    if (span - along > kNoDirection && along + left * stride < span - kNoDirection &&
        stepPathAccumulate + uncounted + (left - 1.0f) * stride < stepPathLength) {
      stepPathAccumulate += uncounted + (left - 1.0f) * stride;
      lastFrom = from + direction * (along + (left - 1.0f) * stride);
      along += left * stride;
      pSteps = 0;
      break;
    }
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

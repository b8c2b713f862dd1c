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
  pSteps += lateSteps_;
  lateSteps_ = 0;
  if (!scene().viewerFree()) {  // watched, the facing turns step by step: Step's own way
    for (; pSteps > 0 && !gameObject()->isMarkedForDestroy(); --pSteps) Step(pStep);
    return;
  }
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
        WalkFine(pSteps, pStep);
        break;
      case CustomerStatus::WaitInLineWalk:
        WalkInLineFine(pSteps, pStep);
        break;
    }
  }
}

void CustomerController::WalkInLineFine(int32_t& pSteps, float pStep) {
  const LinePlace place = PlaceInLine();
  if (!place.inLine) {  // out of the line it does not move: Step only counts
    Step(pStep);
    pSteps = 0;
    return;
  }
  if (!place.ahead) {  // the head walks to the door with nobody in the way
    WalkFine(pSteps, pStep);
    return;
  }
  // The one ahead has lived this whole frame already; it stands where it is for this one.
  const Vec3 ahead = place.ahead->gameObject()->localPosition;
  const float stride = baseOutGymSpeedRate * ConstDefine::BaseWalkSpeed * pStep;
  const float body = ConstDefine::CustomerBodySize;
  const float reach = body + static_cast<float>(pSteps) * stride + kNoDirection;
  if (SquaredDistance(gameObject()->localPosition, ahead) > reach * reach) {  // too far to catch up
    WalkFine(pSteps, pStep);
    return;
  }
  Vec3& position = gameObject()->localPosition;
  bool atOnceTried = false;  // after steps at once (or none possible) the rest come near: one by one
  while (pSteps > 0) {
    if (currentPathTargetIndex < 0) {
      Step(pStep);
      pSteps = 0;
      return;
    }
    const Vec3 target = currentPathPointList[static_cast<size_t>(currentPathTargetIndex)];
    const Vec3 heading = HeadingFine(target, stride);
    const float left =
        atOnceTried ? 0.0f : ClearLineSteps(position, heading, stride, ahead, body, static_cast<float>(pSteps));
    atOnceTried = true;
    if (left >= 2.0f) {  // steps that keep clear of the one ahead and reach no waypoint: at once
      const auto steps = static_cast<int32_t>(left);
      const float walked = static_cast<float>(steps) * stride;
      stepPathAccumulate += glm::distance(position, previousPosition) + walked - stride;
      previousPosition = position + heading * (walked - stride);
      position += heading * walked;
      KeepHeading();
      pSteps -= steps;
      continue;
    }
    --pSteps;
    if (position != previousPosition) {
      stepPathAccumulate += glm::distance(position, previousPosition);
      previousPosition = position;
    }
    const Vec3 before = position;
    const Vec3 next = position + heading * stride;
    // LineStepTarget's two distance tests, squared: the usual step has the one ahead far enough.
    if (SquaredDistance(position, ahead) > body * body && SquaredDistance(next, ahead) >= body * body) position = next;
    else position = LineStepTarget(position, next, ahead);
    KeepHeading();
    // Farther from the waypoint than two steps it cannot stand on it: only the count can end the segment.
    if (stepPathAccumulate >= stepPathLength || glm::dot(target - position, heading) <= 2.0f * stride) CheckWaypoint();
    if (currentCustomerStatus != CustomerStatus::WaitInLineWalk) return;
    if (position == before) {  // held by the one ahead to the frame's end
      pSteps = 0;
      return;
    }
  }
}

float CustomerController::ClearLineSteps(Vec3 pFrom, Vec3 pHeading, float pStride, Vec3 pAhead, float pBody,
                                         float pMost) const {
  // Waypoint: the count must stay short of the segment and the walker two steps short of it.
  const float uncounted = glm::distance(gameObject()->localPosition, previousPosition);
  const float byCount = (stepPathLength - stepPathAccumulate - uncounted) / pStride + 1.0f;
  const float byPlace = glm::dot(currentPathPointList[static_cast<size_t>(currentPathTargetIndex)] - pFrom, pHeading) /
                            pStride - 2.0f;
  float most = std::min({pMost, byCount, byPlace});
  // The one ahead: every step must start and end more than a body size away. The squared
  // distance after j steps is a j² + 2 b j + c over the body size squared.
  const Vec3 away = pFrom - pAhead;
  const float c = glm::dot(away, away) - pBody * pBody;
  if (c <= 0.0f) return 0.0f;
  const float a = pStride * pStride;
  const float b = pStride * glm::dot(pHeading, away);
  if (const float d = b * b - a * c; b < 0.0f && d >= 0.0f)
    most = std::min(most, (-b - std::sqrt(d)) / a);  // the first step that would come too near
  // A margin for rounding: the steps at the edge go one by one.
  return std::floor(most - 0.05f);
}

Vec3 CustomerController::HeadingFine(Vec3 pTarget, float pStride) {
  const Vec3 position = gameObject()->localPosition;
  // A walk stays on the line to its waypoint (the steps back in the line too), so the heading
  // holds while the customer stands where it was last worked out for, away from the waypoint.
  if (headingFor_ != currentPathTargetIndex || headingAt_ != position ||
      glm::dot(pTarget - position, heading_) <= 2.0f * pStride) {
    heading_ = SafeNormalized(pTarget - position);
    headingFor_ = currentPathTargetIndex;
  }
  headingAt_ = position;
  return heading_;
}

void CustomerController::KeepHeading() { headingAt_ = gameObject()->localPosition; }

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
      // The earliest free slot of the frame is when the door could next be used.
      manager->doorNews.slotFreedStepsLeft = std::max(manager->doorNews.slotFreedStepsLeft, pSteps);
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
  Vec3 direction = HeadingFine(target, stride);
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
      if (currentCustomerStatus == CustomerStatus::WaitInLineWalk) TellHeadAtDoor(pSteps);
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
  heading_ = direction;
  headingFor_ = currentPathTargetIndex;
  KeepHeading();
}

void CustomerController::TakeLateSteps() {
  if (const GymSceneManager* manager = GymSceneManager::Instance()) lateSteps_ = manager->lateFineSteps;
}

void CustomerController::TellHeadAtDoor(int32_t pStepsLeft) {
  GymSceneManager* manager = GymSceneManager::Instance();
  // Only the head walks a line route to its end: the door.
  if (manager && !manager->queueCustomerList.empty() && manager->queueCustomerList.front() == this)
    manager->doorNews.headArrivedStepsLeft = pStepsLeft;
}

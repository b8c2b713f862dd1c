/*
 * Walks the object straight toward a stored point, a frame at a time. SetDestination only records
 * the point; Update passes the frame's delta time to Step, which measures the way afresh from the
 * current position, so a new destination takes effect without any reset.
 */
#include "simulation/nav_agent.h"

#include <algorithm>
#include <cmath>

#include "engine/scene.h"

void NavAgent::SetDestination(engine::Vec3 worldTarget) {
  destination_ = worldTarget;
  hasDestination_ = true;
}

float NavAgent::remainingDistance() const {
  return hasDestination_ ? glm::length(destination_ - gameObject()->position()) : 0.0f;
}

void NavAgent::Update() { Step(scene().time().deltaTime); }

void NavAgent::Step(float dt) {
  if (!hasDestination_ || dt <= 0.0f) return;
  engine::GameObject& self = *gameObject();
  const engine::Vec3 toTarget = destination_ - self.position();
  const float distance = glm::length(toTarget);
  // Also keeps the division by distance below away from zero.
  if (distance <= 0.0f) return;
  // With the default values, braking sets in below 3.5² / (2 * 8), about 0.77 units.
  float pace = speed;
  // The pace from which braking at `acceleration` stops exactly on the destination.
  if (autoBraking) pace = std::min(pace, std::sqrt(2.0f * acceleration * distance));
  const float step = std::min(distance, pace * dt);
  const engine::Vec3 direction = toTarget / distance;
  self.SetPosition(step >= distance ? destination_ : self.position() + direction * step);
  if (updateRotation && (direction.x != 0.0f || direction.z != 0.0f) && !scene().viewerFree()) {
    const float yaw = glm::degrees(std::atan2(direction.x, direction.z));  // +z faces yaw 0
    self.SetRotation(engine::QuatFromEuler(engine::Vec3(0.0f, yaw, 0.0f)));
  }
}

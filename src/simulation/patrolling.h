#pragma once
// A character that walks a fixed loop of points for as long as it lives, driven by the
// navigation agent on its own object. Nothing else calls it: it starts by itself.
#include <cstdint>
#include <vector>

#include "engine/object.h"

class NavAgent;

class Patrolling : public engine::Component {
 public:
  // The patrol points in walking order, set in the scene; the scene owns them and they must
  // outlive the patrol.
  std::vector<engine::GameObject*> points;
  NavAgent* agent = nullptr;  // the agent of the same object, taken at start
  int32_t currPoint = 0;      // index into points of the point being walked to

  // Within this many units of its point the patrol heads for the next one.
  static constexpr float kArrivalDistance = 2.0f;

  // Takes the agent, switches its braking off (the patrol never stops) and heads for points[0].
  // Without an agent or points there is nothing to walk: the patrol says so and stays disabled.
  void Start() override;
  // Near its point, heads for the next one, after the last for the first again.
  void Update() override;
};

#pragma once
// A stand-in for a navigation-mesh agent: the scenes have no obstacles to route around, so the
// agent walks its object in a straight line toward its destination, facing where it goes.
#include "engine/math.h"
#include "engine/object.h"

class NavAgent : public engine::Component {
 public:
  float speed = 3.5f;         // units per second at full pace
  float acceleration = 8.0f;  // units per second²; only used to brake before the destination
  // On: slows down so as to stop on the destination. Off: keeps its full pace up to it (an agent
  // that is given its next destination before it arrives then never slows down).
  bool autoBraking = true;
  bool updateRotation = true;  // turns the object about the vertical axis toward its way

  // The agent heads for this world point from the next step on.
  void SetDestination(engine::Vec3 worldTarget);
  engine::Vec3 destination() const { return destination_; }
  bool hasDestination() const { return hasDestination_; }
  // Straight-line distance from the object to the destination; 0 without one.
  float remainingDistance() const;

  void Update() override;
  // Moves the object dt seconds along its way; it stops exactly on the destination.
  void Step(float dt);

 private:
  engine::Vec3 destination_{0.0f};
  bool hasDestination_ = false;
};

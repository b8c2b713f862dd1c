/*
 * Keeps a NavAgent circling a list of points: Start hands it the first, and Update replaces the
 * destination whenever the object comes within range of the current one.
 */
#include "simulation/patrolling.h"

#include "engine/log.h"
#include "simulation/nav_agent.h"

void Patrolling::Start() {
  agent = gameObject()->GetComponent<NavAgent>();
  if (!agent || points.empty()) {
    engine::log::Error("Patrolling on " + gameObject()->Path() + (agent ? " has no points" : " has no NavAgent"));
    enabled = false;
    return;
  }
  agent->autoBraking = false;
  currPoint = 0;
  agent->SetDestination(points[0]->position());
}

void Patrolling::Update() {
  if (!agent || points.empty()) return;
  if (glm::length(gameObject()->position() - points[currPoint]->position()) >= kArrivalDistance) return;
  // With three points the index runs 0, 1, 2, 0.
  currPoint = currPoint + 1 < static_cast<int32_t>(points.size()) ? currPoint + 1 : 0;
  agent->SetDestination(points[currPoint]->position());
}

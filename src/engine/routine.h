#pragma once
// Delayed routines owned by an object, in game time or real time, started and stopped by name.
#include <cstdint>

namespace engine {

class RoutineScheduler {
 public:
  void Step(float dt, float unscaledDt);
  // Stops every routine owned by ownerId.
  void StopOwner(uint64_t ownerId);
};

}  // namespace engine

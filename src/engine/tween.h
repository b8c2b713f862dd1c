#pragma once
// Tweens: every tween is owned by a target object (its id), so stopping every tween of an object
// is one call, and destroying the object ends them.
#include <cstdint>

namespace engine {

class TweenManager {
 public:
  // Advances game-time tweens by dt and real-time tweens by unscaledDt.
  void Step(float dt, float unscaledDt);
  // Stops every tween owned by ownerId, without completing it.
  void KillOwner(uint64_t ownerId);
};

}  // namespace engine

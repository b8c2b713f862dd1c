#pragma once
// A press of a screen control as a finger makes it: down over the control's centre now, up after
// the next frame, so the event system sees a whole click. Shared by every session a host drives.
#include <optional>

#include "engine/math.h"

namespace engine {
class GameObject;
class Input;
}  // namespace engine

class FingerPress {
 public:
  // Puts the finger down on control; false (nothing pressed) when it is missing, inactive or not
  // on screen.
  bool Press(engine::Input& input, const engine::GameObject* control);
  // After a frame: lifts a finger that went down before it.
  void ReleaseAfterFrame(engine::Input& input);

 private:
  std::optional<engine::Vec2> pendingRelease_;  // screen point of the finger that is down
};

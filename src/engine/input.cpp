#include "engine/input.h"

namespace engine {

void Input::EndFrame() {
  pressedThisFrame_ = false;
  releasedThisFrame_ = false;
  // Ended touches live one frame; the others settle until the host moves them again.
  std::vector<Touch> kept;
  for (Touch t : touches_) {
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
    t.phase = TouchPhase::Stationary;
    kept.push_back(t);
  }
  touches_ = std::move(kept);
}

}  // namespace engine

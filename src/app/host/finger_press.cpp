/*
 * Makes a click out of two input events, one on each side of a scene frame.
 */
#include "app/host/finger_press.h"

#include "engine/input.h"
#include "engine/object.h"
#include "engine/ui_event_system.h"

bool FingerPress::Press(engine::Input& input, const engine::GameObject* control) {
  engine::Vec2 point;
  if (!control || !control->activeInHierarchy() || !engine::EventSystem::ScreenPointOfControl(control, &point))
    return false;
  input.PointerDown(point);
  // A second press before the frame replaces this point, so a single release follows, at the later
  // control.
  pendingRelease_ = point;
  return true;
}

void FingerPress::ReleaseAfterFrame(engine::Input& input) {
  if (!pendingRelease_) return;
  input.PointerUp(*pendingRelease_);
  pendingRelease_.reset();
}

/*
 * Reads the frame rate and idle time from the settings, and tracks the window state behind pausing
 * and redrawing. On only sets flags; the play loop acts on them afterwards through paused and
 * TakePausedRedraw.
 */
#include "app/desktop/frame_pacing.h"

#include "engine/settings.h"

namespace desktop {

FramePacing FramePacingFromSettings(const engine::Settings& settings) {
  FramePacing pacing;
  pacing.frameRate = settings.GetInt("window.frame_rate");
  pacing.idleAfterSeconds = settings.GetDouble("window.idle_after_s");
  return pacing;
}

void WindowPacing::On(WindowEvent event) {
  switch (event) {
    case WindowEvent::FocusLost: focused_ = false; break;
    case WindowEvent::FocusGained: focused_ = true; break;
    case WindowEvent::Hidden: hidden_ = true; break;
    // Showing the window doesn't restore focus: without it the game stays paused, and the lost
    // picture gets one redraw.
    case WindowEvent::Shown: hidden_ = false; pictureLost_ = true; break;
    case WindowEvent::Exposed:
    case WindowEvent::Resized: pictureLost_ = true; break;
    case WindowEvent::EnteredBackground: background_ = true; break;
    case WindowEvent::EnteredForeground: background_ = false; pictureLost_ = true; break;
  }
}

bool WindowPacing::TakePausedRedraw() {
  // A hidden window keeps the loss for when it is shown; a playing one draws every turn anyway.
  if (!paused() || hidden_ || background_ || !pictureLost_) return false;
  // Cleared on taking, so several losses in a row cost one redraw.
  pictureLost_ = false;
  return true;
}

}  // namespace desktop

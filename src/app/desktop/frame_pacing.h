#pragma once
// How often the window draws. While the game is played: the player's frame rate (60 or 30), and
// the battery rule of idle games: after some time without a tap, click, key or pointer move it
// drops to 30 frames a second, and the next input brings the full rate back at once. While it is
// paused (minimised, hidden, switched away, sent to the background): nothing, as WindowPacing says.
#include <string>

namespace engine {
class Settings;
}

namespace desktop {

struct FramePacing {
  int frameRate = 60;             // frames a second at most: 60 or 30 (setting window.frame_rate)
  double idleAfterSeconds = 30.0;  // without input, then 30 frames a second; 0: never (window.idle_after_s)
};

inline constexpr int kIdleFrameRate = 30;

// Frames a second to aim for after `secondsSinceInput` without any input.
inline int TargetFrameRate(const FramePacing& pacing, double secondsSinceInput) {
  const bool idle = pacing.idleAfterSeconds > 0.0 && secondsSinceInput >= pacing.idleAfterSeconds;
  return idle && pacing.frameRate > kIdleFrameRate ? kIdleFrameRate : pacing.frameRate;
}

// The pacing the settings ask for (already checked at start).
FramePacing FramePacingFromSettings(const engine::Settings& settings);

// What the window system says about the window, in the terms that decide pausing and drawing.
enum class WindowEvent {
  FocusLost,
  FocusGained,
  Hidden,            // minimised or hidden
  Shown,             // restored, maximised or shown
  Exposed,           // the picture on screen was lost (uncovered) and must be drawn again
  Resized,           // the drawable changed size
  EnteredBackground, // the platform sent the app to the background
  EnteredForeground,
};

// Whether the game plays, and when a paused window draws. A paused game stands still, so the
// frame presented last is still the right picture: a paused window draws nothing, however long
// it stays paused, until the window system takes that picture away (uncovered, resized, shown
// again); then it draws and presents one frame at once, so it never shows a stale or empty one.
// Resuming plays (and draws) in the same turn of the loop.
class WindowPacing {
 public:
  void On(WindowEvent event);
  bool paused() const { return hidden_ || !focused_ || background_; }
  // True once after the picture was lost while paused and visible: draw and present now.
  bool TakePausedRedraw();
  // A frame was drawn and presented: the picture on screen is current.
  void Presented() { pictureLost_ = false; }

 private:
  bool focused_ = true;  // a window manager may never say; assume so until told otherwise
  bool hidden_ = false;
  bool background_ = false;
  bool pictureLost_ = false;  // since the last frame presented
};

}  // namespace desktop

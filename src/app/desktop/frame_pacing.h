#pragma once
// How often the window draws while the game is played: the player's frame rate (60 or 30), and
// the battery rule of idle games: after some time without a tap, click, key or pointer move it
// drops to 30 frames a second, and the next input brings the full rate back at once. (A paused
// window, unfocused, redraws 10 times a second; a minimised one not at all: desktop_play.cpp.)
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

}  // namespace desktop

/*
 * Copies two window settings into a FramePacing as they are; TargetFrameRate applies the idle rule
 * to them.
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

}  // namespace desktop

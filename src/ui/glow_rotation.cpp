/*
 * Gives a glow one endless turn; the glow's running tweens are stopped first, so a repeated call
 * replaces the turn instead of stacking another.
 */
#include "ui/glow_rotation.h"

#include "engine/object.h"
#include "engine/tween.h"

namespace {
constexpr float kGlowTurnSeconds = 4.0f;  // one full turn
}

void StartGlowRotation(engine::TweenManager& tweens, engine::GameObject* glow) {
  if (!glow) return;
  tweens.KillOwner(glow->id());
  tweens.LocalRotate(glow, engine::Vec3(0.0f, 0.0f, 360.0f), kGlowTurnSeconds, engine::RotateMode::Beyond360)
      .AsRelative()
      .WithEase(engine::Ease::Linear)
      .WithLoops(-1, engine::LoopType::Incremental);
}

#pragma once
// The glow behind a panel's reward turns 360° every 4 s, linear, endlessly, each turn
// continuing from the last. The tween is owned by the glow, so stopping its tweens ends it.
namespace engine {
class GameObject;
class TweenManager;
}  // namespace engine

void StartGlowRotation(engine::TweenManager& tweens, engine::GameObject* glow);

#pragma once
// The press pulse of the gym screen's buttons: the button's running animations stop, it grows to
// 1.1 in 0.1 s and shrinks back in 0.1 s; the animation is owned by the button, so the next
// pulse (or any stop of the button's animations) ends it.
namespace engine {
class Button;
class TweenManager;
}  // namespace engine

void PlayPressPulse(engine::TweenManager& tweens, engine::Button* button);

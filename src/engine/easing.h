#pragma once
// Easing curves: pure functions from the linear progress t of a tween to the eased progress.
// Every curve maps 0 to exactly 0 and 1 to exactly 1 (so a tween lands exactly on its target);
// t outside [0, 1] is clamped. The back curves overshoot: their result leaves [0, 1] in between.

namespace engine {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutSine,
  InBack,
  OutBack,
  InBounce,
  OutBounce,
};

// The curve of a tween that names none: quick start, gentle arrival.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

float EaseLinear(float t);
float EaseInQuad(float t);
float EaseOutQuad(float t);
float EaseInOutQuad(float t);
float EaseInCubic(float t);
float EaseOutCubic(float t);
float EaseInOutSine(float t);
float EaseInBack(float t);    // pulls back below 0 (to about -0.1) before it goes
float EaseOutBack(float t);   // overshoots 1 (to about 1.1) and settles
float EaseInBounce(float t);
float EaseOutBounce(float t); // lands, bounces three times, each lower, and rests at 1

// The curve named by ease at t.
float ApplyEase(Ease ease, float t);

}  // namespace engine

/*
 * Computes easing curves as stateless functions of progress. Each public curve hands its formula
 * to one wrapper, which answers the ends itself, so the formulas only see values strictly between
 * 0 and 1. ApplyEase picks a curve by its enum value.
 */
#include "engine/easing.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

// How far the back curves swing past their ends: about 10 % of the distance.
constexpr float kBackOvershoot = 1.70158f;

// The closed forms below do not all give exactly 0 and 1 at the ends in float arithmetic;
// the ends are answered here so that a finished tween sits exactly on its target.
template <class Curve>
float AtEndsExactly(float t, Curve curve) {
  if (!(t > 0.0f)) return 0.0f;  // also NaN
  if (t >= 1.0f) return 1.0f;
  return curve(t);
}

// Four parabolas with the same steepness that meet at 1. Each subtraction below centres t on the
// low point of its arc, and the added constant is the height there: 0.75, then 0.9375, then
// 0.984375.
float OutBounceCurve(float t) {
  constexpr float kScale = 7.5625f;
  constexpr float kSpan = 2.75f;
  if (t < 1.0f / kSpan) return kScale * t * t;
  if (t < 2.0f / kSpan) {
    t -= 1.5f / kSpan;
    return kScale * t * t + 0.75f;
  }
  if (t < 2.5f / kSpan) {
    t -= 2.25f / kSpan;
    return kScale * t * t + 0.9375f;
  }
  t -= 2.625f / kSpan;
  return kScale * t * t + 0.984375f;
}

}  // namespace

float EaseLinear(float t) {
  return AtEndsExactly(t, [](float x) { return x; });
}

float EaseInQuad(float t) {
  return AtEndsExactly(t, [](float x) { return x * x; });
}

float EaseOutQuad(float t) {
  // Equals 1 - (1 - x)², so 0.5 gives 0.75.
  return AtEndsExactly(t, [](float x) { return x * (2.0f - x); });
}

float EaseInOutQuad(float t) {
  return AtEndsExactly(t, [](float x) {
    // Both halves give 0.5 in the middle, so the curve has no jump; 0.75 takes the second half and
    // gives 0.875.
    if (x < 0.5f) return 2.0f * x * x;
    float u = 1.0f - x;
    return 1.0f - 2.0f * u * u;
  });
}

float EaseInCubic(float t) {
  return AtEndsExactly(t, [](float x) { return x * x * x; });
}

float EaseOutCubic(float t) {
  return AtEndsExactly(t, [](float x) {
    float u = 1.0f - x;
    return 1.0f - u * u * u;
  });
}

float EaseInOutSine(float t) {
  return AtEndsExactly(t, [](float x) { return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * x); });
}

float EaseInBack(float t) {
  // Negative until x passes about 0.63, where the bracket changes sign; 0.5 gives about -0.088.
  return AtEndsExactly(t, [](float x) { return x * x * ((kBackOvershoot + 1.0f) * x - kBackOvershoot); });
}

float EaseOutBack(float t) {
  return AtEndsExactly(t, [](float x) {
    // u runs from -1 to 0, making this EaseInBack mirrored in time and value: 0.5 gives about
    // 1.088.
    float u = x - 1.0f;
    return 1.0f + u * u * ((kBackOvershoot + 1.0f) * u + kBackOvershoot);
  });
}

float EaseInBounce(float t) {
  // The out curve played backwards and upside down, so the small bounces come first.
  return AtEndsExactly(t, [](float x) { return 1.0f - OutBounceCurve(1.0f - x); });
}

float EaseOutBounce(float t) { return AtEndsExactly(t, OutBounceCurve); }

float ApplyEase(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear: return EaseLinear(t);
    case Ease::InQuad: return EaseInQuad(t);
    case Ease::OutQuad: return EaseOutQuad(t);
    case Ease::InOutQuad: return EaseInOutQuad(t);
    case Ease::InCubic: return EaseInCubic(t);
    case Ease::OutCubic: return EaseOutCubic(t);
    case Ease::InOutSine: return EaseInOutSine(t);
    case Ease::InBack: return EaseInBack(t);
    case Ease::OutBack: return EaseOutBack(t);
    case Ease::InBounce: return EaseInBounce(t);
    case Ease::OutBounce: return EaseOutBounce(t);
  }
  // Reached only by a value that matches no enumerator.
  return EaseLinear(t);
}

}  // namespace engine

// Easing curves: exact ends, known values in between, and the mirror relation of in/out pairs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/easing.h"

namespace {

using engine::Ease;

// Ties an enum value to the function it stands for, so both ways of evaluating a curve can be
// compared. The name only labels failures.
struct Named {
  Ease ease;
  const char* name;
  float (*fn)(float);
};

// Built on the first call and kept for later ones. A new curve has to be added here by hand, or
// the end and dispatch checks pass it by.
const std::vector<Named>& AllEases() {
  static const std::vector<Named> all = {
      {Ease::Linear, "Linear", engine::EaseLinear},          {Ease::InQuad, "InQuad", engine::EaseInQuad},
      {Ease::OutQuad, "OutQuad", engine::EaseOutQuad},       {Ease::InOutQuad, "InOutQuad", engine::EaseInOutQuad},
      {Ease::InCubic, "InCubic", engine::EaseInCubic},       {Ease::OutCubic, "OutCubic", engine::EaseOutCubic},
      {Ease::InOutSine, "InOutSine", engine::EaseInOutSine}, {Ease::InBack, "InBack", engine::EaseInBack},
      {Ease::OutBack, "OutBack", engine::EaseOutBack},       {Ease::InBounce, "InBounce", engine::EaseInBounce},
      {Ease::OutBounce, "OutBounce", engine::EaseOutBounce},
  };
  return all;
}

TEST(Easing, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
  for (const Named& e : AllEases()) {
    // Compared exactly, not within a tolerance: an end value that is off by rounding would leave a
    // finished tween slightly beside its target.
    EXPECT_EQ(e.fn(0.0f), 0.0f) << e.name;
    EXPECT_EQ(e.fn(1.0f), 1.0f) << e.name;
    // Out of range is clamped, so a tween stepped past its end still lands on the target.
    EXPECT_EQ(e.fn(-0.5f), 0.0f) << e.name;
    EXPECT_EQ(e.fn(1.5f), 1.0f) << e.name;
    // NaN fails every ordered comparison, so a simple range check can let it through. The curves
    // must turn it into the start value.
    EXPECT_EQ(e.fn(std::nanf("")), 0.0f) << e.name;
    // The enum dispatch gives the same curve as the named function.
    for (float t : {0.1f, 0.37f, 0.5f, 0.9f}) EXPECT_EQ(engine::ApplyEase(e.ease, t), e.fn(t)) << e.name << " at " << t;
  }
}

TEST(Easing, KnownValues) {
  struct Case {
    float (*fn)(float);
    const char* name;
    float t;
    float expected;
  };
  // Values worked out by hand. OutQuad at 0.1 is 1 - 0.9² = 0.19, and OutBounce at 0.2 is 7.5625 *
  // 0.04 = 0.3025. The low points between landings are 1 - 1/4, 1 - 1/16 and 1 - 1/64, and
  // InBounce at 0.5 is 1 - 0.765625.
  const Case cases[] = {
      {engine::EaseLinear, "Linear", 0.25f, 0.25f},
      {engine::EaseInQuad, "InQuad", 0.5f, 0.25f},
      {engine::EaseOutQuad, "OutQuad", 0.5f, 0.75f},
      {engine::EaseOutQuad, "OutQuad", 0.1f, 0.19f},
      {engine::EaseInOutQuad, "InOutQuad", 0.25f, 0.125f},
      {engine::EaseInOutQuad, "InOutQuad", 0.75f, 0.875f},
      {engine::EaseInCubic, "InCubic", 0.5f, 0.125f},
      {engine::EaseOutCubic, "OutCubic", 0.5f, 0.875f},
      {engine::EaseInOutSine, "InOutSine", 0.5f, 0.5f},
      {engine::EaseOutBack, "OutBack", 0.5f, 1.0876975f},  // above 1: the overshoot
      {engine::EaseInBack, "InBack", 0.5f, -0.0876975f},   // below 0: the pull back
      // Out-bounce: the first landing at t = 1/2.75, then bounces of height 1/4, 1/16, 1/64.
      {engine::EaseOutBounce, "OutBounce", 0.2f, 0.3025f},
      {engine::EaseOutBounce, "OutBounce", 1.0f / 2.75f, 1.0f},
      {engine::EaseOutBounce, "OutBounce", 0.5f, 0.765625f},
      {engine::EaseOutBounce, "OutBounce", 1.5f / 2.75f, 0.75f},
      {engine::EaseOutBounce, "OutBounce", 2.25f / 2.75f, 0.9375f},
      {engine::EaseOutBounce, "OutBounce", 2.625f / 2.75f, 0.984375f},
      {engine::EaseInBounce, "InBounce", 0.5f, 0.234375f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.fn(c.t), c.expected, 1e-5f) << c.name << " at " << c.t;
}

TEST(Easing, InCurvesMirrorTheirOutCurves) {
  struct Pair {
    float (*in)(float);
    float (*out)(float);
    const char* name;
  };
  const Pair pairs[] = {{engine::EaseInQuad, engine::EaseOutQuad, "Quad"},
                        {engine::EaseInCubic, engine::EaseOutCubic, "Cubic"},
                        {engine::EaseInBack, engine::EaseOutBack, "Back"},
                        {engine::EaseInBounce, engine::EaseOutBounce, "Bounce"}};
  for (const Pair& p : pairs)
    for (int i = 1; i < 20; ++i) {
      // Runs from 0.05 to 0.95; the ends are checked exactly elsewhere. For Quad at 0.25, in gives
      // 0.0625 and out(0.75) gives 0.9375, which add up to 1.
      float t = i / 20.0f;
      EXPECT_NEAR(p.in(t), 1.0f - p.out(1.0f - t), 1e-5f) << p.name << " at " << t;
    }
}

TEST(Easing, BackCurvesStayWithinTheirSwingAndBounceNeverPassesOne) {
  // Both extremes start from 0, the value at t = 0, so they can only move outwards.
  float outBackPeak = 0.0f;
  float inBackDip = 0.0f;
  for (int i = 0; i <= 1000; ++i) {
    float t = i / 1000.0f;
    outBackPeak = std::max(outBackPeak, engine::EaseOutBack(t));
    inBackDip = std::min(inBackDip, engine::EaseInBack(t));
    // No tolerance here: a bounce touches 1 but must not pass it at any of the 1001 samples,
    // unlike the back curves.
    EXPECT_LE(engine::EaseOutBounce(t), 1.0f) << t;
    EXPECT_GE(engine::EaseOutBounce(t), 0.0f) << t;
  }
  // The usual back swing: about 10 % past the end.
  EXPECT_NEAR(outBackPeak, 1.1f, 0.01f);
  // The dip is the mirror of the peak: 1 - 1.1 = -0.1.
  EXPECT_NEAR(inBackDip, -0.1f, 0.01f);
}

}  // namespace

// Tweens: landing exactly on the target, loops, sequences in order, real time, and the risky
// parts: callbacks that kill or create tweens mid-Step, and targets destroyed while they move.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/tween.h"

namespace {

using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::RotateMode;
using engine::Vec3;

// Steps the manager `steps` times by dt (game and real time alike).
void StepTimes(engine::TweenManager& tweens, int steps, float dt) {
  for (int i = 0; i < steps; ++i) tweens.Step(dt, dt);
}

// The z angle is read back from the quaternion, so whole turns are lost: a rotation of 365° reads
// like one of 5°. Tests that cross a full turn therefore compare through AngleGap.
float AngleZ(const GameObject* object) { return engine::EulerFromQuat(object->localRotation).z; }

// Distance between two angles in degrees, whatever their turns.
float AngleGap(float a, float b) {
  // fmod drops whole turns and the min picks the shorter way round: for 359 and 1 the difference
  // is 358, so the gap is 360 - 358 = 2.
  float d = std::fmod(std::fabs(a - b), 360.0f);
  return std::min(d, 360.0f - d);
}

// scene must stay declared before tweens and object, because members are initialised in
// declaration order and both are taken from it. GoogleTest builds a new fixture for each test, so
// tests share no tweens, objects or log.
struct TweenTest : ::testing::Test {
  engine::Scene scene;
  engine::TweenManager& tweens = scene.tweens();
  GameObject* object = scene.CreateObject("object");
  std::vector<std::string> log;
};

TEST_F(TweenTest, LandsExactlyOnTheTargetAtTheDurationAndCompletesOnce) {
  struct Case {
    Ease ease;
    float dt;
    int steps;  // steps that make up the 0.5 s
  };
  // Steps such as 0.05 and 1/60 have no exact float value, so their sum may miss 0.5 by a rounding
  // error, while 0.125 * 4 is exact. The tween has to finish on the listed step in both
  // situations. The Back eases also pass outside the start-to-target range on the way, which must
  // not show in the end value.
  const Case cases[] = {{Ease::Linear, 0.05f, 10},   {Ease::OutQuad, 0.1f, 5},    {Ease::OutBack, 1.0f / 60.0f, 30},
                        {Ease::InBack, 0.125f, 4},   {Ease::OutBounce, 0.05f, 10}, {Ease::InOutSine, 0.7f / 7.0f, 5}};
  for (const Case& c : cases) {
    // The cases share one object, so its scale is put back to 1 before the next tween reads its
    // start value.
    object->localScale = Vec3(1.0f);
    int completions = 0;
    auto handle = tweens.Scale(object, Vec3(2.5f, 0.5f, 3.0f), 0.5f).WithEase(c.ease).OnComplete([&] { ++completions; });
    // One step short of the end the tween must still be running: with 1/60 that is 29 steps, about
    // 0.483 s of the 0.5 s.
    StepTimes(tweens, c.steps - 1, c.dt);
    EXPECT_TRUE(handle.IsActive()) << static_cast<int>(c.ease);
    EXPECT_EQ(completions, 0);
    StepTimes(tweens, 1, c.dt);
    // EXPECT_EQ compares the floats exactly. A final value computed as start + (target - start) *
    // ease could be off in the last bits, so landing means holding the target itself.
    EXPECT_EQ(object->localScale, Vec3(2.5f, 0.5f, 3.0f)) << static_cast<int>(c.ease) << " dt " << c.dt;
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(handle.IsActive());
    // Further steps after the end must neither fire OnComplete again nor write the scale.
    StepTimes(tweens, 3, c.dt);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(object->localScale, Vec3(2.5f, 0.5f, 3.0f));
  }
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, ValueBetweenFollowsTheEase) {
  tweens.LocalMove(object, Vec3(10, 0, 0), 1.0f).WithEase(Ease::Linear);
  StepTimes(tweens, 1, 0.25f);
  EXPECT_NEAR(object->localPosition.x, 2.5f, 1e-5f);

  GameObject* other = scene.CreateObject("other");
  tweens.LocalMove(other, Vec3(0, 10, 0), 1.0f);  // the default ease, out-quad
  // Half way through, out-quad gives 1 - (1 - 0.5)² = 0.75, hence 7.5 of 10. The earlier tween on
  // the first object keeps running during these steps and does not disturb this one.
  StepTimes(tweens, 2, 0.25f);
  EXPECT_NEAR(other->localPosition.y, 7.5f, 1e-5f);
}

TEST_F(TweenTest, StartValueIsReadWhenTheTweenBeginsToPlay) {
  // Set right after creation: the tween starts from it.
  tweens.Scale(object, 1.0f, 0.2f).WithEase(Ease::Linear);
  // If the start were captured at creation it would be 1, the same as the target, and the scale
  // would stay at 1. Read at the first Step it is 0, so half of the 0.2 s gives 0.5.
  object->localScale = Vec3(0.0f);
  StepTimes(tweens, 1, 0.1f);
  EXPECT_NEAR(object->localScale.x, 0.5f, 1e-5f);

  // With a delay: nothing moves during it, and the start is the value when it ends.
  GameObject* delayed = scene.CreateObject("delayed");
  tweens.LocalMove(delayed, Vec3(4, 0, 0), 1.0f).WithEase(Ease::Linear).WithDelay(0.5f);
  StepTimes(tweens, 1, 0.25f);
  // This write lands inside the delay, after 0.25 s of 0.5 s. It must survive the next Step and
  // become the start value.
  delayed->localPosition = Vec3(2, 0, 0);
  StepTimes(tweens, 1, 0.25f);  // the delay ends: the tween starts from 2
  EXPECT_EQ(delayed->localPosition, Vec3(2, 0, 0));
  StepTimes(tweens, 2, 0.25f);  // 0.5 s into the tween
  // Half way from 2 to 4 is 3; a start taken at creation, x = 0, would give 2 here.
  EXPECT_NEAR(delayed->localPosition.x, 3.0f, 1e-5f);
}

TEST_F(TweenTest, LoopTypes) {
  struct Checkpoint {
    float time;
    float x;
  };
  struct Case {
    LoopType type;
    int loops;
    std::vector<Checkpoint> checkpoints;  // x of a 0 → 1 linear move of 1 s per loop
    float finalX;
  };
  // At 1.25 s the second pass is a quarter done: Restart gives 0.25, Yoyo runs backwards to 1 -
  // 0.25 = 0.75, and Incremental adds to the first pass for 1.25. A Yoyo ends at its start after
  // an even number of loops and at its target after an odd number, so finalX is 0 for two loops
  // and 1 for three.
  const Case cases[] = {
      {LoopType::Restart, 2, {{0.5f, 0.5f}, {1.25f, 0.25f}, {1.75f, 0.75f}}, 1.0f},
      {LoopType::Yoyo, 2, {{0.5f, 0.5f}, {1.25f, 0.75f}, {1.75f, 0.25f}}, 0.0f},
      {LoopType::Yoyo, 3, {{1.25f, 0.75f}, {2.25f, 0.25f}}, 1.0f},
      {LoopType::Incremental, 3, {{0.5f, 0.5f}, {1.25f, 1.25f}, {2.75f, 2.75f}}, 3.0f},
  };
  for (const Case& c : cases) {
    // A new object per case makes the move start from x = 0 again.
    GameObject* o = scene.CreateObject("looping");
    auto handle = tweens.LocalMove(o, Vec3(1, 0, 0), 1.0f).WithEase(Ease::Linear).WithLoops(c.loops, c.type);
    float time = 0.0f;
    for (const Checkpoint& point : c.checkpoints) {
      // Turns the time since the last checkpoint into whole steps, for example (1.25 - 0.5) / 0.25
      // = 3. Checkpoints must therefore be in rising order and fall on multiples of 0.25 s.
      StepTimes(tweens, static_cast<int>(std::lround((point.time - time) / 0.25f)), 0.25f);
      time = point.time;
      EXPECT_NEAR(o->localPosition.x, point.x, 1e-5f) << static_cast<int>(c.type) << " at " << point.time;
    }
    StepTimes(tweens, static_cast<int>(std::lround((c.loops - time) / 0.25f)), 0.25f);
    // The checkpoints allow a small error, but the last loop has to end exactly on its value.
    EXPECT_EQ(o->localPosition.x, c.finalX) << static_cast<int>(c.type);
    EXPECT_FALSE(handle.IsActive());
  }
}

TEST_F(TweenTest, GlowRotationTurnsEndlesslyEachTurnContinuingFromTheLast) {
  // 360° every 4 s, linear, endless, incremental: 90° per second, never a jump.
  auto glow = tweens.LocalRotate(object, Vec3(0, 0, 360), 4.0f, RotateMode::Beyond360)
                  .AsRelative()
                  .WithEase(Ease::Linear)
                  .WithLoops(-1, LoopType::Incremental);
  float previous = AngleZ(object);
  for (int i = 1; i <= 200; ++i) {  // 10 s in steps of 0.05 s
    StepTimes(tweens, 1, 0.05f);
    float now = AngleZ(object);
    // Comparing with the previous step catches a jump at a loop's seam, such as step 80, where 4 s
    // are up and the next turn begins. AngleGap hides the harmless wrap from 360 to 0.
    EXPECT_NEAR(AngleGap(now, previous), 4.5f, 1e-2f) << "step " << i;
    // Comparing with the angle worked out from the step number catches slow drift, which the
    // step-to-step check would let through.
    EXPECT_NEAR(AngleGap(now, std::fmod(4.5f * i, 360.0f)), 0.0f, 1e-2f) << "step " << i;
    previous = now;
  }
  EXPECT_TRUE(glow.IsActive());
  // One very long (real-time) step: whole turns are counted, not walked.
  StepTimes(tweens, 1, 10000.5f);  // 10010.5 s in all
  // 90 * 10010.5 = 900945°, which is 2502 whole turns and 225°. The tolerance is wider than in the
  // loop above because the times and angles are far larger.
  EXPECT_NEAR(AngleGap(AngleZ(object), std::fmod(90.0f * 10010.5f, 360.0f)), 0.0f, 0.05f);
}

TEST_F(TweenTest, RotateModes) {
  struct Case {
    RotateMode mode;
    float halfwayZ;
  };
  // From 0° to 350°: the short way is 10° backwards; the Euler way is 350° forwards.
  for (Case c : {Case{RotateMode::Shortest, 355.0f}, Case{RotateMode::Beyond360, 175.0f}}) {
    GameObject* o = scene.CreateObject("turning");
    tweens.LocalRotate(o, Vec3(0, 0, 350), 1.0f, c.mode).WithEase(Ease::Linear);
    StepTimes(tweens, 1, 0.5f);
    EXPECT_NEAR(AngleZ(o), c.halfwayZ, 1e-3f) << static_cast<int>(c.mode);
    StepTimes(tweens, 1, 0.5f);
    EXPECT_NEAR(AngleZ(o), 350.0f, 1e-3f) << static_cast<int>(c.mode);
  }
  // Incremental quarter turns the short way: each loop turns on from where the last ended.
  GameObject* stepper = scene.CreateObject("stepper");
  tweens.LocalRotate(stepper, Vec3(0, 0, 90), 0.5f)
      .AsRelative()
      .WithEase(Ease::Linear)
      .WithLoops(3, LoopType::Incremental);
  // Three steps make 0.75 s, one and a half loops of 0.5 s: 90° from the first and 45° from the
  // second. The next three steps finish the third loop at 270°, although a single 270° turn taken
  // the short way would go backwards.
  StepTimes(tweens, 3, 0.25f);
  EXPECT_NEAR(AngleZ(stepper), 135.0f, 1e-3f);
  StepTimes(tweens, 3, 0.25f);
  EXPECT_NEAR(AngleZ(stepper), 270.0f, 1e-3f);
  EXPECT_FALSE(tweens.IsTweening(stepper->id()));

  // A world rotation under a turned parent ends at the asked world orientation.
  GameObject* parent = scene.CreateObject("parent");
  // With the parent turned by 40°, the child's local and world rotations differ, so writing the
  // asked angles straight into localRotation would fail the check below.
  parent->localRotation = engine::QuatFromEuler(Vec3(0, 0, 40));
  GameObject* child = scene.CreateObject("child", parent);
  tweens.Rotate(child, Vec3(0, 90, 0), 0.3f);
  StepTimes(tweens, 3, 0.1f);
  Vec3 world = engine::EulerFromQuat(child->rotation());
  EXPECT_NEAR(world.y, 90.0f, 1e-2f);
}

TEST_F(TweenTest, RelativeMoveAndWorldMove) {
  object->localPosition = Vec3(2, 0, 0);
  // AsRelative adds the given vector to the start value: (2, 0, 0) + (1, 0, -1) = (3, 0, -1).
  tweens.LocalMove(object, Vec3(1, 0, -1), 0.2f).AsRelative();
  StepTimes(tweens, 2, 0.1f);
  EXPECT_EQ(object->localPosition, Vec3(3, 0, -1));

  GameObject* parent = scene.CreateObject("parent");
  parent->localPosition = Vec3(10, 0, 0);
  GameObject* child = scene.CreateObject("child", parent);
  tweens.Move(child, Vec3(0, 5, 0), 0.2f);
  StepTimes(tweens, 2, 0.1f);
  EXPECT_NEAR(glm::length(child->position() - Vec3(0, 5, 0)), 0.0f, 1e-5f);
  // The world target is reached by writing a local position: under a parent at x = 10, world x = 0
  // is local x = -10.
  EXPECT_NEAR(glm::length(child->localPosition - Vec3(-10, 5, 0)), 0.0f, 1e-5f);
}

TEST_F(TweenTest, ValueTweensThroughGetterAndSetter) {
  engine::Color color(1.0f, 0.5f, 0.0f, 1.0f);
  float fill = 1.0f;
  engine::Vec2 anchored(0.0f, 0.0f);
  // The lambdas refer to the local variables, so those must outlive every Step that plays these
  // tweens. There is no target object here; the id passed first is what IsTweening and KillOwner
  // go by.
  tweens.TweenColor(object->id(), [&] { return color; }, [&](engine::Color c) { color = c; },
                    engine::Color(1.0f, 0.5f, 0.0f, 0.0f), 1.0f)
      .WithEase(Ease::Linear);
  tweens.TweenFloat(object->id(), [&] { return fill; }, [&](float f) { fill = f; }, 0.0f, 1.0f).WithEase(Ease::Linear);
  tweens.TweenVec2(object->id(), [&] { return anchored; }, [&](engine::Vec2 v) { anchored = v; }, {0.0f, 10.0f}, 0.5f)
      .WithEase(Ease::Linear)
      .WithLoops(-1, LoopType::Yoyo);
  // At 0.75 s the two 1 s tweens have a quarter left, 0.25. The yoyo has spent 0.5 s going up to
  // 10 and half of its way back, which leaves 5.
  StepTimes(tweens, 3, 0.25f);
  EXPECT_NEAR(color.a, 0.25f, 1e-5f);
  EXPECT_EQ(color.r, 1.0f);
  EXPECT_NEAR(fill, 0.25f, 1e-5f);
  EXPECT_NEAR(anchored.y, 5.0f, 1e-5f);  // on its way back
  StepTimes(tweens, 1, 0.25f);
  EXPECT_EQ(color, engine::Color(1.0f, 0.5f, 0.0f, 0.0f));
  EXPECT_EQ(fill, 0.0f);
  EXPECT_TRUE(tweens.IsTweening(object->id()));  // the endless yoyo
  EXPECT_EQ(tweens.ActiveCount(), 1u);
}

TEST_F(TweenTest, ZeroDurationLandsAtTheFirstStep) {
  int completions = 0;
  // Endless loops do not keep a zero-length tween alive: it lands and completes once in the first
  // Step. Creating it writes nothing, so the scale is still 1 until then.
  tweens.Scale(object, 3.0f, 0.0f).WithLoops(-1).OnComplete([&] { ++completions; });
  EXPECT_EQ(object->localScale, Vec3(1.0f));
  StepTimes(tweens, 1, 0.02f);
  EXPECT_EQ(object->localScale, Vec3(3.0f));
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// ---- Sequences ----

TEST_F(TweenTest, PressPulseScalesUpAndBackInOrder) {
  object->localScale = Vec3(1.0f);
  bool done = false;
  // The two scale tweens would fight over the same value if both played at once; passing them to
  // Then makes the second wait for the first.
  tweens.Sequence(object->id())
      .Then(tweens.Scale(object, 1.1f, 0.1f))
      .Then(tweens.Scale(object, 1.0f, 0.1f))
      .OnComplete([&] { done = true; });
  // Two steps of 0.05 s end right on the border between the elements. The scale must be exactly
  // 1.1 there, with the second tween showing no movement yet.
  StepTimes(tweens, 2, 0.05f);
  EXPECT_EQ(object->localScale, Vec3(1.1f));
  EXPECT_FALSE(done);
  StepTimes(tweens, 1, 0.05f);
  EXPECT_GT(object->localScale.x, 1.0f);
  EXPECT_LT(object->localScale.x, 1.1f);
  StepTimes(tweens, 1, 0.05f);
  EXPECT_EQ(object->localScale, Vec3(1.0f));
  EXPECT_TRUE(done);
}

TEST_F(TweenTest, SequenceRunsItsElementsInTimelineOrder) {
  float time = 0.0f;
  // The returned callback copies what, because that parameter is gone by the time the callback
  // runs, but refers to time, so the stamp shows when it ran and not when it was built.
  auto note = [&](const char* what) { return [&, what] { log.push_back(std::string(what) + "@" + std::to_string(time)); }; };
  tweens.Sequence(object->id())
      .ThenCall(note("a"))
      .Then(tweens.LocalMove(object, Vec3(1, 0, 0), 0.5f).OnComplete(note("move")))
      .ThenCall(note("b"))
      .ThenWait(0.25f)
      .ThenCall(note("c"))
      .OnComplete(note("done"));
  for (int i = 0; i < 8; ++i) {
    // time is raised before the Step so that a callback sees the time at the end of its step. Sums
    // of 0.125 are exact in float, which keeps the text stamps comparable.
    time += 0.125f;
    tweens.Step(0.125f, 0.125f);
  }
  // A call at the very start runs in the first Step, hence 0.125. At 0.5 the move's own OnComplete
  // comes before the next call, and at 0.75 the last call comes before the sequence's OnComplete,
  // though they share a moment.
  std::vector<std::string> expected = {"a@0.125000", "move@0.500000", "b@0.500000", "c@0.750000", "done@0.750000"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(object->localPosition, Vec3(1, 0, 0));
}

TEST_F(TweenTest, AlongsidePlaysWithThePreviousElementAndTheNextWaitsForTheLonger) {
  bool called = false;
  tweens.Sequence(object->id())
      .Then(tweens.LocalMove(object, Vec3(1, 0, 0), 1.0f).WithEase(Ease::Linear))
      .Alongside(tweens.Scale(object, 2.0f, 0.5f).WithEase(Ease::Linear))
      .ThenCall([&] { called = true; });
  // At 0.5 s the shorter scale has finished and the move is half done. The call has to wait for
  // the move, which ends at 1 s.
  StepTimes(tweens, 2, 0.25f);
  EXPECT_NEAR(object->localPosition.x, 0.5f, 1e-5f);
  EXPECT_EQ(object->localScale, Vec3(2.0f));
  EXPECT_FALSE(called);
  StepTimes(tweens, 2, 0.25f);
  EXPECT_TRUE(called);
}

TEST_F(TweenTest, SequenceLoopsRepeatTheirCallsOnRhythm) {
  struct Case {
    const char* name;
    bool callFirst;  // call then wait (coin rain) or wait then call (car rhythm)
    float wait;
    int loops;
    float dt;
    int steps;
    std::vector<int> callSteps;  // the step numbers at which the call runs
    bool completes;
  };
  // For rain, the call at time 0 runs in step 1 and the later ones every 0.5 s, which is 5 steps;
  // the eighth is at 3.5 s, step 35, and completion at 4 s, step 40. For cars, 0.75 s is 3 steps,
  // so the calls fall on steps 3, 6, 9 and 12.
  const Case cases[] = {
      // Coin rain: five coins at once, wait 0.5 s, eight times: 40 coins over 4 s.
      {"rain", true, 0.5f, 8, 0.1f, 45, {1, 5, 10, 15, 20, 25, 30, 35}, true},
      // Car rhythm: wait the period, spawn, endlessly.
      {"cars", false, 0.75f, -1, 0.25f, 12, {3, 6, 9, 12}, false},
  };
  for (const Case& c : cases) {
    std::vector<int> calls;
    int step = 0;
    bool completed = false;
    auto sequence = tweens.Sequence(object->id());
    // The returned handle is dropped here, yet sequence still works below: handles refer to the
    // one sequence in the manager, and building through any of them changes it.
    if (c.callFirst) sequence.ThenCall([&] { calls.push_back(step); }).ThenWait(c.wait);
    else sequence.ThenWait(c.wait).ThenCall([&] { calls.push_back(step); });
    sequence.WithLoops(c.loops).OnComplete([&] { completed = true; });
    // The loop uses the outer step variable, because the callback records its current value.
    for (step = 1; step <= c.steps; ++step) tweens.Step(c.dt, c.dt);
    EXPECT_EQ(calls, c.callSteps) << c.name;
    EXPECT_EQ(completed, c.completes) << c.name;
    // The callbacks refer to variables that end with this pass of the loop, so an endless sequence
    // has to be killed before they go out of scope.
    tweens.KillOwner(object->id());
  }
}

TEST_F(TweenTest, EndlessSequencePassesContinueFromWhereTheValuesAre) {
  // The tutorial finger: up 10, down 10, forever; it starts elsewhere and never jumps back there.
  object->localPosition = Vec3(5, 0, 0);
  tweens.Sequence(object->id())
      .Then(tweens.LocalMove(object, Vec3(0, 10, 0), 0.3f).WithEase(Ease::Linear))
      .Then(tweens.LocalMove(object, Vec3(0, -10, 0), 0.3f).WithEase(Ease::Linear))
      .WithLoops(-1);
  // Six steps play one whole pass: from (5, 0, 0) to (0, 10, 0), then down to (0, -10, 0).
  StepTimes(tweens, 6, 0.1f);
  EXPECT_NEAR(glm::length(object->localPosition - Vec3(0, -10, 0)), 0.0f, 1e-4f);
  StepTimes(tweens, 1, 0.1f);
  EXPECT_NEAR(object->localPosition.x, 0.0f, 1e-4f);
  // A third of the way from -10 to 10 is -10 + 20 / 3, about -3.33. Had the second pass gone back
  // to the first start, x would be 5 * 2 / 3, about 3.33, and not 0.
  EXPECT_NEAR(object->localPosition.y, -10.0f + 20.0f / 3.0f, 1e-4f);

  // The double-bonus entrance pulse: 0.8 → 1.2 → 0.8, forever.
  GameObject* entrance = scene.CreateObject("entrance");
  entrance->localScale = Vec3(0.8f);
  tweens.Sequence(entrance->id())
      .Then(tweens.Scale(entrance, 1.2f, 0.35f))
      .Then(tweens.Scale(entrance, 0.8f, 0.35f))
      .WithLoops(-1);
  // Seven steps of 0.05 s make up one 0.35 s element, so these checks fall on the turning points,
  // the third of them in the second pass.
  StepTimes(tweens, 7, 0.05f);
  EXPECT_NEAR(entrance->localScale.x, 1.2f, 1e-5f);
  StepTimes(tweens, 7, 0.05f);
  EXPECT_NEAR(entrance->localScale.x, 0.8f, 1e-5f);
  StepTimes(tweens, 7, 0.05f);
  EXPECT_NEAR(entrance->localScale.x, 1.2f, 1e-5f);
}

TEST_F(TweenTest, NestedSequenceAndLoopedElement) {
  int calls = 0;
  auto inner = tweens.Sequence(object->id()).ThenWait(0.2f).ThenCall([&] { ++calls; }).WithLoops(2);
  // The inner sequence takes 2 * 0.2 = 0.4 s with its loops, and the looped move 2 * 0.1 = 0.2 s,
  // so the last call is due at 0.6 s. Adding 10 there tells it apart from the inner calls: 1 at
  // 0.3 s, 2 at 0.4 s, 12 at 0.6 s.
  tweens.Sequence(object->id())
      .Then(inner)
      .Then(tweens.LocalMove(object, Vec3(1, 0, 0), 0.1f).WithEase(Ease::Linear).WithLoops(2, LoopType::Incremental))
      .ThenCall([&] { calls += 10; });
  StepTimes(tweens, 3, 0.1f);
  EXPECT_EQ(calls, 1);
  StepTimes(tweens, 1, 0.1f);
  EXPECT_EQ(calls, 2);
  StepTimes(tweens, 2, 0.1f);
  EXPECT_EQ(calls, 12);
  // The incremental loops add up, 1 + 1, so a looped element keeps its loop type inside a
  // sequence.
  EXPECT_EQ(object->localPosition, Vec3(2, 0, 0));
}

TEST_F(TweenTest, BuildingAStartedSequenceOrReusingATweenDoesNothing) {
  auto move = tweens.LocalMove(object, Vec3(1, 0, 0), 0.2f).WithEase(Ease::Linear);
  auto first = tweens.Sequence(object->id()).Then(move);
  auto second = tweens.Sequence(object->id()).Then(move).ThenWait(1.0f);  // the move is the first's
  StepTimes(tweens, 1, 0.1f);
  first.ThenCall([&] { log.push_back("late"); });  // both have begun
  second.ThenWait(1.0f);
  StepTimes(tweens, 1, 0.1f);
  EXPECT_EQ(object->localPosition, Vec3(1, 0, 0));
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(first.IsActive());
  EXPECT_TRUE(second.IsActive());
  // With the two steps above this makes 1 s, the length of the wait added before the start. Had
  // the late ThenWait counted, the second sequence would run for another second.
  StepTimes(tweens, 8, 0.1f);
  EXPECT_FALSE(second.IsActive());  // after its one wait, not two
}

// ---- Real time ----

TEST_F(TweenTest, RealTimeTweensIgnoreTheTimeScale) {
  scene.time().timeScale = 0.0f;
  GameObject* paused = scene.CreateObject("paused");
  int ticks = 0;
  tweens.Scale(object, 2.0f, 0.5f).InRealTime();
  tweens.Scale(paused, 2.0f, 0.5f);
  // Real-time mode is set on the sequence as a whole. In 0.5 s of real time the 0.2 s wait ends at
  // 0.2 and 0.4, hence two ticks.
  tweens.Sequence(object->id()).ThenWait(0.2f).ThenCall([&] { ++ticks; }).WithLoops(-1).InRealTime();
  for (int i = 0; i < 5; ++i) scene.Frame(0.1f);
  EXPECT_EQ(object->localScale, Vec3(2.0f));
  EXPECT_EQ(paused->localScale, Vec3(1.0f));
  EXPECT_EQ(ticks, 2);
  // A stopped game clock holds the tween in place; it does not end it.
  EXPECT_TRUE(tweens.IsTweening(paused->id()));
}

// ---- Safety: callbacks that kill or create, targets that go away ----

TEST_F(TweenTest, KillOwnerFromACallbackStopsEverythingOfThatOwnerAtOnce) {
  GameObject* bystander = scene.CreateObject("bystander");
  int completions = 0;
  // Creation order matters in this test: Step advances this tween first, then the sequence that
  // kills, then the later move, so the kill falls between the two.
  auto scale = tweens.Scale(object, 3.0f, 1.0f).WithEase(Ease::Linear).OnComplete([&] { ++completions; });
  tweens.Sequence(object->id())
      .ThenCall([&] { log.push_back("first"); })
      .ThenWait(0.2f)
      .ThenCall([&] {
        log.push_back("kill");
        tweens.KillOwner(object->id());
      })
      .ThenCall([&] { log.push_back("never"); })
      .OnComplete([&] { log.push_back("never complete"); });
  // Created after the sequence: killed in the same Step before it was advanced.
  auto later = tweens.LocalMove(object, Vec3(5, 0, 0), 1.0f).OnComplete([&] { ++completions; });
  tweens.Scale(bystander, 2.0f, 0.4f);
  StepTimes(tweens, 1, 0.1f);
  // Taken after the first Step, in which the later move did advance. The second Step contains the
  // kill at 0.2 s, and the position must be the same after it.
  Vec3 positionBefore = object->localPosition;
  StepTimes(tweens, 1, 0.1f);
  // The kill stops the sequence in the middle of its own Step: the next call is due at the same
  // moment but does not run, and neither does OnComplete.
  EXPECT_EQ(log, (std::vector<std::string>{"first", "kill"}));
  Vec3 frozenScale = object->localScale;
  // Two steps of 0.1 s take the linear tween a fifth of the way from 1 to 3: 1 + 2 * 0.2 = 1.4.
  EXPECT_NEAR(frozenScale.x, 1.4f, 1e-5f);  // advanced in this Step before the kill
  EXPECT_EQ(object->localPosition, positionBefore);  // not advanced after the kill
  StepTimes(tweens, 20, 0.1f);
  EXPECT_EQ(object->localScale, frozenScale);
  EXPECT_EQ(object->localPosition, positionBefore);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(scale.IsActive());
  EXPECT_FALSE(later.IsActive());
  EXPECT_FALSE(tweens.IsTweening(object->id()));
  EXPECT_EQ(bystander->localScale, Vec3(2.0f));
}

TEST_F(TweenTest, CallbacksMayStartTweensTheyWaitForTheNextStep) {
  // Declared out here because the callback assigns it and the checks below need the new tween's
  // handle.
  engine::TweenHandle next;
  tweens.Scale(object, 2.0f, 0.1f).OnComplete([&] {
    next = tweens.Scale(object, 4.0f, 0.1f).WithEase(Ease::Linear);
  });
  StepTimes(tweens, 1, 0.1f);
  // If the new tween were advanced in the Step that created it, the scale could already have left
  // 2.
  EXPECT_EQ(object->localScale, Vec3(2.0f));
  EXPECT_TRUE(next.IsActive());
  StepTimes(tweens, 1, 0.05f);
  EXPECT_NEAR(object->localScale.x, 3.0f, 1e-5f);

  // A sequence callback that kills its own sequence and starts another of the same owner.
  GameObject* other = scene.CreateObject("other");
  // The handle is kept in a variable first so that the callback can refer to it and kill the very
  // sequence that is running it.
  auto own = tweens.Sequence(other->id());
  own.ThenCall([&] {
       own.Kill();
       tweens.Sequence(other->id()).ThenCall([&] { log.push_back("replacement"); });
     })
      .ThenCall([&] { log.push_back("never"); });
  // The log stays empty because the kill drops the call after it and the replacement waits for the
  // next Step.
  StepTimes(tweens, 1, 0.1f);
  EXPECT_TRUE(log.empty());
  StepTimes(tweens, 1, 0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"replacement"}));
}

TEST_F(TweenTest, DestroyingTheTargetMidTweenIsSafe) {
  struct Fill : engine::Component {
    float amount = 1.0f;
  };
  auto* fill = object->AddComponent<Fill>();
  auto scaleHandle = tweens.Scale(object, 2.0f, 1.0f);
  // Both lambdas hold a raw pointer to the component, which dies with the object. The owner id is
  // what lets the manager drop this tween in time; with another owner it would outlive its
  // pointer.
  tweens.TweenFloat(object->id(), [fill] { return fill->amount; }, [fill](float f) { fill->amount = f; }, 0.0f, 1.0f);
  GameObject* child = scene.CreateObject("child", object);
  tweens.LocalRotate(child, Vec3(0, 0, 90), 1.0f);
  // The ids are copied now, since the objects can't be asked for them once they are freed.
  const uint64_t id = object->id();
  const uint64_t childId = child->id();
  scene.Frame(0.1f);
  scene.Destroy(object);
  EXPECT_TRUE(tweens.IsTweening(id));  // alive until the end of the frame
  scene.Frame(0.1f);                   // freed here, after its tweens were killed
  EXPECT_FALSE(tweens.IsTweening(id));
  // The child was never destroyed directly: it goes with its parent, and its own tween must go
  // too.
  EXPECT_FALSE(tweens.IsTweening(childId));
  for (int i = 0; i < 20; ++i) scene.Frame(0.1f);  // under ASan: nothing touches the freed objects
  EXPECT_FALSE(scaleHandle.IsActive());
  scaleHandle.WithEase(Ease::Linear).OnComplete([] {}).Kill();
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, CarsOwnedByTheContainerMayBeDestroyedByTheirSequenceOrFromOutside) {
  GameObject* container = scene.CreateObject("CarContainer");
  auto spawnCar = [&](const char* name, bool destroyOnArrival) {
    GameObject* car = scene.CreateObject(name, container);
    // The container owns both the sequence and the move, while the move's target is the car.
    // Killing by owner therefore stops all traffic, and destroying one car ends just the move on
    // it.
    tweens.Sequence(container->id())
        .Then(tweens.LocalMove(car, Vec3(0, 0, 10), 1.0f).OwnedBy(container->id()))
        .ThenCall([this, car, name, destroyOnArrival] {
          log.push_back(std::string(name) + " arrived");
          // The flag keeps the callback away from the car that is destroyed from outside: by the
          // time its call runs, the captured pointer no longer leads to a living object.
          if (destroyOnArrival) scene.Destroy(car);
        });
    return car;
  };
  spawnCar("drives", true);
  GameObject* crashed = spawnCar("crashed", false);
  scene.Frame(0.3f);
  scene.Destroy(crashed);  // gone mid-move: its tween inside the container's sequence dies with it
  scene.Frame(0.3f);
  EXPECT_TRUE(tweens.IsTweening(container->id()));
  // Seven frames of 0.3 s make 2.1 s in all, well past the 1 s drive, so both sequences have run
  // out.
  for (int i = 0; i < 5; ++i) scene.Frame(0.3f);
  // The sequence of the destroyed car still runs its call (its owner lives); the car is not touched.
  EXPECT_EQ(log, (std::vector<std::string>{"drives arrived", "crashed arrived"}));
  EXPECT_EQ(container->childCount(), 0u);
  EXPECT_FALSE(tweens.IsTweening(container->id()));
}

TEST_F(TweenTest, KillingAnElementInsideASequenceLeavesTheRestPlaying) {
  GameObject* badge = scene.CreateObject("badge");
  GameObject* button = scene.CreateObject("button");
  bool called = false;
  // The tween changes the badge but belongs to the button. IsTweening and KillOwner find it under
  // either id, as the checks below show.
  auto badgeTween = tweens.Scale(badge, 2.0f, 0.2f).OwnedBy(button->id());
  tweens.Sequence(button->id())
      .Then(badgeTween)
      .Alongside(tweens.Scale(button, 2.0f, 0.2f))
      .ThenCall([&] { called = true; });
  EXPECT_TRUE(tweens.IsTweening(badge->id()));
  tweens.KillOwner(badge->id());
  EXPECT_FALSE(badgeTween.IsActive());
  EXPECT_FALSE(tweens.IsTweening(badge->id()));
  // The killed element leaves the badge at 1, while the element alongside it and the call after it
  // still play.
  StepTimes(tweens, 2, 0.1f);
  EXPECT_EQ(badge->localScale, Vec3(1.0f));
  EXPECT_EQ(button->localScale, Vec3(2.0f));
  EXPECT_TRUE(called);

  // Killing the owner of both ends both: "stop the button's animations".
  tweens.Sequence(button->id()).Then(tweens.Scale(badge, 3.0f, 0.2f).OwnedBy(button->id())).WithLoops(-1);
  tweens.Scale(badge, 0.5f, 0.2f).OwnedBy(button->id());
  tweens.KillOwner(button->id());
  StepTimes(tweens, 2, 0.1f);
  EXPECT_EQ(badge->localScale, Vec3(1.0f));
}

TEST_F(TweenTest, WeakHandlesAreHarmlessOnceTheTweenIsGone) {
  engine::TweenHandle none;
  engine::SequenceHandle noSequence;
  // Building on a handle that refers to no tween returns a handle again, so whole chains can be
  // written without testing IsActive first.
  none.WithEase(Ease::Linear).WithLoops(3).WithDelay(1.0f).InRealTime().OnComplete([] {}).Kill();
  noSequence.Then(none).ThenWait(1.0f).ThenCall([] {}).WithLoops(2).Complete();
  EXPECT_FALSE(none.IsActive());
  EXPECT_FALSE(noSequence.IsActive());

  int completions = 0;
  auto killed = tweens.Scale(object, 2.0f, 0.1f);
  killed.Kill();
  // Setting callbacks or loops on a killed tween must not bring it back: three more steps change
  // nothing and complete nothing.
  killed.OnComplete([&] { ++completions; }).WithLoops(-1);
  auto copy = killed;
  StepTimes(tweens, 3, 0.1f);
  EXPECT_EQ(object->localScale, Vec3(1.0f));
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(copy.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, CompletePlaysAFiniteTweenToItsEndAndKillsAnEndlessOne) {
  int calls = 0;
  bool done = false;
  auto sequence = tweens.Sequence(object->id())
                      .Then(tweens.Scale(object, 2.0f, 1.0f))
                      .ThenCall([&] { ++calls; })
                      .ThenWait(1.0f)
                      .WithLoops(2)
                      .OnComplete([&] { done = true; });
  StepTimes(tweens, 1, 0.1f);
  // After 0.1 s this plays the rest of both loops at once, so the call runs once per loop, two in
  // all, and OnComplete follows.
  sequence.Complete();
  EXPECT_EQ(object->localScale, Vec3(2.0f));
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(done);
  EXPECT_FALSE(sequence.IsActive());

  bool endlessDone = false;
  auto endless = tweens.Scale(object, 3.0f, 1.0f).WithLoops(-1).OnComplete([&] { endlessDone = true; });
  // An endless tween has no end to jump to, so it is dropped without its OnComplete.
  endless.Complete();
  EXPECT_FALSE(endless.IsActive());
  EXPECT_FALSE(endlessDone);

  // From inside its own callback Complete does nothing (the tween is mid-play).
  GameObject* other = scene.CreateObject("other");
  // Declared before it is assigned because the callback refers to it; by the first Step it holds
  // the finished sequence.
  engine::SequenceHandle self;
  self = tweens.Sequence(other->id())
             .ThenCall([&] { self.Complete(); })
             .ThenWait(0.5f)
             .ThenCall([&] { log.push_back("end"); });
  StepTimes(tweens, 1, 0.1f);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(self.IsActive());
}

TEST_F(TweenTest, KillAllAndSweeping) {
  for (int i = 0; i < 500; ++i) tweens.Scale(object, 2.0f, 0.1f);
  for (int i = 0; i < 500; ++i) tweens.Sequence(object->id()).ThenWait(5.0f);
  // Tweens count as active from creation, before any Step. After 0.1 s the 500 scales are done and
  // the 500 waits of 5 s remain.
  EXPECT_EQ(tweens.ActiveCount(), 1000u);
  StepTimes(tweens, 1, 0.1f);
  EXPECT_EQ(tweens.ActiveCount(), 500u);
  tweens.KillAll();
  EXPECT_EQ(tweens.ActiveCount(), 0u);
  EXPECT_FALSE(tweens.IsTweening(object->id()));
}

// ---- Shake ----

TEST_F(TweenTest, ShakeStaysWithinItsStrengthFadesAndReturnsHome) {
  // Plays one whole shake of 2 s in 40 steps of 0.05 s and returns the offset from the 30° home
  // angle after each step. A new Random from the seed makes runs comparable.
  auto sample = [&](uint64_t seed, bool fadeOut) {
    engine::Random random(seed);
    GameObject* badge = scene.CreateObject("badge");
    badge->localRotation = engine::QuatFromEuler(Vec3(0, 0, 30));
    tweens.ShakeLocalRotation(badge, 2.0f, Vec3(0, 0, 13), 10, 90.0f, fadeOut, random);
    std::vector<float> offsets;
    for (int i = 0; i < 40; ++i) {
      StepTimes(tweens, 1, 0.05f);
      float z = AngleZ(badge);
      // Angles above 180 are read as negative before the home angle is taken off: 358 becomes -2
      // and then -32, not 328.
      offsets.push_back(z > 180.0f ? z - 360.0f - 30.0f : z - 30.0f);
      Vec3 euler = engine::EulerFromQuat(badge->localRotation);
      EXPECT_NEAR(AngleGap(euler.x, 0.0f), 0.0f, 1e-3f);  // only the screen axis moves
      EXPECT_NEAR(AngleGap(euler.y, 0.0f), 0.0f, 1e-3f);
    }
    // The shake must end at the rotation it started from, with or without fading.
    EXPECT_NEAR(AngleGap(AngleZ(badge), 30.0f), 0.0f, 1e-3f);
    EXPECT_FALSE(tweens.IsTweening(badge->id()));
    return offsets;
  };
  // Averages the size of the offsets from index from up to, but not including, to. The range must
  // not be empty, since its length is the divisor.
  auto meanSize = [](const std::vector<float>& offsets, size_t from, size_t to) {
    float sum = 0.0f;
    for (size_t i = from; i < to; ++i) sum += std::fabs(offsets[i]);
    return sum / static_cast<float>(to - from);
  };
  std::vector<float> faded = sample(7, true);
  for (size_t i = 0; i < faded.size(); ++i) EXPECT_LE(std::fabs(faded[i]), 13.0f + 1e-3f) << i;
  // Compares the first half second with the last: with fading, the early kicks must be more than
  // twice as large on average.
  EXPECT_GT(meanSize(faded, 0, 10), 2.0f * meanSize(faded, 30, 40));
  // The vectors are compared exactly, so the shake may draw on nothing but the given generator for
  // its randomness.
  EXPECT_EQ(sample(7, true), faded);  // the same seed shakes the same way
  EXPECT_NE(sample(8, true), faded);
  std::vector<float> steady = sample(7, false);
  EXPECT_GT(meanSize(steady, 30, 40), 0.5f * meanSize(steady, 0, 10));  // without fading, late kicks stay strong
  EXPECT_GT(meanSize(steady, 0, 10), 3.0f);
}

}  // namespace

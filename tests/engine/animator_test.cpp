/*
 * Drives an Animator through a small controller built in code and checks its states, triggers,
 * parameters and clock. Tests set parameters, then call Step or run scene frames, and read the
 * state back. A step tries the transitions first and adds its time afterwards, so a parameter has
 * to be set before the step that should react to it. Where warnings matter, a log recorder is
 * created just before the calls whose records are counted.
 */
#include "engine/animator.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/log.h"
#include "engine/scene.h"

namespace engine {
namespace {

// A customer-like controller: idle, walking, training at the gym's rate, a finishing pose that
// ends on its own.
std::shared_ptr<AnimatorController> CustomerController() {
  auto c = std::make_shared<AnimatorController>();
  // The last value is the default, which a fresh animator reports before anyone sets the
  // parameter: 1 for SpeedRate, so training runs at its plain rate.
  c->parameters = {{"TrainIndex", AnimatorParameterType::Int, 0},
                   {"IsWalkWhenWaiting", AnimatorParameterType::Bool, 0},
                   {"SpeedRate", AnimatorParameterType::Float, 1},
                   {"StartTrain", AnimatorParameterType::Trigger, 0},
                   {"CompleteTrain", AnimatorParameterType::Trigger, 0}};
  // Name, length in seconds, whether it loops, and the float parameter that scales its speed. With
  // no such parameter only Animator::speed counts. Train1 at SpeedRate 2 is through its 2 s in
  // one.
  c->states = {{"Idle", 1.0f, true, ""},
               {"Walk", 0.5f, true, ""},
               {"Train1", 2.0f, true, "SpeedRate"},
               {"Train3", 2.0f, true, "SpeedRate"},
               {"Complete", 0.8f, false, "SpeedRate"}};
  // From, to, trigger, condition parameter, wanted value, and whether the state must have reached
  // its end first. Both training transitions wait for the same trigger, and TrainIndex decides
  // between them.
  c->transitions = {{"*", "Train1", "StartTrain", "TrainIndex", 1, false},
                    {"*", "Train3", "StartTrain", "TrainIndex", 3, false},
                    {"*", "Complete", "CompleteTrain", "", 0, false},
                    {"Complete", "Idle", "", "", 0, true},
                    {"Idle", "Walk", "", "IsWalkWhenWaiting", 1, false},
                    {"Walk", "Idle", "", "IsWalkWhenWaiting", 0, false}};
  return c;
}

// Each test gets its own scene with one animator, which begins in Idle because that is the first
// state and no default is named.
class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() {
    animator = scene.CreateObject("Customer3")->AddComponent<Animator>();
    animator->SetController(CustomerController());
  }
  Scene scene;
  Animator* animator;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateWithDefaultParameters) {
  EXPECT_EQ(animator->currentState(), "Idle");
  EXPECT_EQ(animator->GetFloat("SpeedRate"), 1.0f);
  auto controller = CustomerController();
  // A named default state takes precedence over the first in the list, and setting a controller
  // starts the animator over in it.
  controller->defaultState = "Walk";
  animator->SetController(controller);
  EXPECT_EQ(animator->currentState(), "Walk");
}

// With nobody watching the tables are built at the first question; the answers are the same.
TEST(AnimatorNobodyWatchesTest, AnswersAsAWatchedOneFromTheFirstQuestionOn) {
  struct Question {
    const char* what;
    std::function<void(Animator&)> ask;
  };
  const Question questions[] = {
      {"the state", [](Animator& a) { EXPECT_EQ(a.currentState(), "Idle"); }},
      {"a parameter", [](Animator& a) { EXPECT_EQ(a.GetFloat("SpeedRate"), 1.0f); }},
      {"the pose time", [](Animator& a) { EXPECT_EQ(a.PoseTime(), 0.0f); }},
      {"a trigger by id, then a step",
       [](Animator& a) {
         a.SetInteger(Animator::StringToHash("TrainIndex"), 1);
         a.SetTrigger(Animator::StringToHash("StartTrain"));
         a.Step(0.1f);
         EXPECT_EQ(a.currentState(), "Train1");
       }},
      {"a jump", [](Animator& a) {
         a.Play("Complete", -1, 0.5f);
         EXPECT_EQ(a.currentState(), "Complete");
         EXPECT_EQ(a.normalizedTime(), 0.5f);
       }},
  };
  for (const Question& q : questions) {
    SCOPED_TRACE(q.what);
    // Every question gets a new scene and animator, since an earlier question would already have
    // had the tables built.
    Scene scene;
    scene.SetViewerFree(true);
    Animator* animator = scene.CreateObject("Customer1")->AddComponent<Animator>();
    animator->SetController(CustomerController());
    q.ask(*animator);
  }
}

TEST_F(AnimatorTest, TriggerStaysSetUntilATransitionConsumesIt) {
  animator->SetTrigger("StartTrain");  // TrainIndex is 0: no transition matches yet
  animator->Step(0.1f);
  EXPECT_TRUE(animator->GetTrigger("StartTrain"));
  EXPECT_EQ(animator->currentState(), "Idle");

  animator->SetInteger("TrainIndex", 3);
  // The trigger was set before its index fitted and still counts: this step finds TrainIndex 3,
  // enters Train3 and uses the trigger up.
  animator->Step(0.1f);
  EXPECT_EQ(animator->currentState(), "Train3");
  EXPECT_FALSE(animator->GetTrigger("StartTrain"));
  animator->Step(0.1f);  // "*" does not re-enter the state it is in
  EXPECT_EQ(animator->currentState(), "Train3");

  animator->SetTrigger("CompleteTrain");
  // Taken back before any step has seen it, so the finishing pose is never entered.
  animator->ResetTrigger("CompleteTrain");
  animator->Step(0.1f);
  EXPECT_EQ(animator->currentState(), "Train3");
}

TEST_F(AnimatorTest, ParameterConditionsAndEndOfStateMoveBetweenStates) {
  animator->SetBool("IsWalkWhenWaiting", true);
  // A step of no time still tries the transitions, so the state changes without the clock moving.
  animator->Step(0.0f);
  EXPECT_EQ(animator->currentState(), "Walk");
  animator->SetBool("IsWalkWhenWaiting", false);
  animator->Step(0.0f);
  EXPECT_EQ(animator->currentState(), "Idle");

  animator->SetTrigger("CompleteTrain");
  animator->Step(0.4f);  // enters Complete, then 0.4 of 0.8 s
  EXPECT_EQ(animator->currentState(), "Complete");
  EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-5f);
  // This brings the time to the full 0.8 s, but the transitions were tried before it was added.
  // The way back to Idle therefore opens only at the next step.
  animator->Step(0.4f);
  EXPECT_EQ(animator->currentState(), "Complete");
  animator->Step(0.0f);  // reached its end: back to idle
  EXPECT_EQ(animator->currentState(), "Idle");
}

TEST_F(AnimatorTest, NormalizedTimeAdvancesWithSpeedAndTheStateSpeedParameter) {
  // Expected is dt * speed * SpeedRate / length, with SpeedRate left out where the state doesn't
  // use it. The sixth case gives 0.5 * 0.5 * 2 / 2 = 0.25.
  struct Case {
    const char* state;
    float speed, speedRate, dt, expected;
  } cases[] = {
      {"Idle", 1, 1, 0.25f, 0.25f},
      {"Idle", 2, 1, 0.25f, 0.5f},
      {"Idle", 1, 3, 0.25f, 0.25f},     // Idle ignores SpeedRate
      {"Walk", 1, 1, 0.25f, 0.5f},      // length 0.5 s
      {"Train1", 1, 2, 0.5f, 0.5f},     // 2 s at twice the rate
      {"Train1", 0.5f, 2, 0.5f, 0.25f},
      {"Train1", 1, 1, 5.0f, 2.5f},     // keeps counting past the end
  };
  // With the transitions in place, Walk would drop back to Idle at its first step, because
  // IsWalkWhenWaiting is 0 by default, and the wrong state would be measured.
  auto withoutTransitions = CustomerController();
  withoutTransitions->transitions.clear();
  animator->SetController(withoutTransitions);
  for (const Case& c : cases) {
    animator->speed = c.speed;
    animator->SetFloat("SpeedRate", c.speedRate);
    // The cases share one animator, so each has to start its state again from 0.
    animator->Play(c.state, 0, 0.0f);
    animator->Step(c.dt);
    EXPECT_NEAR(animator->normalizedTime(), c.expected, 1e-5f) << c.state << " speed " << c.speed;
  }
}

TEST_F(AnimatorTest, UpdateStepsByTheScaledFrameTime) {
  scene.time().timeScale = 0.5f;
  // Idle lasts 1 s and ignores SpeedRate, so its normalized time equals the game seconds passed.
  scene.Frame(0.2f);
  scene.Frame(0.2f);
  EXPECT_NEAR(animator->normalizedTime(), 0.2f, 1e-5f);  // two frames of 0.1 s game time
}

TEST_F(AnimatorTest, PlayJumpsToAStateAtANormalizedTime) {
  animator->Play("Train3", 0, 0.6f);
  EXPECT_EQ(animator->currentState(), "Train3");
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.6f);
  animator->Play("Train1", -1, 0.2f);
  EXPECT_EQ(animator->currentState(), "Train1");

  log::Recorder recorder;
  // Neither a state the controller lacks nor layer 2 may disturb the animator: it stays in Train1
  // at 0.2, where the last valid Play put it. Three calls leave two records, as a repeated warning
  // is not logged again.
  animator->Play("AnimatorTestMissingState", 0, 0.5f);
  animator->Play("AnimatorTestMissingState", 0, 0.5f);
  animator->Play("Train1", 2, 0.5f);
  EXPECT_EQ(animator->currentState(), "Train1");
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.2f);
  EXPECT_EQ(recorder.records().size(), 2u);
  EXPECT_TRUE(recorder.Contains("AnimatorTestMissingState"));
}

TEST_F(AnimatorTest, PoseTimeWrapsLoopsAndHoldsTheEndOfOneShots) {
  // Train1 loops, so 2.25 is a quarter into its third round. Complete does not, so 1.7 is held at
  // its last pose, 1.0.
  animator->Play("Train1", 0, 2.25f);
  EXPECT_NEAR(animator->PoseTime(), 0.25f, 1e-5f);
  animator->Play("Complete", 0, 1.7f);
  EXPECT_FLOAT_EQ(animator->PoseTime(), 1.0f);
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersWarnOncePerNameAndChangeNothing) {
  // Warnings are once per name for the whole process: names of this test only.
  auto controller = CustomerController();
  controller->parameters.push_back({"AnimatorTestInt", AnimatorParameterType::Int, 0});
  controller->parameters.push_back({"AnimatorTestFloat", AnimatorParameterType::Float, 1});
  animator->SetController(controller);
  log::Recorder recorder;
  animator->SetInteger("NoSuchIndexForAnimatorTest", 2);
  // The same name again adds no record, and neither does reading it, which gives 0. With the two
  // mistyped calls below that makes three.
  animator->SetInteger("NoSuchIndexForAnimatorTest", 3);
  EXPECT_EQ(animator->GetInteger("NoSuchIndexForAnimatorTest"), 0);
  // A value of the wrong type is refused rather than converted: true does not become 1 in an int
  // parameter.
  animator->SetBool("AnimatorTestInt", true);  // an int, not a bool
  animator->SetTrigger("AnimatorTestFloat");     // a float, not a trigger
  EXPECT_EQ(animator->GetInteger("AnimatorTestInt"), 0);
  EXPECT_EQ(animator->GetFloat("AnimatorTestFloat"), 1.0f);

  auto records = recorder.records();
  ASSERT_EQ(records.size(), 3u);
  for (auto& r : records) EXPECT_EQ(r.level, log::Level::Warn);
  EXPECT_TRUE(recorder.Contains("NoSuchIndexForAnimatorTest"));
  EXPECT_TRUE(recorder.Contains("\"AnimatorTestInt\" is of type int, not bool"));
}

TEST_F(AnimatorTest, ParametersByIdentifierMatchTheirNames) {
  EXPECT_EQ(Animator::StringToHash(""), static_cast<int32_t>(2166136261u));
  // The identifier is the unsigned 32-bit hash kept in a signed int, so hashes from 2^31 up come
  // out negative: this one is -468965076.
  EXPECT_EQ(Animator::StringToHash("a"), static_cast<int32_t>(0xe40c292cu));  // FNV-1a
  int32_t trainIndex = Animator::StringToHash("TrainIndex");
  int32_t startTrain = Animator::StringToHash("StartTrain");
  animator->SetInteger(trainIndex, 1);
  animator->SetTrigger(startTrain);
  animator->SetFloat(Animator::StringToHash("SpeedRate"), 4.0f);
  EXPECT_EQ(animator->GetInteger("TrainIndex"), 1);
  EXPECT_EQ(animator->GetFloat("SpeedRate"), 4.0f);
  // Index and trigger were both set by identifier, and the transition, which is written with
  // names, must still find them.
  animator->Step(0.0f);
  EXPECT_EQ(animator->currentState(), "Train1");

  log::Recorder recorder;
  animator->SetInteger(Animator::StringToHash("AnimatorTestUnknownId"), 1);
  EXPECT_EQ(recorder.records().size(), 1u);
}

// Animators of one controller share what its names mean, never their values or states; one
// that outlives a changed controller answers from the new one.
TEST_F(AnimatorTest, AnimatorsOfOneControllerKeepTheirOwnValuesAndStates) {
  auto shared = CustomerController();
  // Both animators get the same controller object, so a value stored in it rather than in the
  // animator would show up in the other one.
  animator->SetController(shared);
  Animator* other = scene.CreateObject("Customer4")->AddComponent<Animator>();
  other->SetController(shared);
  animator->SetFloat(Animator::StringToHash("SpeedRate"), 3.0f);
  animator->SetInteger("TrainIndex", 3);
  animator->SetTrigger("StartTrain");
  animator->Step(0.5f);
  other->Step(0.5f);
  EXPECT_EQ(animator->currentState(), "Train3");
  EXPECT_EQ(other->currentState(), "Idle");
  EXPECT_EQ(other->GetFloat("SpeedRate"), 1.0f);
  EXPECT_FALSE(other->GetTrigger("StartTrain"));
  // Train1 follows SpeedRate: 0.5 s at three times the rate over a length of 2 s is 0.75. The
  // other one, in Idle, reaches 0.5.
  EXPECT_NEAR(animator->normalizedTime(), 0.5f * 3.0f / 2.0f, 1e-6f);
  EXPECT_NEAR(other->normalizedTime(), 0.5f, 1e-6f);

  // The change goes into a copy, because the first animator still plays the original.
  auto changed = std::make_shared<AnimatorController>(*shared);
  changed->parameters.push_back({"Extra", AnimatorParameterType::Float, 7});
  changed->states.front().name = "Rest";
  // From here on the test no longer holds the old controller, so the first animator must keep it
  // alive by itself for the last question below.
  shared.reset();
  other->SetController(changed);
  EXPECT_EQ(other->currentState(), "Rest");
  EXPECT_EQ(other->GetFloat("Extra"), 7.0f);
  EXPECT_EQ(animator->GetFloat("Extra"), 0.0f);  // the first still plays the old controller
}

// With no controller there is no state to be in: the name stays empty and the time 0, even after
// frames have run.
TEST(AnimatorWithoutControllerTest, IgnoresEverythingWithoutCrashing) {
  Scene scene;
  Animator* animator = scene.CreateObject("Plain")->AddComponent<Animator>();
  animator->SetTrigger("AnimatorTestNoControllerTrigger");
  animator->Play("AnimatorTestNoControllerState", 0, 0.5f);
  scene.Frame(0.1f);
  scene.Frame(0.1f);
  EXPECT_EQ(animator->currentState(), "");
  EXPECT_EQ(animator->normalizedTime(), 0.0f);
}

}  // namespace
}  // namespace engine

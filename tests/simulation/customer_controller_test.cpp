// One customer stepped by hand inside a running game: the waypoint walk and its one-frame
// overshoot, the spacing in the line, the timers at a speed rate, the facing, the heights by
// action, the animation parameters and the work-hard effect. The gym manager is the game's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/const_define.h"
#include "engine/animator.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/visual.h"
#include "simulation/customer_controller.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"

namespace {

using engine::Vec3;
using testing_support::GameOptions;
using testing_support::TestGame;

// Tolerance for positions and distances that come out of summed float steps. Values the controller
// assigns outright, such as the end of a route, are compared exactly instead.
constexpr float kNear = 1e-4f;

// The level is captured by value, because the options are applied to the save after this function
// has returned.
GameOptions WithEquipmentLevel(int32_t level) {
  return testing_support::WithSave([=](SaveData& s) { s.EquipmentLevel = level; });
}

// Each test gets its own game, so a test may move customers and edit the manager's lists freely.
// The one frame in SetUp is what fills the line and the gym that the tests read straight away.
class CustomerControllerTest : public ::testing::Test {
 protected:
  void SetUp() override { game.RunFrames(1); }

  // A customer of the game's content that no list of the manager holds and that the scene does
  // not step (the test steps it), placed at the start of `route`.
  CustomerController* Loose(std::vector<Vec3> route, CustomerStatus state) {
    CustomerController* c = testing_support::LooseCustomer(game);
    // RunPath puts the customer on the first point, so previousPosition has to be taken after it.
    // Taken before, the first Step would count the jump to the route's start as distance walked.
    c->RunPath(std::move(route));
    c->previousPosition = c->gameObject()->localPosition;  // what Start does
    c->currentCustomerStatus = state;
    return c;
  }

  static Vec3 At(const CustomerController* c) { return c->gameObject()->localPosition; }

  TestGame game;
};

// A route needs two points to have a segment. With one point or none, RunPath must leave the
// position, the target index and the route already being walked as they were.
TEST_F(CustomerControllerTest, ARouteOfOnePointChangesNothing) {
  CustomerController* c = Loose({Vec3(1, 0, 1), Vec3(2, 0, 1)}, CustomerStatus::RunToEquipment);
  c->RunPath({Vec3(9, 0, 9)});
  EXPECT_EQ(At(c), Vec3(1, 0, 1));
  EXPECT_EQ(c->currentPathTargetIndex, 1);
  EXPECT_EQ(c->currentPathPointList.size(), 2u);
  c->RunPath({});
  EXPECT_EQ(c->currentPathPointList.size(), 2u);
}

TEST_F(CustomerControllerTest, AWaypointIsPassedByOneFrameBeforeTheCustomerIsPutBackOnIt) {
  // Both segments are 1 unit long and a step is 0.3, so no step lands on a waypoint and the
  // overshoot shows: three steps make 0.9, the fourth 1.2.
  const Vec3 a(0, 0, 0), b(1, 0, 0), end(1, 0, 1);
  CustomerController* c = Loose({a, b, end}, CustomerStatus::RunToEquipment);
  // The end of this route starts a training, so the action is set by hand; the test does not go
  // through RunToEquipment, which takes it as an argument.
  c->trainActionIndex = 1;
  const float dt = 0.06f;  // 0.3 units per frame at run speed 5
  struct Expect {
    Vec3 position;
    int32_t target;
    float travelled;  // stepPathAccumulate after the frame
  };
  const Expect frames[] = {
      {Vec3(0.3f, 0, 0), 1, 0.0f},  // the move of a frame is counted in the next one
      {Vec3(0.6f, 0, 0), 1, 0.3f},
      {Vec3(0.9f, 0, 0), 1, 0.6f},
      {Vec3(1.2f, 0, 0), 1, 0.9f},  // past the waypoint, not yet counted
      {b, 2, 0.0f},                 // counted: stepped back and put on it
      {Vec3(1, 0, 0.3f), 2, 0.2f},  // the jump back counts toward the next segment
      {Vec3(1, 0, 0.6f), 2, 0.5f},
      {Vec3(1, 0, 0.9f), 2, 0.8f},
  };
  for (size_t i = 0; i < std::size(frames); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    c->Step(dt);
    EXPECT_NEAR(glm::distance(At(c), frames[i].position), 0.0f, kNear);
    EXPECT_EQ(c->currentPathTargetIndex, frames[i].target);
    EXPECT_NEAR(c->stepPathAccumulate, frames[i].travelled, kNear);
    EXPECT_EQ(c->currentCustomerStatus, CustomerStatus::RunToEquipment);
  }
  c->Step(dt);  // 1.1 of 1 counted: the end is reached one frame early thanks to the jump back
  EXPECT_EQ(At(c), end);
  // A target of -1 means that no route is being walked.
  EXPECT_EQ(c->currentPathTargetIndex, -1);
  EXPECT_EQ(c->currentCustomerStatus, CustomerStatus::Train);
}

TEST_F(CustomerControllerTest, StepsThatDivideASegmentEvenlyStillReachItsEnd) {
  // 2.4 units/s at 60 frames a second over 3 units: the summed steps land on the end a hair
  // short of its length, with no direction left to walk in.
  CustomerController* c = Loose({Vec3(-3, 0, 8.2f), Vec3(0, 0, 8.2f), Vec3(0, 0, 2)}, CustomerStatus::WalkOut);
  // A step is 2.4 / 60 = 0.04 units, so 3 units take 75 steps. The limit of 80 leaves room for the
  // move being counted a frame late, and ends the loop if the customer gets stuck at the corner.
  for (int i = 0; i < 80 && c->currentPathTargetIndex == 1; ++i) c->Step(1.0f / 60.0f);
  EXPECT_EQ(c->currentPathTargetIndex, 2);
}

TEST_F(CustomerControllerTest, TheFacingTurnsTowardTheMovementByFifteenTimesTheFrameTime) {
  CustomerController* c = Loose({Vec3(0, 0, 0), Vec3(10, 0, 0)}, CustomerStatus::RunToEquipment);
  engine::GameObject* self = c->gameObject();
  self->SetRotation(engine::QuatIdentity());  // facing +z
  const float dt = 0.02f;
  c->Step(dt);  // moves; the turn follows in the next frame
  EXPECT_NEAR(glm::dot(self->rotation(), engine::QuatIdentity()), 1.0f, 1e-6f);
  c->Step(dt);
  // The share of the turn made in one frame is 15 × 0.02 = 0.3, so the quarter turn from +z to +x
  // advances by 27 degrees.
  engine::Quat expected = glm::slerp(engine::QuatIdentity(), LookRotation(Vec3(1, 0, 0)), 15.0f * dt);
  // A quaternion and its negative are the same rotation, hence the absolute value of the dot
  // product.
  EXPECT_NEAR(std::abs(glm::dot(self->rotation(), expected)), 1.0f, 1e-5f);
  // Each frame leaves 0.7 of the remaining angle, so almost nothing is left after 30 more. The
  // walk covers only 32 × 0.1 = 3.2 of the 10 units, so the route does not end meanwhile.
  for (int i = 0; i < 30; ++i) c->Step(dt);
  EXPECT_NEAR(self->forward().x, 1.0f, 1e-3f);
}

TEST_F(CustomerControllerTest, AFacingThatHasClosedOnTheWalkStillFollowsATurnOfTheRouteOrOfTheBody) {
  CustomerController* c = Loose({Vec3(0, 0, 0), Vec3(40, 0, 0), Vec3(40, 0, 10)}, CustomerStatus::RunToEquipment);
  engine::GameObject* self = c->gameObject();
  const float dt = 1.0f / 60.0f;
  // At 5 units a second these two seconds cover 10 of the 40 units, so the first leg goes on. A
  // controller that stops turning once the facing matches the walk must notice both changes that
  // follow.
  for (int i = 0; i < 120; ++i) c->Step(dt);  // well settled on +x
  EXPECT_NEAR(self->forward().x, 1.0f, 1e-6f);
  self->SetRotation(engine::QuatIdentity());  // turned by something else while walking the same way
  for (int i = 0; i < 60; ++i) c->Step(dt);
  EXPECT_NEAR(self->forward().x, 1.0f, 1e-5f);
  // The whole first leg takes about 480 frames, of which 180 are used; the limit of 1200 only
  // guards against a walk that never turns the corner.
  for (int i = 0; i < 60 * 20 && c->currentPathTargetIndex == 1; ++i) c->Step(dt);
  for (int i = 0; i < 60; ++i) c->Step(dt);  // the second leg heads for +z
  EXPECT_NEAR(self->forward().z, 1.0f, 1e-5f);
}

TEST_F(CustomerControllerTest, LookRotationTurnsForwardOntoTheDirection) {
  // The directions have unit length, since the rotated forward is compared with them directly. The
  // half turn and straight down are the edge cases: down is parallel to the up axis, which gives
  // no sideways reference.
  for (Vec3 direction : {Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 0, -1), Vec3(0.6f, 0, 0.8f),
                         Vec3(0, -1, 0)}) {
    engine::Quat q = LookRotation(direction);
    Vec3 forward = q * Vec3(0, 0, 1);
    EXPECT_NEAR(glm::distance(forward, direction), 0.0f, 1e-5f) << direction.x << "," << direction.y << "," << direction.z;
    // For a level direction the body must also stay upright, without roll. Looking straight down
    // cannot keep up pointing up, so only its forward is checked.
    if (direction.y == 0.0f) {
      EXPECT_NEAR((q * Vec3(0, 1, 0)).y, 1.0f, 1e-5f);
    }
  }
}

// The body size is 1.7. A step that would end nearer than that is pushed back by 0.3 of the
// shortfall: from 1.8 a step of 0.2 reaches 1.6, which is 0.1 short, so the walker ends at 1.63.
TEST_F(CustomerControllerTest, InTheLineAWalkerKeepsOneBodySizeBehindTheOneAhead) {
  struct Case {
    const char* what;
    float gap;       // from the one ahead before the step
    float stepSize;  // units the step would take
    float after;     // from the one ahead after the step
  };
  const Case cases[] = {
      {"a step to 1.6 ends at 1.6 + 0.3 × 0.1", 1.8f, 0.2f, 1.63f},
      {"a step that keeps 1.7 or more is taken whole", 2.0f, 0.2f, 1.8f},
      {"one body size or nearer: no step", 1.7f, 0.2f, 1.7f},
      {"nearer still: no step", 1.2f, 0.2f, 1.2f},
  };
  GymSceneManager& gym = game.gym();
  ASSERT_GE(gym.queueCustomerList.size(), 2u);
  CustomerController* front = gym.queueCustomerList[0];
  CustomerController* rear = gym.queueCustomerList[1];
  const Vec3 ahead(10, 0, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    front->gameObject()->localPosition = ahead;
    front->currentCustomerStatus = CustomerStatus::WaitInLineStand;
    // The route leads on through the one ahead and 5 units past it, so it is the spacing and not
    // the end of the route that holds the walker back.
    rear->RunPath({ahead + Vec3(-c.gap, 0, 0), ahead + Vec3(5, 0, 0)});
    rear->previousPosition = At(rear);
    rear->currentCustomerStatus = CustomerStatus::WaitInLineWalk;
    rear->SetOutGymSpeedRate(1.0f);
    // At rate 1 the distance is the walk speed times the frame time, so dividing by that speed
    // gives a frame that takes exactly the wanted step.
    rear->Step(c.stepSize / ConstDefine::BaseWalkSpeed);
    EXPECT_NEAR(glm::distance(At(rear), ahead), c.after, kNear);
    EXPECT_NEAR(At(rear).z, ahead.z, kNear) << "measured along its step";
  }
}

TEST_F(CustomerControllerTest, TheHeadOfTheLineWalksAndOneOutsideTheLineDoesNot) {
  GymSceneManager& gym = game.gym();
  // Nobody stands ahead of the first in the list, so no spacing limits its step and it takes the
  // full 2.4 units.
  CustomerController* head = gym.queueCustomerList[0];
  head->RunPath({Vec3(0, 0, 0), Vec3(10, 0, 0)});
  head->previousPosition = At(head);
  head->currentCustomerStatus = CustomerStatus::WaitInLineWalk;
  head->SetOutGymSpeedRate(1.0f);
  head->Step(1.0f);  // walk rate 1: 2.4 units a second
  EXPECT_NEAR(At(head).x, 2.4f, kNear);

  // Same route and status as the head, but the manager's line does not hold this customer. Without
  // a place in the line it must stay put.
  CustomerController* stray = Loose({Vec3(0, 0, 0), Vec3(10, 0, 0)}, CustomerStatus::WaitInLineWalk);
  stray->Step(1.0f);
  EXPECT_EQ(At(stray), Vec3(0, 0, 0));
}

TEST_F(CustomerControllerTest, AtGymRateTwoTrainingHalvesAndRunningDoubles) {
  GymSceneManager& gym = game.gym();
  ASSERT_EQ(gym.gymCustomerList.size(), 1u);
  CustomerController* c = gym.gymCustomerList[0];
  ASSERT_EQ(c->currentCustomerStatus, CustomerStatus::Train);
  c->enabled = false;  // stepped here only
  const float goldBefore = gym.saveData->Gold;
  const int64_t finishedBefore = gym.trainingsFinished;
  c->trainTime = 3.0f;
  c->timeAccumulate = 0.0f;
  // Each step now adds 2/64 s to the timer, which floats hold exactly: 95 steps make 2.96875 of
  // the 3 seconds and the 96th makes 3, so the training ends on that very step.
  c->SetGymSpeedRate(2.0f);
  const float dt = 1.0f / 64.0f;  // 1.5 s is 96 exact steps
  for (int i = 0; i < 95; ++i) c->Step(dt);
  EXPECT_EQ(c->currentCustomerStatus, CustomerStatus::Train);
  c->Step(dt);
  EXPECT_EQ(c->currentCustomerStatus, CustomerStatus::Complete);
  EXPECT_EQ(gym.trainingsFinished, finishedBefore + 1);
  EXPECT_FLOAT_EQ(gym.saveData->Gold - goldBefore, 50.0f) << "world 1, first levels, a plain customer";
  // The finishing pose is timed by the same counter, so it must start again from zero.
  EXPECT_FLOAT_EQ(c->timeAccumulate, 0.0f);

  // The finishing pose: 0.8 s at rate 1, 0.4 s at rate 2 (reached within one step of 1/64 s).
  float posing = 0.0f;
  // 0.4 s is 25.6 steps, so the pose ends on the 26th, at 0.40625 s. The limit of one second keeps
  // a pose that never ends from hanging the test.
  while (c->currentCustomerStatus == CustomerStatus::Complete && posing < 1.0f) {
    c->Step(dt);
    posing += dt;
  }
  EXPECT_EQ(c->currentCustomerStatus, CustomerStatus::WalkOut);
  EXPECT_GE(posing, 0.4f);
  EXPECT_LT(posing, 0.4f + dt);
  // Leaving is a handover: the customer goes from the gym's list to the list of those walking out,
  // its slot becomes free for the next one, and its way out starts at that slot.
  EXPECT_TRUE(gym.gymCustomerList.empty());
  ASSERT_EQ(gym.outGymCustomerList.size(), 1u);
  EXPECT_EQ(gym.emptyEquipmentList, std::vector<int32_t>{c->CurrentEquipmentIndex});
  EXPECT_EQ(c->currentPathPointList.front(), gym.equipmentPositionList[0][static_cast<size_t>(c->CurrentEquipmentIndex)]);

  CustomerController* runner = Loose({Vec3(0, 0, 0), Vec3(100, 0, 0)}, CustomerStatus::RunToEquipment);
  runner->SetGymSpeedRate(2.0f);
  runner->Step(0.5f);
  EXPECT_NEAR(At(runner).x, 5.0f, kNear) << "10 units a second";
}

TEST_F(CustomerControllerTest, FacingAndHeightFollowTheTrainingAction) {
  struct Case {
    int32_t action;
    Vec3 facing;
    float raisedWhileTraining, raisedWhilePosing;
  };
  // Actions 3 and 5 both lift the customer by 0.25 while training, but only 5 keeps the lift in
  // the finishing pose; after 3 the customer must come back down to the slot's height.
  const Case cases[] = {
      {1, Vec3(0, 0, -1), 0.0f, 0.0f},  {2, Vec3(0, 0, -1), 0.0f, 0.0f},  {3, Vec3(1, 0, 0), 0.25f, 0.0f},
      {4, Vec3(-1, 0, 0), 0.0f, 0.0f},  {5, Vec3(1, 0, 0), 0.25f, 0.25f}, {6, Vec3(-1, 0, 0), 0.0f, 0.0f},
  };
  GymSceneManager& gym = game.gym();
  // The slot is borrowed from a customer who is training there. The cases stop at the finishing
  // pose, before a customer would hand the slot back.
  const int32_t slot = gym.gymCustomerList[0]->CurrentEquipmentIndex;
  const Vec3 slotPosition = gym.equipmentPositionList[0][static_cast<size_t>(slot)];
  for (const Case& k : cases) {
    SCOPED_TRACE("action " + std::to_string(k.action));
    CustomerController* c = Loose({Vec3(0, 0, 0), Vec3(1, 0, 0)}, CustomerStatus::None);
    c->RunToEquipment(slot, k.action);
    // This skips the run: the customer is put at the end of its route, and FinishPath then does
    // what an arrival does, which is to start the training with its facing and height.
    c->RunToTerminalInstant();
    c->FinishPath();
    EXPECT_EQ(c->currentCustomerStatus, CustomerStatus::Train);
    EXPECT_NEAR(glm::distance(c->gameObject()->forward(), k.facing), 0.0f, 1e-5f);
    EXPECT_NEAR(At(c).y - slotPosition.y, k.raisedWhileTraining, kNear);

    // With the timer already full, the shortest step is enough to finish the training.
    c->timeAccumulate = c->trainTime;
    c->Step(0.001f);
    ASSERT_EQ(c->currentCustomerStatus, CustomerStatus::Complete);
    EXPECT_NEAR(At(c).y - slotPosition.y, k.raisedWhilePosing, kNear);
  }
}

TEST_F(CustomerControllerTest, AnimationParametersFollowTheStages) {
  CustomerController* c = Loose({Vec3(0, 0, 0), Vec3(1, 0, 0)}, CustomerStatus::None);
  engine::Animator* animator = c->animator;
  ASSERT_NE(animator, nullptr);

  c->WalkInWaitingLine();
  EXPECT_EQ(c->currentCustomerStatus, CustomerStatus::WaitInLineWalk);
  EXPECT_TRUE(animator->GetBool("IsWalkWhenWaiting"));
  int walk = animator->GetInteger("WalkIndex");
  EXPECT_GE(walk, 1);
  EXPECT_LE(walk, 3);

  c->StandInWaitingLine();
  EXPECT_EQ(c->currentCustomerStatus, CustomerStatus::WaitInLineStand);
  EXPECT_FALSE(animator->GetBool("IsWalkWhenWaiting"));
  int idle = animator->GetInteger("IdleIndex");
  EXPECT_GE(idle, 1);
  EXPECT_LE(idle, 5);

  // The two rates differ so that a mix-up would show: the gym rate drives SpeedRate and the rate
  // outside the gym drives WalkSpeedRate.
  c->SetGymSpeedRate(1.75f);
  c->SetOutGymSpeedRate(1.25f);
  EXPECT_FLOAT_EQ(animator->GetFloat("SpeedRate"), 1.75f);
  EXPECT_FLOAT_EQ(animator->GetFloat("WalkSpeedRate"), 1.25f);

  GymSceneManager& gym = game.gym();
  const int32_t slot = gym.gymCustomerList[0]->CurrentEquipmentIndex;
  // The triggers are read right after the calls that set them, with no game frame in between in
  // which the animator could move on.
  c->RunToEquipment(slot, 4);
  EXPECT_TRUE(animator->GetTrigger("StartRunToEquipment"));
  c->RunToTerminalInstant();
  c->FinishPath();
  EXPECT_TRUE(animator->GetTrigger("StartTrain"));
  EXPECT_EQ(animator->GetInteger("TrainIndex"), 4);

  c->timeAccumulate = c->trainTime;
  c->Step(0.001f);
  EXPECT_TRUE(animator->GetTrigger("CompleteTrain"));
  int complete = animator->GetInteger("CompleteIndex");
  EXPECT_GE(complete, 1);
  EXPECT_LE(complete, 3);

  c->timeAccumulate = c->completeTime;
  c->Step(0.001f);
  EXPECT_EQ(c->currentCustomerStatus, CustomerStatus::WalkOut);
  EXPECT_TRUE(animator->GetTrigger("StartWalkOut"));
  // Walking out put this loose customer on the manager's list and declared free a slot whose own
  // customer is still there. Both are undone; the slot was the last one added, so pop_back removes
  // the right entry.
  gym.outGymCustomerList.erase(std::remove(gym.outGymCustomerList.begin(), gym.outGymCustomerList.end(), c),
                               gym.outGymCustomerList.end());
  gym.emptyEquipmentList.pop_back();
}

TEST_F(CustomerControllerTest, CustomersPlacedAtOnceArePartWayThroughTheirExercise) {
  game.RunFrames(1);  // the customers made at start-up have started and their animators stepped once
  GymSceneManager& gym = game.gym();
  for (CustomerController* c : gym.gymCustomerList) {
    EXPECT_EQ(c->currentCustomerStatus, CustomerStatus::Train);
    EXPECT_GE(c->timeAccumulate, 0.2f * c->trainTime);
    // The start is between 0.2 and 0.8 of the exercise; the extra 0.1 s allows for the frames
    // played since the customer was placed. The animation gets the same allowance as 0.81 below.
    EXPECT_LE(c->timeAccumulate, 0.8f * c->trainTime + 0.1f);
    ASSERT_NE(c->animator, nullptr);
    EXPECT_EQ(c->animator->currentState(), "Train" + std::to_string(c->trainActionIndex));
    EXPECT_GE(c->animator->normalizedTime(), 0.2f);
    EXPECT_LE(c->animator->normalizedTime(), 0.81f);
    // Exact comparison, because the position is assigned and not walked to: the slot itself, plus
    // the 0.25 lift of actions 3 and 5.
    EXPECT_EQ(At(c), gym.equipmentPositionList[0][static_cast<size_t>(c->CurrentEquipmentIndex)] +
                         Vec3(0, c->trainActionIndex == 3 || c->trainActionIndex == 5 ? 0.25f : 0.0f, 0));
  }
}

TEST(CustomerWorkHard, OnlyATrainingCustomerShowsTheEffectAboveItsSlot) {
  TestGame game(WithEquipmentLevel(2));
  game.RunFrames(1);
  GymSceneManager& gym = game.gym();
  ASSERT_EQ(gym.gymCustomerList.size(), 2u);
  CustomerController* training = gym.gymCustomerList[0];
  CustomerController* running = gym.gymCustomerList[1];
  // The status alone decides whether the effect shows, so it is enough to set it; this customer
  // keeps its slot.
  running->currentCustomerStatus = CustomerStatus::RunToEquipment;

  training->ShowWorkHardEffect();
  running->ShowWorkHardEffect();
  ASSERT_EQ(gym.doubleSpeedEffectDic.size(), 1u);
  ASSERT_TRUE(gym.doubleSpeedEffectDic.count(training->CurrentEquipmentIndex));
  engine::GameObject* effect = gym.doubleSpeedEffectDic[training->CurrentEquipmentIndex];
  // The effect takes x and z from the equipment in the slot, while its height is fixed at 1.3
  // whatever the equipment's own height.
  Vec3 slot = gym.equipmentObjectList[static_cast<size_t>(training->CurrentEquipmentIndex)]->position();
  EXPECT_NEAR(glm::distance(effect->position(), Vec3(slot.x, 1.3f, slot.z)), 0.0f, kNear);

  training->ShowWorkHardEffect();  // at most one per slot
  EXPECT_EQ(gym.doubleSpeedEffectDic.size(), 1u);
  // A customer without an effect must not remove the one shown over another slot.
  running->HideWorkHardEffect();
  EXPECT_EQ(gym.doubleSpeedEffectDic.size(), 1u);
  training->HideWorkHardEffect();
  EXPECT_TRUE(gym.doubleSpeedEffectDic.empty());
  // The object is read after its entry is gone, so hiding must switch it off and not free it on
  // the spot.
  EXPECT_FALSE(effect->activeInHierarchy()) << "the marker of a finished training still shows";
}

TEST(CustomerWorkHard, DoubledSpeedShowsItWhenTrainingStartsAndRemovesItWhenItEnds) {
  TestGame game;
  game.RunFrames(1);
  GymSceneManager& gym = game.gym();
  CustomerController* c = gym.gymCustomerList[0];
  const int32_t slot = c->CurrentEquipmentIndex;
  // The flag is set before the arrival, since it is FinishPath that has to show the effect for a
  // training begun while the speed is doubled.
  gym.isDoublingSpeed = true;
  c->currentCustomerStatus = CustomerStatus::RunToEquipment;
  c->FinishPath();
  EXPECT_TRUE(gym.doubleSpeedEffectDic.count(slot));
  c->timeAccumulate = c->trainTime;
  c->enabled = false;
  c->Step(0.001f);
  EXPECT_EQ(c->currentCustomerStatus, CustomerStatus::Complete);
  EXPECT_FALSE(gym.doubleSpeedEffectDic.count(slot));
}

TEST(CoasterRider, StartsInOneOfItsEightColours) {
  TestGame game;
  engine::GameObject* rider = game.scene().CreateObject("Rider");
  auto* visual = rider->AddComponent<engine::Visual>();
  auto* customer = rider->AddComponent<Customer>();
  const std::vector<engine::Color> expected = {
      {0, 0, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}, {0, 1, 1, 1}, {0, 1, 0, 1}, {1, 0, 1, 1},
      {1, 0.9215686f, 0.0156863f, 1}, {0.5f, 0.5f, 0.5f, 1}};
  EXPECT_EQ(std::vector<engine::Color>(customer->RandomColorList.begin(), customer->RandomColorList.end()), expected);
  // This grey is none of the eight colours, so the check below passes only if starting the
  // component really recoloured the visual.
  visual->color = engine::Color(0.3f, 0.3f, 0.3f, 1);
  game.RunFrames(1);
  EXPECT_NE(std::find(expected.begin(), expected.end(), visual->color), expected.end());
}

}  // namespace

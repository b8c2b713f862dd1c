// A coarse frame lived in fine steps (StepFine, the simulator's fast mode) against as many
// frames of the game's own (Step): the same waypoints, line spacing and timer ends, frame by
// coarse frame, for walks to a slot and out, a walk up the line and a training's end.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/resources.h"
#include "engine/scene.h"
#include "simulation/customer_controller.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"

namespace {

using engine::Vec3;
using testing_support::GameOptions;
using testing_support::TestGame;

// Six steps of 1/60 s make a coarse frame of 0.1 s.
constexpr int kSteps = 6;  // fine steps in a coarse frame
constexpr float kStep = 1.0f / 60.0f;

// What both ways of stepping have to agree on at the end of a coarse frame. Differences inside the
// frame are not seen.
struct Snapshot {
  Vec3 position;
  int32_t target;
  CustomerStatus status;
  float walked;
  float timer;
};

Snapshot Of(const CustomerController& c) {
  return {c.gameObject()->localPosition, c.currentPathTargetIndex, c.currentCustomerStatus, c.stepPathAccumulate,
          c.timeAccumulate};
}

GameOptions NobodyWatching() {
  GameOptions options;
  options.viewerFree = true;
  return options;
}

class CustomerFineStepsTest : public ::testing::Test {
 protected:
  void SetUp() override { game.RunFrames(1); }

  // Sets the customer up afresh, then plays `frames` coarse frames either way.
  std::vector<Snapshot> Play(const std::function<CustomerController*()>& setUp, bool fine, int frames) {
    // The set-up runs once for each call, so the fine and the exact play start from the same state
    // even when they share a customer.
    CustomerController* c = setUp();
    std::vector<Snapshot> seen;
    for (int f = 0; f < frames; ++f) {
      if (fine) {
        c->StepFine(kSteps, kStep);
      } else {
        // A customer may be marked for destruction part-way through a coarse frame, and the
        // remaining steps are then skipped.
        for (int i = 0; i < kSteps && !c->gameObject()->isMarkedForDestroy(); ++i) c->Step(kStep);
      }
      seen.push_back(Of(*c));
    }
    return seen;
  }

  TestGame game{NobodyWatching()};
};

// Positions and timers may differ by rounding, but target and state must be equal. A waypoint or
// stage reached in another coarse frame therefore fails even if the customer stands almost in the
// same place.
void ExpectSame(const std::vector<Snapshot>& fine, const std::vector<Snapshot>& exact) {
  ASSERT_EQ(fine.size(), exact.size());
  for (size_t f = 0; f < fine.size(); ++f) {
    SCOPED_TRACE("coarse frame " + std::to_string(f + 1));
    EXPECT_LT(glm::distance(fine[f].position, exact[f].position), 1e-3f);
    EXPECT_EQ(fine[f].target, exact[f].target);
    EXPECT_EQ(fine[f].status, exact[f].status);
    EXPECT_NEAR(fine[f].walked, exact[f].walked, 1e-3f);
    EXPECT_NEAR(fine[f].timer, exact[f].timer, 1e-3f);
  }
}

TEST_F(CustomerFineStepsTest, WalksEndOnTheSameStepAsTheGamesOwnFrames) {
  struct Case {
    const char* what;
    CustomerStatus state;
    float rate;
    std::vector<Vec3> route;
    int frames;
  };
  // The frame counts let the walks finish. The first route is 9.5 units at 6.85 a second, about 14
  // of its 30 frames, and the rest is training. The last is 9.2 units at 2.4, about 3.8 of the 4
  // seconds.
  const Case cases[] = {
      {"to a slot, three segments, then training", CustomerStatus::RunToEquipment, 1.37f,
       {Vec3(0, 0, 0), Vec3(3, 0, 0), Vec3(3, 0, 2.5f), Vec3(-1, 0, 2.5f)}, 30},
      {"to a slot from off the route's start", CustomerStatus::RunToEquipment, 1.0f,
       {Vec3(0.4f, 0, 0.2f), Vec3(2, 0, 0), Vec3(2, 0, 2)}, 20},
      {"out of the gym, a segment that the steps divide evenly", CustomerStatus::WalkOut, 1.0f,
       {Vec3(-3, 0, 8.2f), Vec3(0, 0, 8.2f), Vec3(0, 0, 2)}, 40},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto setUp = [&] {
      CustomerController* c = testing_support::LooseCustomer(game);
      c->trainActionIndex = 1;
      c->RunPath(k.route);
      c->previousPosition = Vec3(0.1f, 0, -0.3f);  // where the last frame left it: counted first
      c->currentCustomerStatus = k.state;
      // Running to a slot follows the gym rate and walking out the other one, so both are set and
      // the set-up serves either state.
      c->SetGymSpeedRate(k.rate);
      c->SetOutGymSpeedRate(k.rate);
      return c;
    };
    ExpectSame(Play(setUp, true, k.frames), Play(setUp, false, k.frames));
  }
}

TEST_F(CustomerFineStepsTest, AWalkerUpTheLineClosesUpAsWithTheGamesOwnFrames) {
  GymSceneManager& gym = game.gym();
  ASSERT_GE(gym.queueCustomerList.size(), 2u);
  CustomerController* front = gym.queueCustomerList[0];
  CustomerController* rear = gym.queueCustomerList[1];
  const Vec3 ahead(10, 0, 5);
  // A fine step is 2.4 × 1.2 / 60 = 0.048 units. From 1.75 the first is taken whole to 1.702; the
  // second would reach 1.654 and ends at about 1.668, after which the walker stands.
  for (float gap : {9.0f, 2.6f, 1.75f}) {  // far behind, within a frame's walk, nearly there
    SCOPED_TRACE("starting " + std::to_string(gap) + " behind");
    auto setUp = [&] {
      // Both customers are shared by all the plays, so the one ahead is put back as well.
      front->gameObject()->localPosition = ahead;
      front->currentCustomerStatus = CustomerStatus::WaitInLineStand;
      rear->RunPath({ahead + Vec3(-gap, 0, 0), ahead + Vec3(5, 0, 0)});
      rear->previousPosition = rear->gameObject()->localPosition;
      rear->currentCustomerStatus = CustomerStatus::WaitInLineWalk;
      rear->SetOutGymSpeedRate(1.2f);
      rear->enabled = false;
      return rear;
    };
    ExpectSame(Play(setUp, true, 40), Play(setUp, false, 40));
  }
}

TEST_F(CustomerFineStepsTest, ATrainingEndsAndPaysOnTheSameStep) {
  GymSceneManager& gym = game.gym();
  ASSERT_FALSE(gym.gymCustomerList.empty());
  CustomerController* c = gym.gymCustomerList[0];
  c->enabled = false;
  std::vector<Snapshot> seen[2];
  float paid[2];
  // The loop value is also the index: 1 holds the fine play, 0 the exact one. Gold is read anew
  // each time, as the first play's pay stays in the save.
  for (int fine : {1, 0}) {
    const float goldBefore = gym.saveData->Gold;
    auto setUp = [&] {
      c->currentCustomerStatus = CustomerStatus::Train;
      // The end falls on about the 33rd step, and the sixth frame covers steps 31 to 36. Ten
      // frames leave 0.45 s for a pose of 0.8 s, so the customer keeps its slot and can be used
      // for the second play.
      c->trainTime = 0.55f;  // ends in the sixth coarse frame, part-way through it
      c->timeAccumulate = 0.0f;
      c->SetGymSpeedRate(1.0f);
      return c;
    };
    seen[fine] = Play(setUp, fine == 1, 10);
    paid[fine] = gym.saveData->Gold - goldBefore;
  }
  ExpectSame(seen[1], seen[0]);
  EXPECT_EQ(seen[1][4].status, CustomerStatus::Train);
  EXPECT_EQ(seen[1][5].status, CustomerStatus::Complete);
  EXPECT_GT(seen[1][5].timer, 0.0f) << "the finishing pose counts the rest of the frame";
  EXPECT_GT(paid[1], 0.0f);
  // The pay is compared without tolerance: it is one sum paid at one moment, not built up over the
  // steps.
  EXPECT_EQ(paid[1], paid[0]);
}

}  // namespace

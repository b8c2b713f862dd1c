// The patrol loop and the straight-walking agent that stands in for navigation.
#include "simulation/patrolling.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/log.h"
#include "engine/scene.h"
#include "simulation/nav_agent.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Runs the components in a bare scene without any game content. Points have to be made before
// Walker is called, because the patrol gets a copy of the list as it stands then. The scene owns
// the objects; the pointers kept here only refer to them.
class PatrolScene : public ::testing::Test {
 protected:
  engine::GameObject* Point(engine::Vec3 at) {
    engine::GameObject* point = scene.CreateObject("Point" + std::to_string(points.size()));
    point->localPosition = at;
    points.push_back(point);
    return point;
  }
  // A walker at the origin with an agent and a patrol over the points made so far.
  Patrolling* Walker(float speed = 4.0f) {
    walker = scene.CreateObject("Walker");
    agent = walker->AddComponent<NavAgent>();
    agent->speed = speed;
    Patrolling* patrol = walker->AddComponent<Patrolling>();
    patrol->points = points;
    return patrol;
  }
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest frame, so a product that lands just under a whole number
    // does not lose one: 2.5 s is 150 frames, 0.25 s is 15.
    for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) scene.Frame(kFrame);
  }

  engine::Scene scene;
  std::vector<engine::GameObject*> points;
  engine::GameObject* walker = nullptr;
  NavAgent* agent = nullptr;
};

TEST_F(PatrolScene, StartHeadsForTheFirstPointWithoutBraking) {
  Point({10, 0, 0});
  Point({10, 0, 10});
  Patrolling* patrol = Walker();
  scene.Frame(kFrame);
  // Nothing in the test sets this field, so the patrol must have found the agent on its own object
  // when it started.
  EXPECT_EQ(patrol->agent, agent);
  EXPECT_FALSE(agent->autoBraking);
  EXPECT_EQ(patrol->currPoint, 0);
  EXPECT_EQ(agent->destination(), engine::Vec3(10, 0, 0));
}

TEST_F(PatrolScene, WalksThePointsInOrderAndStartsOverAfterTheLast) {
  Point({10, 0, 0});
  Point({10, 0, 10});
  Point({0, 0, 10});
  Patrolling* patrol = Walker();
  std::vector<int32_t> visits{patrol->currPoint};
  // The seven visits take under 65 units of walking, about 16 s at 4 units a second, so 40 s
  // leaves ample room. Only changes of currPoint are noted, not one entry per frame.
  for (int frame = 0; frame < 60 * 40; ++frame) {
    scene.Frame(kFrame);
    if (patrol->currPoint != visits.back()) visits.push_back(patrol->currPoint);
  }
  ASSERT_GE(visits.size(), 7u);
  const std::vector<int32_t> expected{0, 1, 2, 0, 1, 2, 0};
  EXPECT_EQ(std::vector<int32_t>(visits.begin(), visits.begin() + 7), expected);
}

TEST_F(PatrolScene, TurnsToTheNextPointOnceWithinTwoUnits) {
  Point({10, 0, 0});
  Point({10, 0, 10});
  Patrolling* patrol = Walker(3.0f);
  // 3 units a second from the origin: 8 units away from the first point after 2.67 s.
  Run(2.5f);
  EXPECT_EQ(patrol->currPoint, 0);
  EXPECT_GT(glm::length(walker->position() - points[0]->position()), 2.0f);
  // After 2.5 s the walker has covered about 7.5 units and is still 2.5 away. The extra 0.25 s
  // brings it to about 8.25, 1.75 away, so the switch falls inside this short run.
  Run(0.25f);
  EXPECT_EQ(patrol->currPoint, 1) << "within two units of the first point it heads on";
  EXPECT_LT(walker->position().x, 10.0f) << "without reaching the point itself";
  EXPECT_EQ(agent->destination(), engine::Vec3(10, 0, 10));
}

TEST_F(PatrolScene, APatrolWithOnePointKeepsItAsItsDestination) {
  Point({6, 0, 0});
  Patrolling* patrol = Walker();
  // Six units at 4 units a second take 1.5 s, so the walker has long arrived. Coming within two
  // units picks the same point again and must not stop it short.
  Run(5.0f);
  EXPECT_EQ(patrol->currPoint, 0);
  EXPECT_EQ(agent->destination(), engine::Vec3(6, 0, 0));
  EXPECT_NEAR(glm::length(walker->position() - engine::Vec3(6, 0, 0)), 0.0f, 1e-4f) << "it arrives and stays";
}

TEST_F(PatrolScene, WithoutAnAgentOrPointsThePatrolSaysSoAndStaysStill) {
  // The recorder is made before the frames run so that it catches what both patrols log when they
  // start.
  engine::log::Recorder log;
  engine::GameObject* lone = scene.CreateObject("Lone");
  Patrolling* noAgent = lone->AddComponent<Patrolling>();
  noAgent->points = {Point({5, 0, 0})};
  // Emptying the list here gives the next walker no points, while the first patrol keeps the one
  // already assigned to it.
  points.clear();
  Patrolling* noPoints = Walker();
  Run(1.0f);
  EXPECT_FALSE(noAgent->enabled);
  EXPECT_FALSE(noPoints->enabled);
  EXPECT_TRUE(log.Contains("Patrolling on Lone has no NavAgent"));
  EXPECT_TRUE(log.Contains("Patrolling on Walker has no points"));
  EXPECT_EQ(walker->position(), engine::Vec3(0.0f));
}

TEST_F(PatrolScene, TheAgentWalksStraightAtItsPaceAndFacesItsWay) {
  engine::GameObject* mover = scene.CreateObject("Mover");
  NavAgent* nav = mover->AddComponent<NavAgent>();
  nav->speed = 2.0f;
  nav->autoBraking = false;
  nav->SetDestination({0, 0, -8});
  Run(1.0f);
  EXPECT_NEAR(mover->position().z, -2.0f, 1e-3f);
  EXPECT_NEAR(mover->position().x, 0.0f, 1e-6f);
  // A yaw of 0 faces along +z, so walking towards -z means a yaw of 180 degrees.
  EXPECT_NEAR(engine::EulerFromQuat(mover->rotation()).y, 180.0f, 1e-2f);
  EXPECT_NEAR(nav->remainingDistance(), 6.0f, 1e-3f);
  // Five seconds at 2 units a second would cover 10 units, but the destination is 8 away, so the
  // last step has to be cut to land on it.
  Run(4.0f);
  EXPECT_EQ(mover->position(), engine::Vec3(0, 0, -8)) << "it stops exactly on the destination";
}

TEST_F(PatrolScene, BrakingSlowsTheAgentOnlyNearItsDestination) {
  struct Run2 {
    bool braking;
    float lastStep;  // units walked in the frame before arrival
  };
  std::vector<Run2> runs;
  for (bool braking : {false, true}) {
    engine::GameObject* mover = scene.CreateObject("Mover");
    NavAgent* nav = mover->AddComponent<NavAgent>();
    nav->speed = 6.0f;
    nav->autoBraking = braking;
    nav->SetDestination({12, 0, 0});
    scene.Frame(kFrame);  // starts
    float x = mover->position().x;
    float midStep = 0.0f;
    float lastStep = 0.0f;
    // The agent is stepped directly, so each pass holds exactly one move. The limit of 600 frames
    // ends the loop if the agent never arrives; at full pace 12 units take about 120.
    for (int frame = 0; frame < 600 && mover->position().x < 12.0f; ++frame) {
      nav->Step(kFrame);
      float step = mover->position().x - x;
      x = mover->position().x;
      if (x < 6.0f) midStep = step;
      // A full step is 0.1 units. Stopping the record at 11.9 leaves out the final step, which may
      // be shortened by arrival even without braking.
      if (x < 11.9f) lastStep = step;
    }
    EXPECT_NEAR(midStep, 6.0f * kFrame, 1e-4f) << "full pace far from the destination";
    EXPECT_FLOAT_EQ(mover->position().x, 12.0f);
    runs.push_back({braking, lastStep});
    scene.Destroy(mover);
  }
  EXPECT_NEAR(runs[0].lastStep, 6.0f * kFrame, 1e-4f);
  EXPECT_LT(runs[1].lastStep, 0.5f * 6.0f * kFrame);
}

}  // namespace

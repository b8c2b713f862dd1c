// Street traffic: one car every period on one of two lanes, each destroyed at its lane's end,
// and a rebuild of the part scene that ends everything at once.
#include "simulation/street_traffic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/scene.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"

namespace {

using testing_support::TestGame;

constexpr float kFrame = 1.0f / 60.0f;

struct SeenCar {
  uint64_t id;
  float bornAt;       // game seconds of the first frame end it was seen at
  float goneAt = -1;  // game seconds of the first frame end it was missing at
  engine::Vec3 start;
  float yaw;
};

// Watches the container frame by frame and notes when each car appears and disappears.
class TrafficWatch {
 public:
  TrafficWatch(TestGame& game, engine::GameObject* container) : game_(game), container_(container) {}

  void Run(double seconds) {
    int frames = static_cast<int>(std::lround(seconds * 60.0));
    for (int i = 0; i < frames; ++i) {
      game_.RunFrames(1);
      Look();
    }
  }
  void Look() {
    const float now = game_.scene().time().time;
    std::set<uint64_t> present;
    for (const auto& child : container_->children()) {
      present.insert(child->id());
      if (known_.insert(child->id()).second)
        cars.push_back(SeenCar{child->id(), now, -1.0f, child->localPosition,
                               engine::EulerFromQuat(child->localRotation).y});
    }
    for (SeenCar& car : cars)
      if (car.goneAt < 0.0f && !present.count(car.id)) car.goneAt = now;
  }

  std::vector<SeenCar> cars;

 private:
  TestGame& game_;
  engine::GameObject* container_;
  std::set<uint64_t> known_;
};

TEST(StreetTraffic, PeriodRunsFromFiveToTenSeconds) {
  EXPECT_FLOAT_EQ(StreetTrafficPeriod(0.0f), 5.0f);
  EXPECT_FLOAT_EQ(StreetTrafficPeriod(0.46f), 7.3f);
  EXPECT_FLOAT_EQ(StreetTrafficPeriod(1.0f), 10.0f);
}

TEST(StreetTraffic, APeriodOfSevenPointThreeGivesACarEverySevenPointThreeSeconds) {
  TestGame game;
  game.RunFrames(1);
  GymSceneManager& gym = game.gym();
  engine::GameObject* container = gym.objects.CarContainerTransform;
  StopStreetTraffic(*container);
  const StreetLane laneA{gym.carPosition1, gym.carPosition2, 90.0f};
  const StreetLane laneB{gym.carPosition3, gym.carPosition4, 270.0f};
  const float startedAt = game.scene().time().time;
  StartStreetTraffic(*container, 7.3f, laneA, laneB);

  TrafficWatch watch(game, container);
  watch.Run(7.3 * 8 + 0.5);
  ASSERT_EQ(watch.cars.size(), 8u);
  for (size_t k = 0; k < watch.cars.size(); ++k) {
    const SeenCar& car = watch.cars[k];
    EXPECT_NEAR(car.bornAt - startedAt, 7.3f * static_cast<float>(k + 1), kFrame + 1e-3f) << "car " << k;
    const bool onA = glm::length(car.start - laneA.start) < 1e-4f;
    const bool onB = glm::length(car.start - laneB.start) < 1e-4f;
    EXPECT_TRUE(onA || onB) << "car " << k << " starts at a lane's start";
    EXPECT_NEAR(car.yaw, onA ? 90.0f : 270.0f, 1e-3f) << "car " << k;
  }
  // Each car drives 8 to 12 seconds and is gone at its lane's end.
  for (const SeenCar& car : watch.cars) {
    if (car.goneAt < 0.0f) continue;
    EXPECT_GE(car.goneAt - car.bornAt, 8.0f - kFrame);
    EXPECT_LE(car.goneAt - car.bornAt, 12.0f + 2 * kFrame);
  }
}

TEST(StreetTraffic, ACarEndsExactlyAtItsLanesEnd) {
  TestGame game;
  game.RunFrames(1);
  GymSceneManager& gym = game.gym();
  engine::GameObject* container = gym.objects.CarContainerTransform;
  StopStreetTraffic(*container);
  // Both lanes the same, so wherever the car goes its end is known.
  const StreetLane lane{gym.carPosition1, gym.carPosition2, 90.0f};
  StartStreetTraffic(*container, 5.0f, lane, lane);
  game.RunSeconds(5.1);
  ASSERT_EQ(container->childCount(), 1u);
  engine::GameObject* car = container->GetChild(0);
  const uint64_t id = car->id();
  // Drive times are at least 8 s: keep looking until the car is about to go.
  engine::Vec3 last = car->localPosition;
  for (int frame = 0; frame < 13 * 60; ++frame) {
    bool present = false;
    for (const auto& child : container->children())
      if (child->id() == id) present = true, last = child->localPosition;
    if (!present) break;
    game.RunFrames(1);
  }
  EXPECT_NEAR(glm::length(last - lane.end), 0.0f, 1e-3f);
}

TEST(StreetTraffic, AGameKeepsOneRhythmBetweenBuilds) {
  TestGame game;
  TrafficWatch watch(game, game.gym().objects.CarContainerTransform);
  watch.Run(60.0);
  ASSERT_GE(watch.cars.size(), 5u);
  const float period = watch.cars[1].bornAt - watch.cars[0].bornAt;
  EXPECT_GE(period, 5.0f - kFrame);
  EXPECT_LE(period, 10.0f + kFrame);
  for (size_t k = 2; k < watch.cars.size(); ++k)
    EXPECT_NEAR(watch.cars[k].bornAt - watch.cars[k - 1].bornAt, period, 2 * kFrame + 1e-3f) << k;
  EXPECT_LE(game.gym().objects.CarContainerTransform->childCount(), 3u) << "cars leave as they arrive";
}

TEST(StreetTraffic, ARebuildEndsEveryCarAtOnceAndStartsANewRhythm) {
  TestGame game;
  game.RunFrames(1);
  GymSceneManager& gym = game.gym();
  engine::GameObject* container = gym.objects.CarContainerTransform;
  // A quick rhythm, so that two cars drive at once after ten seconds (each drives 8 s or more).
  StopStreetTraffic(*container);
  StartStreetTraffic(*container, 5.0f, StreetLane{gym.carPosition1, gym.carPosition2, 90.0f},
                     StreetLane{gym.carPosition3, gym.carPosition4, 270.0f});
  game.RunSeconds(10.2);
  ASSERT_EQ(container->childCount(), 2u);
  std::vector<uint64_t> oldCars;
  for (const auto& child : container->children()) oldCars.push_back(child->id());

  const float restartedAt = game.scene().time().time;
  gym.RestartCarSystem();
  EXPECT_EQ(container->childCount(), 0u) << "the old cars are detached at once";
  EXPECT_TRUE(game.scene().tweens().IsTweening(container->id())) << "the new rhythm runs";
  game.RunFrames(1);
  for (const auto& root : game.scene().roots())
    for (uint64_t id : oldCars) EXPECT_NE(root->id(), id) << "an old car outlived the frame";

  TrafficWatch watch(game, container);
  watch.Run(10.5);
  ASSERT_FALSE(watch.cars.empty());
  const float firstGap = watch.cars[0].bornAt - restartedAt;
  EXPECT_GE(firstGap, 5.0f - kFrame);
  EXPECT_LE(firstGap, 10.0f + kFrame);
  for (const SeenCar& car : watch.cars)
    for (uint64_t id : oldCars) EXPECT_NE(car.id, id);
}

}  // namespace

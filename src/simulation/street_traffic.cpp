// Street traffic: the cars that pass the gym, restarted with every build of a part scene. The
// period is drawn once per build; between builds the rhythm never changes.
#include "simulation/street_traffic.h"

#include <string>
#include <vector>

#include "engine/random.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "simulation/gym_content.h"
#include "simulation/gym_scene_manager.h"

namespace {

constexpr float kShortestDriveSeconds = 8.0f;
constexpr float kDriveSecondsSpread = 4.0f;

// The car's drive was handed only the car's id: a car that is already gone (a restart, the
// container's end) is simply not found.
void DestroyCarIfStillThere(engine::GameObject& container, uint64_t carId) {
  for (const auto& child : container.children()) {
    if (child->id() == carId) {
      container.scene()->Destroy(child.get());
      return;
    }
  }
}

void SpawnCar(engine::GameObject& container, const StreetLane& laneA, const StreetLane& laneB) {
  engine::Scene& scene = *container.scene();
  engine::Random& random = *scene.services().random;
  const std::string path = CarModelPath(random.Range(1, kCarModelCount + 1));
  engine::GameObject* car = scene.services().resources->Instantiate(scene, path, &container);
  const StreetLane& lane = random.Value() < 0.5f ? laneA : laneB;
  const float driveSeconds = kShortestDriveSeconds + kDriveSecondsSpread * random.Value();
  if (!car) return;  // Instantiate has said which model is missing
  car->localPosition = lane.start;
  car->localRotation = engine::QuatFromEuler(engine::Vec3(0.0f, lane.yawDegrees, 0.0f));

  engine::TweenManager& tweens = scene.tweens();
  engine::GameObject* owner = &container;
  const uint64_t carId = car->id();
  tweens.Sequence(container.id())
      .Then(tweens.LocalMove(car, lane.end, driveSeconds))
      .ThenCall([owner, carId] { DestroyCarIfStillThere(*owner, carId); });
}

}  // namespace

float StreetTrafficPeriod(float u) { return 5.0f + 5.0f * u; }

void StopStreetTraffic(engine::GameObject& container) {
  engine::Scene& scene = *container.scene();
  scene.tweens().KillOwner(container.id());
  std::vector<engine::GameObject*> cars;
  for (const auto& child : container.children()) cars.push_back(child.get());
  for (engine::GameObject* car : cars) {
    scene.tweens().KillOwner(car->id());
    scene.Destroy(car);
    car->SetParent(nullptr, true);
  }
}

void StartStreetTraffic(engine::GameObject& container, float periodSeconds, StreetLane laneA, StreetLane laneB) {
  engine::GameObject* owner = &container;
  // The sequence is owned by the container, so the container's end (or the next restart) ends it
  // before the captured pointer could dangle.
  container.scene()
      ->tweens()
      .Sequence(container.id())
      .ThenWait(periodSeconds)
      .ThenCall([owner, laneA, laneB] { SpawnCar(*owner, laneA, laneB); })
      .WithLoops(-1);
}

void GymSceneManager::RestartCarSystem() {
  engine::GameObject& container = *objects.CarContainerTransform;
  StopStreetTraffic(container);
  const float period = StreetTrafficPeriod(scene().services().random->Value());
  StartStreetTraffic(container, period, StreetLane{carPosition1, carPosition2, 90.0f},
                     StreetLane{carPosition3, carPosition4, 270.0f});
}

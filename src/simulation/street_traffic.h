#pragma once
// Street traffic: cars of random models pass the gym on two lanes, one car every period. The
// container object owns everything (the rhythm and every car's drive are its tweens), so stopping
// the container's tweens ends the whole traffic at once.
#include "engine/math.h"

namespace engine {
class GameObject;
}

// One direction of the street, in the container's local space.
struct StreetLane {
  engine::Vec3 start{0.0f};
  engine::Vec3 end{0.0f};
  float yawDegrees = 0.0f;  // turn about the vertical axis that faces a car along the lane
};

// Seconds between two cars for a uniform draw u in [0, 1]: 5 to 10.
float StreetTrafficPeriod(float u);

// Ends the container's rhythm and every car now: their tweens stop, the cars are destroyed (freed
// at the end of the frame) and detached, so the container holds no child from here on.
void StopStreetTraffic(engine::GameObject& container);

// Starts the endless rhythm on the container: after every periodSeconds, one car of a random model
// ("Prefabs/car/car1" ... "car11") on lane A or B (even odds) drives from the lane's start to its
// end in 8 to 12 seconds with the default ease and is destroyed there. Draws come from the scene's
// random generator: the model, the lane, then the drive time.
void StartStreetTraffic(engine::GameObject& container, float periodSeconds, StreetLane laneA, StreetLane laneB);

#pragma once
// What the ride instantiates while it runs: a seat for every car bought and a rider for every
// arrival. Both are built long after start-up, where a missing prefab would only be logged and the
// ride would run on without seats or riders; asked for when the ride is set up, a miss is a
// content error that names the file.
#include <string>

namespace engine {
class Resources;
}

inline constexpr const char* kSeatPrefab = "Prefabs/EmptySeat";
inline constexpr const char* kRiderPrefab = "Prefabs/Customer";

// False with a message naming the first file at fault, e.g.
//   "content/Prefabs/EmptySeat.json: missing (the coaster instantiates Prefabs/EmptySeat)".
bool CheckCoasterContent(const engine::Resources& resources, std::string* error);

#pragma once
// What the gym instantiates from its content and what it looks up inside it, checked against the
// loaded prefabs before the first frame. The game builds much of it long after start-up (a
// customer type bought with gems, the next building stage, another world, a level-3 model), and a
// prefab or an object missing there would fail in the middle of play; asked for at start, a miss
// is a content error that names the file.
#include <cstdint>
#include <string>

namespace engine {
class Resources;
}

std::string PartScenePath(int32_t pWorldIndex, int32_t pPartIndex);  // "Prefabs/Scene/world2_part3"
std::string CustomerPrefabPath(int32_t pCustomerIndex);              // "Prefabs/Customer/Customer3"
// Kind 1 barbell, 2 running machine, 3 yoga mat: "Prefabs/Equipment/yogamat_3".
std::string EquipmentModelPath(int32_t pKind, int32_t pLevel);

// Every prefab the gym instantiates, with the objects the game finds in it: the gym scene with
// its roots and path point markers, the four parts of every world with their slots, the
// higher-level models, every customer type, the cars, the effects and the ad screen. False with a
// message naming the first file at fault, e.g.
//   "content/Prefabs/Customer/Customer1.json: missing (the gym instantiates Prefabs/Customer/Customer1)".
bool CheckGymContent(const engine::Resources& resources, std::string* error);
// The part scenes of one world (1-4) and the models its last part takes; the world switch asks
// before it leaves the current world.
bool CheckWorldContent(const engine::Resources& resources, int32_t pWorldIndex, std::string* error);

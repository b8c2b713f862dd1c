#pragma once
// What the gym takes from its content: the objects it finds in the gym scene, the paths of the
// prefabs it instantiates, and the check of both against the loaded prefabs before the first
// frame. The game builds much of it long after start-up (a customer type bought with gems, the
// next building stage, another world, a level-3 model), and a prefab or an object missing there
// would fail in the middle of play; asked for at start, a miss is a content error that names the
// file. The game and the check read the same names below, so the check asks for what is used.
#include <cstdint>
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "simulation/gym_scene_manager.h"

namespace engine {
class Resources;
}

// ---- The gym scene ----

inline constexpr const char* kGymScenePrefab = "Scenes/Gym";

// The objects the manager works in, each found by name anywhere below the gym scene's root; bound
// and checked in this order.
struct GymSceneObjectName {
  const char* name;
  engine::GameObject* GymSceneObjects::*field;
};
inline constexpr GymSceneObjectName kGymSceneObjectNames[] = {
    {"PathPointRoot", &GymSceneObjects::PathPointRoot},      {"CustomerRoot", &GymSceneObjects::CustomerRootTransform},
    {"SceneRoot", &GymSceneObjects::SceneRootTransform},     {"CarContainer", &GymSceneObjects::CarContainerTransform},
    {"MainCamera", &GymSceneObjects::MainCamera},            {"UICanvas", &GymSceneObjects::UICanvas},
    {"ClickEffectObject", &GymSceneObjects::ClickEffectObject},
};

// The markers below PathPointRoot that every part shares, with the position each gives the
// manager (local to PathPointRoot); read and checked in this order.
struct CommonPathPoint {
  const char* marker;  // slash path below PathPointRoot
  engine::Vec3 GymSceneManager::*position;
};
inline constexpr CommonPathPoint kCommonPathPoints[] = {
    {"WaitingLine/NewBorn", &GymSceneManager::newComeStartPosition},
    {"ExitGym", &GymSceneManager::exitGymPosition},
    {"ExitGym1", &GymSceneManager::exitGymPosition1},
    {"ExitGym2", &GymSceneManager::exitGymPosition2},
    {"ExitGym3", &GymSceneManager::exitGymPosition3},
    {"EnterGym", &GymSceneManager::enterGymPosition},
    {"WaitingLine/WaitLineCorner1", &GymSceneManager::waitLineCornerPosition},
    {"CarPoint1", &GymSceneManager::carPosition1},
    {"CarPoint2", &GymSceneManager::carPosition2},
    {"CarPoint3", &GymSceneManager::carPosition3},
    {"CarPoint4", &GymSceneManager::carPosition4},
};

int32_t PathPointCountOfPart(int32_t pPartIndex);                  // 12, 15, 22, 26
std::string PathPointMarker(int32_t pPartIndex, int32_t pPoint);   // "part2/7", below PathPointRoot
std::string SlotMarker(int32_t pPartIndex, int32_t pSlot);         // "part2/e7": where slot 7's piece stands
std::string EquipmentSlotPath(int32_t pSlot);                      // "EquipmentList/7", below a part scene's root

// ---- Prefabs ----

std::string PartScenePath(int32_t pWorldIndex, int32_t pPartIndex);  // "Prefabs/Scene/world2_part3"
std::string CustomerPrefabPath(int32_t pCustomerIndex);              // "Prefabs/Customer/Customer3"
// Kind 1 barbell, 2 running machine, 3 yoga mat: "Prefabs/Equipment/yogamat_3".
std::string EquipmentModelPath(int32_t pKind, int32_t pLevel);
inline constexpr int32_t kCarModelCount = 11;
std::string CarModelPath(int32_t pCar);  // 1 .. kCarModelCount: "Prefabs/car/car7"

inline constexpr const char* kWorkHardEffectPrefab = "Prefabs/Effect/WorkHardEffect";  // over a customer at work
inline constexpr const char* kMoneyEffectPrefab = "Prefabs/Effect/Money_FX";           // where a training pays
inline constexpr const char* kMoneyBurstPrefab = "Prefabs/Effect/Money_double";        // a doubled payment
inline constexpr const char* kGainTextPrefab = "Prefabs/Effect/AddGoldUIEffect";       // the "+gold" label
inline constexpr const char* kCoinPrefab = "Prefabs/Effect/CoinOnUI";                  // a coin flying to the gold

// ---- The check ----

// Every prefab the gym instantiates, with the objects the game finds in it: the gym scene with
// its objects and path point markers, the four parts of every world with their slots, the
// higher-level models, every customer type, the cars, the effects and the ad screen. False with a
// message naming the first file at fault, e.g.
//   "content/Prefabs/Customer/Customer1.json: missing (the gym instantiates Prefabs/Customer/Customer1)".
bool CheckGymContent(const engine::Resources& resources, std::string* error);
// The part scenes of one world (1-4) and the models its last part takes; the world switch asks
// before it leaves the current world.
bool CheckWorldContent(const engine::Resources& resources, int32_t pWorldIndex, std::string* error);

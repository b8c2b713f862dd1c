#include "simulation/gym_content.h"

#include <optional>
#include <string_view>
#include <vector>

#include "data/const_define.h"
#include "economy/world_rules.h"
#include "engine/resources.h"
#include "simulation/gym_scene_manager.h"

namespace {

constexpr const char* kGymScene = "Scenes/Gym";
// Found anywhere below the gym scene's root, as AttachGymSceneManager finds them.
constexpr const char* kGymSceneRoots[] = {"PathPointRoot", "CustomerRoot", "SceneRoot",        "CarContainer",
                                          "MainCamera",    "UICanvas",     "ClickEffectObject"};
// Below PathPointRoot: the markers every part shares, then "part<P>/<n>" and "part<P>/e<slot>".
constexpr const char* kCommonMarkers[] = {"WaitingLine/NewBorn", "ExitGym",   "ExitGym1",  "ExitGym2",
                                          "ExitGym3",            "EnterGym",  "WaitingLine/WaitLineCorner1",
                                          "CarPoint1",           "CarPoint2", "CarPoint3", "CarPoint4"};
constexpr int32_t kPathPointCountOfPart[ConstDefine::PartCount] = {12, 15, 22, 26};
constexpr int32_t kCarModelCount = 11;  // "Prefabs/car/car1" ... "car11"
constexpr int32_t kEquipmentKinds[] = {1, 2, 3};
constexpr int32_t kHigherModelLevels[] = {2, 3};  // level 1 stands in the part scenes themselves
constexpr const char* kOtherPrefabs[] = {"Prefabs/Effect/WorkHardEffect", "Prefabs/Effect/Money_FX",
                                         "Prefabs/Effect/Money_double",   "Prefabs/Effect/AddGoldUIEffect",
                                         "Prefabs/Effect/CoinOnUI",       "UI/AdScreen"};

class Checker {
 public:
  Checker(const engine::Resources& resources, std::string* error) : resources_(resources), error_(error) {}

  bool Prefab(const std::string& path) {
    if (resources_.Has(path)) return true;
    return Fail(path, "missing (the gym instantiates " + path + ")");
  }

  // The prefab and the objects the game finds in it by path below its root.
  bool PrefabWithObjects(const std::string& path, const std::vector<std::string>& objects) {
    if (!Prefab(path)) return false;
    for (const std::string& object : objects)
      if (!resources_.HasObject(path, object)) return Fail(path, "no object \"" + object + "\" (the gym looks it up)");
    return true;
  }

  bool GymScene() {
    if (!Prefab(kGymScene)) return false;
    std::string markerRoot;
    for (const char* name : kGymSceneRoots) {
      std::optional<std::string> at = resources_.FindObjectDeep(kGymScene, name);
      if (!at) return Fail(kGymScene, "no object named \"" + std::string(name) + "\" (the gym looks it up)");
      if (std::string_view(name) == "PathPointRoot") markerRoot = *at + "/";
    }
    auto marker = [&](const std::string& path) {
      if (resources_.HasObject(kGymScene, markerRoot + path)) return true;
      return Fail(kGymScene, "no path point marker \"" + markerRoot + path + "\"");
    };
    for (const char* path : kCommonMarkers)
      if (!marker(path)) return false;
    for (int32_t part = 0; part < ConstDefine::PartCount; ++part) {
      const std::string prefix = "part" + std::to_string(part) + "/";
      for (int32_t n = 0; n < kPathPointCountOfPart[part]; ++n)
        if (!marker(prefix + std::to_string(n))) return false;
      for (int32_t slot = 0; slot < SlotCountOfPart(part); ++slot)
        if (!marker(prefix + "e" + std::to_string(slot))) return false;
    }
    return true;
  }

 private:
  bool Fail(const std::string& path, const std::string& what) {
    if (error_) *error_ = resources_.FileOf(path) + ": " + what;
    return false;
  }

  const engine::Resources& resources_;
  std::string* error_;
};

}  // namespace

std::string PartScenePath(int32_t pWorldIndex, int32_t pPartIndex) {
  return "Prefabs/Scene/world" + std::to_string(pWorldIndex) + "_part" + std::to_string(pPartIndex);
}

std::string CustomerPrefabPath(int32_t pCustomerIndex) {
  return "Prefabs/Customer/Customer" + std::to_string(pCustomerIndex);
}

std::string EquipmentModelPath(int32_t pKind, int32_t pLevel) {
  const std::string level = std::to_string(pLevel);
  return pKind == 1   ? "Prefabs/Equipment/barbell_" + level
         : pKind == 2 ? "Prefabs/Equipment/runningmachine_" + level
                      : "Prefabs/Equipment/yogamat_" + level;
}

bool CheckWorldContent(const engine::Resources& resources, int32_t pWorldIndex, std::string* error) {
  Checker check(resources, error);
  for (int32_t part = 0; part < ConstDefine::PartCount; ++part) {
    std::vector<std::string> slots;
    for (int32_t slot = 0; slot < SlotCountOfPart(part); ++slot) slots.push_back("EquipmentList/" + std::to_string(slot));
    if (!check.PrefabWithObjects(PartScenePath(pWorldIndex, part), slots)) return false;
  }
  for (int32_t kind : kEquipmentKinds)
    for (int32_t level : kHigherModelLevels)
      if (!check.Prefab(EquipmentModelPath(kind, level))) return false;
  return true;
}

bool CheckGymContent(const engine::Resources& resources, std::string* error) {
  Checker check(resources, error);
  if (!check.GymScene()) return false;
  for (const WorldRow& world : WorldRows())
    if (!CheckWorldContent(resources, world.index, error)) return false;
  for (int32_t type = ConstDefine::CustomerTable.FirstKey(); type <= ConstDefine::CustomerTable.LastKey(); ++type)
    if (!check.Prefab(CustomerPrefabPath(type))) return false;
  for (int32_t car = 1; car <= kCarModelCount; ++car)
    if (!check.Prefab("Prefabs/car/car" + std::to_string(car))) return false;
  for (const char* path : kOtherPrefabs)
    if (!check.Prefab(path)) return false;
  return true;
}

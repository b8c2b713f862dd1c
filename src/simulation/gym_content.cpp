/*
 * Builds the path strings for gym prefabs and markers, and tests them against the loaded
 * resources. Checker does the lookups: a failed one writes its message through the caller's error
 * pointer and returns false, which each level passes straight up, so checking ends at the first
 * miss. CheckGymContent goes from the gym scene to the worlds, customers, cars and fixed prefabs,
 * and calls CheckWorldContent once per world row. Nothing is instantiated or cached here, so a
 * check can be repeated.
 */
#include "simulation/gym_content.h"

#include <cassert>
#include <optional>
#include <vector>

#include "ads/simulated_ad_screen.h"
#include "data/const_define.h"
#include "economy/world_rules.h"
#include "engine/resources.h"

namespace {

// Indexed by part. Points are numbered from 0, so part 1 with 15 points has markers part1/0 to
// part1/14.
constexpr int32_t kPathPointCountOfPart[ConstDefine::PartCount] = {12, 15, 22, 26};
constexpr int32_t kEquipmentKinds[] = {1, 2, 3};
constexpr int32_t kHigherModelLevels[] = {2, 3};  // level 1 stands in the part scenes themselves
// Instantiated by a fixed path; each is named once, where its path is declared.
constexpr const char* kFixedPrefabs[] = {kWorkHardEffectPrefab, kMoneyEffectPrefab, kMoneyBurstPrefab,
                                         kGainTextPrefab,       kCoinPrefab,        kAdScreenPrefab};

// Borrows both the resources and the error string, so they must outlive it. The error pointer may
// be null when only the yes or no matters.
class Checker {
 public:
  Checker(const engine::Resources& resources, std::string* error) : resources_(resources), error_(error) {}

  bool Prefab(const std::string& path) {
    if (resources_.Has(path)) return true;
    return Fail(path, "missing (the gym instantiates " + path + ")");
  }

  // The prefab and the objects the game finds in it by path below its root.
  bool PrefabWithObjects(const std::string& path, const std::vector<std::string>& objects) {
    // Without the prefab its objects can't be looked up, and the message should name the missing
    // prefab instead of an object in it.
    if (!Prefab(path)) return false;
    for (const std::string& object : objects)
      if (!resources_.HasObject(path, object)) return Fail(path, "no object \"" + object + "\" (the gym looks it up)");
    return true;
  }

  bool GymScene() {
    if (!Prefab(kGymScenePrefab)) return false;
    std::string markerRoot;
    for (const GymSceneObjectName& object : kGymSceneObjectNames) {
      std::optional<std::string> at = resources_.FindObjectDeep(kGymScenePrefab, object.name);
      if (!at)
        return Fail(kGymScenePrefab, "no object named \"" + std::string(object.name) + "\" (the gym looks it up)");
      // Matched by field, not by name, so renaming the object in the table doesn't break this. The
      // markers below are looked up under this path, so this loop has to finish first.
      if (object.field == &GymSceneObjects::PathPointRoot) markerRoot = *at + "/";
    }
    // With the root found at "A/PathPointRoot", slot 7 of part 2 is looked up as
    // "A/PathPointRoot/part2/e7".
    auto marker = [&](const std::string& path) {
      if (resources_.HasObject(kGymScenePrefab, markerRoot + path)) return true;
      return Fail(kGymScenePrefab, "no path point marker \"" + markerRoot + path + "\"");
    };
    for (const CommonPathPoint& point : kCommonPathPoints)
      if (!marker(point.marker)) return false;
    for (int32_t part = 0; part < ConstDefine::PartCount; ++part) {
      for (int32_t n = 0; n < PathPointCountOfPart(part); ++n)
        if (!marker(PathPointMarker(part, n))) return false;
      for (int32_t slot = 0; slot < SlotCountOfPart(part); ++slot)
        if (!marker(SlotMarker(part, slot))) return false;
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

int32_t PathPointCountOfPart(int32_t pPartIndex) {
  // The index is not clamped, so callers must pass a valid part.
  assert(pPartIndex >= 0 && pPartIndex < ConstDefine::PartCount && "a part is 0-3");
  return kPathPointCountOfPart[pPartIndex];
}

std::string PathPointMarker(int32_t pPartIndex, int32_t pPoint) {
  return "part" + std::to_string(pPartIndex) + "/" + std::to_string(pPoint);
}

std::string SlotMarker(int32_t pPartIndex, int32_t pSlot) {
  return "part" + std::to_string(pPartIndex) + "/e" + std::to_string(pSlot);
}

std::string EquipmentSlotPath(int32_t pSlot) { return "EquipmentList/" + std::to_string(pSlot); }

std::string PartScenePath(int32_t pWorldIndex, int32_t pPartIndex) {
  return "Prefabs/Scene/world" + std::to_string(pWorldIndex) + "_part" + std::to_string(pPartIndex);
}

std::string CustomerPrefabPath(int32_t pCustomerIndex) {
  return "Prefabs/Customer/Customer" + std::to_string(pCustomerIndex);
}

std::string EquipmentModelPath(int32_t pKind, int32_t pLevel) {
  const std::string level = std::to_string(pLevel);
  // Kinds other than 1 and 2 take the yoga mat path; kind 2 at level 3 gives
  // "Prefabs/Equipment/runningmachine_3".
  return pKind == 1   ? "Prefabs/Equipment/barbell_" + level
         : pKind == 2 ? "Prefabs/Equipment/runningmachine_" + level
                      : "Prefabs/Equipment/yogamat_" + level;
}

std::string CarModelPath(int32_t pCar) { return "Prefabs/car/car" + std::to_string(pCar); }

bool CheckWorldContent(const engine::Resources& resources, int32_t pWorldIndex, std::string* error) {
  Checker check(resources, error);
  for (int32_t part = 0; part < ConstDefine::PartCount; ++part) {
    std::vector<std::string> slots;
    for (int32_t slot = 0; slot < SlotCountOfPart(part); ++slot) slots.push_back(EquipmentSlotPath(slot));
    if (!check.PrefabWithObjects(PartScenePath(pWorldIndex, part), slots)) return false;
  }
  // Three kinds at two levels make six models. Their paths carry no world number, so each world
  // asks for the same six.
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
  // The last key is included, matching the range GenerateNewCustomer draws from.
  for (int32_t type = ConstDefine::CustomerTable.FirstKey(); type <= ConstDefine::CustomerTable.LastKey(); ++type)
    if (!check.Prefab(CustomerPrefabPath(type))) return false;
  for (int32_t car = 1; car <= kCarModelCount; ++car)
    if (!check.Prefab(CarModelPath(car))) return false;
  for (const char* path : kFixedPrefabs)
    if (!check.Prefab(path)) return false;
  return true;
}

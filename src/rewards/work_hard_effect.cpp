// The work-hard markers: one flame above each equipment slot whose customer trains faster, while
// speed is doubled or a tap acts. At most one per slot, kept in doubleSpeedEffectDic by slot.
#include <string>

#include "engine/resources.h"
#include "engine/scene.h"
#include "simulation/gym_scene_manager.h"

namespace {
constexpr float kWorkHardEffectHeight = 1.3f;  // world units above the floor
}

void GymSceneManager::ShowDoubleSpeedEffectOnEquipment(int32_t pEquipmentIndex) {
  if (doubleSpeedEffectDic.count(pEquipmentIndex)) return;
  if (pEquipmentIndex < 0 || static_cast<size_t>(pEquipmentIndex) >= equipmentObjectList.size()) return;
  engine::GameObject* slot = equipmentObjectList[static_cast<size_t>(pEquipmentIndex)];
  if (!slot) return;
  engine::Scene& s = scene();
  engine::GameObject* effect = s.services().resources->Instantiate(s, "Prefabs/Effect/WorkHardEffect", nullptr);
  if (!effect) return;  // Instantiate has logged the missing prefab
  engine::Vec3 at = slot->position();
  effect->SetPosition(engine::Vec3(at.x, kWorkHardEffectHeight, at.z));
  doubleSpeedEffectDic[pEquipmentIndex] = effect;
}

void GymSceneManager::HideDoubleSpeedEffectOnEquipment(int32_t pEquipmentIndex) {
  auto it = doubleSpeedEffectDic.find(pEquipmentIndex);
  if (it == doubleSpeedEffectDic.end()) return;
  scene().Destroy(it->second);
  doubleSpeedEffectDic.erase(it);
}

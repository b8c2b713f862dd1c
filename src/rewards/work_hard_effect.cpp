// The work-hard markers: one flame above each equipment slot whose customer trains faster, while
// speed is doubled or a tap acts. At most one per slot, kept in doubleSpeedEffectDic by slot;
// hidden markers wait in workHardEffectPool for the next training.
#include <string>

#include "engine/resources.h"
#include "engine/scene.h"
#include "simulation/gym_content.h"
#include "simulation/gym_scene_manager.h"

namespace {
constexpr float kWorkHardEffectHeight = 1.3f;  // world units above the floor
}

void GymSceneManager::ShowDoubleSpeedEffectOnEquipment(int32_t pEquipmentIndex) {
  if (doubleSpeedEffectDic.count(pEquipmentIndex)) return;
  if (pEquipmentIndex < 0 || static_cast<size_t>(pEquipmentIndex) >= equipmentObjectList.size()) return;
  engine::GameObject* slot = equipmentObjectList[static_cast<size_t>(pEquipmentIndex)];
  if (!slot) return;
  // A marker comes and goes with every training of a boost: hidden ones are kept and shown again
  // rather than built anew, so a running boost allocates nothing once each slot has had one.
  engine::GameObject* effect = nullptr;
  if (!workHardEffectPool.empty()) {
    effect = workHardEffectPool.back();
    workHardEffectPool.pop_back();
    effect->SetActive(true);
  } else {
    engine::Scene& s = scene();
    effect = s.services().resources->Instantiate(s, kWorkHardEffectPrefab, nullptr);
    if (!effect) return;  // Instantiate has logged the missing prefab
  }
  engine::Vec3 at = slot->position();
  effect->SetPosition(engine::Vec3(at.x, kWorkHardEffectHeight, at.z));
  doubleSpeedEffectDic[pEquipmentIndex] = effect;
}

void GymSceneManager::HideDoubleSpeedEffectOnEquipment(int32_t pEquipmentIndex) {
  auto it = doubleSpeedEffectDic.find(pEquipmentIndex);
  if (it == doubleSpeedEffectDic.end()) return;
  it->second->SetActive(false);
  workHardEffectPool.push_back(it->second);
  doubleSpeedEffectDic.erase(it);
}

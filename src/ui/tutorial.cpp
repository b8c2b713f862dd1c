// First-time tutorial: the 15-second upgrade hint. Each hint is guarded by a first-time flag of
// the save data, so it shows once per game; the flag is kept in memory here and reaches the store
// with the next save, so a game quit before any save shows the hint again.
#include "engine/scene.h"
#include "engine/ui_button.h"
#include "engine/ui_rect.h"
#include "simulation/gym_scene_manager.h"
#include "ui/tutorial_mask.h"

namespace {
constexpr float kUpgradeHintSeconds = 15.0f;  // play time before the equipment upgrade is pointed at
}

void GymSceneManager::UpdateFTUE() {
  if (saveData->FTUE_CompleteUpgradeIn15Second) return;
  noUpdateTimeAccumulate += scene().time().deltaTime;
  if (noUpdateTimeAccumulate < kUpgradeHintSeconds) return;
  saveData->FTUE_CompleteUpgradeIn15Second = true;
  if (ftueMaskPanelController && screen.EquipmentButton)
    ftueMaskPanelController->SetMaskTarget(screen.EquipmentButton->gameObject()->GetComponent<engine::RectTransform>());
}

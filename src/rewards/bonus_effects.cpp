// What a running boost looks like: a rain of coins for double gold, the two colour-flash filters
// for double speed (with the work-hard markers, work_hard_effect.cpp), a glowing frame for double
// experience. Only looks: the flags on the manager are what change the game.
#include <vector>

#include "engine/effects.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/tween.h"
#include "simulation/gym_content.h"
#include "simulation/gym_scene_manager.h"
#include "ui/coin_falling_on_ui.h"

namespace {
constexpr int32_t kCoinsPerWave = 5;
constexpr int32_t kCoinWaves = 8;             // 40 coins over 4 s, the first five at once
constexpr float kCoinWaveSeconds = 0.5f;
}  // namespace

void GymSceneManager::PlayDoublingGoldEffect() {
  engine::GameObject* layer = screen.ScreenEffectPanelTransform;
  if (!layer || scene().viewerFree()) return;
  engine::Scene& s = scene();
  s.tweens()
      .Sequence(layer->id())
      .ThenCall([&s, layer] {
        for (int32_t i = 0; i < kCoinsPerWave; ++i) s.services().resources->Instantiate(s, kCoinPrefab, layer);
      })
      .ThenWait(kCoinWaveSeconds)
      .WithLoops(kCoinWaves);
}

void GymSceneManager::StopDoublingGoldEffect() {
  engine::GameObject* layer = screen.ScreenEffectPanelTransform;
  if (!layer) return;
  scene().tweens().KillOwner(layer->id());
  // The coins fall out of the screen and remove themselves.
  for (const auto& child : layer->children())
    if (auto* coin = child->GetComponent<CoinFallingOnUI>()) coin->NeedReBorn = false;
}

void GymSceneManager::PlayDoublingSpeedEffect() {
  if (doubleSpeedEffectController) doubleSpeedEffectController->enabled = true;
  if (doubleSpeedEffectController2) doubleSpeedEffectController2->enabled = true;
}

void GymSceneManager::StopDoublingSpeedEffect() {
  if (doubleSpeedEffectController) doubleSpeedEffectController->enabled = false;
  if (doubleSpeedEffectController2) doubleSpeedEffectController2->enabled = false;
}

void GymSceneManager::PlayDoublingExpEffect() {
  if (screen.DoubleExpEffectObject) screen.DoubleExpEffectObject->SetActive(true);
}

void GymSceneManager::StopDoublingExpEffect() {
  if (screen.DoubleExpEffectObject) screen.DoubleExpEffectObject->SetActive(false);
}

// Income: gold and gems, their labels, the earn-rate estimate, the piece levels and the small
// effects that show a gain. Every change of a balance updates its label and writes the whole save
// at once (there is no other copy of the balances); spending never checks the balance, its
// callers do. Money is 32-bit float arithmetic throughout, as the balances are.
#include <algorithm>
#include <cstdint>
#include <string>

#include "data/const_define.h"
#include "data/db_manager.h"
#include "economy/number_format.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/prefs_store.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "simulation/gym_content.h"
#include "simulation/gym_scene_manager.h"
#include "ui/gain_texts.h"
#include "ui/sound_manager.h"

namespace {

constexpr float kMoneyBurstLifeSeconds = 4.0f;
constexpr float kSecondMoneyBurstDelay = 0.2f;
// Share of the busiest possible gym that the earn-rate estimate assumes.
constexpr float kEarnRateBusyShare = 0.65f;

// Gold per second if 65 % of the piece-level payments of a gym are made: the equipment count
// stands for the sum of the piece levels, trainingSeconds for the training time of one.
float GoldEarnRate(float fee, float extraFee, float bathRoomRate, int32_t equipmentCount, float trainingSeconds,
                   float airConditionRate) {
  return (extraFee + fee) * (1.0f + bathRoomRate) *
         ((static_cast<float>(equipmentCount) / trainingSeconds) * (1.0f + airConditionRate) * kEarnRateBusyShare);
}

bool IsTallScreen(float width, float height) { return height / width > 2.0f; }

engine::Vec2 ScreenSize(engine::Scene& scene) {
  return {static_cast<float>(scene.input().screenWidth()), static_cast<float>(scene.input().screenHeight())};
}

// One burst of coins at a world point, removed once its particles have fallen.
void ShowMoneyBurst(engine::Scene& scene, engine::Vec3 worldPoint) {
  engine::GameObject* burst = scene.services().resources->Instantiate(scene, kMoneyBurstPrefab, nullptr);
  if (!burst) return;
  burst->SetPosition(worldPoint);
  scene.routines().StartDelayed(burst->id(), "RemoveMoneyBurst", kMoneyBurstLifeSeconds,
                                [&scene, burst] { scene.Destroy(burst); });
}

void PlayAddGoldSound() {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX_AddGold();
}

}  // namespace

// ---- Balances ----

void GymSceneManager::AddGold(float pGold) {
  saveData->Gold += pGold;
  screen.GoldText->text = GetNumberStringByValue(saveData->Gold);
  PlayAddGoldSound();
  RefreshButtonStatus();
  saveData->Save();
}

void GymSceneManager::CostGold(float pGold) {
  saveData->Gold -= pGold;
  screen.GoldText->text = GetNumberStringByValue(saveData->Gold);
  RefreshButtonStatus();
  saveData->Save();
}

void GymSceneManager::AddGem(int32_t pGem) {
  ShowAddGemEffect(static_cast<float>(pGem));
  // A saved balance may already stand at the largest count a gem total holds: a reward then
  // fills it up rather than wrapping it round to a debt.
  saveData->Gem = static_cast<int32_t>(std::clamp<int64_t>(int64_t{saveData->Gem} + pGem, 0, INT32_MAX));
  screen.GemText->text = GetNumberStringByValue(static_cast<float>(saveData->Gem));
  PlayAddGoldSound();
  saveData->Save();
  RefreshCustomerPanel();
}

void GymSceneManager::CostGem(int32_t pGem) {
  engine::log::Info("Cost Gem, " + std::to_string(pGem));
  saveData->Gem -= pGem;
  screen.GemText->text = GetNumberStringByValue(static_cast<float>(saveData->Gem));
  saveData->Save();
  RefreshCustomerPanel();
  RefreshManagerPanel();
}

void GymSceneManager::RefreshUI() {
  screen.GoldText->text = GetNumberStringByValue(saveData->Gold);
  screen.GemText->text = GetNumberStringByValue(static_cast<float>(saveData->Gem));
  RefreshTotalLevelStatus();
  RefreshTicketStatus();
  RefreshSpeedStatus();
  RefreshEquipmentStatus();
  RefreshNewComeFrequencyStatus();
  RefreshWaitLineCapacityStatus();
  RefreshEnergyDrinkStatus();
  RefreshAirConditionStatus();
  RefreshBathRoomStatus();
}

std::string GymSceneManager::GetNumberStringByValue(float pValue) { return ShortNumberText(pValue); }

// ---- Rates ----

float GymSceneManager::CalculateGoldEarnRate(int32_t pWorldIndex) {
  const SaveData& save = *saveData;
  float fee = 0.0f;
  float extraFee = 0.0f;
  if (pWorldIndex == 0) {
    fee = DBManager::TicketTable.at(save.TicketLevel).Fee();
    extraFee = DBManager::EnergyDrinkTable.at(save.EnergyDrinkLevel).ExtraFee();
  } else {
    // Another world's levels come from the store; its money is scaled by its own rate, not by
    // the loaded world's.
    const engine::PreferencesStore& store = save.store();
    const std::string world = std::to_string(pWorldIndex);
    const int32_t ticketLevel = store.GetInt("TicketLevel" + world, 1);
    const int32_t energyDrinkLevel = store.GetInt("EnergyDrinkLevel" + world, 0);
    const float worldRate = ConstDefine::GetGoldRate(pWorldIndex);
    fee = DBManager::TicketTable.at(ticketLevel).fee * worldRate;
    extraFee = DBManager::EnergyDrinkTable.at(energyDrinkLevel).extra_fee * worldRate;
  }
  return GoldEarnRate(fee, extraFee, DBManager::BathRoomTable.at(save.BathRoomLevel).extra_fee_rate,
                      DBManager::EquipmentTable.at(save.EquipmentLevel).count,
                      DBManager::SpeedTable.at(save.SpeedLevel).time,
                      DBManager::AirConditionTable.at(save.AirConditionLevel).extra_speed_rate);
}

int32_t GymSceneManager::GetEquipmentLevelByIndex(int32_t pEquipmentIndex) {
  const auto& sequence = ConstDefine::NewEquipmentSequence[CurrentPartIndex];
  auto found = std::find(sequence.begin(), sequence.end(), pEquipmentIndex);
  int32_t position = found == sequence.end() ? -1 : static_cast<int32_t>(found - sequence.begin());
  return HighLevelModelOfSequencePosition(position, gymEquipmentLevel);
}

float GymSceneManager::GetProfitRateByEquipmentIndex(int32_t pEquipmentIndex) {
  return static_cast<float>(GetEquipmentLevelByIndex(pEquipmentIndex));
}

// ---- Gain effects ----

void GymSceneManager::ShowAddGoldEffect(engine::Vec2 pScreenPosition, float pNumber, float pScale) {
  if (scene().viewerFree()) return;
  const float w = ScreenSize(scene()).x;
  if (!screen.ScreenEffectPanelTransform) return;
  GainTexts::Show(*screen.ScreenEffectPanelTransform, screen.canvas,
                  {pScreenPosition + engine::Vec2(0.0f, 0.06f * w), pScreenPosition + engine::Vec2(0.0f, 0.14f * w), pScale,
                   pNumber, nullptr});
}

void GymSceneManager::ShowAddGoldEffectAtCenter(float pGold) {
  const engine::Vec2 size = ScreenSize(scene());
  const float heightShare = IsTallScreen(size.x, size.y) ? 0.80f : 0.83f;
  ShowAddGoldEffect(engine::Vec2(0.5f * size.x, heightShare * size.y), pGold, 1.5f);
}

void GymSceneManager::ShowAddGoldEffectAtScreenCenter() {
  engine::Scene& s = scene();
  if (s.viewerFree()) return;
  engine::Camera* camera = ViewCamera();
  if (!camera) return;
  const engine::Ray ray = camera->ScreenPointToRay(ScreenSize(s) * 0.5f);
  float enter = 0.0f;
  if (!clickPlane.Raycast(ray, &enter)) return;  // a camera looking away from the floor shows nothing
  const engine::Vec3 hit = ray.GetPoint(enter);
  ShowMoneyBurst(s, hit);
  s.routines().StartDelayed(gameObject()->id(), "SecondMoneyBurst", kSecondMoneyBurstDelay,
                            [&s, hit] { ShowMoneyBurst(s, hit); });
}

engine::Camera* GymSceneManager::ViewCamera() {
  engine::GameObject* bound = objects.MainCamera;
  if (bound && !bound->isMarkedForDestroy() && bound->activeInHierarchy()) {
    if (engine::Camera* camera = bound->GetComponent<engine::Camera>(); camera && camera->enabled) return camera;
  }
  return engine::Camera::Main(scene());
}

void GymSceneManager::ShowAddGemEffect(float pNumber) {
  if (scene().viewerFree()) return;
  const engine::Vec2 size = ScreenSize(scene());
  const float heightShare = IsTallScreen(size.x, size.y) ? 0.83f : 0.87f;
  const engine::Vec2 from(0.2f * size.x, heightShare * size.y);
  const engine::Color gemBlue = engine::Color32(17, 138, 243, 255);
  if (!screen.ScreenEffectFrontTransform) return;
  GainTexts::Show(*screen.ScreenEffectFrontTransform, screen.canvas,
                  {from, from + engine::Vec2(0.0f, 0.14f * size.x), 1.2f, pNumber, &gemBlue});
}

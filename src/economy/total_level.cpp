// Total level: the level bar and its pulse, the level-up panel and its reward, and what each new
// level unlocks. The bar stops at full (no experience is added until the level is collected) and
// the overshoot of the last training is dropped at the level-up. Each world has its own level up
// to 121; the first tripling of a reward is free, once for all worlds.
#include <string>

#include "ads/ads_manager.h"
#include "ads/tgsdk_manager.h"
#include "data/db_manager.h"
#include "engine/localization.h"
#include "engine/scene.h"
#include "engine/ui_button.h"
#include "engine/ui_rect.h"
#include "engine/ui_slider.h"
#include "engine/ui_text.h"
#include "simulation/gym_scene_manager.h"
#include "ui/ad_wait_display.h"
#include "ui/glow_rotation.h"
#include "ui/sound_manager.h"
#include "ui/tutorial_mask.h"

namespace {

constexpr float kPulseLow = 0.95f;             // scale of the full bar at the bottom of its pulse
constexpr float kPulseHigh = 1.05f;
constexpr float kPulseHalfSeconds = 0.3f;
constexpr float kPointerBobHeight = 1.8f;      // the fitness pointer's bob, up and back
constexpr float kPointerBobSeconds = 0.3f;     // each way
constexpr int32_t kFitnessHintLevel = 5;       // the pointer hint comes with the energy drink
constexpr int32_t kRatingLevel = 6;            // the rating prompt, world 1 only
constexpr int32_t kFirstInterstitialLevel = 3; // plain collects from here on end with an interstitial

float ExperienceToLeave(int32_t totalLevel) { return DBManager::TotalLevelTable.at(totalLevel).upgrade_ticket; }

engine::RectTransform* RectOf(engine::Component* control) {
  return control ? control->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
}

void PlayClick() {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX_Click();
}

}  // namespace

// ---- The level bar ----

void GymSceneManager::RefreshTotalLevelStatus() {
  const SaveData& s = *saveData;
  const float need = ExperienceToLeave(s.TotalLevel);
  const float value = s.CurrentTicketCount / need;
  screen.LevelUpProcessBar->SetValue(value);  // the slider holds it between 0 and 1

  const engine::Localization& localization = *scene().services().localization;
  if (value >= 1.0f)
    screen.LevelUpText->text = localization.Get(s.TotalLevel < totalLevelMaxLevel ? "LevelUp" : "MaxLevel");
  else
    screen.LevelUpText->text = localization.Get("Lv") + std::to_string(s.TotalLevel);

  if (s.CurrentTicketCount >= need && !levelUpButtonIsShaking) {
    if (!s.FTUE_CompleteFirstTotalLevelUp && ftueMaskPanelController)
      ftueMaskPanelController->SetMaskTarget(RectOf(screen.LevelUpButton));
    StartLevelUpShaking();
  }
}

void GymSceneManager::StartLevelUpShaking() {
  if (levelUpButtonIsShaking) return;
  engine::GameObject* bar = screen.LevelUpProcessBar->gameObject();
  engine::TweenManager& tweens = scene().tweens();
  tweens.KillOwner(bar->id());
  bar->localScale = engine::Vec3(kPulseLow);
  tweens.Sequence(bar->id())
      .Then(tweens.Scale(bar, kPulseHigh, kPulseHalfSeconds))
      .Then(tweens.Scale(bar, kPulseLow, kPulseHalfSeconds))
      .WithLoops(-1);
  levelUpButtonIsShaking = true;
}

void GymSceneManager::EndLevelUpShaking() {
  engine::GameObject* bar = screen.LevelUpProcessBar->gameObject();
  scene().tweens().KillOwner(bar->id());
  bar->localScale = engine::Vec3(1.0f);
  levelUpButtonIsShaking = false;
}

// ---- The level-up panel ----

namespace {
// A level can be left only with a full bar and below the top level.
bool LevelUpIsDue(const SaveData& s, int32_t maxLevel) {
  return s.CurrentTicketCount >= ExperienceToLeave(s.TotalLevel) && s.TotalLevel < maxLevel;
}
}  // namespace

void GymSceneManager::ClickLevelUpButton() {
  SaveData& s = *saveData;
  if (!LevelUpIsDue(s, totalLevelMaxLevel)) return;
  PlayClick();
  s.FTUE_CompleteFirstTotalLevelUp = true;
  if (ftueMaskPanelController) ftueMaskPanelController->HideMask();

  screen.LevelUpPanel->SetActive(true);
  // With the panel open, so the hint lies over it.
  if (ftueMaskPanelController && !s.FTUE_CompleteFirstMulti3Bonus)
    ftueMaskPanelController->SetMaskTarget(RectOf(screen.LevelUpADButton));
  levelUpOffer.Open();
  // The single reward, also when the triple is offered.
  screen.LevelUpGoldText->text = std::string("+").append(GetNumberStringByValue(DBManager::TotalLevelTable.at(s.TotalLevel).Bonus()));
  StartGlowRotation(scene().tweens(), screen.LevelUpGlow);

  AdWaitDisplay& wait = AdWaitDisplay::Of(*screen.LevelUpADButton);
  if (TGSDKManager::CouldShowAD("") || s.FirstLevelUpADClick) {
    wait.Stop();
    screen.LevelUpADNotAvailableText->gameObject()->SetActive(false);
    screen.LevelUpADButton->interactable = true;
  } else {
    wait.Begin(*screen.LevelUpADNotAvailableText);
  }
  screen.LevelUpIncludeADObject->SetActive(!s.FirstLevelUpADClick);
  screen.LevelUpExcludeADObject->SetActive(s.FirstLevelUpADClick);
}

void GymSceneManager::ClickLevelUpCollectButton() {
  if (!LevelUpIsDue(*saveData, totalLevelMaxLevel) || !levelUpOffer.Take()) return;
  EndLevelUpShaking();
  PlayClick();
  HandleTotalLevelUp(DBManager::TotalLevelTable.at(saveData->TotalLevel).Bonus());
  if (saveData->TotalLevel >= kFirstInterstitialLevel && AdsManager::instance())
    AdsManager::instance()->ShowInterstitialAds();
}

void GymSceneManager::ClickLevelUpADButton() {
  SaveData& s = *saveData;
  PlayClick();
  if (ftueMaskPanelController) ftueMaskPanelController->HideMask();
  EndLevelUpShaking();
  if (!s.FirstLevelUpADClick) {
    // The panel stays open; the router calls CompleteLevelUpMulti3 when the ad pays.
    TGSDKManager::ShowAD(TGSDKManager::LEVEL_UP_MULTI3);
    return;
  }
  s.FirstLevelUpADClick = false;
  s.FTUE_CompleteFirstMulti3Bonus = true;
  s.Save();
  CompleteLevelUpMulti3();
}

void GymSceneManager::CompleteLevelUpMulti3() {
  // An ad's reward may arrive late or twice (the router keeps its placement): only the open
  // panel's offer pays.
  if (!LevelUpIsDue(*saveData, totalLevelMaxLevel) || !levelUpOffer.Take()) return;
  EndLevelUpShaking();
  HandleTotalLevelUp(3.0f * DBManager::TotalLevelTable.at(saveData->TotalLevel).Bonus());
}

// ---- The level-up ----

void GymSceneManager::HandleTotalLevelUp(float pBonus) {
  screen.LevelUpPanel->SetActive(false);
  // Nothing waits for an ad behind a closed panel; the next opening decides afresh.
  if (auto* wait = screen.LevelUpADButton->gameObject()->GetComponent<AdWaitDisplay>()) wait->Stop();
  saveData->CurrentTicketCount = 0.0f;
  AddGold(pBonus);
  ShowAddGoldEffectAtCenter(pBonus);
  ShowAddGoldEffectAtScreenCenter();
  UpgradeTotalLevel();
}

void GymSceneManager::UpgradeTotalLevel() {
  SaveData& s = *saveData;
  s.TotalLevel += 1;
  RefreshTotalLevelStatus();

  if (!s.FTUE_CompleteClickFitnessPanel && s.TotalLevel >= kFitnessHintLevel) {
    s.FTUE_CompleteClickFitnessPanel = true;
    if (engine::GameObject* pointer = screen.FitnessPanelPointer) {
      pointer->SetActive(true);
      engine::TweenManager& tweens = scene().tweens();
      tweens.KillOwner(pointer->id());
      tweens.LocalMove(pointer, engine::Vec3(0.0f, kPointerBobHeight, 0.0f), kPointerBobSeconds)
          .AsRelative()
          .WithLoops(-1, engine::LoopType::Yoyo);
    }
  }

  s.Save();
  RefreshBathRoomStatus();
  RefreshEnergyDrinkStatus();
  RefreshAirConditionStatus();

  if (CurrentWorldIndex == 1 && s.TotalLevel == kRatingLevel) screen.RatingPanel->SetActive(true);
  if (AdsManager::instance()) AdsManager::instance()->OnLevelSuccess(CurrentWorldIndex, s.TotalLevel);
}

// The settings panel (sound and vibration switches and the language, saved at once) and the
// rating prompt that world 1's total level 6 opens. Every one of the prompt's buttons closes it;
// nothing about the prompt is stored.
#include "engine/localization.h"
#include "engine/prefs_store.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "simulation/gym_scene_manager.h"
#include "ui/game_review.h"
#include "ui/language_choice.h"
#include "ui/press_pulse.h"
#include "ui/sound_manager.h"

namespace {

constexpr const char* kMuteAfterClick = "MuteAfterClick";

void SetSwitchSprite(engine::Button* button, const std::string& sprite) {
  if (auto* image = button->gameObject()->GetComponent<engine::Image>()) image->sprite = sprite;
}

}  // namespace

// ---- Settings ----

void GymSceneManager::RefreshSettingSwitches() {
  const SaveData& s = *saveData;
  SetSwitchSprite(screen.SoundOnOffButton, s.IsSoundActive ? screen.SoundActiveSprite : screen.SoundInactiveSprite);
  SetSwitchSprite(screen.ShakeOnOffButton, s.IsShakeActive ? screen.ShakeActiveSprite : screen.ShakeInactiveSprite);
}

void GymSceneManager::ClickOpenSettingPanelButton() {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX_Click();
  screen.SettingPanel->SetActive(true);
  PlayPressPulse(scene().tweens(), screen.OpenSettingPanelButton);
  RefreshSettingSwitches();
}

void GymSceneManager::ClickCloseSettingPanelButton() {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX_Close();
  screen.SettingPanel->SetActive(false);
}

void GymSceneManager::ClickSoundOnOffButton() {
  PlayPressPulse(scene().tweens(), screen.SoundOnOffButton);
  SoundManager* sound = SoundManager::Instance();
  SaveData& s = *saveData;
  // The switch's click is heard either way: before the mute, after the unmute.
  if (sound && s.IsSoundActive) sound->PlaySFX_Click();
  engine::RoutineScheduler& routines = scene().routines();
  routines.Stop(gameObject()->id(), kMuteAfterClick);
  if (s.IsSoundActive) {
    // Muting at once would cut off the click that confirms the switch: the players fall silent
    // when it has played (real time, so a paused game still mutes).
    const float clickSeconds = sound && sound->clickSoundEffect ? sound->clickSoundEffect->duration : 0.0f;
    if (sound && clickSeconds > 0.0f)
      routines.StartDelayed(gameObject()->id(), kMuteAfterClick, clickSeconds,
                            [] { if (SoundManager* later = SoundManager::Instance()) later->MuteAllSound(); },
                            /*realTime=*/true);
    else if (sound)
      sound->MuteAllSound();
    s.IsSoundActive = false;
  } else {
    if (sound) {
      sound->OpenAllSound();
      sound->PlaySFX_Click();
    }
    s.IsSoundActive = true;
  }
  RefreshSettingSwitches();
  s.Save();
}

void GymSceneManager::ClickShakeOnOffButton() {
  PlayPressPulse(scene().tweens(), screen.ShakeOnOffButton);
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX_Click();
  saveData->IsShakeActive = !saveData->IsShakeActive;
  RefreshSettingSwitches();
  saveData->Save();
}

void GymSceneManager::ClickLanguageButton() {
  PlayPressPulse(scene().tweens(), screen.LanguageButton);
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX_Click();
  engine::Localization* localization = scene().services().localization;
  if (!localization) return;
  const std::string next = NextLanguage(localization->language());
  if (!localization->SetLanguage(next)) return;
  // The labels of terms are rewritten here; those the game writes (levels, prices, the level
  // bar) are written again by their refresh. Panels write theirs each time they open.
  TranslateTermLabels(scene());
  RefreshUI();
  if (engine::PreferencesStore* store = scene().services().prefs) store->SetString(kLanguageKey, next);
  saveData->Save();
}

// ---- Rating ----

void GymSceneManager::ClickRatingPanelYesButton() {
  screen.RatingPanel->SetActive(false);
  GameReview::GoodGameGuide(scene());
}

void GymSceneManager::ClickRatingPanelNoButton() { screen.RatingPanel->SetActive(false); }

void GymSceneManager::ClickRatingPanelCloseButton() { screen.RatingPanel->SetActive(false); }

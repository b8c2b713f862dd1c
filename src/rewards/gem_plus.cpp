// Gem plus: gems after an ad, one claim at a time, with an eight-hour recovery counted down in
// real time. The recovery goes on while the game is away: the time away is taken off when the
// game comes back (and once at start-up). A clock set back never lengthens the recovery, and the
// remaining time never exceeds one recovery.
//
// The stored remaining time and the offline clock's stamp are one pair: the recovery as it stood
// at that moment. A claim writes the pair anew and flushes it with the gems, so a game that ends
// without its quit handling (killed, crashed) comes back to the recovery the claim began, not to
// the free claim of the last pause.
#include <algorithm>
#include <string>

#include "ads/tgsdk_manager.h"
#include "data/const_define.h"
#include "engine/log.h"
#include "engine/prefs_store.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "persistence/time_manager.h"
#include "rewards/reward_rules.h"
#include "simulation/gym_scene_manager.h"
#include "ui/ad_wait_display.h"
#include "ui/glow_rotation.h"
#include "ui/press_pulse.h"

namespace {

constexpr const char* kCountDownName = "RemainCountDown";
constexpr const char* kRemainKey = "RemainTime_GemPlus";
constexpr float kFirstTickSeconds = 0.05f;  // real seconds from the start to the first tick
constexpr float kTickSeconds = 1.0f;

engine::Routine RemainCountDown(GymSceneManager* gym) {
  co_await engine::WaitRealSeconds(kFirstTickSeconds);
  for (;;) {
    gym->gemPlusRemainTime -= 1;
    if (gym->gemPlusRemainTime <= 0) {
      gym->gemPlusRemainTime = 0;
      gym->UpdateGemPlusRemain();
      gym->screen.GemPlusRevoerTimeText->text = "00:00:00";
      co_return;
    }
    gym->UpdateGemPlusRemain();
    co_await engine::WaitRealSeconds(kTickSeconds);
  }
}

}  // namespace

void GymSceneManager::UpdateGemPlusRemain() {
  gemPlusFreeCount = GemPlusFreeCountOf(gemPlusRemainTime);
  std::string count = std::to_string(gemPlusFreeCount);
  count.insert(0, 1, '(');
  count += '/';
  count += std::to_string(ConstDefine::MaxGemPlusFreeCount);
  count += ')';
  screen.GemPlusFreeCountText->text = std::move(count);
  screen.GemPlusRevoerTimeText->text = TimeManager::FormatTime(gemPlusRemainTime % kGemPlusRecoverySeconds);
}

void GymSceneManager::StartRemainCountDown() {
  engine::RoutineScheduler& routines = scene().routines();
  routines.Stop(gameObject()->id(), kCountDownName);
  routines.Start(gameObject()->id(), kCountDownName, RemainCountDown(this));
}

void GymSceneManager::ResumeGemPlus() {
  const int32_t away = TimeManager::Instance() ? TimeManager::Instance()->GetOfflineSeconds() : 0;
  gemPlusRemainTime = GemPlusRemainAfterAway(scene().services().prefs->GetInt(kRemainKey, 0), away);
  StartRemainCountDown();
}

// ---- The panel ----

void GymSceneManager::ClickGemPlusButton() {
  PlayPressPulse(scene().tweens(), screen.GemPlusButton);
  StartGlowRotation(scene().tweens(), screen.GemPlusGlow);
  screen.GemPlusPanel->SetActive(true);
  CheckGemPlusPopupButton();
}

void GymSceneManager::CheckGemPlusPopupButton() {
  AdWaitDisplay& wait = AdWaitDisplay::Of(*screen.GemPlusADButton);
  if (gemPlusFreeCount <= 0) {
    wait.Stop();
    screen.GemPlusADNotAvailableText->gameObject()->SetActive(false);
    screen.GemPlusADButton->interactable = false;
  } else if (TGSDKManager::CouldShowAD("GemPlus")) {
    wait.Stop();
    screen.GemPlusADNotAvailableText->gameObject()->SetActive(false);
    screen.GemPlusADButton->interactable = true;
  } else {
    wait.Begin(*screen.GemPlusADNotAvailableText);
  }
}

void GymSceneManager::ClickGemPlusADButton() {
  PlayPressPulse(scene().tweens(), screen.GemPlusADButton);
  // A claim is offered only while one is available; the offer closes when it pays.
  if (gemPlusFreeCount <= 0) return;
  if (TGSDKManager::ShowAD(TGSDKManager::GEM_PLUS)) gemPlusOffer.Open();
}

void GymSceneManager::ClickGemPlusCloseButton() {
  screen.GemPlusPanel->SetActive(false);
  // Nothing waits for an ad behind a closed panel.
  if (auto* wait = screen.GemPlusADButton->gameObject()->GetComponent<AdWaitDisplay>()) wait->Stop();
}

void GymSceneManager::GetGemPlusReward() {
  if (!gemPlusOffer.Take()) return;
  if (gemPlusRemainTime <= 0) StartRemainCountDown();
  gemPlusRemainTime = std::min(gemPlusRemainTime + kGemPlusRecoverySeconds, kGemPlusRecoverySeconds);
  UpdateGemPlusRemain();
  CheckGemPlusPopupButton();
  engine::PreferencesStore& store = *scene().services().prefs;
  store.SetInt(kRemainKey, gemPlusRemainTime);
  if (TimeManager* timeManager = TimeManager::Instance()) timeManager->WriteStamp();
  const int32_t gems = GemPlusRewardForRoll(scene().services().random->Range(0, 100));
  AddGem(gems);
  store.Flush();  // nothing left to write when the gems' save flushed; durable either way
  engine::log::Info("Gem plus paid: " + std::to_string(gems) + " gems");
}

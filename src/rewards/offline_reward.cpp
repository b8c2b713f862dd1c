// Offline reward: a world keeps earning while the game is closed, in the background or in another
// world. Coming back after at least MinOffLineTime pays OffLineRewardRate of the world's earn
// rate for the time away, capped by the manager's offline time; an ad triples it. Time away is
// measured on the game's clock and the stamps only move forward (persistence/time_away.h): a
// clock set back pays nothing, and moving it forward again pays only the time beyond the latest
// stamp.
//
// A game can end without its quit handling (killed, crashed, stopped by the phone), and then
// only what was flushed before counts. So the time an offer covers is taken out of its stamp when
// the check measures it, the payment flushes the stamp with the gold, and while the game runs the
// pause stamp follows it: the next start measures from about when the game was last seen, never
// from a pause before time that was played or paid.
#include <algorithm>
#include <optional>
#include <string>

#include "ads/tgsdk_manager.h"
#include "data/const_define.h"
#include "engine/localization.h"
#include "engine/log.h"
#include "engine/prefs_store.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/tween.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "engine/wall_clock.h"
#include "persistence/time_away.h"
#include "persistence/time_manager.h"
#include "rewards/offline_stamps.h"
#include "rewards/reward_rules.h"
#include "simulation/gym_scene_manager.h"
#include "ui/ad_wait_display.h"
#include "ui/glow_rotation.h"
#include "ui/press_pulse.h"

namespace {

constexpr float kResumeShowDelay = 0.75f;  // seconds of game time from the return to the panel
constexpr float kMulti3 = 3.0f;
// Real seconds between moves of the pause stamp while the game runs. Each move rides on the next
// save of the game (every training's pay saves), so it costs no flush of its own; after a kill the
// next start counts at most this much, plus the time to that save, of play as time away.
constexpr float kStampKeepSeconds = 10.0f;
constexpr const char* kStampKeepName = "KeepOffLineStampCurrent";

std::optional<int64_t> StoredStamp(const engine::PreferencesStore& store, const std::string& key) {
  if (!store.HasKey(key)) return std::nullopt;
  const std::string text = store.GetString(key, "");
  const std::optional<int64_t> stamp = ParseStamp(text);
  // A damaged stamp offers nothing; the next pause writes a good one.
  if (!stamp) engine::log::Warn("offline stamp " + key + " is not a tick count: '" + text + "'");
  return stamp;
}

}  // namespace

// ---- The stamps ----

std::string OffLineStampKey(int32_t worldIndex) {
  return worldIndex == 0 ? "OffLineTimeTick" : "OffLineTimeTick" + std::to_string(worldIndex);
}

void AdvanceOffLineStamp(engine::Scene& scene, int32_t worldIndex) {
  engine::PreferencesStore& store = *scene.services().prefs;
  const std::string key = OffLineStampKey(worldIndex);
  const int64_t now = GameClockLocalTicks(*scene.services().clock);
  const std::optional<int64_t> stamp = StoredStamp(store, key);
  store.SetString(key, std::to_string(stamp ? AdvanceStamp(*stamp, now) : now));
}

std::optional<float> OffLineSecondsAway(engine::Scene& scene, int32_t worldIndex) {
  const std::optional<int64_t> stamp = StoredStamp(*scene.services().prefs, OffLineStampKey(worldIndex));
  if (!stamp) return std::nullopt;
  const int64_t now = GameClockLocalTicks(*scene.services().clock);
  return SecondsAwayBetweenTicks(*stamp, now);
}

void GymSceneManager::WriteWorldLeaveStamp(int32_t pWorldIndex) {
  AdvanceOffLineStamp(scene(), pWorldIndex);
  scene().services().prefs->Flush();
}

// ---- The check ----

bool GymSceneManager::CheckNeedShowOffLineRewardByWorld(int32_t pWorldIndex) {
  const std::optional<float> away = OffLineSecondsAway(scene(), pWorldIndex);
  if (!away) return false;
  // What was measured belongs to this offer (or to none, if too short): no later check measures
  // it again, not even after a kill.
  AdvanceOffLineStamp(scene(), pWorldIndex);
  const float secondsAway = *away;
  if (!(secondsAway >= ConstDefine::MinOffLineTime)) return false;
  offLineBaseReward = CalculateOffLineBaseReward(secondsAway, pWorldIndex);
  offLineRewardSeconds = std::min(secondsAway, saveData->GetMaxOfflineTime());
  offLineRewardCapped = secondsAway > saveData->GetMaxOfflineTime();
  return true;
}

float GymSceneManager::CalculateOffLineBaseReward(float pOffLineTimeInSeconds, int32_t pWorldIndex) {
  return OffLineBaseReward(pOffLineTimeInSeconds, saveData->GetMaxOfflineTime(), CalculateGoldEarnRate(pWorldIndex));
}

// ---- The panel ----

void GymSceneManager::ShowOfflineRewardPanel() {
  alreadyShowOffLineReward = true;
  offLineRewardOffer.Open();
  screen.OffLineRewardPanel->SetActive(true);
  // Built by insertion: g++ 12 warns falsely (-Wrestrict) on "+" + std::string here.
  std::string amount = GetNumberStringByValue(offLineBaseReward);
  amount.insert(0, 1, '+');
  screen.OffLineRewardText->text = std::move(amount);
  const engine::Localization& localization = *scene().services().localization;
  screen.OffLineRewardDescription->text =
      localization.Format(offLineRewardCapped ? "OfflineRewardCapped" : "OfflineRewardDescription",
                          {FormatAwayTime(localization, offLineRewardSeconds)});
  screen.OffLineMulti3Label->text = "x3  +" + GetNumberStringByValue(offLineBaseReward * kMulti3);
  StartGlowRotation(scene().tweens(), screen.OffLineRewardGlow);

  AdWaitDisplay& wait = AdWaitDisplay::Of(*screen.OffLineMulti3Button);
  if (TGSDKManager::CouldShowAD("")) {
    wait.Stop();
    screen.OffLineADNotAvailableText->gameObject()->SetActive(false);
    screen.OffLineMulti3Button->interactable = true;
  } else {
    wait.Begin(*screen.OffLineADNotAvailableText);
  }
}

void GymSceneManager::DelayShowOfflineRewardPanel() {
  // The amount was fixed by the check at the return; the panel shows it without a second check.
  scene().routines().StartDelayed(gameObject()->id(), "DelayShowOfflineRewardPanel", kResumeShowDelay,
                                  [this] { ShowOfflineRewardPanel(); });
}

void GymSceneManager::HideOfflineRewardPanel() {
  screen.OffLineRewardPanel->SetActive(false);
  // Nothing waits for an ad behind a closed panel.
  scene().tweens().KillOwner(screen.OffLineMulti3Button->gameObject()->id());
  if (auto* wait = screen.OffLineMulti3Button->gameObject()->GetComponent<AdWaitDisplay>()) wait->Stop();
}

void GymSceneManager::PayOfflineReward(float pGold) {
  if (!offLineRewardOffer.Take()) return;
  // The stamps move before the gold is saved, so the one flush of the payment carries both: the
  // offer came from the pause stamp or from this world's own, and neither pays it again.
  engine::PreferencesStore& store = *scene().services().prefs;
  AdvanceOffLineStamp(scene(), 0);
  if (store.HasKey(OffLineStampKey(CurrentWorldIndex))) AdvanceOffLineStamp(scene(), CurrentWorldIndex);
  AddGold(pGold);
  store.Flush();  // nothing left to write when the gold's save flushed; durable either way
  engine::log::Info("Offline reward paid: " + GetNumberStringByValue(pGold) + " gold");
  ShowAddGoldEffectAtCenter(pGold);
  ShowAddGoldEffectAtScreenCenter();
  HideOfflineRewardPanel();
}

void GymSceneManager::KeepOffLineStampCurrent() {
  engine::RoutineScheduler& routines = scene().routines();
  routines.Stop(gameObject()->id(), kStampKeepName);
  // Paused, the game is away: a host that still steps frames then must not move the stamp.
  routines.StartRepeating(
      gameObject()->id(), kStampKeepName, kStampKeepSeconds, kStampKeepSeconds,
      [this] {
        if (!scene().paused()) AdvanceOffLineStamp(scene(), 0);
      },
      /*realTime=*/true);
}

// ---- The buttons ----

void GymSceneManager::ClickOffLineCollectButton() {
  PlayPressPulse(scene().tweens(), screen.OffLineCollectButton);
  PayOfflineReward(offLineBaseReward);
}

void GymSceneManager::ClickOffLineRewardCloseButton() {
  // Closing pays the base reward too.
  screen.OffLineRewardPanel->SetActive(false);
  PayOfflineReward(offLineBaseReward);
}

void GymSceneManager::ClickOffLineMulti3Button() {
  // The pulse stops the button's tweens first, which also ends a running ad wait display.
  PlayPressPulse(scene().tweens(), screen.OffLineMulti3Button);
  TGSDKManager::ShowAD(TGSDKManager::OFFLINE_REWARD_MULTI3);  // the panel stays open while it plays
}

void GymSceneManager::CompleteOffLineMulti3() { PayOfflineReward(offLineBaseReward * kMulti3); }

// Worlds: four gyms with their own levels, gold and experience; gems, customer types, the manager
// and the settings are shared. A world opens once the previous one reaches a total level, and
// the unlock state is computed from the store each time, so a world once open stays open. The
// switch hides the gym behind a black fade; the rebuild runs at full black.
#include <string>

#include "ads/ads_manager.h"
#include "ads/anti_cheating_helper.h"
#include "economy/world_rules.h"
#include "engine/localization.h"
#include "engine/log.h"
#include "engine/prefs_store.h"
#include "engine/scene.h"
#include "engine/tween.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "simulation/customer_controller.h"
#include "simulation/gym_content.h"
#include "simulation/gym_scene_manager.h"
#include "ui/press_pulse.h"
#include "ui/random_move_on_ui.h"
#include "ui/sound_manager.h"

namespace {

constexpr float kFadeInSeconds = 0.5f;      // to full black, the icon grows meanwhile
constexpr float kBlackHoldSeconds = 0.35f;  // after the rebuild
constexpr float kFadeOutSeconds = 0.2f;

void PlayClick() {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX_Click();
}
void PlayClose() {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX_Close();
}

}  // namespace

// ---- The world selection panel ----

void GymSceneManager::ClickOpenWorldSelectionPanelButton() {
  PlayClick();
  PlayPressPulse(scene().tweens(), screen.OpenWorldSelectionPanelButton);
  screen.WorldSelectionPanel->SetActive(true);
  RefreshWorldSelectionPanel();
}

void GymSceneManager::RefreshWorldSelectionPanel() {
  const engine::Localization& texts = *scene().services().localization;
  const engine::PreferencesStore& store = *scene().services().prefs;
  for (const WorldRow& row : WorldRows()) {
    const int32_t w = row.index;
    const size_t e = static_cast<size_t>(w - 1);
    const int32_t needed = w >= 2 ? WorldUnlockLevelNeeded(w, AntiCheatingHelper::isSimple()) : 0;
    const WorldEntryView view = WorldEntryFor(w, CurrentWorldIndex, saveData->CheckUnlockWorld(w, AntiCheatingHelper::isSimple()), needed);
    screen.WorldClickGoList[e]->SetActive(view.highlight);
    if (auto* image = screen.ChooseWorldButtonList[e]->gameObject()->GetComponent<engine::Image>())
      image->sprite = view.currentBackground ? screen.CurrentWorldBG : screen.OtherWorldBG;
    engine::Text* description = screen.WorldDescriptionTextList[e];
    description->gameObject()->SetActive(view.descriptionShown);
    if (view.descriptionShown) description->text = texts.Get(view.descriptionTerm);
    screen.WorldLockList[e]->SetActive(view.lockShown);
    if (view.lockShown) screen.WorldLockTextList[e]->text = texts.Get("Lv") + std::to_string(view.lockLevel);
    screen.WorldLevelTextList[e]->gameObject()->SetActive(view.levelAndGoldShown);
    screen.WorldGoldImageGoList[e]->SetActive(view.levelAndGoldShown);
    screen.WorldGoldTextList[e]->gameObject()->SetActive(view.levelAndGoldShown);
    if (view.levelAndGoldShown) {
      // The other worlds show what was last saved for them.
      const std::string suffix = std::to_string(w);
      screen.WorldLevelTextList[e]->text = texts.Get("Lv") + std::to_string(store.GetInt("TotalLevel" + suffix));
      screen.WorldGoldTextList[e]->text = GetNumberStringByValue(store.GetFloat("Gold" + suffix));
    }
  }
}

void GymSceneManager::ClickCloseWorldSelectionPanelButton() {
  PlayClose();
  screen.WorldSelectionPanel->SetActive(false);
}

void GymSceneManager::ClickChooseWorldButton(int32_t pWorldIndex) {
  switch (ChooseWorld(pWorldIndex, CurrentWorldIndex, saveData->CheckUnlockWorld(pWorldIndex, AntiCheatingHelper::isSimple()), isSwitchingWorld)) {
    case WorldChoice::Nothing:
      return;
    case WorldChoice::ClosePanel:
      PlayClose();
      screen.WorldSelectionPanel->SetActive(false);
      return;
    case WorldChoice::CloseAndSwitch:
      PlayClose();
      screen.WorldSelectionPanel->SetActive(false);
      SwitchWorld(pWorldIndex);
      return;
  }
}

// ---- The switch ----

void GymSceneManager::SwitchWorld(int32_t pNewWorldIndex) {
  if (isSwitchingWorld) return;
  isSwitchingWorld = true;
  engine::TweenManager& tweens = scene().tweens();
  engine::Image* mask = screen.ChangeWorldMaskImage;
  engine::GameObject* maskObject = mask->gameObject();
  engine::GameObject* icon = screen.ChangeWorldIconImage->gameObject();
  // The opening fade uses the same mask; it must not fade the switch's black away.
  tweens.KillOwner(maskObject->id());
  tweens.KillOwner(icon->id());
  maskObject->SetActive(true);
  icon->SetActive(true);
  mask->color = engine::Color(0, 0, 0, 0);
  icon->localScale = engine::Vec3(0.0f);
  tweens.Scale(icon, 1.0f, kFadeInSeconds).WithEase(engine::Ease::OutBack);

  auto fade = [&tweens, mask, maskObject](float alpha, float seconds) {
    return tweens
        .TweenColor(maskObject->id(), [mask] { return mask->color; }, [mask](engine::Color c) { mask->color = c; },
                    engine::Color(0, 0, 0, alpha), seconds)
        .WithEase(engine::Ease::Linear);
  };
  tweens.Sequence(maskObject->id())
      .Then(fade(1.0f, kFadeInSeconds))
      .ThenCall([this, pNewWorldIndex] { ChangeWorld(pNewWorldIndex); })
      .ThenWait(kBlackHoldSeconds)
      .ThenCall([&tweens, icon] { tweens.Scale(icon, 0.0f, kFadeOutSeconds).WithEase(engine::Ease::InBack); })
      .Then(fade(0.0f, kFadeOutSeconds))
      .ThenCall([this, maskObject, icon] {
        maskObject->SetActive(false);
        icon->SetActive(false);
        isSwitchingWorld = false;
      });
}

void GymSceneManager::ChangeWorld(int32_t pNewWorldIndex) {
  engine::Scene& s = scene();
  engine::PreferencesStore& store = *s.services().prefs;
  const int32_t oldWorld = CurrentWorldIndex;
  // Checked before anything of the old world is let go: a world that cannot be built leaves the
  // player where they were, and the save naming the old world.
  if (std::string why; !CheckWorldContent(*s.services().resources, pNewWorldIndex, &why)) {
    engine::log::Error("world " + std::to_string(pNewWorldIndex) + " cannot be loaded, staying in world " +
                       std::to_string(oldWorld) + ": " + why);
    return;
  }
  WriteClubPlayTime();
  WriteWorldLeaveStamp(oldWorld);

  StopAlllDoubleEffects();
  engine::GameObject* badge = screen.ADFloatingButton->gameObject();
  if (auto* mover = badge->GetComponent<RandomMoveOnUI>())
    mover->Hide();
  else
    badge->SetActive(false);
  IsFloatShowing = false;
  floatingBonusOffer.Withdraw();
  EndLevelUpShaking();

  // Nobody is paid: the trainings in progress belong to the world being left.
  for (std::vector<CustomerController*>* list : {&queueCustomerList, &outGymCustomerList, &gymCustomerList}) {
    for (CustomerController* customer : *list) {
      s.tweens().KillOwner(customer->gameObject()->id());
      s.Destroy(customer->gameObject());
    }
    list->clear();
  }
  s.Destroy(currentSceneObject);
  currentSceneObject = nullptr;

  // The record loads the world the store names. Straight to the store, not through the record:
  // the record in memory still holds the old world's values, and saving it now would write them
  // under the new world's keys. Flushed only once the new world stands, so a start after a
  // switch that never finished finds the old world.
  store.SetInt("CurrentWorldIndex", pNewWorldIndex);
  LoadWorld();
  LoadScene();
  store.Flush();
  StartClubPlayTime();
  if (store.HasKey("OffLineTimeTick" + std::to_string(pNewWorldIndex))) {
    SetCheatInitialCustomers();
    if (CheckNeedShowOffLineRewardByWorld(pNewWorldIndex)) ShowOfflineRewardPanel();
  }
  RefreshUI();
  RefreshButtonStatus();
  if (AdsManager::instance()) AdsManager::instance()->ShowInterstitialAds();
}

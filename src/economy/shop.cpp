// The shop: one panel with the manager, the customer types and the club card as tabs. Gems buy
// the manager (longer counted offline time) and its upgrades; the panel is refreshed when a tab
// is chosen and after every gem change, so a price is never shown against a stale balance.
#include <string>

#include "data/const_define.h"
#include "economy/shop_rules.h"
#include "engine/localization.h"
#include "engine/scene.h"
#include "engine/tween.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "simulation/gym_scene_manager.h"
#include "ui/press_pulse.h"
#include "ui/sound_manager.h"

namespace {

// One tab of the shop as the screen holds it.
struct ShopTab {
  // These are pointers to members, not to widgets, so the table can be constexpr; `screen.*`
  // resolves each one against the current screen when a tab is selected.
  engine::Button* GymScreen::*button;
  engine::Text* GymScreen::*label;
  engine::GameObject* GymScreen::*content;
};
// The order carries meaning: entry i is tab i + 1, the number that SelectShopTab compares and
// OpenShopPanel switches on.
constexpr ShopTab kShopTabs[] = {
    {&GymScreen::ManagerTabButton, &GymScreen::ManagerTabText, &GymScreen::ManagerTabContent},
    {&GymScreen::CustomerTabButton, &GymScreen::CustomerTabText, &GymScreen::CustomerTabContent},
    {&GymScreen::ClubTabButton, &GymScreen::ClubTabText, &GymScreen::ClubTabContent},
};

}  // namespace

// ---- Opening, closing, tabs ----

void GymSceneManager::ClickShopButton() {
  // The pulse runs before the level test, so the button reacts even while the shop stays closed at
  // total level 1.
  PlayPressPulse(scene().tweens(), screen.ShopButton);
  if (saveData->TotalLevel > 1) OpenShopFromButton(1);
}

void GymSceneManager::ClickOpenFitnessPanelButton() {
  if (saveData->TotalLevel > 1) OpenShopFromButton(3);
}

void GymSceneManager::OpenShopFromButton(int32_t pTabIndex) {
  // The pointer is optional. Its tweens are stopped by owner id before it is hidden, so none keeps
  // animating the inactive object.
  if (screen.FitnessPanelPointer) {
    scene().tweens().KillOwner(screen.FitnessPanelPointer->id());
    screen.FitnessPanelPointer->SetActive(false);
  }
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX_Click();
  OpenShopPanel(pTabIndex);
  RefreshButtonStatus();
}

void GymSceneManager::ClickCloseFitnessPanelButton() {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX_Close();
  screen.ShopPanel->SetActive(false);
}

// Goes through the tab handlers, so opening also selects the tab and refreshes its contents. Any
// number outside 1-3 shows the panel with its tabs as they were left.
void GymSceneManager::OpenShopPanel(int32_t pTabIndex) {
  screen.ShopPanel->SetActive(true);
  switch (pTabIndex) {
    case 1: ClickManagerTabButton(); break;
    case 2: ClickCustomerTabButton(); break;
    case 3: ClickClubTabButton(); break;
    default: break;
  }
}

// Sets all three tabs on each call, so the previous one needs no separate reset. For pTabIndex 2,
// i = 1 is chosen while 0 and 2 get the unselected sprite, white label and hidden content.
void GymSceneManager::SelectShopTab(int32_t pTabIndex) {
  for (int32_t i = 0; i < 3; ++i) {
    const ShopTab& tab = kShopTabs[i];
    const bool chosen = i + 1 == pTabIndex;
    engine::Button* button = screen.*tab.button;
    if (auto* image = button->gameObject()->GetComponent<engine::Image>())
      image->sprite = chosen ? screen.TabSelectSprite : screen.TabUnselectSprite;
    (screen.*tab.label)->color = chosen ? ShopTabActiveColor : engine::Color(1.0f);
    (screen.*tab.content)->SetActive(chosen);
  }
}

void GymSceneManager::ClickManagerTabButton() {
  SelectShopTab(1);
  RefreshManagerPanel();
}

void GymSceneManager::ClickCustomerTabButton() {
  SelectShopTab(2);
  RefreshCustomerPanel();
}

void GymSceneManager::ClickClubTabButton() {
  SelectShopTab(3);
  RefreshClubPanel();
}

// ---- Manager ----

void GymSceneManager::ClickManagerButton() {
  PlayPressPulse(scene().tweens(), screen.ManagerButton);
  // The price has to be taken before UpgradeManager raises the level, or the player would pay for
  // the level after the one bought.
  const std::optional<int32_t> price = ManagerPurchasePrice(saveData->ManagerLevel);
  if (!price || saveData->Gem < *price) return;
  // The level goes up before CostGem, which writes the save and refreshes this panel: both then
  // see the new level together with the reduced balance.
  UpgradeManager();
  CostGem(*price);
}

void GymSceneManager::UpgradeManager() {
  saveData->ManagerLevel += 1;
  // Only the step from 0 to 1, the hire, shows the figure; later upgrades find it already handled.
  if (saveData->ManagerLevel == 1) ShowManagerFigure();
  RefreshManagerPanel();
}

void GymSceneManager::ShowManagerFigure() {
  if (engine::GameObject* figure = gameObject()->FindDeep("ManagerFigure")) figure->SetActive(true);
}

void GymSceneManager::RefreshManagerPanel() {
  const engine::Localization& texts = *scene().services().localization;
  // Seconds left over after whole minutes are dropped: 9000 s gives 9000 / 3600 = 2 hours and 1800
  // / 60 = 30 minutes.
  const HoursMinutes t = SplitHoursMinutes(saveData->GetMaxOfflineTime());
  screen.ManagerDescriptionText->text =
      texts.Format("ManagerDescription", {std::to_string(t.hours), std::to_string(t.minutes)});

  const std::optional<int32_t> price = ManagerPurchasePrice(saveData->ManagerLevel);
  // Without a price there is nothing to sell, so the offer gives way to the top-level mark.
  // Returning here also keeps the code below from reading an empty optional.
  if (!price) {
    screen.ManagerButton->interactable = false;
    screen.ManagerUnlockOrUpgradeText->gameObject()->SetActive(false);
    screen.ManagerMultiText->gameObject()->SetActive(false);
    screen.ManagerGemIcon->SetActive(false);
    screen.ManagerTopLevelObject->SetActive(true);
    return;
  }
  // A balance equal to the price is enough, matching the test in ClickManagerButton. At level 3
  // the price is 20: 20 gems enable the button, 19 do not.
  screen.ManagerButton->interactable = saveData->Gem >= *price;
  screen.ManagerUnlockOrUpgradeText->gameObject()->SetActive(true);
  screen.ManagerUnlockOrUpgradeText->text =
      texts.Get(saveData->ManagerLevel == 0 ? "UnlockForManager" : "UpgradeForManager");
  screen.ManagerMultiText->gameObject()->SetActive(true);
  screen.ManagerMultiText->text = std::to_string(*price);
  screen.ManagerGemIcon->SetActive(true);
  screen.ManagerTopLevelObject->SetActive(false);
}

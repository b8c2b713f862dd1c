// The customer tab of the shop: types 4-11, each opened by its world and bought with gems, then
// upgraded without a cap. Owned types join the arrivals at once and add their bonus to every
// training they do (simulation/customer_flow.cpp reads the levels from the save record).
#include <string>

#include "ads/anti_cheating_helper.h"
#include "data/const_define.h"
#include "economy/shop_rules.h"
#include "engine/localization.h"
#include "engine/scene.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "simulation/gym_scene_manager.h"
#include "ui/press_pulse.h"

namespace {
constexpr int32_t kFirstShopCustomerType = 4;  // entry i is type i + 4
// Also the least size of each per-entry screen list, because the refresh indexes them from 0 to 7
// without a bounds check.
constexpr int32_t kShopCustomerEntries = 8;
}  // namespace

// pCustomerIndex is the customer type, not the position in the panel: the first entry is type 4.
// The world and balance are tested here again, independently of the button's interactable flag.
void GymSceneManager::ClickCustomerButton(int32_t pCustomerIndex) {
  const CustomerClass& type = ConstDefine::CustomerTable.at(pCustomerIndex);
  if (!saveData->CheckUnlockWorld(type.UnlockWorldIndex, AntiCheatingHelper::isSimple())) return;
  const int32_t level = saveData->GetCustomerLevel(pCustomerIndex);
  // The price belongs to the level before the purchase: level 0 pays UnlockGem, level 3 pays 5 x 3
  // = 15.
  const int32_t price = CustomerPurchasePrice(level, type.UnlockGem);
  if (saveData->Gem < price) return;
  // Raised before CostGem, whose refresh of this panel then shows the new level and its next
  // price.
  saveData->SetCustomerLevel(pCustomerIndex, level + 1);
  CostGem(price);
}

// Rebuilds every entry from the save on each call and keeps no state between calls, so each branch
// must set whatever another branch may have changed.
void GymSceneManager::RefreshCustomerPanel() {
  const engine::Localization& texts = *scene().services().localization;
  for (int32_t i = 0; i < kShopCustomerEntries; ++i) {
    const size_t e = static_cast<size_t>(i);
    const int32_t t = i + kFirstShopCustomerType;
    const CustomerClass& type = ConstDefine::CustomerTable.at(t);
    const int32_t level = saveData->GetCustomerLevel(t);
    // CustomerEntryFor decides state, price and affordability in one place; the rest of the loop
    // only turns that view into widgets.
    const CustomerEntryView view =
        CustomerEntryFor(saveData->CheckUnlockWorld(type.UnlockWorldIndex, AntiCheatingHelper::isSimple()), level, type.UnlockGem, saveData->Gem);
    engine::Button* button = screen.CustomerButtonList[e];
    engine::Image* buttonImage = button->gameObject()->GetComponent<engine::Image>();
    // The image component may be absent from a button, in which case only its sprite change is
    // skipped.
    auto setButtonSprite = [buttonImage](const std::string& sprite) {
      if (buttonImage) buttonImage->sprite = sprite;
    };
    engine::Text* action = screen.CustomerUpgradeOrUnlockTextList[e];
    engine::Text* price = screen.CustomerGemMultiTextList[e];
    engine::GameObject* gemIcon = screen.CustomerGemIconList[e];
    engine::GameObject* levelBadge = screen.CustomerLevelBGList[e];
    engine::Text* levelText = screen.CustomerLevelTextList[e];

    // A locked entry hides name, picture and price, and its property text names the world that
    // opens it.
    if (view.state == CustomerEntryState::Locked) {
      setButtonSprite(screen.CustomerButtonSpriteLock);
      screen.CustomerNameTextList[e]->text = texts.Get("QuestionMark");
      screen.CustomerPropertyTextList[e]->text =
          texts.Get("World" + std::to_string(type.UnlockWorldIndex) + "Name") + texts.Get("Unlock");
      screen.CustomerFrameImageList[e]->sprite = screen.CustomerLockFrameSprite;
      screen.CustomerImageList[e]->sprite = screen.CustomerLockSprite;
      action->gameObject()->SetActive(false);
      price->gameObject()->SetActive(false);
      gemIcon->SetActive(false);
      levelBadge->SetActive(false);
      levelText->text.clear();
      screen.CustomerLockNoteList[e]->SetActive(true);
      // Set here because `continue` skips the shared assignment at the end of the loop.
      button->interactable = false;
      continue;
    }

    // Shared by unowned and owned types. It undoes what the locked branch hid, since an entry can
    // open between two refreshes.
    action->gameObject()->SetActive(true);
    gemIcon->SetActive(true);
    price->gameObject()->SetActive(true);
    screen.CustomerImageList[e]->sprite = screen.CustomerSpriteList[e];
    screen.CustomerLockNoteList[e]->SetActive(false);
    screen.CustomerNameTextList[e]->text = texts.Get("Customer" + std::to_string(t) + "Name");
    // An entry shows one bonus only: gold if the type has a gold rate above zero, otherwise
    // experience. A rate of 0.5 is shown as 50.
    const bool goldType = type.ExtraGoldRate > 0.0f;
    const float rate = goldType ? saveData->GetExtraGoldRate(t) : saveData->GetExtraExpRate(t);
    screen.CustomerPropertyTextList[e]->text =
        texts.Format(goldType ? "CustomerPropertyExtraGold" : "CustomerPropertyExtraExp",
                     {std::to_string(RatePercent(rate))});
    price->text = std::to_string(view.price);
    // Not owned yet, so there is no level to show: the badge is hidden and its text emptied.
    if (view.state == CustomerEntryState::NeedUnlock) {
      screen.CustomerFrameImageList[e]->sprite = screen.CustomerNeedUnlockFrameSprite;
      action->text = texts.Get("Unlock");
      levelBadge->SetActive(false);
      levelText->text.clear();
      setButtonSprite(view.affordable ? screen.CustomerButtonSpriteNeedUnlock
                                      : screen.CustomerButtonSpriteNeedUnlockDisable);
    } else {
      screen.CustomerFrameImageList[e]->sprite = screen.CustomerOwnFrameSprite;
      action->text = texts.Get("Upgrade");
      levelBadge->SetActive(true);
      levelText->text = texts.Get("Lv") + std::to_string(level);
      setButtonSprite(view.affordable ? screen.CustomerButtonSpriteOwn : screen.CustomerButtonSpriteOwnDisable);
    }
    // The same flag chose the sprite above, so look and behaviour agree. An owned type at level 2
    // costs 10: with 9 gems it shows the disabled sprite and ignores clicks.
    button->interactable = view.affordable;
  }
}

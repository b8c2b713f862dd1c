// Facility upgrades: eight paid upgrades of the loaded world, each one level per purchase at the
// table's price; ticket, speed and equipment also come free after a rewarded ad once the player
// has been short of gold. A purchase changes the running gym at once; the buttons follow the gold.
#include <algorithm>
#include <string>
#include <vector>

#include "ads/tgsdk_manager.h"
#include "data/const_define.h"
#include "data/db_manager.h"
#include "economy/upgrade_kinds.h"
#include "economy/upgrade_labels.h"
#include "engine/localization.h"
#include "engine/scene.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "simulation/customer_controller.h"
#include "simulation/gym_scene_manager.h"
#include "ui/press_pulse.h"
#include "ui/sound_manager.h"
#include "ui/tutorial_mask.h"
#include "ui/upgrade_price_mark.h"

namespace {

constexpr float kMoveSpeedWhenBuyable = 11.0f;  // speed of the button material's moving effect

const engine::Localization& Texts(const GymSceneManager& gym) {
  static const engine::Localization kNoTable;  // shows every term as itself
  const engine::Localization* table = gym.scene().services().localization;
  return table ? *table : kNoTable;
}

void PlayClick() {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX_Click();
}

void SetLabel(engine::Text* label, std::string text) {
  if (label) label->text = std::move(text);
}

// Ticket, speed and equipment show whether they can be bought through their material's moving
// effect as well as the interactable flag; a miss marks the player as short of gold.
void SetPrimaryButtonState(GymSceneManager& gym, engine::Button* button, bool buyable) {
  button->interactable = buyable;
  if (auto* image = button->gameObject()->GetComponent<engine::Image>())
    image->EnsureMaterial().SetFloat("_MoveSpeed", buyable ? kMoveSpeedWhenBuyable : 0.0f);
  if (!buyable) gym._isShortOfCoin = true;
}

// ---- The rules shared by every upgrade ----

int32_t& LevelOf(GymSceneManager& gym, const UpgradeKind& kind) { return (*gym.saveData).*(kind.level); }

bool IsUnlocked(const GymSceneManager& gym, const UpgradeKind& kind) {
  return !kind.unlockLevel || gym.saveData->TotalLevel >= gym.*(kind.unlockLevel);
}

// The level change of a purchase, paid or free (neither saves): the press pulse and click, then
// the new level unless it is the last already.
void RaiseLevel(GymSceneManager& gym, const UpgradeKind& kind) {
  PlayPressPulse(gym.scene().tweens(), gym.screen.*(kind.button));
  PlayClick();
  if (kind.primary) gym.saveData->FTUE_CompleteUpgradeIn15Second = true;
  if (LevelOf(gym, kind) < gym.*(kind.maxLevel)) kind.raise(gym);
  if (kind.primary) gym.OnSetFreeLevelUpButton(false);
}

void KillTweensOfSubtree(engine::TweenManager& tweens, const engine::GameObject* object) {
  tweens.KillOwner(object->id());
  for (const auto& child : object->children()) KillTweensOfSubtree(tweens, child.get());
}


}  // namespace

// ---- Paid purchases ----

bool GymSceneManager::CanBuy(const UpgradeKind& pKind) {
  const int32_t level = LevelOf(*this, pKind);
  return level < this->*(pKind.maxLevel) && IsUnlocked(*this, pKind) && saveData->Gold >= pKind.price(level);
}

void GymSceneManager::Buy(const UpgradeKind& pKind) {
  if (!CanBuy(pKind)) return;
  const float price = pKind.price(LevelOf(*this, pKind));
  RaiseLevel(*this, pKind);
  CostGold(price);
}

void GymSceneManager::ClickTicketButton() { Buy(kTicketUpgrade); }
void GymSceneManager::ClickSpeedButton() { Buy(kSpeedUpgrade); }
void GymSceneManager::ClickEquipmentButton() { Buy(kEquipmentUpgrade); }
void GymSceneManager::ClickNewComeFrequencyButton() { Buy(kNewComeFrequencyUpgrade); }
void GymSceneManager::ClickWaitLineCapacityButton() { Buy(kWaitLineCapacityUpgrade); }
void GymSceneManager::ClickEnergyDrinkButton() { Buy(kEnergyDrinkUpgrade); }
void GymSceneManager::ClickAirConditionButton() { Buy(kAirConditionUpgrade); }
void GymSceneManager::ClickBathRoomButton() { Buy(kBathRoomUpgrade); }

// ---- Free purchases (the reward routines of the three level-plus placements) ----
// Each saves at once: nothing else may save before the app is killed, and the level was paid
// for with an ad already watched.

void GymSceneManager::OnFreeTicketCallback() {
  RaiseLevel(*this, kTicketUpgrade);
  saveData->Save();
}

void GymSceneManager::OnFreeSpeedCallback() {
  RaiseLevel(*this, kSpeedUpgrade);
  saveData->Save();
}

void GymSceneManager::OnFreeEquipmentCallback() {
  RaiseLevel(*this, kEquipmentUpgrade);
  saveData->Save();
}

void GymSceneManager::ClickFreeTicketButton() { TGSDKManager::ShowAD(TGSDKManager::TICKET_LV_PLUS); }
void GymSceneManager::ClickFreeSpeedButton() { TGSDKManager::ShowAD(TGSDKManager::SPEED_LV_PLUS); }
void GymSceneManager::ClickFreeEquipmentButton() { TGSDKManager::ShowAD(TGSDKManager::EQUIPMENT_LV_PLUS); }

void GymSceneManager::OnSetFreeLevelUpButton(bool pShow) {
  for (engine::Button* button : {screen.FreeTicketButton, screen.FreeSpeedButton, screen.FreeEquipmentButton})
    button->gameObject()->SetActive(pShow);
}

// ---- Level changes ----

void GymSceneManager::UpgradeEquipment() {
  saveData->EquipmentLevel += 1;
  const int32_t before = gymEquipmentLevel;
  const int32_t after = DBManager::EquipmentTable[saveData->EquipmentLevel].count;
  gymEquipmentLevel = after;
  gymCustomerCapacity = std::min(after, 24);

  if (const int32_t newPart = PartIndexForEquipmentCount(after); newPart != PartIndexForEquipmentCount(before)) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX_SwitchToNewPart();
    SwitchToNewPart(newPart);
    RefreshEquipmentStatus();
    return;
  }

  const auto& sequence = ConstDefine::NewEquipmentSequence[CurrentPartIndex];
  for (int32_t i = before; i < after; ++i) {
    if (i < 24) {
      const int32_t slot = sequence[i];
      emptyEquipmentList.push_back(slot);  // a customer may claim it from the next frame on
      ShowEquipmentAppear(equipmentObjectList[slot]);
    } else {
      const int32_t slot = sequence[i % 24];
      ReplaceEquipmentWithHighLevel(slot, i / 24 + 1);
      ShowEquipmentAppear(equipmentObjectList[slot]);
    }
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX_EquipmentAppear();
  }
  RefreshEquipmentStatus();
}

void GymSceneManager::SwitchToNewPart(int32_t pNewPartIndex) {
  engine::Scene& s = scene();
  // Only the gym's own animations stop: the old part scene and the customers leaving with it.
  // The screen's endless animations (the full level bar's pulse, the tutorial pointer, ad wait
  // displays) and the customers outside keep running; stopping them would leave them frozen.
  if (currentSceneObject) KillTweensOfSubtree(s.tweens(), currentSceneObject);
  CurrentPartIndex = pNewPartIndex;

  // The work-hard effects stand above slots of the old layout.
  std::vector<int32_t> effectSlots;
  for (const auto& [slot, effect] : doubleSpeedEffectDic) effectSlots.push_back(slot);
  for (int32_t slot : effectSlots) HideDoubleSpeedEffectOnEquipment(slot);

  // Copy: paying adds gold and experience, whose refreshes must not see a half-emptied list.
  const std::vector<CustomerController*> leaving = gymCustomerList;
  for (CustomerController* customer : leaving) {
    // A customer in its finishing pose was paid when its training ended; pay each one once.
    if (customer->currentCustomerStatus != CustomerStatus::Complete) FinishTrain(customer);
  }
  for (CustomerController* customer : leaving) {
    KillTweensOfSubtree(s.tweens(), customer->gameObject());
    s.Destroy(customer->gameObject());
  }
  gymCustomerList.clear();

  if (currentSceneObject) s.Destroy(currentSceneObject);
  currentSceneObject = nullptr;
  LoadScene();
}

void GymSceneManager::UpgradeNewcomeFrequency() {
  saveData->NewComeFrequencyLevel += 1;
  newComeCustomerGap = DBManager::NewComeFrequencyTable[saveData->NewComeFrequencyLevel].gap;
  RefreshNewComeFrequencyStatus();
}

void GymSceneManager::UpgradeWaitLineCapacity() {
  saveData->WaitLineCapacityLevel += 1;
  queueCustomerCapacity = DBManager::WaitLineCapacityTable[saveData->WaitLineCapacityLevel].count;
  RefreshWaitLineCapacityStatus();
}

// The extras' scene objects change only at the first purchase: the energy drink stand appears,
// the old air conditioner and bathroom placeholders go.
void GymSceneManager::UpgradeEnergyDrink() {
  if (saveData->EnergyDrinkLevel == 0 && energyDrinkObject) energyDrinkObject->SetActive(true);
  saveData->EnergyDrinkLevel += 1;
  RefreshEnergyDrinkStatus();
}

void GymSceneManager::UpgradeAirCondition() {
  if (saveData->AirConditionLevel == 0 && airConditionerObject) airConditionerObject->SetActive(false);
  saveData->AirConditionLevel += 1;
  RefreshAirConditionStatus();
}

void GymSceneManager::UpgradeBathRoom() {
  if (saveData->BathRoomLevel == 0 && bathRoomObject) bathRoomObject->SetActive(false);
  saveData->BathRoomLevel += 1;
  RefreshBathRoomStatus();
}

// ---- Labels ----

void GymSceneManager::Refresh(const UpgradeKind& pKind) {
  const engine::Localization& texts = Texts(*this);
  const int32_t level = LevelOf(*this, pKind);
  UpgradePriceState price{GetNumberStringByValue(pKind.price(level)), level, this->*(pKind.maxLevel), pKind.maxTerm};
  if (pKind.unlockLevel) {
    price.unlockLevel = this->*(pKind.unlockLevel);
    price.totalLevel = saveData->TotalLevel;
  }
  SetLabel(screen.*(pKind.levelText), pKind.levelLabel(texts, level));
  SetLabel(screen.*(pKind.costText), UpgradePriceLabel(texts, price));
  ShowUpgradePriceMark(screen, screen.*(pKind.costText), UpgradePriceShownBy(price));
}

void GymSceneManager::RefreshTicketStatus() { Refresh(kTicketUpgrade); }
void GymSceneManager::RefreshSpeedStatus() { Refresh(kSpeedUpgrade); }
void GymSceneManager::RefreshEquipmentStatus() { Refresh(kEquipmentUpgrade); }
void GymSceneManager::RefreshNewComeFrequencyStatus() { Refresh(kNewComeFrequencyUpgrade); }
void GymSceneManager::RefreshWaitLineCapacityStatus() { Refresh(kWaitLineCapacityUpgrade); }
void GymSceneManager::RefreshEnergyDrinkStatus() { Refresh(kEnergyDrinkUpgrade); }
void GymSceneManager::RefreshAirConditionStatus() { Refresh(kAirConditionUpgrade); }
void GymSceneManager::RefreshBathRoomStatus() { Refresh(kBathRoomUpgrade); }

// ---- Button states ----

void GymSceneManager::RefreshButtonStatus() {
  const SaveData& save = *saveData;
  const float experienceNeeded = DBManager::TotalLevelTable[save.TotalLevel].upgrade_ticket;
  screen.LevelUpButton->interactable = save.CurrentTicketCount >= experienceNeeded &&
                                       save.TotalLevel < totalLevelMaxLevel;
  for (const UpgradeKind* kind : AllUpgradeKinds()) {
    const bool buyable = CanBuy(*kind);
    if (kind->primary)
      SetPrimaryButtonState(*this, screen.*(kind->button), buyable);
    else
      (screen.*(kind->button))->interactable = buyable;
  }
}

// Facility upgrades: eight paid upgrades of the loaded world, each one level per purchase at the
// table's price; ticket, speed and equipment also come free after a rewarded ad once the player
// has been short of gold. A purchase changes the running gym at once; the buttons follow the gold.
#include <algorithm>
#include <string>
#include <vector>

#include "ads/tgsdk_manager.h"
#include "data/const_define.h"
#include "data/db_manager.h"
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

// ---- The level changes shared by the paid and the free purchases (neither saves) ----

void RaiseTicketLevel(GymSceneManager& gym) {
  PlayPressPulse(gym.scene().tweens(), gym.screen.TicketButton);
  PlayClick();
  SaveData& save = *gym.saveData;
  save.FTUE_CompleteUpgradeIn15Second = true;
  if (save.TicketLevel < gym.ticketMaxLevel) save.TicketLevel += 1;
  gym.RefreshTicketStatus();
  gym.OnSetFreeLevelUpButton(false);
}

void RaiseSpeedLevel(GymSceneManager& gym) {
  PlayPressPulse(gym.scene().tweens(), gym.screen.SpeedButton);
  PlayClick();
  SaveData& save = *gym.saveData;
  save.FTUE_CompleteUpgradeIn15Second = true;
  if (save.SpeedLevel < gym.speedMaxLevel) save.SpeedLevel += 1;
  gym.RefreshSpeedStatus();
  gym.OnSetFreeLevelUpButton(false);
}

void RaiseEquipmentLevel(GymSceneManager& gym) {
  PlayPressPulse(gym.scene().tweens(), gym.screen.EquipmentButton);
  PlayClick();
  gym.saveData->FTUE_CompleteUpgradeIn15Second = true;
  if (gym.ftueMaskPanelController) gym.ftueMaskPanelController->HideMask();
  if (gym.saveData->EquipmentLevel < gym.equipmentMaxLevel) gym.UpgradeEquipment();
  gym.OnSetFreeLevelUpButton(false);
}

// The five upgrades without a free variant: a click sound, the pulse, the level, the price.
template <class Upgrade>
void BuySecondaryUpgrade(GymSceneManager& gym, float price, engine::Button* button, Upgrade upgrade) {
  if (gym.saveData->Gold < price) return;
  PlayClick();
  PlayPressPulse(gym.scene().tweens(), button);
  upgrade();
  gym.CostGold(price);
}

void KillTweensOfSubtree(engine::TweenManager& tweens, const engine::GameObject* object) {
  tweens.KillOwner(object->id());
  for (const auto& child : object->children()) KillTweensOfSubtree(tweens, child.get());
}

int32_t PartStartedByEquipmentCount(int32_t count) {
  switch (count) {
    case 7: return 1;
    case 13: return 2;
    case 19: return 3;
    default: return -1;
  }
}

}  // namespace

// ---- Paid purchases ----

void GymSceneManager::ClickTicketButton() {
  const float price = DBManager::TicketTable[saveData->TicketLevel].Upgrade();
  if (saveData->Gold < price) return;
  RaiseTicketLevel(*this);
  CostGold(price);
}

void GymSceneManager::ClickSpeedButton() {
  const float price = DBManager::SpeedTable[saveData->SpeedLevel].Upgrade();
  if (saveData->Gold < price) return;
  RaiseSpeedLevel(*this);
  CostGold(price);
}

void GymSceneManager::ClickEquipmentButton() {
  const float price = DBManager::EquipmentTable[saveData->EquipmentLevel].Upgrade();
  if (saveData->Gold < price) return;
  RaiseEquipmentLevel(*this);
  CostGold(price);
}

void GymSceneManager::ClickNewComeFrequencyButton() {
  BuySecondaryUpgrade(*this, DBManager::NewComeFrequencyTable[saveData->NewComeFrequencyLevel].Upgrade(),
                      screen.NewComeFrequencyButton, [this] { UpgradeNewcomeFrequency(); });
}

void GymSceneManager::ClickWaitLineCapacityButton() {
  BuySecondaryUpgrade(*this, DBManager::WaitLineCapacityTable[saveData->WaitLineCapacityLevel].Upgrade(),
                      screen.WaitLineCapacityButton, [this] { UpgradeWaitLineCapacity(); });
}

void GymSceneManager::ClickEnergyDrinkButton() {
  BuySecondaryUpgrade(*this, DBManager::EnergyDrinkTable[saveData->EnergyDrinkLevel].Upgrade(),
                      screen.EnergyDrinkButton, [this] { UpgradeEnergyDrink(); });
}

void GymSceneManager::ClickAirConditionButton() {
  BuySecondaryUpgrade(*this, DBManager::AirConditionTable[saveData->AirConditionLevel].Upgrade(),
                      screen.AirConditionButton, [this] { UpgradeAirCondition(); });
}

void GymSceneManager::ClickBathRoomButton() {
  BuySecondaryUpgrade(*this, DBManager::BathRoomTable[saveData->BathRoomLevel].Upgrade(), screen.BathRoomButton,
                      [this] { UpgradeBathRoom(); });
}

// ---- Free purchases (the reward routines of the three level-plus placements) ----
// Each saves at once: nothing else may save before the app is killed, and the level was paid
// for with an ad already watched.

void GymSceneManager::OnFreeTicketCallback() {
  RaiseTicketLevel(*this);
  saveData->Save();
}

void GymSceneManager::OnFreeSpeedCallback() {
  RaiseSpeedLevel(*this);
  saveData->Save();
}

void GymSceneManager::OnFreeEquipmentCallback() {
  RaiseEquipmentLevel(*this);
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

  if (const int32_t newPart = PartStartedByEquipmentCount(after); newPart >= 0) {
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

void GymSceneManager::RefreshTicketStatus() {
  const engine::Localization& texts = Texts(*this);
  const int32_t level = saveData->TicketLevel;
  SetLabel(screen.TicketLevelText, UpgradeLevelLabel(texts, level));
  SetLabel(screen.TicketGoldCostText,
           UpgradePriceLabel(texts, {GetNumberStringByValue(DBManager::TicketTable[level].Upgrade()), level,
                                     ticketMaxLevel, "MaxLevel"}));
}

void GymSceneManager::RefreshSpeedStatus() {
  const engine::Localization& texts = Texts(*this);
  const int32_t level = saveData->SpeedLevel;
  SetLabel(screen.SpeedLevelText, UpgradeLevelLabel(texts, level));
  SetLabel(screen.SpeedGoldCostText,
           UpgradePriceLabel(texts, {GetNumberStringByValue(DBManager::SpeedTable[level].Upgrade()), level,
                                     speedMaxLevel, "MaxLevel"}));
}

void GymSceneManager::RefreshEquipmentStatus() {
  const engine::Localization& texts = Texts(*this);
  const int32_t level = saveData->EquipmentLevel;
  SetLabel(screen.EquipmentLevelText, UpgradeLevelLabel(texts, level));
  SetLabel(screen.EquipmentGoldCostText,
           UpgradePriceLabel(texts, {GetNumberStringByValue(DBManager::EquipmentTable[level].Upgrade()), level,
                                     equipmentMaxLevel, "MaxLevel"}));
}

void GymSceneManager::RefreshNewComeFrequencyStatus() {
  const engine::Localization& texts = Texts(*this);
  const int32_t level = saveData->NewComeFrequencyLevel;
  SetLabel(screen.NewComeFrequencyLevelText, NewComeFrequencyLabel(texts, level));
  SetLabel(screen.NewComeFrequencyGoldCostText,
           UpgradePriceLabel(texts, {GetNumberStringByValue(DBManager::NewComeFrequencyTable[level].Upgrade()), level,
                                     newComeFrequencyMaxLevel, "Max"}));
}

void GymSceneManager::RefreshWaitLineCapacityStatus() {
  const engine::Localization& texts = Texts(*this);
  const int32_t level = saveData->WaitLineCapacityLevel;
  const auto& row = DBManager::WaitLineCapacityTable[level];
  SetLabel(screen.WaitLineCapacityLevelText, WaitLineCapacityLabel(texts, row.count));
  SetLabel(screen.WaitLineCapacityGoldCostText,
           UpgradePriceLabel(texts, {GetNumberStringByValue(row.Upgrade()), level, waitLineCapacityMaxLevel, "Max"}));
}

void GymSceneManager::RefreshEnergyDrinkStatus() {
  const engine::Localization& texts = Texts(*this);
  const int32_t level = saveData->EnergyDrinkLevel;
  const auto& row = DBManager::EnergyDrinkTable[level];
  SetLabel(screen.EnergyDrinkLevelText, EnergyDrinkLabel(texts, row.ExtraFee()));
  SetLabel(screen.EnergyDrinkGoldCostText,
           UpgradePriceLabel(texts, {GetNumberStringByValue(row.Upgrade()), level, energyDrinkMaxLevel, "Max",
                                     energyDrinkUnlockLevel, saveData->TotalLevel}));
}

void GymSceneManager::RefreshAirConditionStatus() {
  const engine::Localization& texts = Texts(*this);
  const int32_t level = saveData->AirConditionLevel;
  const auto& row = DBManager::AirConditionTable[level];
  SetLabel(screen.AirConditionLevelText, AirConditionLabel(texts, row.extra_speed_rate));
  SetLabel(screen.AirConditionGoldCostText,
           UpgradePriceLabel(texts, {GetNumberStringByValue(row.Upgrade()), level, airConditionMaxLevel, "Max",
                                     airConditionUnlockLevel, saveData->TotalLevel}));
}

void GymSceneManager::RefreshBathRoomStatus() {
  const engine::Localization& texts = Texts(*this);
  const int32_t level = saveData->BathRoomLevel;
  const auto& row = DBManager::BathRoomTable[level];
  SetLabel(screen.BathRoomLevelText, BathRoomLabel(texts, row.extra_fee_rate));
  SetLabel(screen.BathRoomGoldCostText,
           UpgradePriceLabel(texts, {GetNumberStringByValue(row.Upgrade()), level, bathRoomMaxLevel, "Max",
                                     bathRoomUnlockLevel, saveData->TotalLevel}));
}

// ---- Button states ----

void GymSceneManager::RefreshButtonStatus() {
  const SaveData& save = *saveData;
  const float gold = save.Gold;

  const float experienceNeeded = DBManager::TotalLevelTable[save.TotalLevel].upgrade_ticket;
  screen.LevelUpButton->interactable = save.CurrentTicketCount >= experienceNeeded &&
                                       save.TotalLevel < totalLevelMaxLevel;

  SetPrimaryButtonState(*this, screen.TicketButton,
                        gold >= DBManager::TicketTable[save.TicketLevel].Upgrade() &&
                            save.TicketLevel < ticketMaxLevel);
  SetPrimaryButtonState(*this, screen.SpeedButton,
                        gold >= DBManager::SpeedTable[save.SpeedLevel].Upgrade() && save.SpeedLevel < speedMaxLevel);
  SetPrimaryButtonState(*this, screen.EquipmentButton,
                        gold >= DBManager::EquipmentTable[save.EquipmentLevel].Upgrade() &&
                            save.EquipmentLevel < equipmentMaxLevel);

  screen.NewComeFrequencyButton->interactable =
      gold >= DBManager::NewComeFrequencyTable[save.NewComeFrequencyLevel].Upgrade() &&
      save.NewComeFrequencyLevel < newComeFrequencyMaxLevel;
  screen.WaitLineCapacityButton->interactable =
      gold >= DBManager::WaitLineCapacityTable[save.WaitLineCapacityLevel].Upgrade() &&
      save.WaitLineCapacityLevel < waitLineCapacityMaxLevel;

  screen.EnergyDrinkButton->interactable = gold >= DBManager::EnergyDrinkTable[save.EnergyDrinkLevel].Upgrade() &&
                                           save.EnergyDrinkLevel < energyDrinkMaxLevel &&
                                           save.TotalLevel >= energyDrinkUnlockLevel;
  screen.AirConditionButton->interactable = gold >= DBManager::AirConditionTable[save.AirConditionLevel].Upgrade() &&
                                            save.AirConditionLevel < airConditionMaxLevel &&
                                            save.TotalLevel >= airConditionUnlockLevel;
  screen.BathRoomButton->interactable = gold >= DBManager::BathRoomTable[save.BathRoomLevel].Upgrade() &&
                                        save.BathRoomLevel < bathRoomMaxLevel &&
                                        save.TotalLevel >= bathRoomUnlockLevel;
}

/*
 * Builds one constant row per upgrade out of pointers to members and plain functions, so that one
 * set of rules can serve all eight. A reader joins a row to a gym: the level is read through its
 * saveData, the maximum and unlock level from the gym itself, the controls through its screen. The
 * price function needs only a level and asks the upgrade's table, while raise takes the gym and
 * changes it. A row holds no state of its own, so playing on never alters it.
 */
#include "economy/upgrade_kinds.h"

#include "data/db_manager.h"
#include "economy/upgrade_labels.h"
#include "simulation/gym_scene_manager.h"
#include "ui/tutorial_mask.h"

namespace {

using D = DBManager;
using G = GymSceneManager;

// The level goes up before the refresh, so the refresh finds the new one. ticketMaxLevel is not
// checked here; the caller must do that first.
void RaiseTicket(G& gym) {
  gym.saveData->TicketLevel += 1;
  gym.RefreshTicketStatus();
}

void RaiseSpeed(G& gym) {
  gym.saveData->SpeedLevel += 1;
  gym.RefreshSpeedStatus();
}

// The saved level is not touched here as it is for ticket and speed: UpgradeEquipment is left to
// do that. The tutorial mask may be absent, hence the test.
void RaiseEquipment(G& gym) {
  if (gym.ftueMaskPanelController) gym.ftueMaskPanelController->HideMask();
  gym.UpgradeEquipment();
}

}  // namespace

// Values are matched to the struct's fields by position. Neighbours such as levelText and
// costText, or maxLevel and unlockLevel, share a type, so swapping them would still compile.
const UpgradeKind kTicketUpgrade{
    "ticket", &SaveData::TicketLevel, &G::ticketMaxLevel, nullptr,
    &GymScreen::TicketButton, &GymScreen::TicketLevelText, &GymScreen::TicketGoldCostText,
    [](int32_t l) { return D::TicketTable.at(l).Upgrade(); },
    [](const engine::Localization& t, int32_t l) { return UpgradeLevelLabel(t, l); },
    "MaxLevel", true, RaiseTicket};

const UpgradeKind kSpeedUpgrade{
    "speed", &SaveData::SpeedLevel, &G::speedMaxLevel, nullptr,
    &GymScreen::SpeedButton, &GymScreen::SpeedLevelText, &GymScreen::SpeedGoldCostText,
    [](int32_t l) { return D::SpeedTable.at(l).Upgrade(); },
    [](const engine::Localization& t, int32_t l) { return UpgradeLevelLabel(t, l); },
    "MaxLevel", true, RaiseSpeed};

const UpgradeKind kEquipmentUpgrade{
    "equipment", &SaveData::EquipmentLevel, &G::equipmentMaxLevel, nullptr,
    &GymScreen::EquipmentButton, &GymScreen::EquipmentLevelText, &GymScreen::EquipmentGoldCostText,
    [](int32_t l) { return D::EquipmentTable.at(l).Upgrade(); },
    [](const engine::Localization& t, int32_t l) { return UpgradeLevelLabel(t, l); },
    "MaxLevel", true, RaiseEquipment};

// The label gets the bare level because NewComeFrequencyLabel does its own lookup; the rows below
// pass a value from their table instead.
const UpgradeKind kNewComeFrequencyUpgrade{
    "new-comers", &SaveData::NewComeFrequencyLevel, &G::newComeFrequencyMaxLevel, nullptr,
    &GymScreen::NewComeFrequencyButton, &GymScreen::NewComeFrequencyLevelText, &GymScreen::NewComeFrequencyGoldCostText,
    [](int32_t l) { return D::NewComeFrequencyTable.at(l).Upgrade(); },
    [](const engine::Localization& t, int32_t l) { return NewComeFrequencyLabel(t, l); },
    "Max", false, [](G& gym) { gym.UpgradeNewcomeFrequency(); }};

const UpgradeKind kWaitLineCapacityUpgrade{
    "waiting line", &SaveData::WaitLineCapacityLevel, &G::waitLineCapacityMaxLevel, nullptr,
    &GymScreen::WaitLineCapacityButton, &GymScreen::WaitLineCapacityLevelText, &GymScreen::WaitLineCapacityGoldCostText,
    [](int32_t l) { return D::WaitLineCapacityTable.at(l).Upgrade(); },
    [](const engine::Localization& t, int32_t l) { return WaitLineCapacityLabel(t, D::WaitLineCapacityTable.at(l).count); },
    "Max", false, [](G& gym) { gym.UpgradeWaitLineCapacity(); }};

const UpgradeKind kEnergyDrinkUpgrade{
    "energy drink", &SaveData::EnergyDrinkLevel, &G::energyDrinkMaxLevel, &G::energyDrinkUnlockLevel,
    &GymScreen::EnergyDrinkButton, &GymScreen::EnergyDrinkLevelText, &GymScreen::EnergyDrinkGoldCostText,
    [](int32_t l) { return D::EnergyDrinkTable.at(l).Upgrade(); },
    [](const engine::Localization& t, int32_t l) { return EnergyDrinkLabel(t, D::EnergyDrinkTable.at(l).ExtraFee()); },
    "Max", false, [](G& gym) { gym.UpgradeEnergyDrink(); }};

const UpgradeKind kAirConditionUpgrade{
    "air condition", &SaveData::AirConditionLevel, &G::airConditionMaxLevel, &G::airConditionUnlockLevel,
    &GymScreen::AirConditionButton, &GymScreen::AirConditionLevelText, &GymScreen::AirConditionGoldCostText,
    [](int32_t l) { return D::AirConditionTable.at(l).Upgrade(); },
    [](const engine::Localization& t, int32_t l) {
      // The rate goes in as a fraction and the label makes the percent: 0.25 shows as 25%.
      return AirConditionLabel(t, D::AirConditionTable.at(l).extra_speed_rate);
    },
    "Max", false, [](G& gym) { gym.UpgradeAirCondition(); }};

const UpgradeKind kBathRoomUpgrade{
    "bathroom", &SaveData::BathRoomLevel, &G::bathRoomMaxLevel, &G::bathRoomUnlockLevel,
    &GymScreen::BathRoomButton, &GymScreen::BathRoomLevelText, &GymScreen::BathRoomGoldCostText,
    [](int32_t l) { return D::BathRoomTable.at(l).Upgrade(); },
    [](const engine::Localization& t, int32_t l) { return BathRoomLabel(t, D::BathRoomTable.at(l).extra_fee_rate); },
    "Max", false, [](G& gym) { gym.UpgradeBathRoom(); }};

const std::array<const UpgradeKind*, 8>& AllUpgradeKinds() {
  // With fewer than 8 entries the array would still compile and end in null pointers, so a removed
  // row must also lower the size, here and in the header.
  static const std::array<const UpgradeKind*, 8> kAll = {
      &kTicketUpgrade,       &kSpeedUpgrade,        &kEquipmentUpgrade,    &kNewComeFrequencyUpgrade,
      &kWaitLineCapacityUpgrade, &kEnergyDrinkUpgrade, &kAirConditionUpgrade, &kBathRoomUpgrade};
  return kAll;
}

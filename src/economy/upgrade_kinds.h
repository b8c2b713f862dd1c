#pragma once
// The eight facility upgrades, each described once: its table and saved level, its maximum and
// unlock level, its controls on the screen, its labels and what a new level changes. The named
// operations of the gym (ClickTicketButton, RefreshBathRoomStatus, ...) are one-line calls into
// the shared rules over these rows.
#include <array>
#include <cstdint>
#include <string>

#include "persistence/save_data.h"

namespace engine {
class Button;
class Localization;
class Text;
}  // namespace engine
class GymSceneManager;
struct GymScreen;

struct UpgradeKind {
  const char* name;                          // for logs and tests
  int32_t SaveData::*level;                  // the loaded world's saved level
  int32_t GymSceneManager::*maxLevel;        // the last level that can be bought
  int32_t GymSceneManager::*unlockLevel;     // total level that opens it; nullptr: open from the start
  engine::Button* GymScreen::*button;
  engine::Text* GymScreen::*levelText;
  engine::Text* GymScreen::*costText;
  float (*price)(int32_t level);             // gold for the next level, at the loaded world's rate
  std::string (*levelLabel)(const engine::Localization& texts, int32_t level);
  const char* maxTerm;                       // the price label at the maximum: "MaxLevel" or "Max"
  // Ticket, speed and equipment: they show whether they can be bought in their button's shine,
  // mark the player short of gold when they cannot, count for the first-upgrade hint and have a
  // free variant after an ad.
  bool primary;
  void (*raise)(GymSceneManager& gym);       // the new level and what it changes; no gold, no save
};

extern const UpgradeKind kTicketUpgrade;
extern const UpgradeKind kSpeedUpgrade;
extern const UpgradeKind kEquipmentUpgrade;
extern const UpgradeKind kNewComeFrequencyUpgrade;
extern const UpgradeKind kWaitLineCapacityUpgrade;
extern const UpgradeKind kEnergyDrinkUpgrade;
extern const UpgradeKind kAirConditionUpgrade;
extern const UpgradeKind kBathRoomUpgrade;

// All eight, in the order of the upgrade panel.
const std::array<const UpgradeKind*, 8>& AllUpgradeKinds();

#pragma once

// The upgrade tables: one row per level for each of the eight facility upgrades and for the
// total level. A row tells what it costs to leave its level and what the facility does at it.
//
// Money columns (prices, fees, the level-up bonus) are stored for world 1; the capitalized
// properties scale them by the gold multiplier of the loaded world at each read. Durations,
// counts and rates are never scaled. The tables are shared by all worlds and never change.

#include <cstdint>

#include "data/level_map.h"

// ---- Gold multiplier ----

// The gold rate of the loaded world: 1 until a world is loaded. Asks the installed source.
float CurrentGoldMultiplier();

// Installs the function that tells the loaded world's gold rate (the scene manager does, while
// it lives); nullptr restores the default source, which returns 1. Main thread only.
void SetGoldMultiplierSource(float (*pSource)());

// ---- Row types ----

class TicketClass {
 public:
  int32_t lv = 0;       // level the row was written for; lookups use the map key
  float upgrade = 0.0f;  // gold to go from this level to the next; 0 at the maximum level
  float fee = 0.0f;      // gold one customer pays per finished training, before every multiplier

  constexpr TicketClass() = default;
  constexpr TicketClass(int32_t pLv, float pUpgrade, float pFee) : lv(pLv), upgrade(pUpgrade), fee(pFee) {}

  float Upgrade() const { return upgrade * CurrentGoldMultiplier(); }
  float Fee() const { return fee * CurrentGoldMultiplier(); }
};

class SpeedClass {
 public:
  int32_t lv = 0;
  float upgrade = 0.0f;  // gold
  float time = 0.0f;     // seconds of one training at this speed level

  constexpr SpeedClass() = default;
  constexpr SpeedClass(int32_t pLv, float pUpgrade, float pTime) : lv(pLv), upgrade(pUpgrade), time(pTime) {}

  float Upgrade() const { return upgrade * CurrentGoldMultiplier(); }
};

class EquipmentClass {
 public:
  int32_t lv = 0;
  float upgrade = 0.0f;  // gold
  int32_t count = 0;     // equipment level of the gym; equals the key

  constexpr EquipmentClass() = default;
  constexpr EquipmentClass(int32_t pLv, float pUpgrade, int32_t pCount) : lv(pLv), upgrade(pUpgrade), count(pCount) {}

  float Upgrade() const { return upgrade * CurrentGoldMultiplier(); }
};

class NewComeFrequencyClass {
 public:
  int32_t lv = 0;
  float upgrade = 0.0f;  // gold
  float gap = 0.0f;      // mean seconds between two arriving customers

  constexpr NewComeFrequencyClass() = default;
  constexpr NewComeFrequencyClass(int32_t lv, float upgrade, float gap) : lv(lv), upgrade(upgrade), gap(gap) {}

  float Upgrade() const { return upgrade * CurrentGoldMultiplier(); }
};

class WaitLineCapacityClass {
 public:
  int32_t lv = 0;
  float upgrade = 0.0f;  // gold
  int32_t count = 0;     // places in the waiting line

  constexpr WaitLineCapacityClass() = default;
  constexpr WaitLineCapacityClass(int32_t lv, float upgrade, int32_t count) : lv(lv), upgrade(upgrade), count(count) {}

  float Upgrade() const { return upgrade * CurrentGoldMultiplier(); }
};

class TotalLevelClass {
 public:
  int32_t lv = 0;               // 100 for every key above 100
  float upgrade_ticket = 0.0f;  // experience needed to leave this total level (a whole number)
  float bonus = 0.0f;           // gold paid when this total level is left

  constexpr TotalLevelClass() = default;
  constexpr TotalLevelClass(int32_t lv, int32_t upgrade_ticket, float bonus)
      : lv(lv), upgrade_ticket(static_cast<float>(upgrade_ticket)), bonus(bonus) {}

  float Bonus() const { return bonus * CurrentGoldMultiplier(); }
};

class EnergyDrinkClass {
 public:
  int32_t lv = 0;          // 0: not bought yet
  float upgrade = 0.0f;    // gold
  float extra_fee = 0.0f;  // gold added to the ticket fee of every finished training

  constexpr EnergyDrinkClass() = default;
  constexpr EnergyDrinkClass(int32_t lv, float upgrade, float extra_fee)
      : lv(lv), upgrade(upgrade), extra_fee(extra_fee) {}

  float Upgrade() const { return upgrade * CurrentGoldMultiplier(); }
  float ExtraFee() const { return extra_fee * CurrentGoldMultiplier(); }
};

class AirConditionClass {
 public:
  int32_t lv = 0;                 // 0: not bought yet
  float upgrade = 0.0f;           // gold
  float extra_speed_rate = 0.0f;  // fraction added to the training speed

  constexpr AirConditionClass() = default;
  constexpr AirConditionClass(int32_t lv, float upgrade, float extra_speed_rate)
      : lv(lv), upgrade(upgrade), extra_speed_rate(extra_speed_rate) {}

  float Upgrade() const { return upgrade * CurrentGoldMultiplier(); }
};

class BathRoomClass {
 public:
  int32_t lv = 0;               // 0: not bought yet
  float upgrade = 0.0f;         // gold
  float extra_fee_rate = 0.0f;  // fraction added to every payment

  constexpr BathRoomClass() = default;
  constexpr BathRoomClass(int32_t lv, float upgrade, float extra_fee_rate)
      : lv(lv), upgrade(upgrade), extra_fee_rate(extra_fee_rate) {}

  float Upgrade() const { return upgrade * CurrentGoldMultiplier(); }
};

// ---- Registry ----

// The nine tables, complete before any code runs (constant-initialized, see level_map.h).
// Keys: ticket, speed, equipment 1-72; new-customer frequency, waiting-line capacity 1-20;
// total level 1-121; energy drink, air condition, bathroom 0-20 (0: not bought). The maximum
// level of a table keyed from 1 is its Count(), of one keyed from 0 its Count() - 1.
class DBManager {
 public:
  static const LevelMap<TicketClass> TicketTable;
  static const LevelMap<SpeedClass> SpeedTable;
  static const LevelMap<EquipmentClass> EquipmentTable;
  static const LevelMap<NewComeFrequencyClass> NewComeFrequencyTable;
  static const LevelMap<WaitLineCapacityClass> WaitLineCapacityTable;
  static const LevelMap<TotalLevelClass> TotalLevelTable;
  static const LevelMap<EnergyDrinkClass> EnergyDrinkTable;
  static const LevelMap<AirConditionClass> AirConditionTable;
  static const LevelMap<BathRoomClass> BathRoomTable;

  DBManager() = delete;
};

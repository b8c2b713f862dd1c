#pragma once
// The player's progress: the levels, gold and experience of the current world, and the flags,
// gems, customer types and manager level shared by all worlds. Per-world keys carry the world
// number as a suffix ("Gold3"); only the current world is held in memory.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "engine/prefs_store.h"
#include "persistence/save_rules.h"

class SaveData {
 public:
  explicit SaveData(engine::PreferencesStore& store) : store_(store) {}

  // ---- per world ("<Key>" + world) ----
  int32_t TicketLevel = 0;
  int32_t SpeedLevel = 0;
  int32_t EquipmentLevel = 0;
  int32_t NewComeFrequencyLevel = 0;
  int32_t WaitLineCapacityLevel = 0;
  int32_t TotalLevel = 0;
  int32_t EnergyDrinkLevel = 0;    // 0 = not bought
  int32_t AirConditionLevel = 0;   // 0 = not bought
  int32_t BathRoomLevel = 0;       // 0 = not bought
  float Gold = 0.0f;
  float CurrentTicketCount = 0.0f;  // experience toward the next total level

  // ---- shared by all worlds ----
  int32_t CurrentWorldIndex = 0;  // 1-4
  bool IsSoundActive = false;
  bool IsShakeActive = false;
  bool FirstLevelUpADClick = false;
  bool FirstDoubleBonusADClick = false;
  bool FTUE_CompleteUpgradeIn15Second = false;
  bool FTUE_CompleteFirstTotalLevelUp = false;
  bool FTUE_CompleteFirstMulti3Bonus = false;
  bool FTUE_CompleteFirstDoubleBonus = false;
  bool FTUE_CompleteClickFitnessPanel = false;
  int32_t Gem = 0;
  std::vector<int32_t> CustomerLevelList;  // entry i-1 = level of customer type i; 11 after Load
  int32_t ManagerLevel = 0;

  // Brings the store up to date (first start, old level numbering, world 4, customer types),
  // repairs every value the game cannot hold (each logged with the key, the bad value and the
  // repaired one), then reads every field for the stored current world.
  void Load();
  // The values the last Load repaired in the store; 0 when it loaded cleanly.
  int RepairedValueCount() const { return repairedValueCount_; }
  // The problems a store holding values would show at its first Load, after the same
  // migrations; empty when the game can take it as it is (the import's check).
  static std::vector<SaveValueProblem> ProblemsOfValues(const std::map<std::string, engine::PrefValue>& values);
  // Writes every field and flushes the store.
  void Save();

  // Load's first steps: the defaults of a first start and the one-time migrations.
  void BringUpToDate();
  void Initialize();
  void InitialWorldByIndex(int32_t pWorldIndex);
  void InitialCustomer();
  void TransferOldToNewSave();

  int32_t GetCustomerLevel(int32_t pCustomerindex) const;  // type 1-11
  void SetCustomerLevel(int32_t pCustomerIndex, int32_t pLevel);  // memory only
  float GetExtraGoldRate(int32_t pCustomerIndex) const;
  float GetExtraExpRate(int32_t pCustomerIndex) const;
  // Reads the previous world's total level from the store, not from memory; isSimple is the
  // difficulty the server's login reply chose (easy worlds open sooner).
  bool CheckUnlockWorld(int32_t pWorldIndex, bool isSimple) const;
  float GetMaxOfflineTime() const;  // seconds

  engine::PreferencesStore& store() const { return store_; }

 private:
  // The current world's keys in Save's order, built once per world rather than on every save.
  const std::string* WorldKeys(int32_t world);
  void RepairStoredValues();

  engine::PreferencesStore& store_;
  int32_t keysWorld_ = -1;              // the world worldKeys_ are for; -1: none yet
  std::vector<std::string> worldKeys_;  // "<Key><world>"
  int repairedValueCount_ = 0;          // by the last Load
};

// A shared switch: its store key, its field and its value in a new game.
struct SaveFlag {
  const char* key;
  bool SaveData::*field;
  bool initial;
};
// The nine switches in their store order.
std::span<const SaveFlag> SaveFlags();
// The level customer type pType (1-11) starts with: 1 for the three owned from the start, else 0.
int32_t InitialCustomerLevel(int32_t pType);

// The bonus rate of a customer type with the given base rate at the given owned level.
float CustomerBonusRate(float baseRate, int32_t level);
// The total level the previous world must have reached before world pWorldIndex (2-4) opens.
int32_t WorldUnlockLevelNeeded(int32_t pWorldIndex, bool isSimple);

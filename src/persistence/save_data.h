#pragma once
// The player's progress: the levels, gold and experience of the current world, and the flags,
// gems, customer types and manager level shared by all worlds. Per-world keys carry the world
// number as a suffix ("Gold3"); only the current world is held in memory.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class PreferencesStore;
}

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
  // then reads every field for the stored current world.
  void Load();
  // Writes every field and flushes the store.
  void Save();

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

  engine::PreferencesStore& store_;
  int32_t keysWorld_ = -1;              // the world worldKeys_ are for; -1: none yet
  std::vector<std::string> worldKeys_;  // "<Key><world>"
};

// The bonus rate of a customer type with the given base rate at the given owned level.
float CustomerBonusRate(float baseRate, int32_t level);
// The total level the previous world must have reached before world pWorldIndex (2-4) opens.
int32_t WorldUnlockLevelNeeded(int32_t pWorldIndex, bool isSimple);

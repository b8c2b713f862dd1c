// Save data: every field is read and written in a fixed key order, and a missing key reads as 0.
// Three marker keys ("NewSave", "TicketLevel4", "CustomerLevel1") tell which upgrades of the
// store layout have already run, so each migration runs once.
#include "persistence/save_data.h"

#include <iterator>
#include <string>
#include <variant>

#include "data/const_define.h"
#include "engine/log.h"
#include "engine/prefs_store.h"

namespace {

constexpr int kCustomerTypeCount = 11;

std::string WorldKey(const char* key, int32_t world) { return key + std::to_string(world); }
std::string CustomerKey(int32_t customerIndex) { return "CustomerLevel" + std::to_string(customerIndex); }

// The per-world keys Save writes, in its order (WorldKeys builds them with the world number).
enum WorldField {
  kTicketLevel,
  kSpeedLevel,
  kEquipmentLevel,
  kNewComeFrequencyLevel,
  kWaitLineCapacityLevel,
  kTotalLevel,
  kEnergyDrinkLevel,
  kAirConditionLevel,
  kBathRoomLevel,
  kGold,
  kCurrentTicketCount,
  kWorldFieldCount
};
// Position ties each name to its WorldField value, and Save picks keys by that value. A field
// added to only one of the two lists, or at another place, would send a level to another field's
// key.
constexpr const char* kWorldFieldNames[kWorldFieldCount] = {
    "TicketLevel",       "SpeedLevel",        "EquipmentLevel", "NewComeFrequencyLevel", "WaitLineCapacityLevel",
    "TotalLevel",        "EnergyDrinkLevel",  "AirConditionLevel", "BathRoomLevel",       "Gold",
    "CurrentTicketCount"};

// "CustomerLevel<i>" of the customer types, built once.
const std::vector<std::string>& CustomerKeys() {
  // The lambda runs on the first call only; later calls return the same vector, with type i at
  // entry i - 1.
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> all;
    for (int32_t i = 1; i <= kCustomerTypeCount; ++i) all.push_back(CustomerKey(i));
    return all;
  }();
  return keys;
}

// The shared switches in their store order, with their values in a new game.
constexpr SaveFlag kFlags[] = {
    {"IsSoundActive", &SaveData::IsSoundActive, true},
    {"IsShakeActive", &SaveData::IsShakeActive, true},
    {"FirstLevelUpADClick", &SaveData::FirstLevelUpADClick, true},
    {"FirstDoubleBonusADClick", &SaveData::FirstDoubleBonusADClick, true},
    {"FTUE_CompleteUpgradeIn15Second", &SaveData::FTUE_CompleteUpgradeIn15Second, false},
    {"FTUE_CompleteFirstTotalLevelUp", &SaveData::FTUE_CompleteFirstTotalLevelUp, false},
    {"FTUE_CompleteFirstMulti3Bonus", &SaveData::FTUE_CompleteFirstMulti3Bonus, false},
    {"FTUE_CompleteFirstDoubleBonus", &SaveData::FTUE_CompleteFirstDoubleBonus, false},
    {"FTUE_CompleteClickFitnessPanel", &SaveData::FTUE_CompleteClickFitnessPanel, false},
};

// The three overloads let std::visit pick the store setter from the type a PrefValue holds, so a
// value is written back in its own kind.
void SetStored(engine::PreferencesStore& store, const std::string& key, int32_t value) { store.SetInt(key, value); }
void SetStored(engine::PreferencesStore& store, const std::string& key, float value) { store.SetFloat(key, value); }
void SetStored(engine::PreferencesStore& store, const std::string& key, const std::string& value) {
  store.SetString(key, value);
}

// The old level is the index into table and the entry there is the new level. A missing key reads
// as 0 and is stored as table[0]; a level outside the table stays as it is. Running this twice
// would convert a level already converted, which is why the caller keeps a marker.
template <class Table>
void TransferLevels(engine::PreferencesStore& store, const std::string& key, const Table& table) {
  int32_t level = store.GetInt(key, 0);
  if (level >= 0 && level < static_cast<int32_t>(std::size(table))) store.SetInt(key, table[level]);
}

}  // namespace

std::span<const SaveFlag> SaveFlags() { return kFlags; }

int32_t InitialCustomerLevel(int32_t pType) { return pType >= 1 && pType <= 3 ? 1 : 0; }

// On a first start Initialize writes all three marker keys itself, so the checks after it find
// them and do nothing. A store that already has CurrentWorldIndex keeps its progress and gets just
// the steps whose markers it lacks.
void SaveData::BringUpToDate() {
  if (!store_.HasKey("CurrentWorldIndex")) Initialize();
  if (!store_.HasKey("NewSave")) TransferOldToNewSave();
  if (!store_.HasKey("TicketLevel4")) InitialWorldByIndex(4);
  if (!store_.HasKey("CustomerLevel1")) {
    InitialCustomer();
    store_.SetInt("ManagerLevel", 0);
  }
}

// Whatever put them there (an older build, a hand edit, a damaged disk), values outside what
// the game can hold would be used as table keys and in sums; they are repaired in the store
// before anything reads them, so every reader (the other worlds' panels too) sees good values.
void SaveData::RepairStoredValues() {
  repairedValueCount_ = 0;
  // The problems come back as a list of their own, so changing the store inside the loop doesn't
  // disturb the walk.
  for (const SaveValueProblem& problem : FindSaveValueProblems(store_.AllValues())) {
    switch (problem.fix) {
      case SaveValueProblem::Fix::Set:
        engine::log::Warn("save data: " + problem.Describe() + "; repaired to " + SavedValueText(problem.repaired));
        // The repaired value also settles the kind stored: a Gem held as the float 3.6 is rounded
        // by the rules and written as the int 4.
        std::visit([&](const auto& value) { SetStored(store_, problem.key, value); }, problem.repaired);
        ++repairedValueCount_;
        break;
      case SaveValueProblem::Fix::Delete:
        engine::log::Warn("save data: " + problem.Describe() + "; removed, as the game reads it as missing");
        store_.DeleteKey(problem.key);
        ++repairedValueCount_;
        break;
      case SaveValueProblem::Fix::Keep:
        engine::log::Warn("save data: " + problem.Describe() + "; kept, as the game never reads it");
        break;
    }
  }
  // Kept problems change nothing in the store, so they neither count nor cause a flush.
  if (repairedValueCount_ > 0) store_.Flush();
}

// Works on a copy in a memory store, so neither values nor the player's own store is changed.
std::vector<SaveValueProblem> SaveData::ProblemsOfValues(const std::map<std::string, engine::PrefValue>& values) {
  std::unique_ptr<engine::PreferencesStore> scratch = engine::MakeMemoryPreferencesStore();
  for (const auto& entry : values)
    std::visit([&](const auto& value) { SetStored(*scratch, entry.first, value); }, entry.second);
  // Only the migrations run here, not the repair, so bad values are still in scratch for the check
  // below. The temporary SaveData can go at once, as its writes stay in scratch.
  SaveData(*scratch).BringUpToDate();
  return FindSaveValueProblems(scratch->AllValues());
}

// The order matters: old level numbers must be converted before the rules judge them against
// today's tables, and CurrentWorldIndex must be repaired before it is used as the suffix of the
// world keys.
void SaveData::Load() {
  BringUpToDate();
  RepairStoredValues();

  CurrentWorldIndex = store_.GetInt("CurrentWorldIndex");
  const int32_t w = CurrentWorldIndex;
  TicketLevel = store_.GetInt(WorldKey("TicketLevel", w));
  NewComeFrequencyLevel = store_.GetInt(WorldKey("NewComeFrequencyLevel", w));
  SpeedLevel = store_.GetInt(WorldKey("SpeedLevel", w));
  EquipmentLevel = store_.GetInt(WorldKey("EquipmentLevel", w));
  WaitLineCapacityLevel = store_.GetInt(WorldKey("WaitLineCapacityLevel", w));
  TotalLevel = store_.GetInt(WorldKey("TotalLevel", w));
  EnergyDrinkLevel = store_.GetInt(WorldKey("EnergyDrinkLevel", w));
  AirConditionLevel = store_.GetInt(WorldKey("AirConditionLevel", w));
  BathRoomLevel = store_.GetInt(WorldKey("BathRoomLevel", w));
  Gold = store_.GetFloat(WorldKey("Gold", w));
  CurrentTicketCount = store_.GetFloat(WorldKey("CurrentTicketCount", w));

  // Each row's member pointer selects the field, so a switch added to kFlags is loaded, saved and
  // given its default without further code here.
  for (const SaveFlag& flag : kFlags) this->*flag.field = store_.GetInt(flag.key) == 1;
  Gem = store_.GetInt("Gem");
  ManagerLevel = store_.GetInt("ManagerLevel");

  // Without the clear, a second Load would append 11 more entries and leave the old levels in
  // front.
  CustomerLevelList.clear();
  for (int32_t i = 1; i <= kCustomerTypeCount; ++i) CustomerLevelList.push_back(store_.GetInt(CustomerKey(i)));
}

// Writes a new game over whatever the store holds. In memory only CurrentWorldIndex changes; the
// other fields keep their values until Load reads them.
void SaveData::Initialize() {
  CurrentWorldIndex = 1;
  store_.SetInt("CurrentWorldIndex", 1);
  for (const SaveFlag& flag : kFlags) store_.SetInt(flag.key, flag.initial ? 1 : 0);
  store_.SetInt("Gem", 0);
  for (int32_t w = 1; w <= 4; ++w) InitialWorldByIndex(w);
  InitialCustomer();
  store_.SetInt("ManagerLevel", 0);
  // The levels just written already use the new numbering, so the marker keeps
  // TransferOldToNewSave from converting them.
  store_.SetInt("NewSave", 1);
}

// w must have an entry in WorldInitialGoldList, which counts from 0: world 4 takes entry 3.
void SaveData::InitialWorldByIndex(int32_t w) {
  store_.SetInt(WorldKey("TicketLevel", w), 1);
  store_.SetInt(WorldKey("SpeedLevel", w), 1);
  store_.SetInt(WorldKey("EquipmentLevel", w), 1);
  store_.SetInt(WorldKey("NewComeFrequencyLevel", w), 1);
  store_.SetInt(WorldKey("WaitLineCapacityLevel", w), 1);
  store_.SetInt(WorldKey("TotalLevel", w), 1);
  store_.SetInt(WorldKey("EnergyDrinkLevel", w), 0);
  store_.SetInt(WorldKey("AirConditionLevel", w), 0);
  store_.SetInt(WorldKey("BathRoomLevel", w), 0);
  store_.SetFloat(WorldKey("CurrentTicketCount", w), 0.0f);
  store_.SetFloat(WorldKey("Gold", w), ConstDefine::WorldInitialGoldList[w - 1]);
}

void SaveData::InitialCustomer() {
  for (int32_t i = 1; i <= kCustomerTypeCount; ++i) store_.SetInt(CustomerKey(i), InitialCustomerLevel(i));
}

void SaveData::TransferOldToNewSave() {
  // World 4 came after the old numbering, so it never holds old levels.
  for (int32_t w = 1; w <= 3; ++w) {
    TransferLevels(store_, WorldKey("NewComeFrequencyLevel", w), ConstDefine::NewComeFrequencyLevelTransfer);
    TransferLevels(store_, WorldKey("EnergyDrinkLevel", w), ConstDefine::EnergyDrinkLevelTransfer);
    TransferLevels(store_, WorldKey("AirConditionLevel", w), ConstDefine::AirConditionLevelTransfer);
    TransferLevels(store_, WorldKey("BathRoomLevel", w), ConstDefine::BathRoomLevelTransfer);
  }
  // Set after the conversions; if it were absent, the next BringUpToDate would convert the new
  // numbers again.
  store_.SetInt("NewSave", 1);
}

// The result is indexed by WorldField and stays valid until a call for another world rebuilds the
// list. The size check covers the first call, when no keys exist yet.
const std::string* SaveData::WorldKeys(int32_t world) {
  if (world != keysWorld_ || worldKeys_.size() != kWorldFieldCount) {
    worldKeys_.clear();
    for (const char* name : kWorldFieldNames) worldKeys_.push_back(WorldKey(name, world));
    keysWorld_ = world;
  }
  return worldKeys_.data();
}

// Every payment saves, so the keys are not built anew each time.
void SaveData::Save() {
  // The fields go under the keys of CurrentWorldIndex. Changing the index from 1 to 2 without
  // replacing the per-world fields would therefore write world 1's gold to "Gold2".
  store_.SetInt("CurrentWorldIndex", CurrentWorldIndex);
  const std::string* key = WorldKeys(CurrentWorldIndex);
  store_.SetInt(key[kTicketLevel], TicketLevel);
  store_.SetInt(key[kSpeedLevel], SpeedLevel);
  store_.SetInt(key[kEquipmentLevel], EquipmentLevel);
  store_.SetInt(key[kNewComeFrequencyLevel], NewComeFrequencyLevel);
  store_.SetInt(key[kWaitLineCapacityLevel], WaitLineCapacityLevel);
  store_.SetInt(key[kTotalLevel], TotalLevel);
  store_.SetInt(key[kEnergyDrinkLevel], EnergyDrinkLevel);
  store_.SetInt(key[kAirConditionLevel], AirConditionLevel);
  store_.SetInt(key[kBathRoomLevel], BathRoomLevel);
  store_.SetFloat(key[kGold], Gold);
  store_.SetFloat(key[kCurrentTicketCount], CurrentTicketCount);
  for (const SaveFlag& flag : kFlags) store_.SetInt(flag.key, this->*flag.field ? 1 : 0);
  store_.SetInt("Gem", Gem);
  const std::vector<std::string>& customerKeys = CustomerKeys();
  // The list's own size sets the range: before a Load it is empty and no customer key is touched,
  // and entries past the 11 prepared keys get theirs built on the spot.
  for (int32_t i = 1; i <= static_cast<int32_t>(CustomerLevelList.size()); ++i) {
    if (i <= kCustomerTypeCount) store_.SetInt(customerKeys[static_cast<size_t>(i - 1)], CustomerLevelList[i - 1]);
    else store_.SetInt(CustomerKey(i), CustomerLevelList[i - 1]);
  }
  store_.SetInt("ManagerLevel", ManagerLevel);
  store_.Flush();
}

// Types count from 1 and entries from 0. Type 0, or one past the list, makes at() throw
// std::out_of_range, as it does in SetCustomerLevel.
int32_t SaveData::GetCustomerLevel(int32_t pCustomerindex) const {
  return CustomerLevelList.at(pCustomerindex - 1);
}

void SaveData::SetCustomerLevel(int32_t pCustomerIndex, int32_t pLevel) {
  CustomerLevelList.at(pCustomerIndex - 1) = pLevel;
}

// Levels 0 and 1 both give baseRate, and level 3 gives baseRate plus two steps. Level 0 needs its
// own case because the formula would take one step off. A type without a base rate gets no bonus
// at any level.
float CustomerBonusRate(float baseRate, int32_t level) {
  if (baseRate <= 0.0f) return 0.0f;
  if (level == 0) return baseRate;
  return baseRate + static_cast<float>(level - 1) * ConstDefine::ExtraProfitRatePerLevel;
}

float SaveData::GetExtraGoldRate(int32_t i) const {
  return CustomerBonusRate(ConstDefine::CustomerTable.at(i).ExtraGoldRate, GetCustomerLevel(i));
}

float SaveData::GetExtraExpRate(int32_t i) const {
  return CustomerBonusRate(ConstDefine::CustomerTable.at(i).ExtraExpRate, GetCustomerLevel(i));
}

// pWorldIndex must be at least 2, since world 2 uses entry 0. With an entry of 10, the simple
// difficulty needs level 10 and the other one 40.
int32_t WorldUnlockLevelNeeded(int32_t pWorldIndex, bool isSimple) {
  int32_t need = ConstDefine::WorldUnlockLevelOfPrevious[pWorldIndex - 2];
  return isSimple ? need : need * 4;
}

bool SaveData::CheckUnlockWorld(int32_t pWorldIndex, bool isSimple) const {
  // World 1 has no previous world; returning here also keeps the index in WorldUnlockLevelNeeded
  // from going below 0.
  if (pWorldIndex < 2) return true;
  // The TotalLevel field belongs to the current world, which need not be the previous one: for
  // world 3 this reads "TotalLevel2". Levels gained since the last Save don't count yet.
  int32_t level = store_.GetInt(WorldKey("TotalLevel", pWorldIndex - 1), 0);
  return level >= WorldUnlockLevelNeeded(pWorldIndex, isSimple);
}

// Manager level 0 gives the plain maximum, and each level adds one fixed step to it.
float SaveData::GetMaxOfflineTime() const {
  return static_cast<float>(ManagerLevel) * ConstDefine::ManagerExtraOfflineTimPerLevel +
         ConstDefine::MaxOffLineTime;
}

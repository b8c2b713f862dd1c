#include "data/db_manager.h"

#include "engine/game_context.h"

#include <cstddef>
#include <span>

#include "data/upgrade_table_rows.h"

namespace {

float DefaultGoldMultiplier() { return 1.0f; }

// Where this game's table rows read their gold rate (engine/game_context.h); never null.
struct GoldMultiplierSource {
  float (*source)() = &DefaultGoldMultiplier;
};
float (*&goldMultiplierSource())() { return engine::CurrentGameContext().Get<GoldMultiplierSource>().source; }

// The rows are filed in the order ticket, speed, equipment, new-customer frequency, waiting-line
// capacity, total level, energy drink, air condition, bathroom; filing refuses a key twice. Their
// values, and how the rows not set by hand are derived, come from tools/generate_tables.py.
template <class Row, std::size_t N>
constexpr auto File(const KeyedRow<Row> (&pRows)[N], int32_t pFirstKey) {
  return FileRowsByKey<Row, N>(std::span<const KeyedRow<Row>>(pRows), pFirstKey);
}

namespace rows = upgrade_table_rows;
constexpr auto kTicket = File(rows::kTicketRows, 1);
constexpr auto kSpeed = File(rows::kSpeedRows, 1);
constexpr auto kEquipment = File(rows::kEquipmentRows, 1);
constexpr auto kNewComeFrequency = File(rows::kNewComeFrequencyRows, 1);
constexpr auto kWaitLineCapacity = File(rows::kWaitLineCapacityRows, 1);
constexpr auto kTotalLevel = File(rows::kTotalLevelRows, 1);
constexpr auto kEnergyDrink = File(rows::kEnergyDrinkRows, 0);
constexpr auto kAirCondition = File(rows::kAirConditionRows, 0);
constexpr auto kBathRoom = File(rows::kBathRoomRows, 0);

}  // namespace

float CurrentGoldMultiplier() { return goldMultiplierSource()(); }

void SetGoldMultiplierSource(float (*pSource)()) {
  goldMultiplierSource() = pSource ? pSource : &DefaultGoldMultiplier;
}

constinit const LevelMap<TicketClass> DBManager::TicketTable{kTicket, 1};
constinit const LevelMap<SpeedClass> DBManager::SpeedTable{kSpeed, 1};
constinit const LevelMap<EquipmentClass> DBManager::EquipmentTable{kEquipment, 1};
constinit const LevelMap<NewComeFrequencyClass> DBManager::NewComeFrequencyTable{kNewComeFrequency, 1};
constinit const LevelMap<WaitLineCapacityClass> DBManager::WaitLineCapacityTable{kWaitLineCapacity, 1};
constinit const LevelMap<TotalLevelClass> DBManager::TotalLevelTable{kTotalLevel, 1};
constinit const LevelMap<EnergyDrinkClass> DBManager::EnergyDrinkTable{kEnergyDrink, 0};
constinit const LevelMap<AirConditionClass> DBManager::AirConditionTable{kAirCondition, 0};
constinit const LevelMap<BathRoomClass> DBManager::BathRoomTable{kBathRoom, 0};

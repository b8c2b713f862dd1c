/*
 * Checks the upgrade tables held by DBManager in layers: chosen rows against literal values, the
 * first key and row count of each table, and growth rules that tie neighbouring rows together.
 * These layers read the raw columns as plain fields, while the last cases call the money methods,
 * which multiply a raw column by the current gold rate. That rate is shared state set through
 * SetGoldMultiplierSource, so a case that changes it must put the default back before it ends.
 * Loops use SCOPED_TRACE so that a failure names the level or key it came from.
 */
#include "data/db_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// Installs a gold multiplier source for the life of the object, then restores the default.
class ScopedGoldMultiplier {
 public:
  // Takes a plain function pointer, so a rate must come from a free function or a lambda without
  // captures. Do not nest two of these: the inner destructor goes back to the default rate, not to
  // the outer source.
  explicit ScopedGoldMultiplier(float (*pSource)()) { SetGoldMultiplierSource(pSource); }
  // Runs on every normal way out of the scope, including an early return from a failed ASSERT, so
  // the rate does not leak into the next case.
  ~ScopedGoldMultiplier() { SetGoldMultiplierSource(nullptr); }
  // A copy would reset the source when it died, while the first object was still in use.
  ScopedGoldMultiplier(const ScopedGoldMultiplier&) = delete;
  ScopedGoldMultiplier& operator=(const ScopedGoldMultiplier&) = delete;
};

// The rates are whole numbers, so the expected money is easy to work out: a fee of 50 becomes 250
// at this rate.
float WorldTwoRate() { return 5.0f; }
float WorldFourRate() { return 100.0f; }

// ---- Rows set by hand: every one must come out exactly ----

struct FacilityRow {
  // Used as the key into the ticket, speed and equipment tables alike, so one row here checks the
  // same level in all three.
  int32_t level;
  // Kept as double so that large prices stay exact in this list; they are narrowed to float only
  // when compared.
  double ticketUpgrade, ticketFee, speedUpgrade, speedTime, equipmentUpgrade;
};

// Lists each level from 1 to 10, then every tenth, then the last two. Level 72 is the top of these
// tables: its three prices are 0, but its fee and speed time are still real values.
const FacilityRow kFacilityRows[] = {
    {1, 50, 50, 20, 19.808, 30},
    {2, 250, 105, 100, 19.619, 150},
    {3, 680, 166, 270, 19.431, 410},
    {4, 1440, 234, 580, 19.244, 870},
    {5, 2680, 310, 1070, 19.060, 1610},
    {6, 4540, 395, 1810, 18.877, 2720},
    {7, 7220, 490, 2890, 18.697, 4330},
    {8, 10960, 596, 4380, 18.517, 6580},
    {9, 16070, 715, 6430, 18.340, 9640},
    {10, 23160, 858, 9270, 18.164, 13900},
    {20, 523600, 5314, 209440, 16.497, 314160},
    {30, 7479040, 32903, 2991610, 14.983, 4487420},
    {40, 87296750, 203726, 34918700, 13.608, 52378050},
    {50, 908506900, 1261417, 363402750, 12.359, 545104100},
    {60, 8778864000, 7810360, 3511545300, 11.225, 5267318000},
    {70, 80533410000, 48359692, 32213367000, 10.194, 48320050000},
    {71, 100284920000, 58031628, 40113970000, 10.097, 60170957000},
    {72, 0, 69637950, 0, 10.000, 0},
};

TEST(UpgradeTables, FacilityRowsSetByHandAreExact) {
  for (const FacilityRow& row : kFacilityRows) {
    SCOPED_TRACE("level " + std::to_string(row.level));
    const TicketClass& ticket = DBManager::TicketTable[row.level];
    // EXPECT_EQ asks for the very same float, where EXPECT_FLOAT_EQ would let a neighbouring one
    // pass. The cast matters for big prices: near 100284920000 floats are 8192 apart, so the
    // literal has to be rounded to float before it can match the table.
    EXPECT_EQ(ticket.upgrade, static_cast<float>(row.ticketUpgrade));
    EXPECT_EQ(ticket.fee, static_cast<float>(row.ticketFee));
    EXPECT_EQ(DBManager::SpeedTable[row.level].upgrade, static_cast<float>(row.speedUpgrade));
    EXPECT_EQ(DBManager::SpeedTable[row.level].time, static_cast<float>(row.speedTime));
    EXPECT_EQ(DBManager::EquipmentTable[row.level].upgrade, static_cast<float>(row.equipmentUpgrade));
  }
}

struct TotalLevelRow {
  // The lookup key, which is not the same as the row's level throughout: above key 100 the rows
  // carry level 100.
  int32_t key;
  int32_t upgradeTicket;
  double bonus;
};

// From key 100 on the bonus stays at 157090990000 while the ticket column keeps moving. It even
// drops from 4880 at key 105 to 4800 at key 106, then climbs to 88800 at key 121, so do not expect
// that column to rise all the way.
const TotalLevelRow kTotalLevelRows[] = {
    {1, 5, 220},           {2, 10, 660},          {3, 15, 1530},          {4, 20, 3050},
    {5, 25, 5440},         {6, 30, 9040},         {7, 37, 14220},         {8, 44, 21440},
    {9, 51, 31230},        {10, 58, 44250},       {11, 65, 61220},        {12, 75, 83030},
    {13, 85, 110680},      {14, 95, 145280},      {15, 110, 188170},      {16, 125, 240790},
    {17, 140, 304810},     {18, 150, 382070},     {19, 160, 474650},      {20, 170, 584830},
    {30, 310, 3361330},    {40, 550, 12877510},   {50, 900, 38598940},    {60, 1350, 98094940},
    {70, 1940, 221414800}, {71, 1970, 243086600}, {72, 2050, 303858200},  {80, 2690, 1811135900},
    {90, 3600, 16867516000}, {99, 4620, 125672790000}, {100, 4800, 157090990000},
    {101, 4820, 157090990000}, {102, 4840, 157090990000}, {103, 4850, 157090990000},
    {104, 4860, 157090990000}, {105, 4880, 157090990000}, {106, 4800, 157090990000},
    {107, 4800, 157090990000}, {108, 4800, 157090990000}, {109, 4800, 157090990000},
    {110, 4900, 157090990000}, {111, 5000, 157090990000}, {115, 5400, 157090990000},
    {119, 5800, 157090990000}, {120, 8800, 157090990000}, {121, 88800, 157090990000},
};

TEST(UpgradeTables, TotalLevelRowsSetByHandAreExact) {
  for (const TotalLevelRow& row : kTotalLevelRows) {
    SCOPED_TRACE("key " + std::to_string(row.key));
    const TotalLevelClass& level = DBManager::TotalLevelTable[row.key];
    // The table stores this whole number as a float. Values up to 88800 are far below 2^24, so the
    // cast loses nothing.
    EXPECT_EQ(level.upgrade_ticket, static_cast<float>(row.upgradeTicket));
    EXPECT_EQ(level.bonus, static_cast<float>(row.bonus));
  }
}

// Level, price and effect of the five short tables at a few levels; the formulas below cover
// every level.
TEST(UpgradeTables, ShortTableRowsSetByHandAreExact) {
  EXPECT_EQ(DBManager::NewComeFrequencyTable[1].upgrade, 1000.0f);
  EXPECT_EQ(DBManager::NewComeFrequencyTable[19].upgrade, 1491580.0f);
  // The last level has the shortest gap, 0.4, where the gap formula's exponent reaches 1.
  EXPECT_EQ(DBManager::NewComeFrequencyTable[20].gap, 0.400f);
  EXPECT_EQ(DBManager::NewComeFrequencyTable[13].gap, 0.840f);
  EXPECT_EQ(DBManager::WaitLineCapacityTable[10].upgrade, 104720.0f);
  EXPECT_EQ(DBManager::WaitLineCapacityTable[20].count, 24);
  // Key 0 is a real row in this table and in the air condition and bathroom tables: it has a
  // price, but its effect is still 0.
  EXPECT_EQ(DBManager::EnergyDrinkTable[0].upgrade, 2000.0f);
  EXPECT_EQ(DBManager::EnergyDrinkTable[0].extra_fee, 0.0f);
  EXPECT_EQ(DBManager::EnergyDrinkTable[19].upgrade, 4178420.0f);
  EXPECT_EQ(DBManager::AirConditionTable[0].upgrade, 5000.0f);
  EXPECT_EQ(DBManager::AirConditionTable[0].extra_speed_rate, 0.0f);
  EXPECT_EQ(DBManager::AirConditionTable[14].upgrade, 1932110.0f);
  EXPECT_EQ(DBManager::BathRoomTable[0].upgrade, 10000.0f);
  EXPECT_EQ(DBManager::BathRoomTable[0].extra_fee_rate, 0.0f);
  EXPECT_EQ(DBManager::BathRoomTable[7].upgrade, 343950.0f);
  EXPECT_EQ(DBManager::BathRoomTable[20].extra_fee_rate, 1.0f);
}

// ---- Shape of the tables ----

struct TableShape {
  const char* name;
  // Expected values are typed in as literals, so adding or dropping a row in a table fails here
  // until this list is changed too.
  int32_t count;
  int32_t firstKey;
  // Read from the table when the list is built, to be set against the literals.
  int32_t actualCount;
  int32_t actualFirstKey;
};

TEST(UpgradeTables, KeysAndRowCounts) {
  // The last key is the first key plus the count minus one: 72 rows from 1 end at 72, and 21 rows
  // from 0 end at 20. The total level table has 121 rows although its levels stop at 100.
  const TableShape shapes[] = {
      {"ticket", 72, 1, DBManager::TicketTable.Count(), DBManager::TicketTable.FirstKey()},
      {"speed", 72, 1, DBManager::SpeedTable.Count(), DBManager::SpeedTable.FirstKey()},
      {"equipment", 72, 1, DBManager::EquipmentTable.Count(), DBManager::EquipmentTable.FirstKey()},
      {"new come", 20, 1, DBManager::NewComeFrequencyTable.Count(), DBManager::NewComeFrequencyTable.FirstKey()},
      {"wait line", 20, 1, DBManager::WaitLineCapacityTable.Count(), DBManager::WaitLineCapacityTable.FirstKey()},
      {"total level", 121, 1, DBManager::TotalLevelTable.Count(), DBManager::TotalLevelTable.FirstKey()},
      {"energy drink", 21, 0, DBManager::EnergyDrinkTable.Count(), DBManager::EnergyDrinkTable.FirstKey()},
      {"air condition", 21, 0, DBManager::AirConditionTable.Count(), DBManager::AirConditionTable.FirstKey()},
      {"bathroom", 21, 0, DBManager::BathRoomTable.Count(), DBManager::BathRoomTable.FirstKey()},
  };
  for (const TableShape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    EXPECT_EQ(shape.actualCount, shape.count);
    EXPECT_EQ(shape.actualFirstKey, shape.firstKey);
  }
}

// Every facility table: prices rise with the level, the last level costs nothing, the small
// prices are whole tens, and each row was written for its own key.
struct PriceColumn {
  const char* name;
  int32_t firstKey;
  int32_t lastKey;
  // The tables have different row types, so each column is wrapped in a function from level to
  // value and one loop can check them all.
  std::function<float(int32_t)> upgrade;
  std::function<int32_t(int32_t)> lv;
};

// The lambdas outlive this call, yet they stay valid: t, s and the others are references to static
// members of DBManager, and no local object is captured. Copying a table into a local here would
// leave them dangling. TotalLevelTable is left out because its rows follow other rules, such as lv
// staying at 100 above key 100.
std::vector<PriceColumn> FacilityPriceColumns() {
  auto& t = DBManager::TicketTable;
  auto& s = DBManager::SpeedTable;
  auto& e = DBManager::EquipmentTable;
  auto& n = DBManager::NewComeFrequencyTable;
  auto& w = DBManager::WaitLineCapacityTable;
  auto& d = DBManager::EnergyDrinkTable;
  auto& a = DBManager::AirConditionTable;
  auto& b = DBManager::BathRoomTable;
  return {
      {"ticket", 1, 72, [&](int32_t l) { return t[l].upgrade; }, [&](int32_t l) { return t[l].lv; }},
      {"speed", 1, 72, [&](int32_t l) { return s[l].upgrade; }, [&](int32_t l) { return s[l].lv; }},
      {"equipment", 1, 72, [&](int32_t l) { return e[l].upgrade; }, [&](int32_t l) { return e[l].lv; }},
      {"new come", 1, 20, [&](int32_t l) { return n[l].upgrade; }, [&](int32_t l) { return n[l].lv; }},
      {"wait line", 1, 20, [&](int32_t l) { return w[l].upgrade; }, [&](int32_t l) { return w[l].lv; }},
      {"energy drink", 0, 20, [&](int32_t l) { return d[l].upgrade; }, [&](int32_t l) { return d[l].lv; }},
      {"air condition", 0, 20, [&](int32_t l) { return a[l].upgrade; }, [&](int32_t l) { return a[l].lv; }},
      {"bathroom", 0, 20, [&](int32_t l) { return b[l].upgrade; }, [&](int32_t l) { return b[l].lv; }},
  };
}

TEST(UpgradeTables, FacilityPricesRiseAndEndAtZero) {
  for (const PriceColumn& column : FacilityPriceColumns()) {
    SCOPED_TRACE(column.name);
    // Checked outside the loop because the final price breaks the rising rule on purpose.
    EXPECT_EQ(column.upgrade(column.lastKey), 0.0f);
    for (int32_t level = column.firstKey; level <= column.lastKey; ++level) {
      SCOPED_TRACE("level " + std::to_string(level));
      // Catches a row filed under the wrong key, which the price checks alone could miss.
      EXPECT_EQ(column.lv(level), level);
      // The level number of the last row has been checked by now; its zero price would fail the
      // checks that follow.
      if (level == column.lastKey) continue;
      const float price = column.upgrade(level);
      EXPECT_GT(price, 0.0f);
      // Stops one level early. At level 71 of 72 the next price is 0, which is not greater than
      // the current one.
      if (level + 1 < column.lastKey) { EXPECT_GT(column.upgrade(level + 1), price); }
      // Below 1e7 a float holds each whole number exactly, so the remainder is exact. In far
      // larger prices the float spacing passes ten, and a multiple of ten may not be storable.
      if (price < 1.0e7f) { EXPECT_EQ(std::fmod(price, 10.0f), 0.0f) << price; }
    }
  }
}

// ---- Growth rules over every row ----

double Factor(float pFrom, float pTo) { return static_cast<double>(pTo) / static_cast<double>(pFrom); }

TEST(UpgradeTables, TicketPriceFactorFallsSteadilyFromFive) {
  const auto& table = DBManager::TicketTable;
  // The first step goes from 50 to 250, a factor of exactly 5.
  EXPECT_DOUBLE_EQ(Factor(table[1].upgrade, table[2].upgrade), 5.0);
  EXPECT_NEAR(Factor(table[70].upgrade, table[71].upgrade), 1.245, 0.001);
  // Each pass compares the step out of a level with the step into it, so it needs both neighbours.
  // It ends at 70 because the step out of 71 leads to the zero price at 72. At level 2 the steps
  // are 680 / 250 = 2.72 against 5.
  for (int32_t level = 2; level <= 70; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    EXPECT_LT(Factor(table[level].upgrade, table[level + 1].upgrade),
              Factor(table[level - 1].upgrade, table[level].upgrade));
  }
}

// From level 8 each fee is 1.2 times the last, to whole gold (a row may be one off; above 2^24
// a float cannot hold whole gold, so the slack grows with the float's spacing there).
TEST(UpgradeTables, TicketFeeGrowsByOnePointTwoFromLevelEight) {
  const auto& table = DBManager::TicketTable;
  for (int32_t level = 1; level <= 72; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const double fee = table[level].fee;
    // From 2^24 up a float has no fraction part, so the check would pass there whatever the table
    // held.
    if (fee < 16777216.0) { EXPECT_EQ(fee, std::round(fee)); }
    // Levels below 8 grow by other factors, for example 50 to 105 at the start, and level 72 has
    // no next row to read.
    if (level < 8 || level == 72) continue;
    const double next = table[level + 1].fee;
    // At level 8, 1.2 * 596 is 715.2 and the table holds 715. At the top, near 69637950, floats
    // are 8 apart, and the slack has grown to about 8 as well.
    EXPECT_NEAR(next, 1.2 * fee, 1.0 + 1.0e-7 * next);
  }
}

// Speed and equipment prices are 0.4 and 0.6 times the ticket price of the same level, rounded
// to tens in the small values and to about seven digits in the large ones.
TEST(UpgradeTables, SpeedAndEquipmentPricesFollowTicketPrice) {
  // Ends at 71, the last level with a price to compare.
  for (int32_t level = 1; level <= 71; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const double ticket = DBManager::TicketTable[level].upgrade;
    // Rounding to tens can miss by more than five: at level 10, 0.4 * 23160 is 9264 while the
    // table holds 9270. The second part takes over for large prices, where ten is small beside the
    // rounding to about seven digits.
    const double slack = 10.0 + 1.0e-6 * ticket;
    EXPECT_NEAR(DBManager::SpeedTable[level].upgrade, 0.4 * ticket, slack);
    EXPECT_NEAR(DBManager::EquipmentTable[level].upgrade, 0.6 * ticket, slack);
  }
}

// Brings a formula's result to the precision of the table. For level 1, 20 * 0.5^(1/72) is about
// 19.8084, which gives 19.808.
double ToThreeDecimals(double pValue) { return std::round(pValue * 1000.0) / 1000.0; }

TEST(UpgradeTables, EffectColumnsFollowTheirFormulas) {
  for (int32_t level = 1; level <= 72; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    // The time halves over the whole range, from just under 20 at level 1 to exactly 10 at level
    // 72. The double is narrowed to float by the macro, which then allows a few float steps of
    // difference.
    EXPECT_FLOAT_EQ(DBManager::SpeedTable[level].time, ToThreeDecimals(20.0 * std::pow(0.5, level / 72.0)));
    EXPECT_EQ(DBManager::EquipmentTable[level].count, level);
  }
  for (int32_t level = 1; level <= 20; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    // Twenty levels have nineteen steps between them, so the exponent runs from 0 to 1 and the gap
    // from 3.0 down to 0.4.
    EXPECT_FLOAT_EQ(DBManager::NewComeFrequencyTable[level].gap,
                    ToThreeDecimals(3.0 * std::pow(0.4 / 3.0, (level - 1) / 19.0)));
    EXPECT_EQ(DBManager::WaitLineCapacityTable[level].count, level + 4);
  }
  for (int32_t level = 0; level <= 20; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    // Adds 20 gold per level, so level 3 gives 60, the figure behind the scaled fee of 300 in a
    // later case.
    EXPECT_EQ(DBManager::EnergyDrinkTable[level].extra_fee, static_cast<float>(20 * level));
    EXPECT_FLOAT_EQ(DBManager::AirConditionTable[level].extra_speed_rate, 0.005f * static_cast<float>(level));
    EXPECT_FLOAT_EQ(DBManager::BathRoomTable[level].extra_fee_rate, 0.05f * static_cast<float>(level));
  }
}

TEST(UpgradeTables, TotalLevelExperienceRisesToOneHundred) {
  const auto& table = DBManager::TotalLevelTable;
  for (int32_t key = 1; key <= 121; ++key) {
    SCOPED_TRACE("key " + std::to_string(key));
    const float ticket = table[key].upgrade_ticket;
    EXPECT_EQ(ticket, std::round(ticket));
    // The rise is required only up to key 100, since later keys may repeat or fall.
    if (key < 100) { EXPECT_LT(ticket, table[key + 1].upgrade_ticket); }
  }
}

// The bonus factor falls from 3.0 to about 1.08 up to key 70, jumps to 1.098 at 70..71 (as the
// hand-set rows require), is 1.25 from 71 to 100, and the bonus stays put above 100, where
// every row is written for level 100.
TEST(UpgradeTables, TotalLevelBonusGrowth) {
  const auto& table = DBManager::TotalLevelTable;
  EXPECT_DOUBLE_EQ(Factor(table[1].bonus, table[2].bonus), 3.0);
  EXPECT_NEAR(Factor(table[69].bonus, table[70].bonus), 1.08, 0.005);
  EXPECT_NEAR(Factor(table[70].bonus, table[71].bonus), 1.098, 0.001);
  // Ends at 69, where the step 69 to 70 is set against 68 to 69. At key 70 the factor goes back
  // up, so one more pass would fail.
  for (int32_t key = 2; key <= 69; ++key) {
    SCOPED_TRACE("key " + std::to_string(key));
    EXPECT_LT(Factor(table[key].bonus, table[key + 1].bonus), Factor(table[key - 1].bonus, table[key].bonus));
  }
  for (int32_t key = 71; key < 100; ++key) {
    SCOPED_TRACE("key " + std::to_string(key));
    // The tolerance covers rounding to seven digits: 1.25 * 243086600 is 303858250, but the table
    // holds 303858200 at key 72.
    EXPECT_NEAR(Factor(table[key].bonus, table[key + 1].bonus), 1.25, 2.0e-6);
  }
  // The hand-set rows 80, 90, 99 and 100 agree with 1.25^n from key 71 to their seven digits.
  for (int32_t key : {72, 80, 90, 99, 100}) {
    SCOPED_TRACE("key " + std::to_string(key));
    // Measures from key 71 in one go. Tiny errors that each pass the step check above could still
    // add up over 29 steps, and this bounds the total.
    const double expected = static_cast<double>(table[71].bonus) * std::pow(1.25, key - 71);
    EXPECT_NEAR(table[key].bonus, expected, 1.0e-6 * expected);
  }
  for (int32_t key = 1; key <= 121; ++key) {
    SCOPED_TRACE("key " + std::to_string(key));
    // Key 101 therefore reads level 100, as does key 121.
    EXPECT_EQ(table[key].lv, key <= 100 ? key : 100);
    if (key > 100) { EXPECT_EQ(table[key].bonus, table[100].bonus); }
  }
}

// ---- Money scaled by the loaded world's gold rate ----

TEST(UpgradeTables, MoneyPropertiesUseTheInstalledGoldRate) {
  // Holds only if earlier cases have put the default source back.
  EXPECT_EQ(CurrentGoldMultiplier(), 1.0f);
  EXPECT_EQ(DBManager::TicketTable[71].Upgrade(), 100284920000.0f);
  EXPECT_EQ(DBManager::TicketTable[72].Upgrade(), 0.0f);
  EXPECT_EQ(DBManager::TicketTable[72].Fee(), 69637950.0f);
  {
    // The inner block sets how long the rate lasts, so the check after it sees the default again.
    ScopedGoldMultiplier worldTwo(&WorldTwoRate);
    EXPECT_EQ(DBManager::TicketTable[1].Fee(), 250.0f);
    EXPECT_EQ(DBManager::TicketTable[1].Upgrade(), 250.0f);
    EXPECT_EQ(DBManager::TicketTable[72].Fee(), 69637950.0f * 5.0f);
    EXPECT_EQ(DBManager::TotalLevelTable[1].Bonus(), 1100.0f);
    EXPECT_EQ(DBManager::EnergyDrinkTable[0].Upgrade(), 10000.0f);
    EXPECT_EQ(DBManager::EnergyDrinkTable[0].ExtraFee(), 0.0f);
    EXPECT_EQ(DBManager::EnergyDrinkTable[3].ExtraFee(), 300.0f);
    // Durations, counts, rates and experience are never scaled.
    EXPECT_EQ(DBManager::SpeedTable[1].time, 19.808f);
    EXPECT_EQ(DBManager::TotalLevelTable[1].upgrade_ticket, 5.0f);
  }
  EXPECT_EQ(CurrentGoldMultiplier(), 1.0f);
}

// Each row type applies the rate to its own price, in single precision.
TEST(UpgradeTables, EveryTablePriceIsScaled) {
  // Must come before the list below, because the scaled values are read while that list is being
  // filled, not in the loop.
  ScopedGoldMultiplier worldFour(&WorldFourRate);
  struct Scaled {
    const char* name;
    float raw;
    float scaled;
  };
  // Levels 5 and 30 avoid the zero effects at key 0 and the zero prices at the last level.
  const Scaled cases[] = {
      {"ticket", DBManager::TicketTable[30].upgrade, DBManager::TicketTable[30].Upgrade()},
      {"ticket fee", DBManager::TicketTable[30].fee, DBManager::TicketTable[30].Fee()},
      {"speed", DBManager::SpeedTable[30].upgrade, DBManager::SpeedTable[30].Upgrade()},
      {"equipment", DBManager::EquipmentTable[30].upgrade, DBManager::EquipmentTable[30].Upgrade()},
      {"new come", DBManager::NewComeFrequencyTable[5].upgrade, DBManager::NewComeFrequencyTable[5].Upgrade()},
      {"wait line", DBManager::WaitLineCapacityTable[5].upgrade, DBManager::WaitLineCapacityTable[5].Upgrade()},
      {"total bonus", DBManager::TotalLevelTable[100].bonus, DBManager::TotalLevelTable[100].Bonus()},
      {"energy drink", DBManager::EnergyDrinkTable[5].upgrade, DBManager::EnergyDrinkTable[5].Upgrade()},
      {"energy fee", DBManager::EnergyDrinkTable[5].extra_fee, DBManager::EnergyDrinkTable[5].ExtraFee()},
      {"air condition", DBManager::AirConditionTable[5].upgrade, DBManager::AirConditionTable[5].Upgrade()},
      {"bathroom", DBManager::BathRoomTable[5].upgrade, DBManager::BathRoomTable[5].Upgrade()},
  };
  for (const Scaled& c : cases) {
    SCOPED_TRACE(c.name);
    // A raw value of 0 would equal its scaled value whatever the rate was, so the next check would
    // prove nothing.
    EXPECT_GT(c.raw, 0.0f);
    EXPECT_EQ(c.scaled, c.raw * 100.0f);
  }
}

TEST(UpgradeTables, ClearingTheSourceRestoresRateOne) {
  // Calls the setter directly, without the guard, because clearing it by hand is what is being
  // tested.
  SetGoldMultiplierSource(&WorldTwoRate);
  SetGoldMultiplierSource(nullptr);
  EXPECT_EQ(CurrentGoldMultiplier(), 1.0f);
  // The raw fee of 50 comes back, so the earlier rate of 5 has left no trace in the row.
  EXPECT_EQ(DBManager::TicketTable[1].Fee(), 50.0f);
}

}  // namespace

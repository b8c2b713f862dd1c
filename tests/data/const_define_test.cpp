/*
 * Checks the gym's constant tables against each other and against hand-written expected values.
 * The layout tests treat the purchase order, equipment kinds and walking routes as parallel
 * tables, indexed first by part and then by slot. Other tests cover world gold rates, old-save
 * level transfers, customer types and reward chances. The gem roll is tested both at its range
 * edges and over all 100 rolls, so the function and its chance table have to agree. The tests only
 * read the constants, so they can run in any order.
 */
#include "data/const_define.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Indexed by part, so PartCount may not exceed the four entries here. The sizes are written out
// rather than taken from the tables, so that a row added to or lost from a table is noticed.
constexpr int32_t kSlotsOfPart[] = {6, 12, 18, 24};
// Exclusive upper bounds for point numbers: 26 for part 3 allows points 0 to 25, and the exit
// route of slot 23 does use 25.
constexpr int32_t kPathPointsOfPart[] = {12, 15, 22, 26};

TEST(GymLayout, EveryPartTableHasOneEntryPerSlot) {
  for (int32_t part = 0; part < ConstDefine::PartCount; ++part) {
    // The same checks run for each part, so the trace tells which part a failure belongs to.
    SCOPED_TRACE("part " + std::to_string(part));
    const std::size_t slots = static_cast<std::size_t>(kSlotsOfPart[part]);
    EXPECT_EQ(ConstDefine::NewEquipmentSequence[part].size(), slots);
    EXPECT_EQ(ConstDefine::EquipmentLayout[part].size(), slots);
    EXPECT_EQ(ConstDefine::PathMapToEquipment[part].size(), slots);
    EXPECT_EQ(ConstDefine::PathMapToExit[part].size(), slots);
  }
}

// Buying k pieces takes the first k entries, so the order must name every slot exactly once.
TEST(GymLayout, PurchaseOrderNamesEverySlotOnce) {
  for (int32_t part = 0; part < ConstDefine::PartCount; ++part) {
    SCOPED_TRACE("part " + std::to_string(part));
    // Sorting needs a copy, because the table's own order is the purchase order.
    std::vector<int32_t> slots(ConstDefine::NewEquipmentSequence[part].begin(),
                               ConstDefine::NewEquipmentSequence[part].end());
    std::sort(slots.begin(), slots.end());
    std::vector<int32_t> expected(slots.size());
    std::iota(expected.begin(), expected.end(), 0);
    // Once sorted, a complete order reads 0, 1, 2 and so on. A duplicate shows up as a mismatch:
    // 0, 1, 1, 3 differs from the expected list at index 2. The expected length comes from the
    // table itself, so the slot count is left to the size test above.
    EXPECT_EQ(slots, expected);
  }
}

TEST(GymLayout, EquipmentKindsAreKnown) {
  for (int32_t part = 0; part < ConstDefine::PartCount; ++part)
    for (int32_t kind : ConstDefine::EquipmentLayout[part]) {
      SCOPED_TRACE("part " + std::to_string(part));
      EXPECT_TRUE(kind >= 1 && kind <= 3) << kind;
    }
}

// A route naming a marker the part does not have would send a customer to nowhere.
TEST(GymLayout, RoutesOnlyNameThePartsPathPoints) {
  for (int32_t part = 0; part < ConstDefine::PartCount; ++part) {
    for (const auto* table : {&ConstDefine::PathMapToEquipment, &ConstDefine::PathMapToExit}) {
      for (std::size_t slot = 0; slot < (*table)[part].size(); ++slot) {
        SCOPED_TRACE("part " + std::to_string(part) + " slot " + std::to_string(slot));
        // An empty route passes, since it has no points to check.
        for (int32_t point : (*table)[part][slot]) {
          EXPECT_GE(point, 0);
          EXPECT_LT(point, kPathPointsOfPart[part]);
        }
      }
    }
  }
}

// Copies a route into a vector so that it can be compared with the literal lists below, whatever
// their length.
std::vector<int32_t> Points(const PathRoute& pRoute) { return {pRoute.begin(), pRoute.end()}; }

TEST(GymLayout, RoutesOfSingleSlots) {
  struct Case {
    const char* name;
    const PathRoute& route;
    std::vector<int32_t> points;
  };
  const Case cases[] = {
      {"part 0 slot 0 in", ConstDefine::PathMapToEquipment[0][0], {0, 4}},
      {"part 1 slot 3 in: door to slot", ConstDefine::PathMapToEquipment[1][3], {}},
      {"part 2 slot 17 in", ConstDefine::PathMapToEquipment[2][17], {21, 4, 18, 20}},
      {"part 3 slot 9 in: one point", ConstDefine::PathMapToEquipment[3][9], {1}},
      {"part 3 slot 0 in: longest", ConstDefine::PathMapToEquipment[3][0], {1, 2, 3, 4, 0}},
      {"part 0 slot 5 out", ConstDefine::PathMapToExit[0][5], {9, 2, 3}},
      {"part 3 slot 18 out", ConstDefine::PathMapToExit[3][18], {0, 4}},
      {"part 3 slot 23 out", ConstDefine::PathMapToExit[3][23], {25, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Points(c.route), c.points);
    // Checks empty() separately, because the comparison above only uses begin() and end().
    EXPECT_EQ(c.route.empty(), c.points.empty());
  }
}

// The first two purchases of part 0 are slots 1 and 3: a barbell and a running machine.
TEST(GymLayout, FirstPurchasesOfPartZero) {
  // Each entry is a slot index into the same part's layout: the first purchase is slot 1, and the
  // layout check below finds kind 1 there.
  EXPECT_EQ(ConstDefine::NewEquipmentSequence[0][0], 1);
  EXPECT_EQ(ConstDefine::NewEquipmentSequence[0][1], 3);
  EXPECT_EQ(ConstDefine::EquipmentLayout[0][1], 1);
  EXPECT_EQ(ConstDefine::EquipmentLayout[0][3], 2);
  EXPECT_EQ(ConstDefine::NewEquipmentSequence[3][0], 11);
  // Index 23 is the last of part 3's 24 slots, so both ends of its order are pinned.
  EXPECT_EQ(ConstDefine::NewEquipmentSequence[3][23], 3);
}

TEST(Worlds, GoldRateStartingGoldAndUnlockLevels) {
  struct Case {
    int32_t world;
    float rate;
    float startingGold;
  };
  for (const Case& c : {Case{1, 1.0f, 0.0f}, Case{2, 5.0f, 10000.0f}, Case{3, 10.0f, 200000.0f},
                        Case{4, 100.0f, 1000000.0f}}) {
    SCOPED_TRACE("world " + std::to_string(c.world));
    // Exact comparison works here because these rates are whole numbers that a float holds
    // exactly.
    EXPECT_EQ(ConstDefine::GetGoldRate(c.world), c.rate);
    // Worlds count from 1 but the list from 0, so world 4 reads index 3.
    EXPECT_EQ(ConstDefine::WorldInitialGoldList[c.world - 1], c.startingGold);
  }
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(ConstDefine::WorldUnlockLevelOfPrevious, (std::array<int32_t, 3>{10, 20, 30}));
  EXPECT_EQ(ConstDefine::WorldCount, static_cast<int32_t>(ConstDefine::WorldMultiRateList.size()));
}

using WorldsDeathTest = ::testing::Test;

TEST_F(WorldsDeathTest, GoldRateOfAnUnknownWorldAborts) {
  // The call runs in a child process, and its error output must contain the function name. Worlds
  // 0 and 5 lie just outside the valid range of 1 to 4.
  EXPECT_DEATH(ConstDefine::GetGoldRate(0), "GetGoldRate");
  EXPECT_DEATH(ConstDefine::GetGoldRate(5), "GetGoldRate");
}

// Old saves are moved to the new level scale; each table must stay inside the new table's keys
// (0-20) and never lower a level.
TEST(OldSaveLevels, TransfersKeepOrderAndRange) {
  struct Case {
    const char* name;
    std::vector<int32_t> table;
    std::size_t size;
  };
  // The tables differ in length, so they are copied into vectors to fit one Case type.
  auto all = [](const auto& pTable) { return std::vector<int32_t>(pTable.begin(), pTable.end()); };
  const Case cases[] = {
      {"new come", all(ConstDefine::NewComeFrequencyLevelTransfer), 13},
      {"energy drink", all(ConstDefine::EnergyDrinkLevelTransfer), 5},
      {"air condition", all(ConstDefine::AirConditionLevelTransfer), 5},
      {"bathroom", all(ConstDefine::BathRoomLevelTransfer), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.table.size(), c.size);
    EXPECT_EQ(c.table[0], 0);
    EXPECT_EQ(c.table[1], 1);
    // Equal neighbours are allowed, so two old levels may share a new one, but a higher old level
    // may not end up below a lower one.
    EXPECT_TRUE(std::is_sorted(c.table.begin(), c.table.end()));
    // In a sorted table the last entry is the largest, so this one check bounds the whole table.
    EXPECT_LE(c.table.back(), 20);
  }
  EXPECT_EQ(ConstDefine::NewComeFrequencyLevelTransfer.back(), 20);
  EXPECT_EQ(ConstDefine::AirConditionLevelTransfer.back(), 20);
}

TEST(Customers, TypesByKey) {
  EXPECT_EQ(ConstDefine::CustomerTable.Count(), 11);
  EXPECT_EQ(ConstDefine::CustomerTable.FirstKey(), 1);
  for (int32_t type = 1; type <= 11; ++type) {
    SCOPED_TRACE("type " + std::to_string(type));
    const CustomerClass& customer = ConstDefine::CustomerTable[type];
    // The key is stored again inside the entry, and the two must match.
    EXPECT_EQ(customer.CustomerIndex, type);
    // Types 1-3 are owned from the start; even types from 4 raise gold, odd types from 5 experience.
    if (type <= 3) {
      EXPECT_EQ(customer.ExtraGoldRate + customer.ExtraExpRate, 0.0f);
      EXPECT_EQ(customer.UnlockGem, 0);
    } else {
      // Type 8 must have a gold bonus and no experience bonus; type 9 the reverse.
      EXPECT_GT(type % 2 == 0 ? customer.ExtraGoldRate : customer.ExtraExpRate, 0.0f);
      EXPECT_EQ(type % 2 == 0 ? customer.ExtraExpRate : customer.ExtraGoldRate, 0.0f);
      EXPECT_GT(customer.UnlockGem, 0);
    }
  }
  // 0.3 has no exact float form, so this comparison tolerates a tiny rounding difference.
  EXPECT_FLOAT_EQ(ConstDefine::CustomerTable[8].ExtraGoldRate, 0.3f);
  EXPECT_EQ(ConstDefine::CustomerTable[8].UnlockWorldIndex, 3);
  EXPECT_EQ(ConstDefine::CustomerTable[9].UnlockGem, 120);
  EXPECT_FLOAT_EQ(ConstDefine::CustomerTable[11].ExtraExpRate, 0.4f);
  EXPECT_EQ(ConstDefine::CustomerTable[11].UnlockWorldIndex, 4);
}

TEST(Rewards, ChancesAddUpToOneHundred) {
  const auto& wheel = ConstDefine::TurnTableProbability;
  EXPECT_EQ(std::accumulate(wheel.begin(), wheel.end(), 0), 100);
  int32_t gemPlusChances = 0;
  // Column 0 of a row holds the gems and column 1 the chance in percent.
  for (const auto& row : ConstDefine::GemPlusProbability) gemPlusChances += row[1];
  EXPECT_EQ(gemPlusChances, 100);
}

TEST(Rewards, WheelAndCheckInTables) {
  EXPECT_EQ(ConstDefine::TurnTableRewards[0], (std::array<int32_t, 2>{2, 100}));
  EXPECT_EQ(ConstDefine::TurnTableRewards[4], (std::array<int32_t, 2>{1, 360}));
  EXPECT_EQ(ConstDefine::TurnTableProbability[5], 40);
  EXPECT_EQ(ConstDefine::SignInGemReward, (std::array<int32_t, 7>{10, 20, 30, 40, 50, 60, 70}));
}

TEST(Rewards, GemPlusRollPaysTheFirstRowPastTheRoll) {
  struct Case {
    int32_t roll;
    int32_t gems;
  };
  // The rolls sit on both sides of range edges. The first two rows cover 20 rolls each, so 39
  // still pays 30 gems while 40 moves on to the next row.
  const Case cases[] = {
      {0, 20}, {19, 20}, {20, 30}, {39, 30}, {40, 40}, {54, 40}, {55, 50},
      {89, 70}, {90, 80}, {94, 80}, {95, 90}, {98, 90}, {99, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("roll " + std::to_string(c.roll));
    EXPECT_EQ(GemPlusRewardForRoll(c.roll), c.gems);
  }
}

TEST(Rewards, GemPlusOddsOverEveryRoll) {
  // One counter per row of the chance table.
  std::vector<int32_t> rolls(9, 0);
  for (int32_t r = 0; r < 100; ++r) {
    const int32_t gems = GemPlusRewardForRoll(r);
    const auto row = std::find_if(ConstDefine::GemPlusProbability.begin(), ConstDefine::GemPlusProbability.end(),
                                  [&](const auto& entry) { return entry[0] == gems; });
    // Must stop the test here: an amount missing from the table would give end(), and the line
    // below would then count outside the vector.
    ASSERT_NE(row, ConstDefine::GemPlusProbability.end());
    ++rolls[static_cast<std::size_t>(row - ConstDefine::GemPlusProbability.begin())];
  }
  // With each roll from 0 to 99 tried once, a row's count equals its percentage: rolls 0 to 19 pay
  // 20 gems, so that row must list 20.
  for (std::size_t i = 0; i < rolls.size(); ++i) EXPECT_EQ(rolls[i], ConstDefine::GemPlusProbability[i][1]);
}

}  // namespace

/*
 * Checks how rows are filed by key and looked up again: FileRowsByKey puts keyed rows in key
 * order, and LevelMap serves them by key. A repeated, stray or absent key, or a lookup outside the
 * range, must end the process with a message, so those cases are death tests. PathRoute's index is
 * held to the same rule.
 */
#include "data/level_map.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "data/db_manager.h"
#include "data/path_route.h"

namespace {

using Keyed = KeyedRow<EquipmentClass>;

// Rows are filed by their key, not by their position in the list.
TEST(LevelMap, FilesRowsUnderTheirKeysInAnyOrder) {
  static constexpr Keyed kRows[] = {{2, EquipmentClass(2, 30.0f, 2)}, {0, EquipmentClass(0, 10.0f, 0)},
                                    {1, EquipmentClass(1, 20.0f, 1)}};
  static constexpr auto kFiled = FileRowsByKey<EquipmentClass, 3>(kRows, 0);
  constexpr LevelMap<EquipmentClass> map(kFiled, 0);
  // Evaluated by the compiler, so filing must keep working in constant expressions.
  static_assert(map.Count() == 3 && map.FirstKey() == 0 && map.LastKey() == 2);
  EXPECT_EQ(map.at(0).upgrade, 10.0f);
  EXPECT_EQ(map[1].upgrade, 20.0f);
  EXPECT_EQ(map[2].upgrade, 30.0f);
}

using LevelMapDeathTest = ::testing::Test;

TEST_F(LevelMapDeathTest, RefusesAKeyFiledTwice) {
  const Keyed rows[] = {{1, EquipmentClass(1, 1.0f, 1)}, {1, EquipmentClass(1, 2.0f, 1)}};
  // The extra parentheses stop the macro from splitting its arguments at the template's comma.
  EXPECT_DEATH((FileRowsByKey<EquipmentClass, 2>(rows, 1)), "key already in the table");
}

TEST_F(LevelMapDeathTest, RefusesAKeyOutsideOrMissing) {
  // Two rows starting at key 1 allow keys 1 and 2, so 3 is outside.
  const Keyed outside[] = {{1, EquipmentClass()}, {3, EquipmentClass()}};
  EXPECT_DEATH((FileRowsByKey<EquipmentClass, 2>(outside, 1)), "key outside the table");
  // Key 2 is never supplied.
  const Keyed missing[] = {{1, EquipmentClass()}};
  EXPECT_DEATH((FileRowsByKey<EquipmentClass, 2>(missing, 1)), "key missing from the table");
}

// The edges of the real tables: a level just outside is a programmer's error, never a neighbour's row.
TEST_F(LevelMapDeathTest, LookupOutsideTheKeysAborts) {
  EXPECT_DEATH(DBManager::TicketTable.at(0), "no row for this level");
  EXPECT_DEATH(DBManager::TicketTable.at(73), "no row for this level");
  EXPECT_DEATH(DBManager::EnergyDrinkTable.at(-1), "no row for this level");
  EXPECT_DEATH(DBManager::TotalLevelTable.at(122), "no row for this level");
  EXPECT_TRUE(DBManager::EnergyDrinkTable.Contains(0));
  EXPECT_TRUE(DBManager::TotalLevelTable.Contains(121));
}

TEST_F(LevelMapDeathTest, RoutePointsPastTheEndAbort) {
  constexpr PathRoute route{4, 7};
  static_assert(route.size() == 2 && route[1] == 7);
  EXPECT_DEATH(route[2], "route point index out of range");
}

}  // namespace

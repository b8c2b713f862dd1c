// Save data: defaults of a new game, the one-time migrations of older stores, the bonus rates and
// the unlock rule.
#include <gtest/gtest.h>

#include <limits>

#include "engine/log.h"
#include "engine/prefs_store.h"
#include "persistence/save_data.h"

namespace {

// Each test gets its own in-memory preferences store with a SaveData on top, and checks both
// sides: the members in memory and the keys in the store. Most tests call Load() on the empty
// store first, which fills it as a new game, then change keys or members and look at the next
// Load(), Save() or rule call. The migration tests fill the store before their first Load(),
// because that is the call that upgrades it.
class SaveDataTest : public ::testing::Test {
 protected:
  std::unique_ptr<engine::PreferencesStore> store = engine::MakeMemoryPreferencesStore();
  // Built from *store, so it has to stay declared below it: members are initialised in declaration
  // order.
  SaveData save{*store};
};

TEST_F(SaveDataTest, EmptyStoreBecomesANewGameInWorldOne) {
  save.Load();
  EXPECT_EQ(save.CurrentWorldIndex, 1);
  EXPECT_EQ(save.TicketLevel, 1);
  EXPECT_EQ(save.SpeedLevel, 1);
  EXPECT_EQ(save.EquipmentLevel, 1);
  EXPECT_EQ(save.NewComeFrequencyLevel, 1);
  EXPECT_EQ(save.WaitLineCapacityLevel, 1);
  EXPECT_EQ(save.TotalLevel, 1);
  EXPECT_EQ(save.EnergyDrinkLevel, 0);
  EXPECT_EQ(save.AirConditionLevel, 0);
  EXPECT_EQ(save.BathRoomLevel, 0);
  EXPECT_EQ(save.Gold, 0.0f);
  EXPECT_EQ(save.CurrentTicketCount, 0.0f);
  EXPECT_EQ(save.Gem, 0);
  EXPECT_EQ(save.ManagerLevel, 0);
  EXPECT_TRUE(save.IsSoundActive);
  EXPECT_TRUE(save.IsShakeActive);
  EXPECT_TRUE(save.FirstLevelUpADClick);
  EXPECT_TRUE(save.FirstDoubleBonusADClick);
  EXPECT_FALSE(save.FTUE_CompleteUpgradeIn15Second || save.FTUE_CompleteFirstTotalLevelUp ||
               save.FTUE_CompleteFirstMulti3Bonus || save.FTUE_CompleteFirstDoubleBonus ||
               save.FTUE_CompleteClickFitnessPanel);
  // Entry 0 is customer type 1, so types 1 to 3 are owned from the start and 4 to 11 are not.
  EXPECT_EQ(save.CustomerLevelList, (std::vector<int32_t>{1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  const float startingGold[] = {0, 10000, 200000, 1000000};
  // Memory holds the current world only, so the other worlds are checked in the store. Key
  // suffixes count from 1 and the array from 0: world 2 takes startingGold[1], 10000.
  for (int w = 1; w <= 4; ++w) {
    EXPECT_EQ(store->GetFloat("Gold" + std::to_string(w)), startingGold[w - 1]) << "world " << w;
    EXPECT_EQ(store->GetInt("TotalLevel" + std::to_string(w)), 1);
    EXPECT_EQ(store->GetInt("BathRoomLevel" + std::to_string(w)), 0);
  }
  EXPECT_EQ(store->GetInt("NewSave"), 1);
}

TEST_F(SaveDataTest, SaveWritesTheCurrentWorldOnlyAndLoadReadsItBack) {
  save.Load();
  save.CurrentWorldIndex = 3;
  save.Load();  // memory follows the store: still world 1
  EXPECT_EQ(save.CurrentWorldIndex, 1);
  save.Gold = 1234.5f;
  save.TicketLevel = 7;
  save.Gem = 42;
  save.SetCustomerLevel(6, 2);
  save.IsSoundActive = false;
  save.Save();
  EXPECT_EQ(store->GetFloat("Gold1"), 1234.5f);
  // World 2 still has its starting gold, so Save() wrote nothing of world 1 over it.
  EXPECT_EQ(store->GetFloat("Gold2"), 10000.0f);
  // A second SaveData starts with none of the first one's members, so what it reports must have
  // come through the store.
  SaveData again(*store);
  again.Load();
  EXPECT_EQ(again.Gold, 1234.5f);
  EXPECT_EQ(again.TicketLevel, 7);
  EXPECT_EQ(again.Gem, 42);
  EXPECT_EQ(again.GetCustomerLevel(6), 2);
  EXPECT_FALSE(again.IsSoundActive);
}

TEST_F(SaveDataTest, OldLevelNumberingIsTransferredOnce) {
  // A store from before the current table set: levels in the old numbering, no "NewSave".
  store->SetInt("CurrentWorldIndex", 2);
  // Were world 2 closed, the load would fall back to world 1, and the level checked at the end
  // would be world 1's 20 instead of 9.
  store->SetInt("TotalLevel1", 40);  // world 2 is open
  store->SetInt("CustomerLevel1", 1);
  // World 4 is already present here. The next test shows a store without it being given world 4's
  // starting values, which would not leave EnergyDrinkLevel4 at 3.
  store->SetInt("TicketLevel4", 1);
  struct Case {
    const char* key;
    int32_t old;
    int32_t expected;
  };
  // Each kind of level has its own mapping: an old 4 becomes 10 for EnergyDrinkLevel, while
  // AirConditionLevel gets there from 2. A 0 stays 0, and NewComeFrequencyLevel 13, one above the
  // 12 that becomes 20, is left as it is.
  const Case cases[] = {
      {"NewComeFrequencyLevel2", 5, 9},  {"NewComeFrequencyLevel1", 12, 20}, {"NewComeFrequencyLevel3", 13, 13},
      {"EnergyDrinkLevel1", 4, 10},      {"AirConditionLevel2", 2, 10},      {"BathRoomLevel3", 3, 6},
      {"BathRoomLevel1", 0, 0},          {"EnergyDrinkLevel4", 3, 3},  // world 4 never had old levels
  };
  for (const Case& c : cases) store->SetInt(c.key, c.old);
  save.Load();
  for (const Case& c : cases) EXPECT_EQ(store->GetInt(c.key), c.expected) << c.key;
  EXPECT_EQ(store->GetInt("NewSave"), 1);
  // The member already holds the new number, so the transfer runs before the load reads the
  // current world.
  EXPECT_EQ(save.NewComeFrequencyLevel, 9);
  save.Load();  // the second load leaves the transferred levels alone
  EXPECT_EQ(store->GetInt("NewComeFrequencyLevel2"), 9);
}

TEST_F(SaveDataTest, MissingWorldFourAndCustomerTypesAreAddedWithoutTouchingOtherWorlds) {
  store->SetInt("CurrentWorldIndex", 1);
  // Marks the level numbering as current, leaving only world 4 and the customer types to be added.
  store->SetInt("NewSave", 1);
  store->SetInt("TicketLevel1", 30);
  store->SetFloat("Gold3", 5.0f);
  // 7 lies within the allowed 0 to 12, so the 0 expected below comes from the migration and not
  // from a range repair.
  store->SetInt("ManagerLevel", 7);
  save.Load();
  EXPECT_EQ(store->GetInt("TicketLevel4"), 1);
  EXPECT_EQ(store->GetFloat("Gold4"), 1000000.0f);
  EXPECT_EQ(store->GetInt("TicketLevel1"), 30);
  EXPECT_EQ(store->GetFloat("Gold3"), 5.0f);
  EXPECT_EQ(save.CustomerLevelList, (std::vector<int32_t>{1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(save.ManagerLevel, 0);  // customer types arrived with the manager
}

TEST_F(SaveDataTest, FlagsReadTrueOnlyWhenStoredAsOne) {
  save.Load();
  // A plain non-zero test would read 2 as on.
  store->SetInt("IsSoundActive", 2);
  store->SetInt("IsShakeActive", 0);
  save.Load();
  EXPECT_FALSE(save.IsSoundActive);
  EXPECT_FALSE(save.IsShakeActive);
}

TEST_F(SaveDataTest, CustomerBonusRatesGrowWithTheirLevel) {
  save.Load();
  struct Case {
    int32_t type;
    int32_t level;
    float gold;
    float exp;
  };
  // Types 4 and 10 raise gold, 5 and 11 exp, and type 1 neither. The rates fit steps of 0.1 per
  // level, from 0.1 for types 4 and 5 and from 0.4 for 10 and 11: type 11 at level 4 gives 0.4 + 3
  // * 0.1 = 0.7. Level 0 counts like level 1.
  const Case cases[] = {
      {4, 3, 0.3f, 0.0f}, {4, 0, 0.1f, 0.0f}, {4, 1, 0.1f, 0.0f}, {5, 2, 0.0f, 0.2f},
      {1, 5, 0.0f, 0.0f}, {10, 1, 0.4f, 0.0f}, {11, 4, 0.0f, 0.7f},
  };
  for (const Case& c : cases) {
    save.SetCustomerLevel(c.type, c.level);
    EXPECT_FLOAT_EQ(save.GetExtraGoldRate(c.type), c.gold) << "type " << c.type << " level " << c.level;
    EXPECT_FLOAT_EQ(save.GetExtraExpRate(c.type), c.exp) << "type " << c.type << " level " << c.level;
  }
}

TEST_F(SaveDataTest, WorldsOpenByThePreviousWorldsStoredLevel) {
  save.Load();
  struct Case {
    int32_t world;
    int32_t previousLevel;
    bool simple;
    bool open;
  };
  // Worlds 2, 3 and 4 need 40, 80 and 120 in the world before; the simple rule is lower, so 10
  // opens world 2 but 29 is too little for world 4.
  const Case cases[] = {
      {1, 0, false, true},  {2, 39, false, false}, {2, 40, false, true},  {2, 10, true, true},
      {3, 79, false, false}, {3, 79, true, true},  {3, 80, false, true},  {4, 119, false, false},
      {4, 120, false, true}, {4, 29, true, false},
  };
  for (const Case& c : cases) {
    // No Load() follows, so the check has to see the store's present value. For world 1 this
    // writes TotalLevel0, which belongs to no world.
    store->SetInt("TotalLevel" + std::to_string(c.world - 1), c.previousLevel);
    EXPECT_EQ(save.CheckUnlockWorld(c.world, c.simple), c.open)
        << "world " << c.world << " previous " << c.previousLevel << " simple " << c.simple;
  }
}

TEST_F(SaveDataTest, ManagerLevelExtendsTheOfflineCap) {
  save.Load();
  // The cap is an hour plus 600 seconds per level: 3600 + 12 * 600 = 10800.
  for (auto [level, cap] : {std::pair{0, 3600.0f}, {1, 4200.0f}, {12, 10800.0f}}) {
    save.ManagerLevel = level;
    EXPECT_EQ(save.GetMaxOfflineTime(), cap);
  }
}

TEST_F(SaveDataTest, NonFiniteStoredFloatsReadAsTheirKeysDefaults) {
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  const float kInf = std::numeric_limits<float>::infinity();
  for (auto [gold, exp] : {std::pair{kNaN, kInf}, {-kInf, kNaN}}) {
    save.Load();
    store->SetInt("CurrentWorldIndex", 3);
    // Levels 40 and 80 open worlds 2 and 3; otherwise the load would move the player out of world
    // 3 and the Gold3 default would not show.
    store->SetInt("TotalLevel1", 40);
    store->SetInt("TotalLevel2", 80);
    store->SetFloat("Gold3", gold);
    store->SetFloat("CurrentTicketCount3", exp);
    // Created after the setup load, so it records only the load under test.
    engine::log::Recorder recorder;
    save.Load();
    EXPECT_EQ(save.Gold, 200000.0f);
    EXPECT_EQ(save.CurrentTicketCount, 0.0f);
    EXPECT_TRUE(recorder.Contains("Gold3")) << "the replacement is logged";
    EXPECT_TRUE(recorder.Contains("CurrentTicketCount3"));
  }
}

}  // namespace

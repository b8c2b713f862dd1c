// The earn-rate estimate and the piece levels that scale every payment.
#include <gtest/gtest.h>

#include "data/const_define.h"
#include "engine/prefs_store.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"

namespace {

using testing_support::GameOptions;
using testing_support::TestGame;

GameOptions InWorld(int32_t world) {
  GameOptions options;
  // Captures the world by value, because the callback runs after this function has returned.
  options.prepareStore = [=](engine::PreferencesStore& store) {
    SaveData(store).Load();  // a new save of every world
    testing_support::OpenWorldsBefore(store, world);
    // Written after the load and the opening of the earlier worlds, so the game starts from a
    // complete save with this world selected.
    store.SetInt("CurrentWorldIndex", world);
  };
  return options;
}

TEST(EarnRate, WorldOneAtTheFirstLevelsEarnsAboutOnePointSixFourGoldASecond) {
  TestGame game;
  game.RunFrames(1);
  // Argument 0 asks about the loaded world, whichever it is; a world number asks about that
  // world's stored levels.
  const float rate = game.gym().CalculateGoldEarnRate(0);
  EXPECT_NEAR(rate, 1.6407f, 1e-4f);
  // Single-precision arithmetic in the order of the rule.
  EXPECT_FLOAT_EQ(rate, (0.0f + 50.0f) * (1.0f + 0.0f) * ((1.0f / 19.808f) * (1.0f + 0.0f) * 0.65f));
}

TEST(EarnRate, TheLoadedWorldsMultiplierScalesTheFees) {
  TestGame game(InWorld(2));
  game.RunFrames(1);
  // Checks the premise first: without a multiplier of 5, the expected rate of about 8.20 would
  // mean nothing.
  ASSERT_FLOAT_EQ(game.gym().currentGoldRate, 5.0f);
  EXPECT_NEAR(game.gym().CalculateGoldEarnRate(0), 5.0f * 1.6407f, 1e-3f);
}

TEST(EarnRate, DoublingBonusesAndCustomerTypesDoNotEnter) {
  TestGame game;
  game.RunFrames(1);
  GymSceneManager& gym = game.gym();
  // Measured before any bonus is switched on, so the later call can be compared with it directly.
  const float plain = gym.CalculateGoldEarnRate(0);
  gym.isDoublingGold = gym.isDoublingSpeed = gym.isDoublingExp = true;
  gym.saveData->SetCustomerLevel(11, 5);
  EXPECT_FLOAT_EQ(gym.CalculateGoldEarnRate(0), plain);
}

TEST(EarnRate, EveryFactorOfTheLoadedSaveCounts) {
  TestGame game;
  game.RunFrames(1);
  // A reference to the live save, so the new levels count at the next call without running a
  // frame.
  SaveData& save = *game.gym().saveData;
  save.TicketLevel = 3;        // fee 166
  save.EnergyDrinkLevel = 2;   // extra fee 40
  save.BathRoomLevel = 1;      // rate 0.05
  save.EquipmentLevel = 24;    // count 24
  save.SpeedLevel = 10;        // 18.164 s
  save.AirConditionLevel = 4;  // rate 0.02
  // Works out as 206 * 1.05 * (24 / 18.164 * 1.02 * 0.65), about 189.5 gold a second. Each level
  // differs from its starting value, so leaving out any one factor would change the result.
  EXPECT_FLOAT_EQ(game.gym().CalculateGoldEarnRate(0),
                  (40.0f + 166.0f) * 1.05f * ((24.0f / 18.164f) * 1.02f * 0.65f));
}

TEST(EarnRate, AnotherWorldsTicketAndEnergyDrinkComeFromTheStoreAtThatWorldsRate) {
  TestGame game;
  game.RunFrames(1);
  // The world number is appended to the key. These values go to the store, not to the loaded save,
  // which keeps its own levels.
  game.store().SetInt("TicketLevel2", 3);       // fee 166 in world 1 money
  game.store().SetInt("EnergyDrinkLevel2", 2);  // extra fee 40
  const float world2 = game.gym().CalculateGoldEarnRate(2);
  // Both fees are scaled by 5 before they are added: (200 + 830) * 0.65 / 19.808, about 33.8. The
  // other factors stay at their first-level values.
  EXPECT_FLOAT_EQ(world2, (40.0f * 5.0f + 166.0f * 5.0f) * 1.0f * ((1.0f / 19.808f) * 1.0f * 0.65f));
  // The loaded world is untouched by the question.
  EXPECT_NEAR(game.gym().CalculateGoldEarnRate(0), 1.6407f, 1e-4f);
}

TEST(PieceLevel, RisesAlongThePurchaseOrder) {
  TestGame game;
  game.RunFrames(1);
  GymSceneManager& gym = game.gym();
  const auto& order = ConstDefine::NewEquipmentSequence[3];
  // Has to match the sequence taken above, or the slots would be looked up in another part's
  // purchase order.
  gym.CurrentPartIndex = 3;
  struct Case {
    int32_t equipmentLevel;
    int32_t position;  // in the part's purchase order
    int32_t level;
  };
  // The cases fit 1 + (equipmentLevel - 1 - position) / 24 in whole-number division. At level 30,
  // position 5 gives 1 + 24 / 24 = 2, while position 6 gives 1 + 23 / 24 = 1. The pairs sit on
  // both sides of each step, where an off-by-one would show.
  const Case cases[] = {
      {24, 0, 1},  {24, 23, 1},                            // 24 pieces, all at level 1
      {25, 0, 2},  {25, 1, 1},  {30, 5, 2}, {30, 6, 1},    // raised one by one to level 2
      {48, 0, 2},  {48, 23, 2},                            // all at level 2
      {49, 0, 3},  {49, 1, 2},  {50, 1, 3}, {71, 23, 2},   // then to level 3
      {72, 0, 3},  {72, 23, 3},                            // all at level 3
  };
  for (const Case& c : cases) {
    gym.gymEquipmentLevel = c.equipmentLevel;
    const int32_t slot = order[c.position];
    EXPECT_EQ(gym.GetEquipmentLevelByIndex(slot), c.level) << "level " << c.equipmentLevel << " @" << c.position;
    // The profit rate equals the piece level, so a level 3 piece pays three times what a level 1
    // piece does.
    EXPECT_FLOAT_EQ(gym.GetProfitRateByEquipmentIndex(slot), static_cast<float>(c.level));
  }
}

TEST(PieceLevel, SmallGymsHaveOnlyLevelOnePieces) {
  TestGame game;
  game.RunFrames(1);
  GymSceneManager& gym = game.gym();
  // A new game must start in part 0, or the slots below would belong to a different part from the
  // one being asked about.
  ASSERT_EQ(gym.CurrentPartIndex, 0);
  for (int32_t slot : ConstDefine::NewEquipmentSequence[0]) EXPECT_EQ(gym.GetEquipmentLevelByIndex(slot), 1);
}

TEST(PieceLevel, ASlotOutsideThePurchaseOrderCountsAsAheadOfIt) {
  TestGame game;
  game.RunFrames(1);
  GymSceneManager& gym = game.gym();
  gym.CurrentPartIndex = 3;
  // A slot missing from the sequence still gets a level. It steps up at 25 and 49, exactly as the
  // piece at position 0 does, so an unknown slot is among the first to rise.
  const int32_t notASlot = 99;
  gym.gymEquipmentLevel = 24;
  EXPECT_EQ(gym.GetEquipmentLevelByIndex(notASlot), 1);
  gym.gymEquipmentLevel = 25;
  EXPECT_EQ(gym.GetEquipmentLevelByIndex(notASlot), 2);
  gym.gymEquipmentLevel = 49;
  EXPECT_EQ(gym.GetEquipmentLevelByIndex(notASlot), 3);
}

}  // namespace

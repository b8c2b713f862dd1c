// The facility upgrades in a running game: paid purchases of all eight, their effect on the
// gym, the equipment's part switch and higher models, the button states, the labels and the free
// upgrades behind a rewarded ad.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ads/minimal_ads_manager.h"
#include "ads/tgsdk_manager.h"
#include "data/const_define.h"
#include "data/db_manager.h"
#include "engine/prefs_store.h"
#include "engine/ui.h"
#include "simulation/customer_controller.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"
#include "ui/sound_manager.h"
#include "ui/tutorial_mask.h"

namespace {

using testing_support::GameOptions;
using testing_support::TestGame;

using testing_support::WithSave;

// Loads a separate record from the game's store, so a value that was changed only in the running
// game's saveData doesn't show up here.
SaveData Reloaded(TestGame& game) {
  SaveData stored(game.store());
  stored.Load();
  return stored;
}

// The -1 is the fallback for a material on which "_MoveSpeed" isn't set. It tells a button that
// has no such value from one whose speed was set to 0.
float MoveSpeedOf(engine::Button* button) {
  return button->gameObject()->GetComponent<engine::Image>()->EnsureMaterial().GetFloat("_MoveSpeed", -1.0f);
}

// Each unlocked slot is either free or held by one customer of the gym. A slot that is lost, or
// listed as free while somebody still uses it, breaks the sum.
bool InvariantHolds(const GymSceneManager& gym) {
  return gym.emptyEquipmentList.size() + gym.gymCustomerList.size() == static_cast<size_t>(gym.gymCustomerCapacity);
}

// ---- Paid purchases ----

struct PaidUpgrade {
  const char* name;
  // The click, level and button are pointers to members, so one loop can run the same steps for
  // each upgrade on whatever game it has just made.
  void (GymSceneManager::*click)();
  int32_t SaveData::*level;
  engine::Button* GymScreen::*button;
  // Takes the level before the click: going from level 1 to 2 costs what row 1 of the table says.
  // The extras start at level 0, so their first price is in row 0.
  std::function<float(int32_t)> price;  // of leaving that level
};

// The table is built on the first call and then shared by the tests that loop over it. It holds no
// game state, only member pointers and price lookups.
const std::vector<PaidUpgrade>& PaidUpgrades() {
  static const std::vector<PaidUpgrade> upgrades = {
      {"ticket", &GymSceneManager::ClickTicketButton,
       &SaveData::TicketLevel, &GymScreen::TicketButton,
       [](int32_t l) { return DBManager::TicketTable[l].Upgrade(); }},
      {"speed", &GymSceneManager::ClickSpeedButton,
       &SaveData::SpeedLevel, &GymScreen::SpeedButton,
       [](int32_t l) { return DBManager::SpeedTable[l].Upgrade(); }},
      {"equipment", &GymSceneManager::ClickEquipmentButton,
       &SaveData::EquipmentLevel, &GymScreen::EquipmentButton,
       [](int32_t l) { return DBManager::EquipmentTable[l].Upgrade(); }},
      {"new-customer frequency", &GymSceneManager::ClickNewComeFrequencyButton,
       &SaveData::NewComeFrequencyLevel, &GymScreen::NewComeFrequencyButton,
       [](int32_t l) { return DBManager::NewComeFrequencyTable[l].Upgrade(); }},
      {"waiting-line capacity", &GymSceneManager::ClickWaitLineCapacityButton,
       &SaveData::WaitLineCapacityLevel, &GymScreen::WaitLineCapacityButton,
       [](int32_t l) { return DBManager::WaitLineCapacityTable[l].Upgrade(); }},
      {"energy drink", &GymSceneManager::ClickEnergyDrinkButton,
       &SaveData::EnergyDrinkLevel, &GymScreen::EnergyDrinkButton,
       [](int32_t l) { return DBManager::EnergyDrinkTable[l].Upgrade(); }},
      {"air condition", &GymSceneManager::ClickAirConditionButton,
       &SaveData::AirConditionLevel, &GymScreen::AirConditionButton,
       [](int32_t l) { return DBManager::AirConditionTable[l].Upgrade(); }},
      {"bathroom", &GymSceneManager::ClickBathRoomButton,
       &SaveData::BathRoomLevel, &GymScreen::BathRoomButton,
       [](int32_t l) { return DBManager::BathRoomTable[l].Upgrade(); }},
  };
  return upgrades;
}

TEST(FacilityUpgrades, ExactlyThePriceBuysOneLevelAndLeavesNoGold) {
  for (const PaidUpgrade& upgrade : PaidUpgrades()) {
    // Each upgrade gets its own game, so one purchase can't affect the next. Total level 15 is the
    // lowest at which energy drink, air condition and bathroom are all open.
    TestGame game(WithSave([](SaveData& s) { s.TotalLevel = 15; }));
    game.RunFrames(1);
    GymSceneManager& gym = game.gym();
    SaveData& save = *gym.saveData;
    const int32_t before = save.*upgrade.level;
    // Read before the click, since the click raises the level and the price would then come from
    // the next row.
    const float price = upgrade.price(before);
    save.Gold = price;
    (gym.*upgrade.click)();
    EXPECT_EQ(save.*upgrade.level, before + 1) << upgrade.name;
    EXPECT_FLOAT_EQ(save.Gold, 0.0f) << upgrade.name;
    // The purchase animates the button, and the running tween is found by the id of the button's
    // game object.
    EXPECT_TRUE(game.scene().tweens().IsTweening((gym.screen.*upgrade.button)->gameObject()->id())) << upgrade.name;
    // Paid with the save: a restart finds the level and the balance.
    SaveData stored = Reloaded(game);
    EXPECT_EQ(stored.*upgrade.level, before + 1) << upgrade.name;
    EXPECT_FLOAT_EQ(stored.Gold, 0.0f) << upgrade.name;
  }
}

TEST(FacilityUpgrades, TooLittleGoldChangesNothing) {
  for (const PaidUpgrade& upgrade : PaidUpgrades()) {
    TestGame game(WithSave([](SaveData& s) { s.TotalLevel = 15; }));
    game.RunFrames(1);
    GymSceneManager& gym = game.gym();
    SaveData& save = *gym.saveData;
    const int32_t before = save.*upgrade.level;
    // One gold short of the price, the near side of the limit that the test above hits exactly.
    const float gold = upgrade.price(before) - 1.0f;
    save.Gold = gold;
    engine::GameObject* button = (gym.screen.*upgrade.button)->gameObject();
    (gym.*upgrade.click)();
    EXPECT_EQ(save.*upgrade.level, before) << upgrade.name;
    EXPECT_FLOAT_EQ(save.Gold, gold) << upgrade.name;
    // The refused click must not start the animation either, as it would look like a purchase.
    EXPECT_FALSE(game.scene().tweens().IsTweening(button->id())) << upgrade.name << ": no pulse";
  }
}

TEST(FacilityUpgrades, PurchasesChangeTheRunningGymAtOnce) {
  TestGame game;
  game.RunFrames(1);
  GymSceneManager& gym = game.gym();
  gym.saveData->Gold = 1e9f;
  gym.ClickNewComeFrequencyButton();
  // A new game has this upgrade at level 1, so one purchase leads to row 2. The gym's own field is
  // checked, not just the saved level, because customers arrive by the running value.
  EXPECT_FLOAT_EQ(gym.newComeCustomerGap, DBManager::NewComeFrequencyTable[2].gap);
  gym.ClickWaitLineCapacityButton();
  EXPECT_EQ(gym.queueCustomerCapacity, DBManager::WaitLineCapacityTable[2].count);
  gym.ClickTicketButton();
  gym.ClickSpeedButton();
  EXPECT_EQ(gym.saveData->TicketLevel, 2);
  EXPECT_EQ(gym.saveData->SpeedLevel, 2);
  // Set by the ticket and speed purchases; the test below shows that the frequency and
  // waiting-line purchases before them don't do it.
  EXPECT_TRUE(gym.saveData->FTUE_CompleteUpgradeIn15Second);
}

TEST(FacilityUpgrades, OnlyTheUpgradesWithAFreeVariantEndTheUpgradeHint) {
  TestGame game(WithSave([](SaveData& s) { s.TotalLevel = 15; }));
  game.RunFrames(1);
  GymSceneManager& gym = game.gym();
  // Enough gold for all six purchases, so a flag that stays false can't be the result of a refused
  // click.
  gym.saveData->Gold = 1e9f;
  gym.ClickNewComeFrequencyButton();
  gym.ClickWaitLineCapacityButton();
  gym.ClickEnergyDrinkButton();
  gym.ClickAirConditionButton();
  gym.ClickBathRoomButton();
  EXPECT_FALSE(gym.saveData->FTUE_CompleteUpgradeIn15Second);
  // Equipment is one of the three upgrades that also have a free button, and the first of those to
  // be bought in this test.
  gym.ClickEquipmentButton();
  EXPECT_TRUE(gym.saveData->FTUE_CompleteUpgradeIn15Second);
}

TEST(FacilityUpgrades, PurchasePulsesItsButton) {
  TestGame game;
  game.RunFrames(1);
  GymSceneManager& gym = game.gym();
  engine::GameObject* button = gym.screen.TicketButton->gameObject();
  // Covers both ticket purchases below.
  gym.saveData->Gold = 1e6f;
  gym.ClickTicketButton();
  game.RunFrames(6);  // 0.1 s: at the top of the swell
  EXPECT_NEAR(button->localScale.x, 1.1f, 1e-4f);
  gym.ClickTicketButton();  // a second purchase restarts the pulse from 1
  game.RunFrames(3);
  EXPECT_LT(button->localScale.x, 1.1f);
  // Together with the three frames above this is 15 frames, or 0.25 s after the second click. By
  // then the pulse has to be over and the scale back at exactly 1, not stuck at a value in
  // between.
  game.RunFrames(12);
  EXPECT_FLOAT_EQ(button->localScale.x, 1.0f);
  EXPECT_FALSE(game.scene().tweens().IsTweening(button->id()));
}

TEST(FacilityUpgrades, FirstExtraPurchaseSwitchesItsSceneObject) {
  TestGame game(WithSave([](SaveData& s) { s.TotalLevel = 15; }));
  game.RunFrames(1);
  GymSceneManager& gym = game.gym();
  // Each object is put into the opposite of the state its purchase leads to, so the checks see a
  // real switch: the energy drink object goes on, the other two go off.
  gym.energyDrinkObject->SetActive(false);
  gym.airConditionerObject->SetActive(true);
  gym.bathRoomObject->SetActive(true);
  gym.saveData->Gold = 1e9f;
  gym.ClickEnergyDrinkButton();
  gym.ClickAirConditionButton();
  gym.ClickBathRoomButton();
  EXPECT_TRUE(gym.energyDrinkObject->activeSelf());
  EXPECT_FALSE(gym.airConditionerObject->activeSelf());
  EXPECT_FALSE(gym.bathRoomObject->activeSelf());
  // Later purchases leave the objects as they are.
  gym.energyDrinkObject->SetActive(false);
  gym.airConditionerObject->SetActive(true);
  gym.ClickEnergyDrinkButton();
  gym.ClickAirConditionButton();
  EXPECT_FALSE(gym.energyDrinkObject->activeSelf());
  EXPECT_TRUE(gym.airConditionerObject->activeSelf());
  // Shows that the second click did buy a level, so the unchanged object isn't due to a refused
  // purchase.
  EXPECT_EQ(gym.saveData->EnergyDrinkLevel, 2);
}

// ---- Equipment ----

TEST(FacilityUpgrades, EquipmentAddsTheNextSlotOfTheSequence) {
  TestGame game;
  game.RunFrames(1);
  GymSceneManager& gym = game.gym();
  // The row is the part and the column the order in which its slots open. Entry 0 is in use at
  // equipment level 1, so entry 1 is the slot that level 2 adds.
  const int32_t slot = ConstDefine::NewEquipmentSequence[0][1];
  ASSERT_FALSE(gym.equipmentObjectList[slot]->activeSelf());
  gym.saveData->Gold = DBManager::EquipmentTable[1].Upgrade();
  gym.ClickEquipmentButton();
  EXPECT_EQ(gym.gymEquipmentLevel, 2);
  EXPECT_EQ(gym.gymCustomerCapacity, 2);
  // The new slot is appended to the free list, so it is the last entry until a customer takes it.
  EXPECT_EQ(gym.emptyEquipmentList.back(), slot);
  EXPECT_TRUE(InvariantHolds(gym));
  EXPECT_TRUE(gym.equipmentObjectList[slot]->activeSelf());
  // No frame has run since the click, so the scale is still at the start of its animation. After
  // 0.6 s only growth is checked, not a final size.
  EXPECT_FLOAT_EQ(gym.equipmentObjectList[slot]->localScale.x, 0.0f) << "appears from nothing";
  game.RunSeconds(0.6);
  EXPECT_GT(gym.equipmentObjectList[slot]->localScale.x, 0.0f);
  EXPECT_TRUE(InvariantHolds(gym));
}

// Runs the gym until a customer of the gym is in its finishing pose (already paid), another one
// still trains or runs, and customers wait in the line and walk out.
bool RunUntilEveryKindOfCustomer(TestGame& game) {
  GymSceneManager& gym = game.gym();
  // At most 7200 frames, which is 120 s of game time. If the mix never comes up the result is
  // false, so the test fails instead of running forever.
  for (int frame = 0; frame < 60 * 120; ++frame) {
    game.RunFrames(1);
    // Both flags start again in every frame, because the four conditions must hold at the same
    // moment: the caller buys the upgrade right after this returns.
    bool finishing = false, unpaid = false;
    for (CustomerController* c : gym.gymCustomerList) {
      finishing |= c->currentCustomerStatus == CustomerStatus::Complete;
      unpaid |= c->currentCustomerStatus != CustomerStatus::Complete;
    }
    if (finishing && unpaid && !gym.queueCustomerList.empty() && !gym.outGymCustomerList.empty()) return true;
  }
  return false;
}

TEST(FacilityUpgrades, SixthToSeventhEquipmentSwitchesPartAndPaysEachTrainingCustomerOnce) {
  // Level 6 is the last one of the first part, so the next purchase moves the gym to part 1.
  TestGame game(WithSave([](SaveData& s) { s.EquipmentLevel = 6; }));
  GymSceneManager& gym = game.gym();
  ASSERT_TRUE(RunUntilEveryKindOfCustomer(game));
  ASSERT_EQ(gym.CurrentPartIndex, 0);

  // These are copies, not references, since the click empties the gym's list and the old contents
  // are needed for the comparison afterwards.
  const std::vector<CustomerController*> line = gym.queueCustomerList;
  const std::vector<CustomerController*> walkers = gym.outGymCustomerList;
  const std::vector<CustomerController*> inside = gym.gymCustomerList;
  // Customers in the Complete status have paid already. Only the others still owe their fee, and
  // this count is what the part switch has to bring in.
  const auto unpaid = std::count_if(inside.begin(), inside.end(), [](CustomerController* c) {
    return c->currentCustomerStatus != CustomerStatus::Complete;
  });
  engine::GameObject* oldPart = gym.currentSceneObject;
  const int64_t trainingsBefore = gym.trainingsFinished;
  const float price = DBManager::EquipmentTable[6].Upgrade();
  // Exactly the price, so the purchase uses up all the gold and what is left after the click is
  // the fees alone.
  gym.saveData->Gold = price;

  gym.ClickEquipmentButton();

  EXPECT_EQ(gym.CurrentPartIndex, 1);
  EXPECT_EQ(gym.gymEquipmentLevel, 7);
  EXPECT_EQ(gym.gymCustomerCapacity, 7);
  // Each interrupted customer counts as one finished training. A second payment, or one from a
  // customer who had already paid, would raise this number and the gold below.
  EXPECT_EQ(gym.trainingsFinished - trainingsBefore, unpaid);
  // Plain customers on level-1 pieces at ticket level 1 pay the fee each.
  EXPECT_FLOAT_EQ(gym.saveData->Gold, DBManager::TicketTable[1].Fee() * static_cast<float>(unpaid));
  EXPECT_TRUE(gym.gymCustomerList.empty());
  // All seven slots are free, because nobody is carried over from the old part.
  EXPECT_EQ(gym.emptyEquipmentList.size(), 7u);
  // The customers are only marked so far. No frame has run since the click, which is why their
  // pointers can still be read here.
  for (CustomerController* c : inside) EXPECT_TRUE(c->gameObject()->isMarkedForDestroy());
  // The waiting line and the people walking out don't belong to the part, so both lists keep the
  // same customers in the same order.
  EXPECT_EQ(gym.queueCustomerList, line);
  EXPECT_EQ(gym.outGymCustomerList, walkers);
  for (CustomerController* c : line) EXPECT_FALSE(c->gameObject()->isMarkedForDestroy());
  for (CustomerController* c : walkers) EXPECT_FALSE(c->gameObject()->isMarkedForDestroy());
  EXPECT_TRUE(oldPart->isMarkedForDestroy());
  EXPECT_NE(gym.currentSceneObject, oldPart);
  // The list covers all slots of the new part, though level 7 opens only seven of its twelve.
  EXPECT_EQ(gym.equipmentObjectList.size(), 12u);

  // The new part fills from the line; the walkers reach the exit as before.
  game.RunSeconds(10.0);
  EXPECT_TRUE(InvariantHolds(gym));
  EXPECT_FALSE(gym.gymCustomerList.empty());
  // The switch is saved too, so a restart would load level 7 and with it the new part.
  EXPECT_EQ(Reloaded(game).EquipmentLevel, 7);
}

TEST(FacilityUpgrades, PartSwitchKeepsTheScreensAnimations) {
  TestGame game(WithSave([](SaveData& s) { s.EquipmentLevel = 12; }));
  game.RunFrames(1);
  GymSceneManager& gym = game.gym();
  engine::GameObject* bar = gym.screen.LevelUpProcessBar->gameObject();
  // Scales a bar of the screen, not an object of the part, over five seconds. It is surely still
  // running after the click unless the part switch stops it.
  game.scene().tweens().Scale(bar, 2.0f, 5.0f);
  gym.saveData->Gold = DBManager::EquipmentTable[12].Upgrade();
  gym.ClickEquipmentButton();
  // Level 13 is the first of part 2, so the switch did take place and the check below means
  // something.
  EXPECT_EQ(gym.CurrentPartIndex, 2);
  EXPECT_TRUE(game.scene().tweens().IsTweening(bar->id()));
}

TEST(FacilityUpgrades, BeyondTwentyFourEquipmentRaisesPiecesInSequenceOrder) {
  TestGame game(WithSave([](SaveData& s) { s.EquipmentLevel = 24; }));
  game.RunFrames(1);
  GymSceneManager& gym = game.gym();
  const auto& sequence = ConstDefine::NewEquipmentSequence[3];
  // The objects of the first two pieces are remembered, so that a replaced piece can be told from
  // one that was left alone.
  engine::GameObject* first = gym.equipmentObjectList[sequence[0]];
  engine::GameObject* second = gym.equipmentObjectList[sequence[1]];
  const size_t freeBefore = gym.emptyEquipmentList.size();

  gym.saveData->Gold = DBManager::EquipmentTable[24].Upgrade();
  gym.ClickEquipmentButton();

  EXPECT_EQ(gym.gymEquipmentLevel, 25);
  // From here on a level improves a piece instead of adding one: level 25 keeps 24 customers and
  // stays in part 3.
  EXPECT_EQ(gym.gymCustomerCapacity, 24);
  EXPECT_EQ(gym.CurrentPartIndex, 3);
  EXPECT_EQ(gym.emptyEquipmentList.size(), freeBefore) << "no slot is added";
  EXPECT_TRUE(first->isMarkedForDestroy());
  // The higher model is a new object in the same place of the list, and it takes over the slot
  // number as its name. The old object is only marked until a frame runs.
  EXPECT_NE(gym.equipmentObjectList[sequence[0]], first);
  EXPECT_EQ(gym.equipmentObjectList[sequence[0]]->name, std::to_string(sequence[0]));
  EXPECT_EQ(gym.equipmentObjectList[sequence[1]], second);
  // Level 25 raises just the first entry of the sequence to 2. The second entry waits for level
  // 26.
  EXPECT_EQ(gym.GetEquipmentLevelByIndex(sequence[0]), 2);
  EXPECT_EQ(gym.GetEquipmentLevelByIndex(sequence[1]), 1);
  // After this frame the pointer to the old piece must not be used any more. The slot count still
  // has to add up.
  game.RunFrames(1);
  EXPECT_TRUE(InvariantHolds(gym));
}

TEST(FacilityUpgrades, CapacityStaysTwentyFourUpToTheLastEquipmentLevel) {
  TestGame game(WithSave([](SaveData& s) { s.EquipmentLevel = 24; }));
  game.RunFrames(1);
  GymSceneManager& gym = game.gym();
  gym.saveData->Gold = 1e30f;
  // 48 purchases for 24 pieces, so each piece is raised twice, from 1 to 3. Level 72 is the end.
  for (int32_t level = 25; level <= 72; ++level) {
    gym.ClickEquipmentButton();
    // An ASSERT, because after one refused purchase all later levels in the loop would be wrong as
    // well.
    ASSERT_EQ(gym.saveData->EquipmentLevel, level);
    EXPECT_EQ(gym.gymCustomerCapacity, 24);
    EXPECT_TRUE(InvariantHolds(gym)) << level;
    game.RunFrames(1);
  }
  EXPECT_FALSE(gym.screen.EquipmentButton->interactable) << "the maximum";
  // At the last level no piece may have been left out, whatever its place in the sequence.
  for (int32_t slot : ConstDefine::NewEquipmentSequence[3]) EXPECT_EQ(gym.GetEquipmentLevelByIndex(slot), 3);
}

// ---- Button states ----

TEST(FacilityUpgrades, PrimaryButtonsShowWhetherTheyCanBeBought) {
  TestGame game;
  game.RunFrames(1);
  GymSceneManager& gym = game.gym();
  GymScreen& s = gym.screen;

  gym.saveData->Gold = 0.0f;
  // Cleared by hand, so that the value checked below can only come from this refresh. The same is
  // done before the second one, where it has to stay false.
  gym._isShortOfCoin = false;
  gym.RefreshButtonStatus();
  for (engine::Button* b : {s.TicketButton, s.SpeedButton, s.EquipmentButton}) {
    EXPECT_FALSE(b->interactable);
    // A button that can't be bought has a speed of 0, and one that can has 11, as checked further
    // down with enough gold.
    EXPECT_FLOAT_EQ(MoveSpeedOf(b), 0.0f);
  }
  EXPECT_TRUE(gym._isShortOfCoin);

  gym.saveData->Gold = 1e9f;
  gym._isShortOfCoin = false;
  gym.RefreshButtonStatus();
  for (engine::Button* b : {s.TicketButton, s.SpeedButton, s.EquipmentButton, s.NewComeFrequencyButton,
                            s.WaitLineCapacityButton}) {
    EXPECT_TRUE(b->interactable);
  }
  for (engine::Button* b : {s.TicketButton, s.SpeedButton, s.EquipmentButton}) EXPECT_FLOAT_EQ(MoveSpeedOf(b), 11.0f);
  EXPECT_FALSE(gym._isShortOfCoin);
  // The free buttons share none of it.
  EXPECT_FLOAT_EQ(MoveSpeedOf(s.FreeTicketButton), -1.0f);

  // At the maximum a button is never buyable, and the player counts as short of gold.
  gym.saveData->TicketLevel = gym.ticketMaxLevel;
  gym.RefreshButtonStatus();
  EXPECT_FALSE(s.TicketButton->interactable);
  EXPECT_FLOAT_EQ(MoveSpeedOf(s.TicketButton), 0.0f);
  // The gold is still 1e9, and speed and equipment can still be bought. One closed button among
  // the three is therefore enough to count as short of gold.
  EXPECT_TRUE(gym._isShortOfCoin);
}

TEST(FacilityUpgrades, ExtrasOpenAtTheirTotalLevels) {
  struct Case {
    int32_t totalLevel;
    bool energyDrink, airCondition, bathRoom;
  };
  // The totals lie on both sides of each limit: 4 and 5 for the energy drink, 9 and 10 for the air
  // condition, 14 and 15 for the bathroom.
  for (Case c : {Case{4, false, false, false}, Case{5, true, false, false}, Case{9, true, false, false},
                 Case{10, true, true, false}, Case{14, true, true, false}, Case{15, true, true, true}}) {
    TestGame game(WithSave([&](SaveData& s) { s.TotalLevel = c.totalLevel; }));
    game.RunFrames(1);
    GymSceneManager& gym = game.gym();
    // With this much gold, only the total level can keep a button closed.
    gym.saveData->Gold = 1e9f;
    gym.RefreshButtonStatus();
    EXPECT_EQ(gym.screen.EnergyDrinkButton->interactable, c.energyDrink) << c.totalLevel;
    EXPECT_EQ(gym.screen.AirConditionButton->interactable, c.airCondition) << c.totalLevel;
    EXPECT_EQ(gym.screen.BathRoomButton->interactable, c.bathRoom) << c.totalLevel;
  }
}

TEST(FacilityUpgrades, SecondaryButtonsCloseAtTheMaximum) {
  // Total level 15 opens the three extras and the gold below pays for anything, so level 20 is the
  // only reason left for the five buttons to be closed.
  TestGame game(WithSave([](SaveData& s) {
    s.TotalLevel = 15;
    s.NewComeFrequencyLevel = 20;
    s.WaitLineCapacityLevel = 20;
    s.EnergyDrinkLevel = 20;
    s.AirConditionLevel = 20;
    s.BathRoomLevel = 20;
  }));
  game.RunFrames(1);
  GymSceneManager& gym = game.gym();
  gym.saveData->Gold = 1e9f;
  gym.RefreshButtonStatus();
  GymScreen& s = gym.screen;
  for (engine::Button* b : {s.NewComeFrequencyButton, s.WaitLineCapacityButton, s.EnergyDrinkButton,
                            s.AirConditionButton, s.BathRoomButton})
    EXPECT_FALSE(b->interactable);
}

TEST(FacilityUpgrades, LevelUpButtonOpensWithAFullBarBelowTheTopLevel) {
  struct Case {
    int32_t totalLevel;
    float experience;  // as a share of the level's need
    bool interactable;
  };
  // A share of 0.99 is just short, 1.0 is the exact need and must be enough, and 1.5 is more than
  // full. With a full bar, level 120 can still rise but 121 can't.
  for (Case c : {Case{1, 0.99f, false}, Case{1, 1.0f, true}, Case{1, 1.5f, true}, Case{120, 1.0f, true},
                 Case{121, 1.0f, false}}) {
    TestGame game(WithSave([&](SaveData& s) { s.TotalLevel = c.totalLevel; }));
    game.RunFrames(1);
    GymSceneManager& gym = game.gym();
    // The need comes from the table row of the current total level, so the cases stay right if the
    // table's numbers change.
    gym.saveData->CurrentTicketCount = DBManager::TotalLevelTable[c.totalLevel].upgrade_ticket * c.experience;
    gym.RefreshButtonStatus();
    EXPECT_EQ(gym.screen.LevelUpButton->interactable, c.interactable) << c.totalLevel << " " << c.experience;
  }
}

// ---- Labels ----

TEST(FacilityUpgrades, LabelsReadTheLoadedWorld) {
  // Sets one upgrade at its maximum, two at middle levels, and a total level below that of every
  // extra, so one game shows each kind of label.
  TestGame game(WithSave([](SaveData& s) {
    s.TotalLevel = 4;
    s.TicketLevel = 72;
    s.AirConditionLevel = 2;
    s.WaitLineCapacityLevel = 3;
  }));
  game.RunFrames(1);
  GymSceneManager& gym = game.gym();
  GymScreen& s = gym.screen;
  // The refresh methods share one signature, so their pointers fit in a single list. Each is
  // called directly, and the labels don't depend on a frame or a purchase.
  for (auto refresh : {&GymSceneManager::RefreshTicketStatus, &GymSceneManager::RefreshSpeedStatus,
                       &GymSceneManager::RefreshEquipmentStatus, &GymSceneManager::RefreshNewComeFrequencyStatus,
                       &GymSceneManager::RefreshWaitLineCapacityStatus, &GymSceneManager::RefreshEnergyDrinkStatus,
                       &GymSceneManager::RefreshAirConditionStatus, &GymSceneManager::RefreshBathRoomStatus})
    (gym.*refresh)();
  EXPECT_EQ(s.TicketLevelText->text, "Lv.72");
  EXPECT_EQ(s.TicketGoldCostText->text, "Max level");
  EXPECT_EQ(s.SpeedLevelText->text, "Lv.1");
  // A price below the maximum is checked through the gym's own number format, so this compares the
  // table row and not the formatting.
  EXPECT_EQ(s.SpeedGoldCostText->text, gym.GetNumberStringByValue(DBManager::SpeedTable[1].Upgrade()));
  EXPECT_EQ(s.WaitLineCapacityLevelText->text, "Line: " + std::to_string(DBManager::WaitLineCapacityTable[3].count));
  EXPECT_EQ(s.NewComeFrequencyLevelText->text, "Visitors +0%");
  EXPECT_EQ(s.EnergyDrinkLevelText->text, "Extra +0");
  // While an extra is locked, its cost label shows the total level that opens it instead of a
  // price.
  EXPECT_EQ(s.EnergyDrinkGoldCostText->text, "Lv.5") << "locked below total level 5";
  EXPECT_EQ(s.AirConditionLevelText->text, "Speed +1%");
  EXPECT_EQ(s.AirConditionGoldCostText->text, "Lv.10");
  EXPECT_EQ(s.BathRoomGoldCostText->text, "Lv.15");

  // The limit itself counts as open: at exactly 5 the label changes to the price of leaving level
  // 0.
  gym.saveData->TotalLevel = 5;
  gym.RefreshEnergyDrinkStatus();
  EXPECT_EQ(s.EnergyDrinkGoldCostText->text, gym.GetNumberStringByValue(DBManager::EnergyDrinkTable[0].Upgrade()));
}

TEST(FacilityUpgrades, ExtraFeeLabelCarriesTheWorldsGoldRate) {
  // The 2 is the world the save is made for, as the ASSERT below confirms. The save itself needs
  // no changes.
  TestGame game(WithSave([](SaveData&) {}, 2));
  game.RunFrames(1);
  GymSceneManager& gym = game.gym();
  ASSERT_EQ(gym.CurrentWorldIndex, 2);
  gym.saveData->EnergyDrinkLevel = 1;
  gym.RefreshEnergyDrinkStatus();
  EXPECT_EQ(gym.screen.EnergyDrinkLevelText->text, "Extra +100");  // 20 × world 2's rate 5
}

// ---- Free upgrades ----

class FreeUpgrades : public ::testing::Test {
 protected:
  // A test may call this several times, once for each case. It makes the game from a save with the
  // given total level, then the ads manager in that game's scene, and only then runs the first
  // frame.
  void Start(int32_t totalLevel, bool adReady, std::function<void(SaveData&)> more = {}) {
    game_.reset();  // the old game's ads manager must be gone before the next one is made
    // Captured by copy, so the function holds its own total level and its own copy of the extra
    // changes.
    game_ = std::make_unique<TestGame>(WithSave([=](SaveData& s) {
      s.TotalLevel = totalLevel;
      if (more) more(s);
    }));
    ads_ = CreateMinimalAdsManager(game_->scene(), adReady);
    game_->RunFrames(1);
  }
  GymSceneManager& gym() { return game_->gym(); }
  // The three free buttons have to appear and vanish together. The ticket button gives the answer,
  // and a different state of either other button fails the test from in here.
  bool FreeButtonsShown() {
    GymScreen& s = gym().screen;
    const bool shown = s.FreeTicketButton->gameObject()->activeSelf();
    EXPECT_EQ(s.FreeSpeedButton->gameObject()->activeSelf(), shown);
    EXPECT_EQ(s.FreeEquipmentButton->gameObject()->activeSelf(), shown);
    return shown;
  }

  std::unique_ptr<TestGame> game_;
  // A plain pointer to the manager made for the current game; the next Start replaces it.
  MinimalAdsManager* ads_ = nullptr;
};

TEST_F(FreeUpgrades, OfferedAtTotalLevelTenWithAnAdReadyAfterTenSeconds) {
  struct Case {
    int32_t totalLevel;
    bool adReady, shown;
  };
  // Level 9 is one short of the offer and level 10 the first with it. The third case has the level
  // but no ad, and the last shows that the offer isn't tied to level 10 alone.
  for (Case c : {Case{9, true, false}, Case{10, true, true}, Case{10, false, false}, Case{30, true, true}}) {
    Start(c.totalLevel, c.adReady);
    gym().saveData->Gold = 0.0f;  // short of gold for all three
    gym().RefreshButtonStatus();
    // The waits end at 9 s and at 11 s, so the ten-second mark lies well between the two checks
    // and a few frames more or less don't matter.
    game_->RunSeconds(9.0);
    EXPECT_FALSE(FreeButtonsShown()) << "not before ten seconds";
    game_->RunSeconds(2.0);
    EXPECT_EQ(FreeButtonsShown(), c.shown) << c.totalLevel << " ready " << c.adReady;
  }
}

TEST_F(FreeUpgrades, AdPaysOneTicketLevelAndSavesIt) {
  Start(10, true);
  // Shows the buttons directly, without the ten-second wait, so there is something for the reward
  // to hide.
  gym().OnSetFreeLevelUpButton(true);
  gym().saveData->Gold = 7.0f;
  gym().ClickFreeTicketButton();
  EXPECT_EQ(TGSDKManager::currentSceneStr(), "TICKET_LV_PLUS");
  EXPECT_TRUE(SoundManager::Instance()->backGroundMusicPlayer->mute()) << "muted while the ad plays";
  // Nothing is paid at the click. The level rises only when the ad has ended, which it has within
  // the 0.3 s that follow.
  EXPECT_EQ(gym().saveData->TicketLevel, 1);
  game_->RunSeconds(0.3);
  // The reward raises the level without touching the gold. It also hides the three buttons, brings
  // the music back and ends the upgrade hint.
  EXPECT_EQ(gym().saveData->TicketLevel, 2);
  EXPECT_FLOAT_EQ(gym().saveData->Gold, 7.0f) << "no gold taken";
  EXPECT_FALSE(FreeButtonsShown());
  EXPECT_FALSE(SoundManager::Instance()->backGroundMusicPlayer->mute());
  EXPECT_TRUE(gym().saveData->FTUE_CompleteUpgradeIn15Second);
  // A kill right now keeps the level.
  SaveData stored = Reloaded(*game_);
  EXPECT_EQ(stored.TicketLevel, 2);
  EXPECT_FLOAT_EQ(stored.Gold, 7.0f);
  EXPECT_TRUE(stored.FTUE_CompleteUpgradeIn15Second);
}

TEST_F(FreeUpgrades, EachButtonRaisesItsOwnUpgrade) {
  Start(10, true);
  gym().ClickFreeSpeedButton();
  // Lets the first ad finish before the next one is asked for.
  game_->RunSeconds(0.3);
  gym().ClickFreeEquipmentButton();
  game_->RunSeconds(0.3);
  // The ticket level stays at 1, so neither reward went to the wrong upgrade.
  EXPECT_EQ(gym().saveData->TicketLevel, 1);
  EXPECT_EQ(gym().saveData->SpeedLevel, 2);
  EXPECT_EQ(gym().saveData->EquipmentLevel, 2);
  // A free equipment level opens its slot in the running gym just as a paid one does.
  EXPECT_EQ(gym().gymCustomerCapacity, 2);
  EXPECT_EQ(Reloaded(*game_).SpeedLevel, 2);
  EXPECT_EQ(Reloaded(*game_).EquipmentLevel, 2);
  EXPECT_EQ(ads_->rewardedShownCount, 2);
}

TEST_F(FreeUpgrades, AtTheMaximumTheLevelStays) {
  // 72 is the highest ticket level, so the reward has nothing to raise. The buttons must still go
  // away afterwards.
  Start(10, true, [](SaveData& s) { s.TicketLevel = 72; });
  gym().OnSetFreeLevelUpButton(true);
  gym().ClickFreeTicketButton();
  game_->RunSeconds(0.3);
  EXPECT_EQ(gym().saveData->TicketLevel, 72);
  EXPECT_FALSE(FreeButtonsShown());
}

TEST_F(FreeUpgrades, WithoutAnAdNothingHappens) {
  Start(10, false);
  // This string is shared and not part of a game, so it gets a known value first. If it is
  // unchanged at the end, the click stopped before choosing an ad.
  TGSDKManager::currentSceneStr() = "earlier";
  gym().ClickFreeTicketButton();
  game_->RunSeconds(0.5);
  EXPECT_EQ(gym().saveData->TicketLevel, 1);
  EXPECT_EQ(TGSDKManager::currentSceneStr(), "earlier");
  EXPECT_FALSE(SoundManager::Instance()->backGroundMusicPlayer->mute());
}

TEST_F(FreeUpgrades, FreeEquipmentEndsTheUpgradeHint) {
  Start(10, true);
  FTUEMaskPanelController* mask = gym().ftueMaskPanelController;
  // Attaches a mask controller only if the game hasn't got one by now, so an existing one isn't
  // replaced.
  if (!mask) {
    mask = AttachFTUEMaskPanelController(game_->scene(), gym().screen.tutorialMask);
    gym().ftueMaskPanelController = mask;
  }
  ASSERT_NE(mask, nullptr);
  // The mask has to be up before the click, or finding it hidden at the end would prove nothing.
  mask->SetMaskTarget(gym().screen.EquipmentButton->gameObject()->GetComponent<engine::RectTransform>());
  ASSERT_TRUE(mask->IsMaskVisible());
  gym().ClickFreeEquipmentButton();
  game_->RunSeconds(0.3);
  EXPECT_FALSE(mask->IsMaskVisible());
  EXPECT_EQ(gym().saveData->EquipmentLevel, 2);
}

// ---- Pressed like a finger ----

TEST(FacilityUpgrades, TicketButtonPressedAfterAMinuteBuysALevel) {
  TestGame game;
  game.RunFrames(1);
  GymSceneManager& gym = game.gym();
  // Leaves exactly one listener, so that one press is one purchase and not two.
  gym.screen.TicketButton->onClick.RemoveAllListeners();
  gym.screen.TicketButton->onClick.AddListener([&gym] { gym.ClickTicketButton(); });
  // A minute of play earns the first ticket price from customers alone; the ASSERT below stops the
  // test if it didn't.
  game.RunSeconds(60.0);
  const float price = DBManager::TicketTable[1].Upgrade();
  ASSERT_GE(gym.saveData->Gold, price);
  const float gold = gym.saveData->Gold;
  // A training that ended during the press would add its fee and spoil the exact gold comparison.
  // The count is compared afterwards to rule that out.
  const int64_t trainings = gym.trainingsFinished;
  ASSERT_TRUE(game.session().PressControl("TicketButton"));
  // The press goes through the control's name and the game's frames, unlike the direct method
  // calls above, so its effect is read only after two of them.
  game.RunFrames(2);
  ASSERT_EQ(gym.trainingsFinished, trainings) << "no training may pay in the two frames of the press";
  EXPECT_EQ(gym.saveData->TicketLevel, 2);
  EXPECT_FLOAT_EQ(gym.saveData->Gold, gold - price);
}

TEST(FacilityUpgrades, TicketButtonPressedWithoutGoldDoesNothing) {
  TestGame game;
  game.RunFrames(1);
  GymSceneManager& gym = game.gym();
  gym.screen.TicketButton->onClick.RemoveAllListeners();
  gym.screen.TicketButton->onClick.AddListener([&gym] { gym.ClickTicketButton(); });
  // Confirms the starting point: a new game can't pay for the second ticket level after one frame.
  // The press must then leave both the level and the zero balance alone.
  ASSERT_LT(gym.saveData->Gold, DBManager::TicketTable[1].Upgrade());
  game.session().PressControl("TicketButton");
  game.RunFrames(2);
  EXPECT_EQ(gym.saveData->TicketLevel, 1);
  EXPECT_FLOAT_EQ(gym.saveData->Gold, 0.0f);
}

}  // namespace

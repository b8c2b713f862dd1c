// The gym's spine: the part and capacity a save implies, the scene it builds, the higher models
// of part 3, the fixed-step offer timer and the background and quit stamps.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "data/const_define.h"
#include "engine/prefs_store.h"
#include "engine/ui.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"

namespace {

using testing_support::GameOptions;
using testing_support::TestGame;

// The level is captured by value because the lambda outlives this call: it is stored in the
// options and runs only when TestGame is constructed.
GameOptions WithEquipmentLevel(int32_t level) {
  return testing_support::WithSave([=](SaveData& s) { s.EquipmentLevel = level; });
}

TEST(GymSpine, PartFollowsTheEquipmentCount) {
  struct Case {
    int32_t count, part, slots;
  };
  // The cases sit on both sides of each boundary: 6 and 7, 12 and 13, 18 and 19. Past 24 the count
  // goes on to 72, but part 3 and its 24 slots stay the last.
  for (Case c : {Case{1, 0, 6}, Case{6, 0, 6}, Case{7, 1, 12}, Case{12, 1, 12}, Case{13, 2, 18}, Case{18, 2, 18},
                 Case{19, 3, 24}, Case{24, 3, 24}, Case{72, 3, 24}}) {
    EXPECT_EQ(PartIndexForEquipmentCount(c.count), c.part) << c.count;
    EXPECT_EQ(SlotCountOfPart(c.part), c.slots);
  }
}

// Purchases after the 24th go round the same 24 positions again, raising one model at a time. At
// level 50 two purchases of the third round are done, so orders 0 and 1 have model 3 while order 2
// still has model 2. Order counts from 0 and level from 1, which is why level 25 raises order 0.
TEST(GymSpine, HigherModelsFollowThePurchaseOrder) {
  struct Case {
    int32_t level, order, model;
  };
  for (Case c : {Case{24, 0, 1}, Case{25, 0, 2}, Case{25, 1, 1}, Case{30, 5, 2}, Case{30, 6, 1}, Case{48, 23, 2},
                 Case{49, 0, 3}, Case{49, 1, 2}, Case{50, 1, 3}, Case{50, 2, 2}, Case{71, 22, 3}, Case{71, 23, 2},
                 Case{72, 23, 3}}) {
    EXPECT_EQ(HighLevelModelOfSequencePosition(c.order, c.level), c.model) << c.level << " @" << c.order;
  }
}

TEST(GymSpine, NewGameBuildsPartZeroWithOneBoughtSlot) {
  TestGame game;
  GymSceneManager& gym = game.gym();
  EXPECT_EQ(gym.CurrentWorldIndex, 1);
  EXPECT_EQ(gym.CurrentPartIndex, 0);
  EXPECT_EQ(gym.gymCustomerCapacity, 1);
  EXPECT_EQ(gym.queueCustomerCapacity, 5);
  EXPECT_FLOAT_EQ(gym.currentGoldRate, 1.0f);
  game.RunFrames(1);
  ASSERT_EQ(gym.equipmentObjectList.size(), 6u);
  // The sum is checked rather than either list, so the result is the same whether or not a
  // customer has taken the one bought slot during the first frame.
  EXPECT_EQ(gym.emptyEquipmentList.size() + gym.gymCustomerList.size(), 1u);
  // The first bought slot of part 0 is slot 1; it is shown, the others are not yet bought.
  EXPECT_TRUE(gym.equipmentObjectList[1]->activeSelf());
  for (int slot : {0, 2, 3, 4, 5}) EXPECT_FALSE(gym.equipmentObjectList[slot]->activeSelf()) << slot;
  EXPECT_NE(gym.airConditionerObject, nullptr);
  EXPECT_NE(gym.bathRoomObject, nullptr);
  EXPECT_NE(gym.energyDrinkObject, nullptr);
  EXPECT_FLOAT_EQ(gym.newComeCustomerRandom, gym.newComeCustomerGap);
}

TEST(GymSpine, PathPointsOfEveryPartAreRead) {
  TestGame game;
  GymSceneManager& gym = game.gym();
  const size_t points[] = {12, 15, 22, 26};
  // The new game stands in part 0, yet the lists of all four parts must already be filled, with 6,
  // 12, 18 and 24 equipment positions.
  for (int part = 0; part < 4; ++part) {
    EXPECT_EQ(gym.pathPositionList[part].size(), points[part]);
    EXPECT_EQ(gym.equipmentPositionList[part].size(), static_cast<size_t>(SlotCountOfPart(part)));
  }
  EXPECT_NE(gym.enterGymPosition, gym.newComeStartPosition);
  EXPECT_NE(gym.exitGymPosition3, gym.exitGymPosition);
}

TEST(GymSpine, PartThreeReplacesBoughtSlotsWithHigherModels) {
  // The levels cover the distinct mixes: at 24 nothing is replaced, at 30 orders 0 to 5 have model
  // 2, at 50 two slots have model 3 and the rest model 2, and at 72 all have model 3.
  for (int32_t level : {24, 30, 50, 72}) {
    TestGame game(WithEquipmentLevel(level));
    GymSceneManager& gym = game.gym();
    ASSERT_EQ(gym.CurrentPartIndex, 3);
    EXPECT_EQ(gym.gymCustomerCapacity, 24);
    game.RunFrames(1);  // the replaced models are freed at the end of the frame
    // The sequence turns a purchase order into a slot number. The model rule takes the order while
    // the object list and the layout are indexed by slot, so the two must not be swapped.
    const auto& sequence = ConstDefine::NewEquipmentSequence[3];
    for (int32_t order = 0; order < 24; ++order) {
      int32_t slot = sequence[order];
      engine::GameObject* object = gym.equipmentObjectList[slot];
      ASSERT_NE(object, nullptr);
      // A replacement has to carry its slot number as its name, just like the models that were not
      // replaced.
      EXPECT_EQ(object->name, std::to_string(slot));
      EXPECT_TRUE(object->activeSelf()) << "level " << level << " slot " << slot;
      EXPECT_FALSE(object->isMarkedForDestroy());
      bool replaced = HighLevelModelOfSequencePosition(order, level) > 1;
      // The height is checked only for replaced slots with layout value 1, so at level 24, where
      // no model is above 1, this check does not run.
      if (replaced && ConstDefine::EquipmentLayout[3][slot] == 1) {
        EXPECT_FLOAT_EQ(object->localPosition.y, 0.72f) << "a raised barbell model, slot " << slot;
      }
    }
    // Every slot object is still below the part scene's equipment list.
    engine::GameObject* list = gym.currentSceneObject->Find("EquipmentList");
    ASSERT_NE(list, nullptr);
    // Exactly 24 children means that the replaced models have left the list and that their
    // replacements were added to it.
    EXPECT_EQ(list->childCount(), 24u);
  }
}

TEST(GymSpine, FreeUpgradeTimerDecidesAfterTenSecondsAndWraps) {
  TestGame game;
  GymSceneManager& gym = game.gym();
  game.RunFrames(1);
  // The timer is set just short of the limit so that a single fixed step of 0.02 s crosses it. In
  // this new game the decision clears the flag and puts the timer back to 0.
  gym._timeInterval = 9.99f;
  gym._isShortOfCoin = true;
  gym.FixedUpdate();  // 10.01 s: decided now
  EXPECT_FALSE(gym._isShortOfCoin);
  EXPECT_FLOAT_EQ(gym._timeInterval, 0.0f);

  // The flag is still false from the step above, so this one is about the upper limit: 1799.99 +
  // 0.02 = 1800.01.
  gym._timeInterval = 1799.99f;
  gym.FixedUpdate();  // would pass 1800: wraps to 0 instead
  EXPECT_FLOAT_EQ(gym._timeInterval, 0.0f);

  // One step gives 5.02 s, below the limit, so the raised flag has to survive.
  gym._timeInterval = 5.0f;
  gym._isShortOfCoin = true;
  gym.FixedUpdate();
  EXPECT_TRUE(gym._isShortOfCoin) << "not before ten seconds";
}

TEST(GymSpine, BackgroundAndQuitWriteTheStampsDurably) {
  TestGame game;
  game.RunFrames(1);
  game.gym().gemPlusRemainTime = 1234;
  game.scene().Pause(true);
  // The manual clock stands still unless the test advances it, so the stamp can be compared for
  // equality instead of within a range.
  EXPECT_EQ(game.store().GetString("OffLineTimeTick"), std::to_string(game.clock().LocalTicks()));
  EXPECT_EQ(game.store().GetInt("RemainTime_GemPlus"), 1234);
  EXPECT_FALSE(game.store().GetString("OfflineTime").empty());

  // Coming back 100 s later takes the time away off the gem plus countdown.
  game.clock().Advance(std::chrono::seconds(100));
  // No frame runs between pausing and resuming, so the whole drop of 100 comes from the clock and
  // none of it from the running countdown.
  game.scene().Pause(false);
  EXPECT_EQ(game.gym().gemPlusRemainTime, 1134);

  // The clock moves on first so that the quit stamp differs from the one written at the pause;
  // otherwise the old stamp would pass the check.
  game.clock().Advance(std::chrono::seconds(5));
  game.session().Quit();
  EXPECT_EQ(game.store().GetString("OffLineTimeTick"), std::to_string(game.clock().LocalTicks()));
}

TEST(GymSpine, OpeningFadeHidesTheMaskAfterHalfASecond) {
  TestGame game;
  engine::Image* mask = game.gym().screen.ChangeWorldMaskImage;
  game.RunFrames(1);
  EXPECT_TRUE(mask->gameObject()->activeSelf());
  EXPECT_FALSE(game.gym().screen.ChangeWorldIconImage->gameObject()->activeSelf());
  // 0.6 s is 36 frames, which leaves a few frames beyond the half second for the fade to finish
  // and the mask to be switched off.
  game.RunSeconds(0.6);
  EXPECT_FALSE(mask->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(mask->color.a, 0.0f);
}

TEST(GymSpine, StartUpHidesPanelsAndGivesUpgradeButtonsTheirOwnMaterial) {
  TestGame game;
  game.RunFrames(1);
  GymScreen& s = game.gym().screen;
  EXPECT_FALSE(s.ShopPanel->activeSelf());
  EXPECT_FALSE(s.LevelUpPanel->activeSelf());
  EXPECT_FALSE(s.RatingPanel->activeSelf());
  EXPECT_FALSE(s.GemPlusPanel->activeSelf());
  for (engine::Button* b : {s.FreeTicketButton, s.FreeSpeedButton, s.FreeEquipmentButton})
    EXPECT_FALSE(b->gameObject()->activeSelf());
  // The addresses are compared, so different results mean separate material objects rather than
  // materials that merely look alike.
  auto material = [](engine::Button* b) { return &b->gameObject()->GetComponent<engine::Image>()->EnsureMaterial(); };
  EXPECT_NE(material(s.TicketButton), material(s.SpeedButton));
  EXPECT_NE(material(s.SpeedButton), material(s.EquipmentButton));
  EXPECT_FLOAT_EQ(s.ADDoubleProcessImage->fillAmount, 0.0f);
  EXPECT_TRUE(s.SignInRedPoint->activeSelf());
  EXPECT_TRUE(s.TurnTableRedPoint->activeSelf());
}

TEST(GymSpine, RedPointsFollowTheStoredDayFlags) {
  GameOptions options;
  // The flags go straight into the store before the game loads it. They have opposite values so
  // that a red point following the wrong flag would be noticed.
  options.prepareStore = [](engine::PreferencesStore& store) {
    store.SetInt("NewDay", 0);
    store.SetInt("NewDayForTurnTable", 1);
  };
  TestGame game(options);
  game.RunFrames(1);
  EXPECT_FALSE(game.gym().screen.SignInRedPoint->activeSelf());
  EXPECT_TRUE(game.gym().screen.TurnTableRedPoint->activeSelf());
}

}  // namespace

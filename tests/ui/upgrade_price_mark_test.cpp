// The mark beside an upgrade's price label: a coin only beside a price; the level that opens a
// locked upgrade gets a lock, the top level nothing.
#include <gtest/gtest.h>

#include "economy/upgrade_labels.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"

namespace {

using testing_support::TestGame;
using testing_support::WithSave;

TEST(UpgradePriceMark, FollowsWhatThePriceLabelShows) {
  struct Case {
    int32_t totalLevel;
    int32_t energyDrinkLevel;
    const char* label;
    bool coin, lock;
  };
  const Case cases[] = {
      {4, 0, "Lv.5", false, true},   // locked: the level that opens it
      {5, 0, "", true, false},       // open: its price
      {30, 20, "Max", false, false},  // at the top: neither
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.totalLevel);
    TestGame game(WithSave([&](SaveData& s) {
      s.TotalLevel = c.totalLevel;
      s.EnergyDrinkLevel = c.energyDrinkLevel;
    }));
    game.RunFrames(1);
    const GymScreen& screen = game.gym().screen;
    if (*c.label) {
      EXPECT_EQ(screen.EnergyDrinkGoldCostText->text, c.label);
    }
    const UpgradePriceMarks* marks = nullptr;
    for (const UpgradePriceMarks& m : screen.UpgradePriceMarkList)
      if (m.costText == screen.EnergyDrinkGoldCostText) marks = &m;
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks->coin->activeSelf(), c.coin);
    EXPECT_EQ(marks->lock->activeSelf(), c.lock);
    // The upgrades open from the start always show a coin beside their price.
    EXPECT_TRUE(screen.UpgradePriceMarkList.front().coin->activeSelf());
  }
}

TEST(UpgradePriceMark, TheUnlockIsCheckedBeforeTheMaximum) {
  UpgradePriceState state{"1.0K", 20, 20, "Max", 15, 10};
  EXPECT_EQ(UpgradePriceShownBy(state), UpgradePriceShown::UnlockLevel);
  state.totalLevel = 15;
  EXPECT_EQ(UpgradePriceShownBy(state), UpgradePriceShown::Max);
  state.level = 3;
  EXPECT_EQ(UpgradePriceShownBy(state), UpgradePriceShown::Price);
}

}  // namespace

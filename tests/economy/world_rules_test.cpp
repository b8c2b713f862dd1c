// What the world selection panel shows per entry and what a tap on a world does, including a tap
// while a switch is already running.
#include "economy/world_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(WorldEntry, CurrentLockedAndOpenWorldsShowTheirOwnParts) {
  struct Case {
    int32_t world, current;
    bool unlocked;
    int32_t needed;
    bool highlight, description;
    const char* term;
    bool lock;
    int32_t lockLevel;
    bool levelAndGold;
  };
  // An entry has three looks: the current world is highlighted, a locked one shows its lock and
  // needed level, an open one just its level and gold. The locked text names the world before it,
  // not the one the player is in: world 4 seen from world 1 gives UnlockByWorld3.
  const Case cases[] = {
      {1, 1, true, 0, true, true, "CurrentWorld", false, 0, false},
      {2, 1, false, 40, false, true, "UnlockByWorld1", true, 40, false},
      {4, 1, false, 120, false, true, "UnlockByWorld3", true, 120, false},
      {2, 1, true, 40, false, false, "", false, 0, true},
      {1, 3, true, 0, false, false, "", false, 0, true},
      {3, 3, true, 80, true, true, "CurrentWorld", false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("world " + std::to_string(c.world) + " while in " + std::to_string(c.current));
    const WorldEntryView view = WorldEntryFor(c.world, c.current, c.unlocked, c.needed);
    EXPECT_EQ(view.highlight, c.highlight);
    EXPECT_EQ(view.currentBackground, c.highlight);
    EXPECT_EQ(view.descriptionShown, c.description);
    // The term and the lock level count only while their part is shown, so their values in a
    // hidden part are left open.
    if (c.description) {
      EXPECT_EQ(view.descriptionTerm, c.term);
    }
    EXPECT_EQ(view.lockShown, c.lock);
    if (c.lock) {
      EXPECT_EQ(view.lockLevel, c.lockLevel);
    }
    EXPECT_EQ(view.levelAndGoldShown, c.levelAndGold);
  }
}

TEST(WorldChoiceRule, LockedAndRunningSwitchesDoNothing) {
  struct Case {
    int32_t world, current;
    bool unlocked, running;
    WorldChoice expected;
  };
  // A running switch outranks the other answers: a tap on the current world closes the panel when
  // idle, yet does nothing during a switch.
  const Case cases[] = {
      {2, 1, false, false, WorldChoice::Nothing},
      {1, 1, true, false, WorldChoice::ClosePanel},
      {2, 1, true, false, WorldChoice::CloseAndSwitch},
      {3, 2, true, true, WorldChoice::Nothing},  // a second tap while the first switch runs
      {2, 2, true, true, WorldChoice::Nothing},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseWorld(c.world, c.current, c.unlocked, c.running), c.expected) << c.world << " from " << c.current;
}

TEST(WorldRowsTable, RatesGoldAndUnlockLevelsPerWorld) {
  const float rates[] = {1.0f, 5.0f, 10.0f, 100.0f};
  const int32_t easy[] = {0, 10, 20, 30};
  // Row indices start at 1, hence the - 1. A new world needs its entry in both arrays first, or
  // the lookup runs past their end.
  for (const WorldRow& row : WorldRows()) {
    EXPECT_FLOAT_EQ(row.goldRate, rates[row.index - 1]) << row.index;
    EXPECT_EQ(row.easyUnlockLevel, easy[row.index - 1]) << row.index;
  }
  EXPECT_FLOAT_EQ(WorldRows()[1].initialGold, 10000.0f);
}

}  // namespace

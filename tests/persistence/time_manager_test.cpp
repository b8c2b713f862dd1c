// The offline clock: seconds away across time zones and clocks set back, and the clock text.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>

#include "engine/prefs_store.h"
#include "engine/scene.h"
#include "engine/wall_clock.h"
#include "persistence/time_manager.h"

namespace {

using namespace std::chrono;

// Covers the clock text and the count of seconds away. The offline tests drive a TimeManager
// through a scene with a hand-moved clock and an in-memory store: a pause or quit writes the
// "OfflineTime" stamp, the test moves the clock, and GetOfflineSeconds() measures from the stamp
// to the clock's new reading.
TEST(TimeManager, FormatTime) {
  struct Case {
    int32_t seconds;
    const char* text;
  };
  // Hours do not wrap into days: 360000 / 3600 gives 100 and a three-digit field. Negative input
  // shows as zero.
  for (Case c : {Case{0, "00:00:00"}, Case{59, "00:00:59"}, Case{3661, "01:01:01"}, Case{28799, "07:59:59"},
                 Case{36000, "10:00:00"}, Case{360000, "100:00:00"}, Case{600, "00:10:00"}, Case{-5, "00:00:00"}}) {
    EXPECT_EQ(TimeManager::FormatTime(c.seconds), c.text) << c.seconds;
  }
}

class TimeManagerTest : public ::testing::Test {
 protected:
  // The scene is handed plain pointers to the clock and store, so both are declared above it and
  // outlive it.
  TimeManagerTest() {
    engine::Services services;
    services.clock = &clock;
    services.prefs = store.get();
    scene = std::make_unique<engine::Scene>(services);
    manager = scene->CreateObject("TimeManager")->AddComponent<TimeManager>();
  }
  engine::ManualWallClock clock{sys_days{2024y / 3 / 1} + 12h, "Europe/Berlin"};
  std::unique_ptr<engine::PreferencesStore> store = engine::MakeMemoryPreferencesStore();
  std::unique_ptr<engine::Scene> scene;
  TimeManager* manager = nullptr;
};

TEST_F(TimeManagerTest, NoStampMeansNoTimeAway) { EXPECT_EQ(manager->GetOfflineSeconds(), 0); }

TEST_F(TimeManagerTest, StampIsTheNegativePackedLocalForm) {
  scene->Pause(true);
  std::string text = store->GetString("OfflineTime");
  ASSERT_FALSE(text.empty());
  // A local date sets the top bit of the packed 64-bit value, which makes the signed number
  // negative.
  EXPECT_EQ(text[0], '-');
  EXPECT_EQ(UtcTicksOfPackedDate(std::stoll(text)), clock.UtcTicks());
}

TEST_F(TimeManagerTest, SecondsAwayFollowTheRealTimeAcrossAZoneChange) {
  scene->Pause(true);
  clock.Advance(2h);
  // The local reading drops from 13:00 in Berlin to 09:00 in New York, yet two real hours have
  // passed.
  clock.SetTimeZone("America/New_York");
  EXPECT_EQ(manager->GetOfflineSeconds(), 7200);
}

TEST_F(TimeManagerTest, AClockSetBackCountsAsNoTimeAwayAndKeepsTheStamp) {
  scene->Quit();
  const std::string stamp = store->GetString("OfflineTime");
  clock.Advance(-90s);
  EXPECT_EQ(manager->GetOfflineSeconds(), 0);
  // Quitting while the clock is 90 seconds behind must not pull the stamp back, or those 90
  // seconds would be counted again once the clock is right.
  scene->Quit();
  EXPECT_EQ(store->GetString("OfflineTime"), stamp);
  // Forward again to where it was, and ten seconds beyond: only the ten seconds count.
  clock.Advance(100s);
  EXPECT_EQ(manager->GetOfflineSeconds(), 10);
}

TEST_F(TimeManagerTest, AcrossDaylightSavingTheCountFollowsTheLocalClock) {
  scene->Pause(true);
  // 13:00 on 1 March becomes 14:00 on 1 April, so the count is one hour more than the 31 days that
  // really passed.
  clock.Advance(hours(24 * 31));  // 1 April: Berlin's clocks went forward an hour on 31 March
  EXPECT_EQ(manager->GetOfflineSeconds(), 31 * 86400 + 3600);
}

TEST_F(TimeManagerTest, FarStampsSaturateAndUnreadableOnesCountAsNone) {
  struct Case {
    std::string stamp;
    int32_t seconds;
  };
  // Year 1 lies over 60 billion seconds back, beyond int32_t, so the count stops at INT32_MAX. A
  // stamp a century ahead gives 0.
  const Case cases[] = {
      {std::to_string(PackLocalDate(0)), INT32_MAX},                                       // 0001-01-01
      {std::to_string(PackLocalDate(clock.UtcTicks() + int64_t{100} * 365 * 86400 * engine::kTicksPerSecond)), 0},
      {"not a number", 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    store->SetString("OfflineTime", c.stamp);
    EXPECT_EQ(manager->GetOfflineSeconds(), c.seconds) << "'" << c.stamp << "'";
  }
}

TEST_F(TimeManagerTest, ResumeWritesNoStamp) {
  // A stamp written on resume would move the start of the time away to the moment of return.
  scene->Pause(false);
  EXPECT_FALSE(store->HasKey("OfflineTime"));
}

}  // namespace

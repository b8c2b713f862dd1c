// The window's frame rate: the player's choice, and the drop to 30 a second after a while
// without input, which the next input ends.
#include <gtest/gtest.h>

#include "app/desktop/frame_pacing.h"
#include "engine/settings.h"

namespace {

TEST(DesktopFramePacing, IdleWindowsDropTo30FramesASecond) {
  struct Case {
    int frameRate;
    double idleAfter;
    double sinceInput;
    int expected;
  };
  const Case cases[] = {
      {60, 30.0, 0.0, 60},    // just touched
      {60, 30.0, 29.9, 60},   // not yet idle
      {60, 30.0, 30.0, 30},   // idle from the moment the time is up
      {60, 30.0, 600.0, 30},
      {60, 0.0, 600.0, 60},   // 0: never drops
      {30, 30.0, 0.0, 30},    // the player's 30 holds with input too
      {30, 30.0, 600.0, 30},  // and never goes lower
  };
  for (const Case& c : cases) {
    EXPECT_EQ(desktop::TargetFrameRate({c.frameRate, c.idleAfter}, c.sinceInput), c.expected)
        << c.frameRate << " fps, idle after " << c.idleAfter << " s, " << c.sinceInput << " s since input";
  }
}

TEST(DesktopFramePacing, ReadFromTheSettings) {
  engine::Settings settings;
  const desktop::FramePacing defaults = desktop::FramePacingFromSettings(settings);
  EXPECT_EQ(defaults.frameRate, 60);
  EXPECT_GT(defaults.idleAfterSeconds, 0.0);
  settings.Set("window.frame_rate", "30");
  settings.Set("window.idle_after_s", "0");
  const desktop::FramePacing chosen = desktop::FramePacingFromSettings(settings);
  EXPECT_EQ(chosen.frameRate, 30);
  EXPECT_EQ(chosen.idleAfterSeconds, 0.0);
}

}  // namespace

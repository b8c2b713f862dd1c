// The window's frame rate: the player's choice, and the drop to 30 a second after a while
// without input, which the next input ends; and a paused window, which draws only when the
// window system has taken its picture away.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/desktop/frame_pacing.h"
#include "engine/settings.h"

namespace {

using desktop::WindowEvent;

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

// Turns of the play loop as desktop_play.cpp runs them, each written down as what it drew: 'P'
// played (stepped, drew and presented), 'D' paused and drew and presented, '.' paused and drew
// nothing. A step without an event is one turn; a paused turn then sleeps until the next event.
std::string TurnsOf(const std::vector<std::optional<WindowEvent>>& steps) {
  desktop::WindowPacing pacing;
  std::string turns;
  for (const std::optional<WindowEvent>& step : steps) {
    if (step) {
      pacing.On(*step);
    } else if (!pacing.paused()) {
      pacing.Presented();
      turns += 'P';
    } else if (pacing.TakePausedRedraw()) {
      pacing.Presented();
      turns += 'D';
    } else {
      turns += '.';
    }
  }
  return turns;
}

TEST(DesktopFramePacing, APausedWindowDrawsOnlyWhenItsPictureIsLost) {
  constexpr std::nullopt_t turn = std::nullopt;
  using E = WindowEvent;
  struct Case {
    const char* what;
    std::vector<std::optional<WindowEvent>> steps;
    const char* turns;
  };
  const Case cases[] = {
      {"switched away: wake-ups draw nothing", {turn, E::FocusLost, turn, turn, turn, turn}, "P...."},
      {"uncovered while switched away: one frame at once", {E::FocusLost, turn, E::Exposed, turn, turn}, ".D."},
      {"resized twice before the loop turns: one frame", {E::FocusLost, E::Resized, E::Resized, turn, turn}, "D."},
      {"a resize the playing loop drew already", {turn, E::Resized, turn, E::FocusLost, turn}, "PP."},
      {"minimised: uncovered means nothing, shown again draws at once",
       {E::FocusLost, E::Hidden, E::Exposed, turn, turn, E::Shown, turn, turn}, "..D."},
      {"minimised while focused, restored: plays at once", {turn, E::Hidden, turn, E::Shown, turn}, "P.P"},
      {"focus back: plays at once", {E::FocusLost, turn, turn, E::FocusGained, turn, turn}, "..PP"},
      {"in the background nothing is drawn", {E::EnteredBackground, E::Exposed, turn, turn}, ".."},
      {"back to the foreground but still switched away: one frame",
       {E::FocusLost, E::EnteredBackground, turn, E::EnteredForeground, turn, turn}, ".D."},
  };
  for (const Case& c : cases) EXPECT_EQ(TurnsOf(c.steps), c.turns) << c.what;
}

TEST(DesktopFramePacing, PausedUntilEveryReasonIsGone) {
  desktop::WindowPacing pacing;
  EXPECT_FALSE(pacing.paused()) << "a window manager may never say it has the focus";
  pacing.On(WindowEvent::FocusLost);
  pacing.On(WindowEvent::Hidden);
  pacing.On(WindowEvent::EnteredBackground);
  pacing.On(WindowEvent::FocusGained);
  EXPECT_TRUE(pacing.paused());
  pacing.On(WindowEvent::Shown);
  EXPECT_TRUE(pacing.paused());
  pacing.On(WindowEvent::EnteredForeground);
  EXPECT_FALSE(pacing.paused());
}

}  // namespace

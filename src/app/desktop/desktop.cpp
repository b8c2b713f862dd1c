#include "app/desktop/desktop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "app/desktop/desktop_modes.h"
#include "app/desktop/desktop_window.h"
#include "app/host/played_scene.h"
#include "engine/log.h"

namespace desktop {

std::string NoWindowMessage(const std::string& reason) {
  return "gym: cannot open a window here (" + reason +
         "); to play without a display run 'gym --headless --seconds S' instead";
}

ClickSchedule::ClickSchedule(std::vector<ScheduledClick> clicks) : clicks_(std::move(clicks)) {
  std::stable_sort(clicks_.begin(), clicks_.end(),
                   [](const ScheduledClick& a, const ScheduledClick& b) { return a.atSeconds < b.atSeconds; });
}

namespace {
// A click at time T goes to the first frame that starts at or after T (as headless).
int64_t ClickFrame(double seconds) { return static_cast<int64_t>(std::ceil(seconds * kStepsPerSecond - 1e-9)); }
}  // namespace

void ClickSchedule::PressDue(int64_t frame, PlayedScene& session) {
  while (next_ < clicks_.size() && ClickFrame(clicks_[next_].atSeconds) <= frame) {
    if (!session.PressControl(clicks_[next_].control))
      engine::log::Warn("no active screen control named " + clicks_[next_].control);
    ++next_;
  }
}

int64_t ClickSchedule::LastFrame(int64_t frames) const {
  if (clicks_.empty()) return frames;
  return std::max(frames, ClickFrame(clicks_.back().atSeconds) + 2);
}

}  // namespace desktop

namespace {

// Opens (and closes) a hidden window with a context: the answer to --has-window.
bool CanOpenWindow() {
  desktop::DesktopWindow window;
  desktop::WindowOptions options;
  options.visible = false;
  options.fitToDisplay = false;
  std::string error;
  return window.Open(options, &error);
}

}  // namespace

int RunDesktop(const CommandLine& cl) {
  if (cl.hasWindowCheck) {
    bool ok = CanOpenWindow();
    SDL_Quit();
    return ok ? 0 : 1;
  }
  HostSetup setup;
  std::string error;
  if (!PrepareHost(cl, &setup, &error)) {
    std::cerr << "gym: " << error << "\n";
    return 2;
  }
  // In the window the player closes full-screen ads; --ads hands that to the simulated viewer.
  setup.session.playerClosesAds = cl.adsViewer.empty();
  int code = 0;
  if (!cl.screenshotFile.empty()) code = desktop::RunScreenshot(cl, setup);
  else if (cl.frameStats) code = desktop::RunFrameStats(cl, setup);
  else code = desktop::RunPlay(cl, setup);
  SDL_Quit();
  return code;
}

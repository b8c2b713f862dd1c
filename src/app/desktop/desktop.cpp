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
  if (!PrepareHostOrSayWhy(cl, &setup)) return 2;
  // In the window the player closes full-screen ads; --ads hands that to the simulated viewer.
  setup.session.playerClosesAds = cl.adsViewer.empty();
  int code = 0;
  if (!cl.screenshotFile.empty()) code = desktop::RunScreenshot(cl, setup);
  else if (cl.frameStats) code = desktop::RunFrameStats(cl, setup);
  else code = desktop::RunPlay(cl, setup);
  SDL_Quit();
  return code;
}

#include "app/host/headless.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "app/host/click_schedule.h"
#include "app/host/game_session.h"
#include "app/host/host_setup.h"
#include "engine/log.h"

int RunHeadless(const CommandLine& cl) {
  HostSetup setup;
  if (!PrepareHostOrSayWhy(cl, &setup)) return 2;
  std::string error;
  setup.session.viewerFree = setup.settings.GetBool("headless.viewer_free");
  auto session = GameSession::Create(setup.session, setup.settings, &error);
  if (!session) {
    std::cerr << "gym: " << error << "\n";
    return 1;
  }
  ClickSchedule clicks(cl.clicks);
  const int64_t lastFrame = clicks.LastFrame(FramesOfSeconds(*cl.seconds));
  const float dt = static_cast<float>(1.0 / ClickSchedule::kFramesPerSecond);
  auto press = [&session](const std::string& control) { return session->PressControl(control); };
  // Frames under a full-screen ad stand the game still (time scale 0): they do not count, so a
  // run covers its seconds of game time and clicks land at their game times whatever ads show.
  // The bound only guards against an ad that never ends.
  const int64_t maxStillFrames = lastFrame * 4 + 60 * 3600;
  int64_t stillFrames = 0;
  for (int64_t frame = 0; frame < lastFrame;) {
    const bool gameRuns = session->scene().time().timeScale > 0.0f;
    if (gameRuns) clicks.PressDue(frame, press);
    session->Frame(dt);
    if (gameRuns) {
      ++frame;
    } else if (++stillFrames > maxStillFrames) {
      engine::log::Warn("a full-screen ad never ended; the run stops here");
      break;
    }
  }
  session->Quit();
  if (cl.reportJson) std::cout << session->Report().dump() << std::endl;
  return 0;
}

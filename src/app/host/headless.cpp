#include "app/host/headless.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "app/host/game_session.h"
#include "app/host/host_setup.h"
#include "engine/log.h"

namespace {
constexpr double kFramesPerSecond = 60.0;
}

int RunHeadless(const CommandLine& cl) {
  HostSetup setup;
  std::string error;
  if (!PrepareHost(cl, &setup, &error)) {
    std::cerr << "gym: " << error << "\n";
    return 2;
  }
  setup.session.viewerFree = setup.settings.GetBool("headless.viewer_free");
  auto session = GameSession::Create(setup.session, setup.settings, &error);
  if (!session) {
    std::cerr << "gym: " << error << "\n";
    return 1;
  }
  // Names are known once the screen is loaded; a typo must not pass as a click that found
  // nothing to press.
  for (const ScheduledClick& click : cl.clicks) {
    if (!session->HasControl(click.control)) {
      std::cerr << "gym: --click " << click.control << ": the screen has no control of that name\n";
      return 2;
    }
  }

  const int64_t frames = std::llround(*cl.seconds * kFramesPerSecond);
  std::vector<ScheduledClick> clicks = cl.clicks;
  std::stable_sort(clicks.begin(), clicks.end(),
                   [](const ScheduledClick& a, const ScheduledClick& b) { return a.atSeconds < b.atSeconds; });
  size_t nextClick = 0;
  const float dt = static_cast<float>(1.0 / kFramesPerSecond);
  // A click at time T goes to the first frame that starts at or after T; one at the very end
  // still gets its frame, so the press is seen.
  auto clickFrame = [](double t) { return static_cast<int64_t>(std::ceil(t * kFramesPerSecond - 1e-9)); };
  int64_t lastFrame = frames;
  if (!clicks.empty()) lastFrame = std::max(lastFrame, clickFrame(clicks.back().atSeconds) + 2);
  // Frames under a full-screen ad stand the game still (time scale 0): they do not count, so a
  // run covers its seconds of game time and clicks land at their game times whatever ads show.
  // The bound only guards against an ad that never ends.
  const int64_t maxStillFrames = lastFrame * 4 + 60 * 3600;
  int64_t stillFrames = 0;
  for (int64_t frame = 0; frame < lastFrame;) {
    const bool gameRuns = session->scene().time().timeScale > 0.0f;
    if (gameRuns) {
      while (nextClick < clicks.size() && clickFrame(clicks[nextClick].atSeconds) <= frame) {
        if (!session->PressControl(clicks[nextClick].control))
          engine::log::Warn("no active screen control named " + clicks[nextClick].control);
        ++nextClick;
      }
    }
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

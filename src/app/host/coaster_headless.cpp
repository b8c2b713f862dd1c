#include "app/host/coaster_headless.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "app/host/coaster_session.h"
#include "app/host/host_setup.h"
#include "engine/log.h"

namespace {
constexpr double kFramesPerSecond = 60.0;
// A click at time T goes to the first frame that starts at or after T (as the gym's host).
int64_t ClickFrame(double seconds) { return static_cast<int64_t>(std::ceil(seconds * kFramesPerSecond - 1e-9)); }
}  // namespace

int RunCoasterHeadless(const CommandLine& cl) {
  HostSetup setup;
  std::string error;
  if (!PrepareHost(cl, &setup, &error)) {
    std::cerr << "gym: " << error << "\n";
    return 2;
  }
  CoasterOptions options;
  options.contentDir = setup.session.contentDir;
  options.seed = setup.session.seed;
  auto session = CoasterSession::Create(options, setup.settings, &error);
  if (!session) {
    std::cerr << "gym: " << error << "\n";
    return 1;
  }

  std::vector<ScheduledClick> clicks = cl.clicks;
  std::stable_sort(clicks.begin(), clicks.end(),
                   [](const ScheduledClick& a, const ScheduledClick& b) { return a.atSeconds < b.atSeconds; });
  const int64_t frames = std::llround(*cl.seconds * kFramesPerSecond);
  // One at the very end still gets its frame, so the press is seen.
  const int64_t lastFrame = clicks.empty() ? frames : std::max(frames, ClickFrame(clicks.back().atSeconds) + 2);
  const float dt = static_cast<float>(1.0 / kFramesPerSecond);
  size_t next = 0;
  for (int64_t frame = 0; frame < lastFrame; ++frame) {
    for (; next < clicks.size() && ClickFrame(clicks[next].atSeconds) <= frame; ++next)
      if (!session->PressControl(clicks[next].control))
        engine::log::Warn("no active screen control named " + clicks[next].control);
    session->Frame(dt);
    SceneChoice ignored;
    if (session->TakeSwitchRequest(&ignored))
      engine::log::Info("BackToGymButton: a headless coaster run has no gym to go back to; it goes on");
  }
  session->Quit();
  if (cl.reportJson) std::cout << session->Report().dump() << std::endl;
  return 0;
}

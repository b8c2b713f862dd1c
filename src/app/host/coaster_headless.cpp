/*
 * Steps the coaster scene for a fixed number of 60ths of a second, with no window and no waiting,
 * handing in the scheduled clicks on the way. The report, when asked for, is printed after Quit.
 */
#include "app/host/coaster_headless.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "app/host/click_schedule.h"
#include "app/host/coaster_session.h"
#include "app/host/host_setup.h"
#include "engine/log.h"

int RunCoasterHeadless(const CommandLine& cl) {
  HostSetup setup;
  if (!PrepareHostOrSayWhy(cl, &setup)) return 2;
  std::string error;
  CoasterOptions options;
  options.contentDir = setup.session.contentDir;
  options.seed = setup.session.seed;
  options.systemLocales = setup.session.systemLocales;
  auto session = CoasterSession::Create(options, setup.settings, &error);
  if (!session) {
    std::cerr << "gym: " << error << "\n";
    return 1;
  }

  ClickSchedule clicks(cl.clicks);
  // cl.seconds must hold a value here. 2 seconds make 120 frames, more if a late click needs them.
  const int64_t lastFrame = clicks.LastFrame(FramesOfSeconds(*cl.seconds));
  const float dt = static_cast<float>(1.0 / ClickSchedule::kFramesPerSecond);
  auto press = [&session](const std::string& control) { return session->PressControl(control); };
  for (int64_t frame = 0; frame < lastFrame; ++frame) {
    clicks.PressDue(frame, press);
    session->Frame(dt);
    SceneChoice ignored;
    // Taking the request clears it, so one press logs one line.
    if (session->TakeSwitchRequest(&ignored))
      engine::log::Info("BackToGymButton: a headless coaster run has no gym to go back to; it goes on");
  }
  session->Quit();
  if (cl.reportJson) std::cout << session->Report().dump() << std::endl;
  return 0;
}

// The capture modes: a screenshot after some game time, and frame-time statistics. Both step
// the game at 60 frames per second of game time, as the headless host does, so a screenshot
// after S seconds shows the state a headless run reports after S seconds.
//
// A measured frame is split in three: simulate (the game's frame), submit (reading the trees
// and handing the draws to GL, where a software renderer also shades vertices and sorts
// triangles) and raster (presenting and waiting until every pixel is drawn). Beside the wall
// time, the process's CPU time per frame: a software renderer's raster threads count there.
#include <SDL.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <iostream>

#include "app/desktop/desktop_modes.h"
#include "app/desktop/desktop_window.h"
#include "app/desktop/frame_renderer.h"
#include "app/desktop/frame_stats.h"
#include "app/desktop/offscreen_target.h"
#include "app/desktop/png_file.h"
#include "app/desktop/portrait_fit.h"
#include "app/host/played_scene.h"
#include "engine/scene.h"

namespace desktop {

namespace {

constexpr int kShotWidth = 540;   // without --size
constexpr int kShotHeight = 960;

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU time of every thread of the process so far, in milliseconds.
double ProcessCpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// The window, the session and the renderer of a capture run; false after printing why not.
struct CaptureRun {
  DesktopWindow window;
  std::unique_ptr<PlayedScene> session;  // the scene --scene opens; it stays for the whole run
  FrameRenderer renderer;

  bool Start(const CommandLine& cl, HostSetup& setup, bool visible) {
    WindowOptions options = RenderOnlyWindow(cl.windowWidth > 0 ? cl.windowWidth : kShotWidth,
                                             cl.windowWidth > 0 ? cl.windowHeight : kShotHeight);
    options.visible = visible;
    std::string error;
    if (!window.Open(options, &error)) {
      std::cerr << NoWindowMessage(error) << "\n";
      return false;
    }
    SceneChoice choice = SceneChoice::Gym;
    if (ParseSceneChoice(cl.scene, &choice)) session = CreatePlayedScene(choice, setup, &error);
    if (!session) {
      std::cerr << "gym: " << error << "\n";
      return false;
    }
    if (!renderer.Init(setup.session.contentDir, &error)) {
      std::cerr << "gym: " << error << "\n";
      return false;
    }
    return true;
  }

  // One frame of game time on the portrait area of a `window`-sized picture.
  void Step(engine::Vec2 window) {
    const engine::Vec2 screen = PortraitArea(window).size;
    session->scene().input().SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    session->Frame(static_cast<float>(1.0 / kStepsPerSecond));
  }
};

void DrainEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
  }
}

}  // namespace

int RunScreenshot(const CommandLine& cl, HostSetup& setup) {
  CaptureRun run;
  if (!run.Start(cl, setup, false)) return 1;
  const int width = cl.windowWidth > 0 ? cl.windowWidth : kShotWidth;
  const int height = cl.windowWidth > 0 ? cl.windowHeight : kShotHeight;
  const engine::Vec2 size(width, height);
  ClickSchedule clicks(cl.clicks);
  const int64_t frames = std::max<int64_t>(1, clicks.LastFrame(std::llround(cl.seconds.value_or(0.0) * kStepsPerSecond)));
  for (int64_t frame = 0; frame < frames; ++frame) {
    clicks.PressDue(frame, [&run](const std::string& control) { return run.session->PressControl(control); });
    run.Step(size);
  }
  DrainEvents();

  OffscreenTarget target;
  std::string error;
  if (!target.Create(width, height, &error)) {
    std::cerr << "gym: " << error << "\n";
    return 1;
  }
  target.Bind();
  run.renderer.Render(run.session->scene(), PortraitArea(size), size);
  glFinish();
  RgbaImage image = target.Read();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  run.session->Quit();
  if (!WritePng(cl.screenshotFile, image, &error)) {
    std::cerr << "gym: " << error << "\n";
    return 1;
  }
  return 0;
}

int RunFrameStats(const CommandLine& cl, HostSetup& setup) {
  CaptureRun run;
  if (!run.Start(cl, setup, true)) return 1;
  ClickSchedule clicks(cl.clicks);
  const int64_t warmUp = std::llround(cl.seconds.value_or(0.0) * kStepsPerSecond);
  int64_t frame = 0;
  for (; frame < warmUp; ++frame) {
    clicks.PressDue(frame, [&run](const std::string& control) { return run.session->PressControl(control); });
    run.Step(run.window.DrawableSize());
  }

  const int measured = *cl.frameStats;
  std::vector<double> total, simulate, submit, raster, cpu;
  total.reserve(measured);
  for (int i = 0; i < measured; ++i, ++frame) {
    auto start = Clock::now();
    const double cpuStart = ProcessCpuMilliseconds();
    DrainEvents();
    clicks.PressDue(frame, [&run](const std::string& control) { return run.session->PressControl(control); });
    const engine::Vec2 pixels = run.window.DrawableSize();
    run.Step(pixels);
    auto drawStart = Clock::now();
    simulate.push_back(std::chrono::duration<double, std::milli>(drawStart - start).count());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    run.renderer.Render(run.session->scene(), PortraitArea(pixels), pixels);
    run.renderer.ui().EndFrame();
    auto rasterStart = Clock::now();
    submit.push_back(std::chrono::duration<double, std::milli>(rasterStart - drawStart).count());
    run.window.Swap();
    glFinish();
    raster.push_back(MillisecondsSince(rasterStart));
    total.push_back(MillisecondsSince(start));
    cpu.push_back(ProcessCpuMilliseconds() - cpuStart);
  }
  run.session->Quit();

  const engine::Vec2 pixels = run.window.DrawableSize();
  std::cout << "frame-stats: " << measured << " frames at " << static_cast<int>(pixels.x) << "x"
            << static_cast<int>(pixels.y) << " on " << run.window.RendererName() << ", "
            << run.renderer.lastInstanceCount() << " shapes in the last frame\n";
  std::cout << "  frame    " << DescribeFrameTimes(Summarize(total)) << "\n";
  std::cout << "  simulate " << DescribeFrameTimes(Summarize(simulate)) << "\n";
  std::cout << "  submit   " << DescribeFrameTimes(Summarize(submit)) << "\n";
  std::cout << "  raster   " << DescribeFrameTimes(Summarize(raster)) << "\n";
  std::cout << "  cpu      " << DescribeFrameTimes(Summarize(cpu)) << " (all threads)\n";
  return 0;
}

}  // namespace desktop

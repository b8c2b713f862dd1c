// The desktop window's frame on Mesa's software renderer: a full gym (equipment level 30, a full
// line at the top arrival rate, every first-time hint done, as a player who got that far sees it)
// stepped and drawn in-process into an offscreen picture, at 540 x 960 and 1080 x 1920. The
// counters are per frame: "cpu_ms", the CPU time of every thread of the process (the renderer
// rasterizes on the drawing thread unless LP_NUM_THREADS says otherwise); "allocs", heap
// allocations (operator new); "faults", minor page faults, which count the storage the driver
// gets fresh from the kernel. Skipped where no GL context can be had.
#if GYM_HAS_DESKTOP
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "allocation_counter.h"
#include "app/desktop/desktop_window.h"
#include "app/desktop/frame_renderer.h"
#include "app/desktop/offscreen_target.h"
#include "app/desktop/portrait_fit.h"
#include "app/host/game_session.h"
#include "engine/prefs_store.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/wall_clock.h"
#include "persistence/save_data.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

double ProcessCpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

int64_t MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

void BM_DesktopFullGymFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  desktop::DesktopWindow window;
  const desktop::WindowOptions options = desktop::RenderOnlyWindow(width, height);
  std::string error;
  if (!window.Open(options, &error)) return state.SkipWithError(("no GL context: " + error).c_str());

  auto store = engine::MakeMemoryPreferencesStore();
  {
    SaveData seed(*store);
    seed.Load();
    seed.EquipmentLevel = 30;
    seed.WaitLineCapacityLevel = 20;
    seed.NewComeFrequencyLevel = 20;
    seed.FTUE_CompleteUpgradeIn15Second = true;
    seed.Save();
  }
  engine::ManualWallClock clock{std::chrono::sys_days{std::chrono::December / 1 / 2026}, "UTC"};
  engine::Settings settings;
  SessionOptions sessionOptions;
  sessionOptions.contentDir = GYM_CONTENT_DIR;
  sessionOptions.store = store.get();
  sessionOptions.clock = &clock;
  std::unique_ptr<GameSession> session = GameSession::Create(sessionOptions, settings, &error);
  if (!session) return state.SkipWithError(error.c_str());
  desktop::FrameRenderer renderer;
  desktop::OffscreenTarget target;
  if (!renderer.Init(GYM_CONTENT_DIR, &error) || !target.Create(width, height, &error))
    return state.SkipWithError(error.c_str());

  const engine::Vec2 size(static_cast<float>(width), static_cast<float>(height));
  const desktop::GameArea area = desktop::PortraitArea(size);
  auto frame = [&] {
    session->scene().input().SetScreenSize(static_cast<int>(area.size.x), static_cast<int>(area.size.y));
    session->Frame(kFrame);
    target.Bind();
    renderer.Render(session->scene(), area, size);
    renderer.ui().EndFrame();
    glFinish();
  };
  for (int i = 0; i < 60 * 40; ++i) session->Frame(kFrame);  // the gym and its line have filled
  for (int i = 0; i < 120; ++i) frame();                      // every sprite and text is in the atlas

  const double cpuBefore = ProcessCpuMilliseconds();
  const int64_t allocationsBefore = AllocationCount(), faultsBefore = MinorFaults();
  int64_t frames = 0;
  for (auto _ : state) {
    frame();
    ++frames;
  }
  const double n = static_cast<double>(std::max<int64_t>(frames, 1));
  state.counters["cpu_ms"] = (ProcessCpuMilliseconds() - cpuBefore) / n;
  state.counters["allocs"] = static_cast<double>(AllocationCount() - allocationsBefore) / n;
  state.counters["faults"] = static_cast<double>(MinorFaults() - faultsBefore) / n;
  state.counters["shapes"] = static_cast<double>(renderer.lastInstanceCount());
  session->Quit();
}
BENCHMARK(BM_DesktopFullGymFrame)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
#endif  // GYM_HAS_DESKTOP

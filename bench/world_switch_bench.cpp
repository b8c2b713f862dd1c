// The cost of a world switch at full black: ChangeWorld between two full gyms (part 3, 24
// trainees and a full line each, both left before, so the new one is filled at once) on the
// SQLite store, with the frame that frees the old gym. The fade hides it, but it is one frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/host/game_session.h"
#include "engine/log.h"
#include "engine/prefs_store.h"
#include "engine/settings.h"
#include "engine/wall_clock.h"
#include "persistence/save_data.h"
#include "simulation/gym_scene_manager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void BM_ChangeWorldBetweenFullGyms(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "gym-bench-world-switch";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto store = engine::OpenSqlitePreferencesStore((dir / "prefs.sqlite").string());
  engine::ManualWallClock clock{std::chrono::sys_days{std::chrono::December / 1 / 2026}, "UTC"};
  SaveData(*store).Load();  // a new save's keys first
  store->SetInt("TotalLevel1", 120);  // world 2 open, or a load would move the save back to world 1
  for (int32_t world : {2, 1}) {
    store->SetInt("CurrentWorldIndex", world);
    SaveData seed(*store);
    seed.Load();
    seed.TotalLevel = 120;
    seed.EquipmentLevel = 24;
    seed.WaitLineCapacityLevel = 20;
    seed.Save();
    store->SetString("OffLineTimeTick" + std::to_string(world), std::to_string(clock.LocalTicks()));
  }
  engine::log::Configure(engine::log::Level::Warn);  // the interstitial's log line per switch
  engine::Settings settings;
  SessionOptions options;
  options.contentDir = GYM_CONTENT_DIR;
  options.store = store.get();
  options.clock = &clock;
  std::string error;
  auto session = GameSession::Create(options, settings, &error);
  if (!session) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (int i = 0; i < 60; ++i) session->Frame(kFrame);
  GymSceneManager& gym = session->gym();
  for (auto _ : state) {
    gym.ChangeWorld(gym.CurrentWorldIndex == 1 ? 2 : 1);
    session->Frame(kFrame);
  }
  state.counters["gym"] = static_cast<double>(gym.gymCustomerList.size());
  state.counters["line"] = static_cast<double>(gym.queueCustomerList.size());
  session.reset();
  store.reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ChangeWorldBetweenFullGyms)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

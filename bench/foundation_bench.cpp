// The cost of the gym's spine: one frame of a started new game, and one save with its flush on
// the SQLite store (every gold change pays for this).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/host/game_session.h"
#include "engine/prefs_store.h"
#include "engine/settings.h"
#include "engine/wall_clock.h"
#include "persistence/save_data.h"
#include "simulation/gym_scene_manager.h"

namespace {

std::string ContentDir() { return GYM_CONTENT_DIR; }

void BM_StartedGymFrame(benchmark::State& state) {
  using namespace std::chrono;
  engine::ManualWallClock clock(sys_days{2026y / 12 / 1}, "UTC");
  engine::Settings settings;
  SessionOptions options;
  options.inMemoryStore = true;
  options.contentDir = ContentDir();
  options.clock = &clock;
  std::string error;
  auto session = GameSession::Create(options, settings, &error);
  if (!session) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (int i = 0; i < 120; ++i) session->Frame(1.0f / 60.0f);
  for (auto _ : state) session->Frame(1.0f / 60.0f);
}
BENCHMARK(BM_StartedGymFrame);

void BM_SaveDataSaveOnSqlite(benchmark::State& state) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "gym-bench-save";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    auto store = engine::OpenSqlitePreferencesStore((dir / "prefs.sqlite").string());
    SaveData save(*store);
    save.Load();
    float gold = 0.0f;
    for (auto _ : state) {
      gold += 50.0f;  // one finished training's pay, as AddGold saves it
      save.Gold = gold;
      save.Save();
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveDataSaveOnSqlite);

}  // namespace

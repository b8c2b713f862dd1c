// The cost of a frame of a full gym: part 3 with 24 customers training, a full line at waiting-
// line level 20, customers walking out and the street traffic running; and of a frame in which a
// training pays (gold added, every upgrade button re-evaluated, the whole record saved), on the
// in-memory store and on the SQLite store the game uses.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "allocation_counter.h"
#include "app/host/command_line.h"
#include "app/host/game_session.h"
#include "app/host/headless.h"
#include "engine/prefs_store.h"
#include "engine/settings.h"
#include "engine/wall_clock.h"
#include "persistence/save_data.h"
#include "simulation/customer_controller.h"
#include "simulation/gym_scene_manager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct FullGym {
  std::unique_ptr<engine::PreferencesStore> store;
  engine::ManualWallClock clock{std::chrono::sys_days{std::chrono::December / 1 / 2026}, "UTC"};
  engine::Settings settings;
  std::unique_ptr<GameSession> session;
  std::filesystem::path dir;  // the SQLite store's folder; empty for the in-memory store

  ~FullGym() {
    session.reset();
    store.reset();
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
};

// Equipment level 24 (part 3, 24 slots) and waiting-line level 20 (24 places); at the top
// new-customer frequency (one every 0.4 s on average) the line refills faster than the 24 places
// free up (about 1.2 a second at speed level 1), so the gym stays full while customers keep
// finishing and walking out.
std::unique_ptr<FullGym> MakeFullGym(bool onSqlite, std::string* error) {
  auto gym = std::make_unique<FullGym>();
  if (onSqlite) {
    gym->dir = std::filesystem::temp_directory_path() / "gym-bench-full-gym";
    std::filesystem::remove_all(gym->dir);
    std::filesystem::create_directories(gym->dir);
    gym->store = engine::OpenSqlitePreferencesStore((gym->dir / "prefs.sqlite").string());
  } else {
    gym->store = engine::MakeMemoryPreferencesStore();
  }
  {
    SaveData seed(*gym->store);
    seed.Load();
    seed.EquipmentLevel = 24;
    seed.WaitLineCapacityLevel = 20;
    seed.NewComeFrequencyLevel = 20;
    seed.Save();
  }
  SessionOptions options;
  options.contentDir = GYM_CONTENT_DIR;
  options.store = gym->store.get();
  options.clock = &gym->clock;
  gym->session = GameSession::Create(options, gym->settings, error);
  if (!gym->session) return nullptr;
  for (int i = 0; i < 60 * 20; ++i) gym->session->Frame(kFrame);  // customers are walking out by now
  return gym;
}

// The full gym, or nullptr with the benchmark marked as skipped and why.
std::unique_ptr<FullGym> FullGymOrSkip(benchmark::State& state, bool onSqlite) {
  std::string error;
  auto gym = MakeFullGym(onSqlite, &error);
  if (!gym) state.SkipWithError(error.c_str());
  return gym;
}

CustomerController* FirstTraining(GymSceneManager& gym) {
  for (CustomerController* c : gym.gymCustomerList)
    if (c->currentCustomerStatus == CustomerStatus::Train) return c;
  return nullptr;
}

void BM_FullGymFrame(benchmark::State& state) {
  auto gym = FullGymOrSkip(state, false);
  if (!gym) return;
  GymSceneManager& manager = gym->session->gym();
  for (auto _ : state) gym->session->Frame(kFrame);
  state.counters["line"] = static_cast<double>(manager.queueCustomerList.size());
  state.counters["gym"] = static_cast<double>(manager.gymCustomerList.size());
  state.counters["out"] = static_cast<double>(manager.outGymCustomerList.size());
}
BENCHMARK(BM_FullGymFrame)->Repetitions(5)->ReportAggregatesOnly(true);

// The same full gym while a boost runs: its coin rain (40 coins falling and reborn), the colour
// flashes or the experience frame, and the sand clock. The clock is topped up so the boost never
// ends. "allocs/frame" counts heap allocations per frame once the rain is running; the plain
// full-gym frame's count is the baseline a boost must not add to.
void BoostFrame(benchmark::State& state, ADType boost) {
  auto gym = FullGymOrSkip(state, false);
  if (!gym) return;
  GymSceneManager& manager = gym->session->gym();
  manager.NextADFloatingBonusGapTime = 1e9f;  // no floating badge in the measurement
  if (boost != ADType::LevelUpMulti3) manager.StartDoublingEffect(boost);
  for (int i = 0; i < 60 * 5; ++i) gym->session->Frame(kFrame);  // every coin of the rain has come
  const int64_t allocationsBefore = AllocationCount();
  const int64_t trainingsBefore = manager.trainingsFinished;
  int64_t frames = 0;
  for (auto _ : state) {
    manager.ADDoubleBonusSandClock = 60.0f;
    gym->session->Frame(kFrame);
    ++frames;
  }
  const auto allocations = static_cast<double>(AllocationCount() - allocationsBefore);
  const auto trainings = static_cast<double>(manager.trainingsFinished - trainingsBefore);
  state.counters["allocs/frame"] = allocations / static_cast<double>(std::max<int64_t>(frames, 1));
  // A double-speed boost finishes trainings (and sends customers out, and new ones in) twice as
  // often: per training shows what each of them costs apart from that.
  state.counters["allocs/training"] = trainings > 0.0 ? allocations / trainings : 0.0;
  state.counters["trainings/frame"] = trainings / static_cast<double>(std::max<int64_t>(frames, 1));
}

void BM_FullGymFrameNoBoost(benchmark::State& state) { BoostFrame(state, ADType::LevelUpMulti3); }
void BM_FullGymFrameGoldRain(benchmark::State& state) { BoostFrame(state, ADType::DoubleGold); }
void BM_FullGymFrameDoubleSpeed(benchmark::State& state) { BoostFrame(state, ADType::DoubleSpeed); }
BENCHMARK(BM_FullGymFrameNoBoost)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FullGymFrameGoldRain)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FullGymFrameDoubleSpeed)->Repetitions(5)->ReportAggregatesOnly(true);

// A headless run of the full gym as `gym --headless` plays it: nobody watching, every payment
// saved to the SQLite store. "x_real_time" is game time over wall time.
void BM_HeadlessFullGymOnSqlite(benchmark::State& state) {
  auto gym = FullGymOrSkip(state, true);
  if (!gym) return;
  gym->session->scene().SetViewerFree(true);
  int64_t frames = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    gym->session->Frame(kFrame);
    ++frames;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["x_real_time"] = wall > 0.0 ? frames * static_cast<double>(kFrame) / wall : 0.0;
}
BENCHMARK(BM_HeadlessFullGymOnSqlite)->Repetitions(5)->ReportAggregatesOnly(true);

// `gym --headless --data-dir DIR --seconds 3600` on the same full gym, the whole program as a
// player starts it: the settings and the checks of the command line, the content, the save and
// the services, an hour of play as the headless host steps it, and the quit. A short run's cost
// is mostly the start, so "x_real_time" is for the hour.
void BM_HeadlessFullGymHourEndToEnd(benchmark::State& state) {
  constexpr double kSeconds = 3600.0;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "gym-bench-headless-hour";
  const std::string dirText = dir.string();
  const std::string secondsText = std::to_string(static_cast<int>(kSeconds));
  const char* argv[] = {"gym",   "--headless", "--data-dir", dirText.c_str(), "--seconds", secondsText.c_str(),
                        "--content", GYM_CONTENT_DIR, "--set", "log.level=warn"};
  ParseResult parsed = ParseCommandLine(static_cast<int>(std::size(argv)), argv);
  if (!parsed.commandLine) {
    state.SkipWithError(parsed.message.c_str());
    return;
  }
  double wall = 0.0;
  int64_t runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
      auto store = engine::OpenSqlitePreferencesStore((dir / "prefs.sqlite").string());
      SaveData seed(*store);
      seed.Load();
      seed.EquipmentLevel = 24;
      seed.WaitLineCapacityLevel = 20;
      seed.NewComeFrequencyLevel = 20;
      seed.Save();
    }
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const int code = RunHeadless(*parsed.commandLine);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
    if (code != 0) {
      state.SkipWithError("the headless run failed");
      break;
    }
  }
  std::filesystem::remove_all(dir);
  state.counters["x_real_time"] = wall > 0.0 ? static_cast<double>(runs) * kSeconds / wall : 0.0;
}
BENCHMARK(BM_HeadlessFullGymHourEndToEnd)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Every measured frame finishes one training: a customer's timer is set to its end just before,
// and afterwards it is put back to training, so the gym does not run empty of trainees.
void PayingFrame(benchmark::State& state, bool onSqlite) {
  auto gym = FullGymOrSkip(state, onSqlite);
  if (!gym) return;
  GymSceneManager& manager = gym->session->gym();
  const int64_t finishedBefore = manager.trainingsFinished;
  const int64_t allocationsBefore = AllocationCount();
  int64_t paying = 0;
  for (auto _ : state) {
    CustomerController* c = FirstTraining(manager);
    if (!c) {
      state.SkipWithError("no customer is training");
      break;
    }
    c->timeAccumulate = c->trainTime;
    gym->session->Frame(kFrame);
    c->currentCustomerStatus = CustomerStatus::Train;
    c->timeAccumulate = 0.0f;
    ++paying;
  }
  state.counters["gym"] = static_cast<double>(manager.gymCustomerList.size());
  state.counters["paid"] = static_cast<double>(manager.trainingsFinished - finishedBefore) / static_cast<double>(paying);
  // Steady play: a full gym that only trains, pays and saves (nobody walks out or comes in).
  state.counters["allocs/frame"] =
      static_cast<double>(AllocationCount() - allocationsBefore) / static_cast<double>(std::max<int64_t>(paying, 1));
}

void BM_PayingFrameInMemory(benchmark::State& state) { PayingFrame(state, false); }
void BM_PayingFrameOnSqlite(benchmark::State& state) { PayingFrame(state, true); }
BENCHMARK(BM_PayingFrameInMemory)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PayingFrameOnSqlite)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

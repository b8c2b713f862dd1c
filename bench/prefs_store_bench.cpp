// The save path: one record of 60 keys written and flushed, as after every gold change.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/prefs_store.h"

namespace {

// Times writing one save record and flushing it, on the SQLite store and on the in-memory one.
// Both benchmarks build the key names once, outside the timed loop, then pass WriteRecord a rising
// round number that makes the changed values differ from the previous round's. The SQLite run
// works on a file in a temporary folder named after the process id and removed with its owner.
constexpr int kRecordKeys = 60;

class TempStoreFile {
 public:
  TempStoreFile()
      : dir_(std::filesystem::temp_directory_path() / ("gym_prefs_bench_" + std::to_string(getpid()))) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~TempStoreFile() { std::filesystem::remove_all(dir_); }
  std::string path() const { return (dir_ / "prefs.db").string(); }

 private:
  std::filesystem::path dir_;
};

std::vector<std::string> RecordKeys() {
  std::vector<std::string> keys;
  for (int i = 0; i < kRecordKeys; ++i) keys.push_back("SaveField" + std::to_string(i));
  return keys;
}

// changedKeys of the 60 get a new value each round; the rest are written again unchanged, as
// the save does.
void WriteRecord(engine::PreferencesStore& store, const std::vector<std::string>& keys, int round, int changedKeys) {
  for (int i = 0; i < kRecordKeys; ++i) {
    // With changedKeys 3, round 2 writes key 0 as 3.0 (2 * 1.5) and keys 1 and 2 as 2, while key 7
    // is 7 in every round.
    const int value = i < changedKeys ? round : i;
    if (i % 6 == 0) {
      store.SetFloat(keys[static_cast<size_t>(i)], static_cast<float>(value) * 1.5f);
    } else {
      store.SetInt(keys[static_cast<size_t>(i)], value);
    }
  }
}

void BM_SqliteSaveRecord(benchmark::State& state) {
  const int changed = static_cast<int>(state.range(0));
  // Declared before the store so that it is destroyed after it: the folder goes only once the
  // store has been released.
  TempStoreFile file;
  auto store = engine::OpenSqlitePreferencesStore(file.path());
  const std::vector<std::string> keys = RecordKeys();
  int round = 0;
  for (auto _ : state) {
    WriteRecord(*store, keys, ++round, changed);
    if (!store->Flush()) state.SkipWithError("flush failed");
  }
  state.SetLabel(std::to_string(changed) + " of 60 keys changed");
}
BENCHMARK(BM_SqliteSaveRecord)->Arg(60)->Arg(3);

void BM_MemorySaveRecord(benchmark::State& state) {
  auto store = engine::MakeMemoryPreferencesStore();
  const std::vector<std::string> keys = RecordKeys();
  int round = 0;
  for (auto _ : state) {
    WriteRecord(*store, keys, ++round, kRecordKeys);
    store->Flush();
  }
}
BENCHMARK(BM_MemorySaveRecord);

}  // namespace

// The save as the game opens it at start: the input cut at each "\n----\n" into prefs.sqlite,
// its write-ahead log prefs.sqlite-wal and its newest backup prefs.sqlite.backup-1, in a folder
// that is written afresh for every input. Whatever the files hold, the store must open
// writable (a damaged file is moved aside), read every value, take a save, and give back on
// the next open what it held plus that save.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include <spdlog/spdlog.h>

#include "engine/log.h"
#include "engine/prefs_export.h"
#include "engine/prefs_store.h"
#include "fuzz_files.h"
#include "persistence/save_data.h"

namespace {

using Values = std::map<std::string, engine::PrefValue>;

constexpr const char* kCheckKey = "FuzzCheck";

bool SameBits(const engine::PrefValue& a, const engine::PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&a)) return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
  return a == b;
}

bool SameValues(const Values& a, const Values& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [key, value] : a) {
    const auto found = b.find(key);
    if (found == b.end() || !SameBits(value, found->second)) return false;
  }
  return true;
}

// Every value reads back through the typed getters as AllValues gives it.
void ReadEach(const engine::PreferencesStore& store, const Values& values) {
  for (const auto& [key, value] : values) {
    if (!store.HasKey(key)) __builtin_trap();
    bool same = false;
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
      same = store.GetInt(key, *i == 0 ? 1 : 0) == *i;
    } else if (const float* f = std::get_if<float>(&value)) {
      same = std::bit_cast<uint32_t>(store.GetFloat(key, 1.0f)) == std::bit_cast<uint32_t>(*f);
    } else {
      const std::string& text = std::get<std::string>(value);
      same = store.GetString(key, text.empty() ? "x" : "") == text;
    }
    if (!same) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::Configure(engine::log::Level::Error);
  // A damaged file is logged at every open: the fuzzer would spend its time writing that.
  if (std::getenv("GYM_FUZZ_LOG") == nullptr) spdlog::default_logger()->set_level(spdlog::level::off);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::filesystem::path folder = fuzz::ScratchDir() / "store";
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  std::filesystem::create_directories(folder, ignored);
  for (const char* file : {"store/prefs.sqlite", "store/prefs.sqlite-wal", "store/prefs.sqlite.backup-1"}) {
    const size_t cut = rest.find("\n----\n");
    fuzz::WriteScratch(file, rest.substr(0, cut));
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 6);
  }
  const std::string path = (folder / "prefs.sqlite").string();

  Values expected;
  {
    const auto store = engine::OpenSqlitePreferencesStore(path);
    expected = store->AllValues();
    ReadEach(*store, expected);
    const auto copy = engine::MakeMemoryPreferencesStore();
    engine::ReplacePreferences(*copy, expected);
    SaveData(*copy).Load();
    if (!store->SaveProblem().empty()) __builtin_trap();  // the folder is ours: it opens writable
    const int32_t check = store->GetInt(kCheckKey) == 7 ? 8 : 7;
    store->SetInt(kCheckKey, check);
    if (!store->Flush()) __builtin_trap();
    expected[kCheckKey] = check;
  }
  const auto again = engine::OpenSqlitePreferencesStore(path);
  if (!again->SaveProblem().empty() || !SameValues(again->AllValues(), expected)) __builtin_trap();
  return 0;
}

// The file `gym --import-save` reads, through every check the import makes before it writes.
// A document the checks accept must come back value for value (floats bit for bit) through
// the store and the export, so a later export of the imported save reads the same again.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "engine/prefs_export.h"
#include "engine/prefs_store.h"
#include "persistence/save_data.h"

namespace {

using Values = std::map<std::string, engine::PrefValue>;

// The import's checks, in the order ImportSave (app/host/save_transfer.cpp) makes them; a check
// it gains belongs here too, after the document's own.
std::optional<Values> ReadImport(std::string_view text, std::string* error) {
  std::optional<Values> values = engine::ReadPreferencesExport(text, error);
  if (!values) return values;
  if (const auto problems = SaveData::ProblemsOfValues(*values); !problems.empty()) {
    *error = problems.front().Describe();
    return std::nullopt;
  }
  return values;
}

// What the import lets in, the game's first start takes as it is: nothing to repair.
void ExpectLoadsWithoutRepair(const Values& values) {
  const auto store = engine::MakeMemoryPreferencesStore();
  if (!engine::ReplacePreferences(*store, values)) __builtin_trap();
  SaveData save(*store);
  save.Load();
  if (save.RepairedValueCount() != 0) __builtin_trap();
}

bool SameBits(const engine::PrefValue& a, const engine::PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&a)) return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
  return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::Configure(engine::log::Level::Error);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<Values> values = ReadImport(text, &error);
  if (!values) {
    if (error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  ExpectLoadsWithoutRepair(*values);
  const auto store = engine::MakeMemoryPreferencesStore();
  if (!engine::ReplacePreferences(*store, *values)) __builtin_trap();
  if (store->AllValues().size() != values->size()) __builtin_trap();
  std::vector<std::string> skipped;
  const std::string exported = engine::ExportPreferences(*store, &skipped);
  if (!skipped.empty()) __builtin_trap();  // an import holds no float without a JSON form
  const std::optional<Values> again = ReadImport(exported, &error);
  if (!again || again->size() != values->size()) __builtin_trap();
  for (const auto& [key, value] : *values) {
    const auto found = again->find(key);
    if (found == again->end() || !SameBits(value, found->second)) __builtin_trap();
  }
  return 0;
}

/*
 * Turns a preferences store into a JSON document and back. Export tags each value with its type,
 * so that reading restores the same variant alternative. Reading builds a separate map and stops
 * at the first problem, without touching a store. ReplacePreferences then takes such a map and
 * writes it, so a document is checked in full before the old values are deleted.
 */
#include "engine/prefs_export.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Written by export and required on reading: changing it makes earlier exports unreadable.
constexpr const char* kFormat = "gym-save";

// One value's problem, or empty; *out gets the value when there is none.
std::string ReadValue(const nlohmann::json& entry, PrefValue* out) {
  // Exactly one member is required, so an entry cannot claim two types at once.
  if (!entry.is_object() || entry.size() != 1) return "must be an object with one of \"int\", \"float\" or \"text\"";
  const auto only = entry.begin();
  const std::string& kind = only.key();
  const nlohmann::json& value = only.value();
  if (kind == "int") {
    if (!value.is_number_integer()) return "\"int\" must be a whole number";
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    // The parser holds non-negative integers as unsigned. Reading them as int64_t first could wrap
    // a huge one to a negative that passes: 18446744073709551615 would become -1. 2147483648 is
    // refused here, being one above the maximum.
    const bool inRange = value.is_number_unsigned() ? value.get<uint64_t>() <= static_cast<uint64_t>(kMax)
                                                    : value.get<int64_t>() >= kMin && value.get<int64_t>() <= kMax;
    if (!inRange) return "\"int\" is outside the 32-bit range";
    *out = static_cast<int32_t>(value.get<int64_t>());
    return {};
  }
  if (kind == "float") {
    // Whole numbers are accepted too, so {"float": 3} reads as 3.0.
    if (!value.is_number()) return "\"float\" must be a number";
    const double number = value.get<double>();
    // Checked as a double, before narrowing, because converting an out-of-range double to float is
    // undefined; 1e39 stops here.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
      return "\"float\" is outside the range of a 32-bit float";
    *out = static_cast<float>(number);
    return {};
  }
  if (kind == "text") {
    if (!value.is_string()) return "\"text\" must be a string";
    *out = value.get<std::string>();
    return {};
  }
  return "has an unknown kind \"" + kind + "\"";
}

}  // namespace

std::string ExportPreferences(const PreferencesStore& store, std::vector<std::string>* skipped) {
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  for (const auto& [key, value] : store.AllValues()) {
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
      values[key] = {{"int", *i}};
    } else if (const float* f = std::get_if<float>(&value)) {
      // The JSON library would write such a value as null, which ReadValue refuses, and that would
      // make the whole document unreadable.
      if (!std::isfinite(*f)) {
        if (skipped) skipped->push_back(key);
        continue;
      }
      // Widening a float to double is exact, so narrowing it again on reading gives the same
      // float.
      values[key] = {{"float", static_cast<double>(*f)}};
    } else {
      values[key] = {{"text", std::get<std::string>(value)}};
    }
  }
  nlohmann::ordered_json document = {{"format", kFormat}, {"version", kPrefsExportVersion}, {"values", values}};
  // Texts the store holds are bytes; invalid UTF-8 is kept as it is rather than refused.
  return document.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// error must not be null, since every failure writes to it; on success it is left as it was.
std::optional<std::map<std::string, PrefValue>> ReadPreferencesExport(std::string_view text, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<std::map<std::string, PrefValue>> {
    *error = why;
    return std::nullopt;
  };
  // With exceptions off, a syntax error yields a discarded value, tested next, instead of a throw.
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) return fail("not valid JSON");
  if (!document.is_object()) return fail("not a JSON object");
  const auto format = document.find("format");
  if (format == document.end() || *format != kFormat) return fail("not a saved game (\"format\" is not \"gym-save\")");
  const auto version = document.find("version");
  if (version == document.end() || !version->is_number_integer()) return fail("\"version\" must be a whole number");
  // Only the exact version is accepted, older ones included in the refusal, so raising the
  // constant needs a reading path for earlier documents.
  if (*version != kPrefsExportVersion) {
    return fail("version " + version->dump() + " is not readable by this game (it reads version " +
                std::to_string(kPrefsExportVersion) + ")");
  }
  const auto values = document.find("values");
  if (values == document.end() || !values->is_object()) return fail("\"values\" must be a JSON object");

  std::map<std::string, PrefValue> result;
  for (const auto& [key, entry] : values->items()) {
    if (key.empty()) return fail("a value has an empty key");
    PrefValue value;
    if (std::string problem = ReadValue(entry, &value); !problem.empty()) return fail("value \"" + key + "\" " + problem);
    result.emplace(key, std::move(value));
  }
  const auto world = result.find("CurrentWorldIndex");
  // A world index stored as a float or text gives null here and is refused like a missing one.
  const int32_t* worldIndex = world == result.end() ? nullptr : std::get_if<int32_t>(&world->second);
  if (worldIndex == nullptr || *worldIndex < 1 || *worldIndex > 4)
    return fail("not a saved game (no \"CurrentWorldIndex\" of 1 to 4)");
  return result;
}

bool ReplacePreferences(PreferencesStore& store, const std::map<std::string, PrefValue>& values) {
  // Keys absent from values must not survive, so the store is emptied first. The deletion and the
  // new values become durable together in the Flush at the end; flushing between them could leave
  // an empty store on disk.
  store.DeleteAll();
  for (const auto& [key, value] : values) {
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
      store.SetInt(key, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
      store.SetFloat(key, *f);
    } else {
      store.SetString(key, std::get<std::string>(value));
    }
  }
  return store.Flush();
}

}  // namespace engine

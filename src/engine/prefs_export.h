#pragma once
// The portable form of a preferences store: a versioned JSON document of every value, to move
// progress between machines.
//   {"format": "gym-save", "version": 1,
//    "values": {"Gold1": {"float": 12.5}, "TicketLevel1": {"int": 3}, "PID": {"text": "..."}}}
// Floats are written with enough digits to read back bit for bit.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs_store.h"

namespace engine {

inline constexpr int kPrefsExportVersion = 1;

// The document of every value of store. A NaN or infinite float has no JSON form: it is left
// out, and *skipped (when given) names each such key.
std::string ExportPreferences(const PreferencesStore& store, std::vector<std::string>* skipped = nullptr);

// Every value of a document, checked completely (format, version, each key and value, and that
// it holds a game: "CurrentWorldIndex" 1-4); nullopt with the first problem in *error.
std::optional<std::map<std::string, PrefValue>> ReadPreferencesExport(std::string_view document, std::string* error);

// Replaces every value of store by values in one flush; false (store unchanged on disk) when
// the flush is refused.
bool ReplacePreferences(PreferencesStore& store, const std::map<std::string, PrefValue>& values);

}  // namespace engine

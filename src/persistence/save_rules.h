#pragma once
// What the game can hold under each key of its store: every saved level within its table, the
// world index within 1-4 and open, money and counters finite and not negative, stamps within the
// range the wall clock reads. One set of rules for both ways a bad value can arrive: an import
// refuses a file that breaks any of them, and a start repairs what it finds (SaveData::Load).
#include <map>
#include <string>
#include <vector>

#include "engine/prefs_store.h"

// One value the game cannot hold, and what a start does about it.
struct SaveValueProblem {
  enum class Fix {
    Set,     // the store gets `repaired`: the nearest value the game can hold, or the key's default
    Delete,  // the key goes; the game reads it as missing, as it already read the bad value
    Keep,    // left as it is: the game never reads it (a key of its families naming no world)
  };
  std::string key;
  std::string found;    // the bad value as text ("100000", "NaN", "missing", "\"abc\"")
  std::string allowed;  // what the key may hold ("1 to 72")
  Fix fix = Fix::Set;
  engine::PrefValue repaired;  // with Fix::Set

  // "TicketLevel1 is 100000; it must be 1 to 72"
  std::string Describe() const;
};

// Every problem of a store's values as SaveData::Load finds them after its migrations: each
// value against its key's rule, a key the game reads that is missing and cannot be missing, and
// the current world against the unlocks (judged on the values as repaired). Keys the game does
// not know are no problem. In key order, the world rule folded into CurrentWorldIndex's entry.
std::vector<SaveValueProblem> FindSaveValueProblems(const std::map<std::string, engine::PrefValue>& values);

// A stored value for messages: 100000, 1.5, NaN, -inf, "text" (long texts cut).
std::string SavedValueText(const engine::PrefValue& value);

// Seconds one gem plus claim takes to recover: the most "RemainTime_GemPlus" can hold.
inline constexpr int32_t kSavedGemPlusRecoverySeconds = 28800;

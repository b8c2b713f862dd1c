#pragma once
// The typed in-memory half every preferences store shares: the values, and the keys changed
// since the last flush so a backend writes only those.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/prefs_store.h"

namespace engine {

class CachedPreferencesStore : public PreferencesStore {
 public:
  bool HasKey(std::string_view key) const override;
  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const override;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
  void SetInt(std::string_view key, int32_t value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  std::map<std::string, PrefValue> AllValues() const override;

 protected:
  // A value read from the backing file: present, but not a change.
  void LoadValue(std::string key, PrefValue value);

  bool HasChanges() const { return clearedAll_ || !changed_.empty(); }
  // Since the last MarkClean: whether everything was deleted first.
  bool clearedAll() const { return clearedAll_; }
  // Then every key set (value given) or deleted (value null) after that, once each, in no
  // particular order. Stops early, returning false, when visit does.
  bool ForEachChange(const std::function<bool(const std::string& key, const PrefValue* value)>& visit) const;
  void MarkClean();

 private:
  struct Entry {
    PrefValue value;
    bool present = true;   // false: deleted, kept until the deletion is flushed
    bool changed = false;  // listed in changed_
  };
  // Hashes a std::string and a std::string_view alike, so lookups never build a string.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  using EntryMap = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

  const Entry* FindPresent(std::string_view key) const;
  void Put(std::string_view key, PrefValue value);
  void MarkChanged(EntryMap::value_type& item);

  EntryMap entries_;
  std::vector<EntryMap::value_type*> changed_;  // into entries_ (its nodes never move)
  bool clearedAll_ = false;
};

}  // namespace engine

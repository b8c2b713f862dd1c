/*
 * Keeps preferences in a hash map and tracks which entries have changed, so that a flush need
 * touch only those. The setters go through Put, which drops writes that change nothing and passes
 * the rest to MarkChanged; a deletion leaves a tombstone in the map until MarkClean. MarkClean
 * forgets the changes, so it belongs after they have been stored. changed_ holds raw pointers into
 * entries_, so an entry may be erased only when its pointer goes too.
 */
#include "engine/prefs_store_cached.h"

#include <bit>

namespace engine {

namespace {

// Bitwise, so a NaN written again counts as unchanged and -0 differs from 0.
bool SameValue(const PrefValue& a, const PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a)) {
    return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
  }
  return a == b;
}

}  // namespace

const CachedPreferencesStore::Entry* CachedPreferencesStore::FindPresent(std::string_view key) const {
  auto it = entries_.find(key);
  return it != entries_.end() && it->second.present ? &it->second : nullptr;
}

bool CachedPreferencesStore::HasKey(std::string_view key) const { return FindPresent(key) != nullptr; }

int32_t CachedPreferencesStore::GetInt(std::string_view key, int32_t defaultValue) const {
  const Entry* entry = FindPresent(key);
  // get_if gives null for another type, so a key stored as a float reads as the default here;
  // nothing is converted.
  const int32_t* value = entry ? std::get_if<int32_t>(&entry->value) : nullptr;
  return value ? *value : defaultValue;
}

float CachedPreferencesStore::GetFloat(std::string_view key, float defaultValue) const {
  const Entry* entry = FindPresent(key);
  const float* value = entry ? std::get_if<float>(&entry->value) : nullptr;
  return value ? *value : defaultValue;
}

std::string CachedPreferencesStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const Entry* entry = FindPresent(key);
  const std::string* value = entry ? std::get_if<std::string>(&entry->value) : nullptr;
  return value ? *value : std::string(defaultValue);
}

void CachedPreferencesStore::SetInt(std::string_view key, int32_t value) { Put(key, value); }
void CachedPreferencesStore::SetFloat(std::string_view key, float value) { Put(key, value); }
void CachedPreferencesStore::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

void CachedPreferencesStore::DeleteKey(std::string_view key) {
  auto it = entries_.find(key);
  if (it == entries_.end() || !it->second.present) return;
  // The entry stays as a tombstone: erasing it would hide the deletion from the flush and could
  // leave a dangling pointer in changed_.
  it->second.present = false;
  it->second.value = PrefValue{};  // frees a long text now, not at the flush
  MarkChanged(*it);
}

void CachedPreferencesStore::DeleteAll() {
  // The pointers in changed_ die with the entries, so both are emptied together; clearedAll_ then
  // stands for all the deletions, without tombstones.
  changed_.clear();
  entries_.clear();
  clearedAll_ = true;
}

std::map<std::string, PrefValue> CachedPreferencesStore::AllValues() const {
  std::map<std::string, PrefValue> values;
  for (const auto& [key, entry] : entries_) {
    if (entry.present) values.emplace(key, entry.value);
  }
  return values;
}

void CachedPreferencesStore::LoadValue(std::string key, PrefValue value) {
  // Resets the changed flag without touching changed_, so loading belongs before any change: a key
  // already listed could be listed twice afterwards.
  entries_.insert_or_assign(std::move(key), Entry{std::move(value)});
}

bool CachedPreferencesStore::ForEachChange(
    const std::function<bool(const std::string& key, const PrefValue* value)>& visit) const {
  for (const EntryMap::value_type* item : changed_) {
    if (!visit(item->first, item->second.present ? &item->second.value : nullptr)) return false;
  }
  return true;
}

void CachedPreferencesStore::MarkClean() {
  for (EntryMap::value_type* item : changed_) {
    // Each entry is listed once and erasing one node leaves pointers to the others valid, so
    // erasing inside this loop is fine.
    item->second.changed = false;
    // Deletions are on disk now; nothing needs the tombstone any more.
    if (!item->second.present) entries_.erase(item->first);
  }
  changed_.clear();
  clearedAll_ = false;
}

// The save rewrites every field after each change, most of them unchanged; only real changes
// reach the disk.
void CachedPreferencesStore::Put(std::string_view key, PrefValue value) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    it = entries_.emplace(std::string(key), Entry{std::move(value)}).first;
  } else {
    Entry& entry = it->second;
    // A tombstone never counts as unchanged: after deleting a stored 5, setting 5 again revives
    // the entry, and it stays listed as one change with value 5.
    if (entry.present && SameValue(entry.value, value)) return;
    entry.value = std::move(value);
    entry.present = true;
  }
  MarkChanged(*it);
}

void CachedPreferencesStore::MarkChanged(EntryMap::value_type& item) {
  // Two sets of one key before a flush give a single listing, which carries the later value.
  if (item.second.changed) return;
  item.second.changed = true;
  changed_.push_back(&item);
}

}  // namespace engine

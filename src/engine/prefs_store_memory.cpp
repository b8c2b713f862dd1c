/*
 * A preferences store kept in memory only: Flush just drops the change list and the tombstones,
 * and always succeeds.
 */
#include "engine/prefs_store_cached.h"

namespace engine {

namespace {

class MemoryPreferencesStore final : public CachedPreferencesStore {
 public:
  bool Flush() override {
    MarkClean();
    return true;
  }
};

}  // namespace

std::unique_ptr<PreferencesStore> MakeMemoryPreferencesStore() { return std::make_unique<MemoryPreferencesStore>(); }

}  // namespace engine

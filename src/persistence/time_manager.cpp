#include "persistence/time_manager.h"

#include <cstdio>
#include <limits>
#include <optional>

#include "engine/prefs_store.h"
#include "engine/scene.h"

namespace {
constexpr uint64_t kLocalKindBit = uint64_t{1} << 63;
constexpr uint64_t kTicksMask = (uint64_t{1} << 62) - 1;

constexpr const char* kStampKey = "OfflineTime";
constexpr const char* kClockKey = "GameClockTick";
constexpr const char* kClockOffsetKey = "GameClockOffsetTick";
constexpr const char* kClockBehindKey = "GameClockBehindSeconds";

// A tick count of the clock's state as stored; anything unreadable or outside the dates a clock
// can show (0001 to 9999) counts as none, so a damaged value cannot hold the clock anywhere.
int64_t StoredTicks(const engine::PreferencesStore& store, const char* key) {
  constexpr int64_t kLastDateTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
  const std::optional<int64_t> ticks = ParseStamp(store.GetString(key));
  return ticks && *ticks >= 0 && *ticks <= kLastDateTicks ? *ticks : 0;
}

std::optional<engine::Ticks> StoredStampUtc(const engine::PreferencesStore& store) {
  const std::optional<int64_t> packed = ParseStamp(store.GetString(kStampKey));
  if (!packed) return std::nullopt;
  return UtcTicksOfPackedDate(*packed);
}

}  // namespace

// Bit 63 makes the result negative, so the stored text starts with a minus sign, which from_chars
// accepts.
int64_t PackLocalDate(engine::Ticks utcTicks) {
  return static_cast<int64_t>(kLocalKindBit | (static_cast<uint64_t>(utcTicks) & kTicksMask));
}

engine::Ticks UtcTicksOfPackedDate(int64_t packed) {
  return static_cast<engine::Ticks>(static_cast<uint64_t>(packed) & kTicksMask);
}

void TimeManager::Awake() { instance() = this; }

void TimeManager::OnDestroy() {
  // A newer component may have taken the slot in its Awake; destroying the older one must not
  // clear it.
  if (instance() == this) instance() = nullptr;
}

void TimeManager::OnApplicationPause(bool paused) {
  if (paused) WriteStamp();
}

void TimeManager::OnApplicationQuit() { WriteStamp(); }

// ---- The game's clock ----

void TimeManager::LoadClock() {
  const engine::PreferencesStore& store = *scene().services().prefs;
  clock_.latest = StoredTicks(store, kClockKey);
  clock_.offset = StoredTicks(store, kClockOffsetKey);
  const float behind = store.GetFloat(kClockBehindKey, 0.0f);
  clock_.behindPlaySeconds = behind > 0.0f && behind < kGameClockTrustAfterPlaySeconds ? behind : 0.0;
  clockLoaded_ = true;
}

void TimeManager::StoreClock() {
  engine::PreferencesStore& store = *scene().services().prefs;
  const std::string latest = std::to_string(clock_.latest);
  const std::string offset = std::to_string(clock_.offset);
  const auto behind = static_cast<float>(clock_.behindPlaySeconds);
  // Only what changed is written: most readings move the latest tick alone.
  if (store.GetString(kClockKey) != latest) store.SetString(kClockKey, latest);
  if (store.GetString(kClockOffsetKey) != offset) store.SetString(kClockOffsetKey, offset);
  if (store.GetFloat(kClockBehindKey, -1.0f) != behind) store.SetFloat(kClockBehindKey, behind);
}

engine::Ticks TimeManager::NowUtcTicks() {
  const double realTime = scene().time().unscaledTime;
  double played = 0.0;
  if (!clockLoaded_) {
    LoadClock();
  } else {
    played = realTime - lastReadingRealTime_;
  }
  lastReadingRealTime_ = realTime;
  clock_ = ReadGameClock(clock_, scene().services().clock->UtcTicks(), played);
  StoreClock();
  return clock_.latest;
}

engine::Ticks TimeManager::NowLocalTicks() {
  const engine::WallClock& wall = *scene().services().clock;
  const engine::Ticks utc = NowUtcTicks();
  // The offset the device's zone has at the game clock's own instant, so that a clock moved back
  // across a change of daylight saving does not pay the change on top of the held time.
  return utc + wall.LocalOffsetSecondsAt(engine::TimePointFromTicks(utc)) * engine::kTicksPerSecond;
}

engine::Ticks GameClockLocalTicks(const engine::WallClock& wall) {
  TimeManager* manager = TimeManager::Instance();
  return manager ? manager->NowLocalTicks() : wall.LocalTicks();
}

// ---- The stamp ----

void TimeManager::WriteStamp() {
  engine::PreferencesStore& store = *scene().services().prefs;
  const engine::Ticks now = NowUtcTicks();
  const std::optional<engine::Ticks> stored = StoredStampUtc(store);
  store.SetString(kStampKey, std::to_string(PackLocalDate(stored ? AdvanceStamp(*stored, now) : now)));
}

int32_t TimeManager::GetOfflineSeconds() {
  const engine::WallClock& clock = *scene().services().clock;
  const engine::Ticks nowLocal = NowLocalTicks();
  const std::optional<engine::Ticks> utc = StoredStampUtc(*scene().services().prefs);
  if (!utc) return 0;
  const int64_t offset = clock.LocalOffsetSecondsAt(engine::TimePointFromTicks(*utc));
  const engine::Ticks thenLocal = *utc + offset * engine::kTicksPerSecond;
  const int64_t seconds = TimeAwaySince(thenLocal, nowLocal) / engine::kTicksPerSecond;
  return seconds > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                        : static_cast<int32_t>(seconds);
}

std::string TimeManager::FormatTime(int32_t totalSeconds) {
  // Negative counts are shown as 00:00:00; the callers only pass counts from 0 up.
  if (totalSeconds < 0) totalSeconds = 0;
  // 3725 gives h = 1, r = 125, m = 2, s = 5, shown as 01:02:05.
  int32_t h = totalSeconds / 3600;
  int32_t r = totalSeconds - h * 3600;
  int32_t m = r / 60;
  int32_t s = r - m * 60;
  // Hours take as many digits as they need, at least two.
  char text[32];
  std::snprintf(text, sizeof(text), "%02d:%02d:%02d", static_cast<int>(h), static_cast<int>(m), static_cast<int>(s));
  return text;
}

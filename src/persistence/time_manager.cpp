/*
 * Writes the current moment to the store when the game pauses or quits, and later measures the
 * time since. WriteStamp and GetOfflineSeconds share only the "OfflineTime" string: one packs UTC
 * ticks into it, the other unpacks them and shifts them to local time before subtracting.
 */
#include "persistence/time_manager.h"

#include <charconv>
#include <cstdio>
#include <limits>

#include "engine/prefs_store.h"
#include "engine/scene.h"

namespace {
constexpr uint64_t kLocalKindBit = uint64_t{1} << 63;
constexpr uint64_t kTicksMask = (uint64_t{1} << 62) - 1;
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

void TimeManager::WriteStamp() {
  const engine::WallClock& clock = *scene().services().clock;
  scene().services().prefs->SetString("OfflineTime", std::to_string(PackLocalDate(clock.UtcTicks())));
}

int32_t TimeManager::GetOfflineSeconds() const {
  const engine::WallClock& clock = *scene().services().clock;
  engine::Ticks nowLocal = clock.LocalTicks();
  std::string text = scene().services().prefs->GetString("OfflineTime");
  // Starting from now makes an empty or unreadable stamp count as 0 seconds.
  engine::Ticks thenLocal = nowLocal;
  int64_t packed = 0;
  if (!text.empty()) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), packed);
    // The whole text must be a number; "12x" is treated like no stamp.
    if (ec == std::errc() && end == text.data() + text.size()) {
      engine::Ticks utc = UtcTicksOfPackedDate(packed);
      int64_t offset = clock.LocalOffsetSecondsAt(engine::TimePointFromTicks(utc));
      thenLocal = utc + offset * engine::kTicksPerSecond;
    }
  }
  // Division drops the fraction toward zero: 1.9 s gives 1, -1.9 s gives -1.
  int64_t seconds = (nowLocal - thenLocal) / engine::kTicksPerSecond;
  if (seconds > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (seconds < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(seconds);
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

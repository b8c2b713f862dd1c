#pragma once
// The offline clock: remembers when the game last went to the background or closed, and tells
// how many whole seconds have passed since. The stamp ("OfflineTime") is the packed date form:
// bit 63 set (a local time), bits 0-61 the UTC instant in 100 ns ticks since 0001-01-01.
#include <cstdint>
#include <string>

#include "engine/game_context.h"
#include "engine/object.h"
#include "engine/wall_clock.h"

class TimeManager : public engine::Component {
 public:
  static TimeManager* Instance() { return instance(); }

  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // Seconds since the stored stamp, read in the current time zone; 0 without a stamp. A clock
  // set back gives a negative count; the result saturates at the 32-bit bounds.
  int32_t GetOfflineSeconds() const;
  static std::string FormatTime(int32_t totalSeconds);  // HH:MM:SS, hours never cut

  void WriteStamp();

 private:
  static TimeManager*& instance() { return engine::GameInstance<TimeManager>(); }
};

int64_t PackLocalDate(engine::Ticks utcTicks);
engine::Ticks UtcTicksOfPackedDate(int64_t packed);

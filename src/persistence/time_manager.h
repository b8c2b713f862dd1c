#pragma once
// The offline clock: remembers when the game last went to the background or closed, and tells
// how many whole seconds have passed since. The stamp ("OfflineTime") is the packed date form:
// bit 63 set (a local time), bits 0-61 the UTC instant in 100 ns ticks since 0001-01-01.
//
// It also keeps the game's clock that every timer counting time away reads (time_away.h): the
// wall clock, held when it reads earlier than before. Its keys: "GameClockTick" (the latest
// reading, UTC ticks as decimal text), "GameClockOffsetTick" (ticks added to the wall clock,
// decimal text) and "GameClockBehindSeconds" (float: play seconds with the wall clock behind).
#include <cstdint>
#include <string>

#include "engine/game_context.h"
#include "engine/object.h"
#include "engine/wall_clock.h"
#include "persistence/time_away.h"

class TimeManager : public engine::Component {
 public:
  static TimeManager* Instance() { return instance(); }

  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // Seconds since the stored stamp on the game's clock, read in the current time zone; 0 without
  // a stamp, and 0 for a clock set back. Saturates at the 32-bit maximum.
  int32_t GetOfflineSeconds();
  static std::string FormatTime(int32_t totalSeconds);  // HH:MM:SS, hours never cut

  // The stamp moves to now, or stays where it is while the game's clock reads before it.
  void WriteStamp();

  // The game's clock now, as UTC ticks and as local ticks in the device's current zone. Each
  // reading counts the play time since the previous one and stores the clock's state (unflushed).
  engine::Ticks NowUtcTicks();
  engine::Ticks NowLocalTicks();

 private:
  static TimeManager*& instance() { return engine::GameInstance<TimeManager>(); }
  void LoadClock();
  void StoreClock();

  GameClockState clock_;
  bool clockLoaded_ = false;
  double lastReadingRealTime_ = 0.0;  // scene real seconds at the previous reading
};

// Local ticks of the running game's clock (its TimeManager's); of the wall clock itself in a
// scene without a TimeManager.
engine::Ticks GameClockLocalTicks(const engine::WallClock& wall);

int64_t PackLocalDate(engine::Ticks utcTicks);
engine::Ticks UtcTicksOfPackedDate(int64_t packed);

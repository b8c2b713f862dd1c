// Routines: when waits resume in game and real time, stopping by name and from inside, routines
// that start routines, owners destroyed mid-wait, and frames destroyed cleanly (no leaks, no
// resumption after a stop).
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/routine.h"
#include "engine/scene.h"

namespace {

using engine::NextFrame;
using engine::Routine;
using engine::RoutineScheduler;
using engine::WaitRealSeconds;
using engine::WaitSeconds;
using engine::WaitUntil;

// Counts the frames alive: a local of a routine lives exactly as long as its frame.
struct FrameGuard {
  explicit FrameGuard(int* alive) : alive(alive) { ++*alive; }
  ~FrameGuard() { --*alive; }
  FrameGuard(const FrameGuard&) = delete;
  FrameGuard& operator=(const FrameGuard&) = delete;
  int* alive;
};

Routine Record(std::vector<std::string>* log, std::string tag, float seconds, int* alive) {
  FrameGuard guard(alive);
  log->push_back(tag + " begins");
  co_await WaitSeconds(seconds);
  log->push_back(tag + " resumed");
}

Routine Immediately(std::vector<std::string>* log) {
  log->push_back("ran");
  co_return;
}

// Notes the Step count at which each wait of `kind` ends.
enum class WaitKind { Game, Real, Frame };
Routine WaitOnce(WaitKind kind, float seconds, const int* step, int* resumedAt) {
  switch (kind) {
    case WaitKind::Game: co_await WaitSeconds(seconds); break;
    case WaitKind::Real: co_await WaitRealSeconds(seconds); break;
    case WaitKind::Frame: co_await NextFrame(); break;
  }
  *resumedAt = *step;
}

Routine WaitTwice(float seconds, const int* step, std::vector<int>* resumedAt) {
  co_await WaitSeconds(seconds);
  resumedAt->push_back(*step);
  co_await WaitSeconds(seconds);
  resumedAt->push_back(*step);
}

TEST(Routine, BodyRunsAtOnceUpToItsFirstWait) {
  RoutineScheduler routines;
  std::vector<std::string> log;
  int alive = 0;
  EXPECT_TRUE(routines.Start(1, "wait", Record(&log, "r", 0.5f, &alive)));
  EXPECT_EQ(log, (std::vector<std::string>{"r begins"}));
  EXPECT_TRUE(routines.IsRunning(1, "wait"));

  // A body without a wait ends inside Start and is freed there.
  EXPECT_FALSE(routines.Start(1, "quick", Immediately(&log)));
  EXPECT_EQ(log.back(), "ran");
  EXPECT_FALSE(routines.IsRunning(1, "quick"));
  EXPECT_EQ(routines.RunningCount(), 1u);

  // A routine never started never runs; its frame is freed with it.
  {
    Routine unused = Record(&log, "unused", 1.0f, &alive);
    Routine moved = std::move(unused);
    EXPECT_FALSE(unused.valid());
    EXPECT_TRUE(moved.valid());
  }
  EXPECT_EQ(log.size(), 2u);
  EXPECT_EQ(alive, 1);
  EXPECT_FALSE(routines.Start(1, "empty", Routine()));
}

TEST(Routine, WaitsCountGameOrRealTime) {
  struct Case {
    const char* name;
    WaitKind kind;
    float seconds;
    float timeScale;
    int expectedFrame;  // frames of 0.1 s real time; -1: still waiting after 20
  };
  const Case cases[] = {
      {"game at half speed", WaitKind::Game, 0.5f, 0.5f, 10},
      {"real at half speed", WaitKind::Real, 0.5f, 0.5f, 5},
      {"game, odd length", WaitKind::Game, 0.35f, 0.5f, 7},
      {"game, paused", WaitKind::Game, 0.1f, 0.0f, -1},
      {"real, paused", WaitKind::Real, 0.3f, 0.0f, 3},
      {"zero seconds", WaitKind::Game, 0.0f, 0.0f, 1},
      {"next frame", WaitKind::Frame, 0.0f, 1.0f, 1},
  };
  for (const Case& c : cases) {
    engine::Scene scene;
    scene.time().timeScale = c.timeScale;
    engine::GameObject* owner = scene.CreateObject("owner");
    int frame = 0;
    int resumedAt = -1;
    scene.routines().Start(owner->id(), "wait", WaitOnce(c.kind, c.seconds, &frame, &resumedAt));
    for (frame = 1; frame <= 20; ++frame) scene.Frame(0.1f);
    EXPECT_EQ(resumedAt, c.expectedFrame) << c.name;
  }
}

TEST(Routine, EachWaitCountsFromTheStepAfterItBegan) {
  // Steps of 0.3 s against waits of 0.5 s: each wait ends in its second Step (0.6 s), and the
  // overshoot is not carried into the next wait.
  RoutineScheduler routines;
  int step = 0;
  std::vector<int> resumedAt;
  routines.Start(1, "twice", WaitTwice(0.5f, &step, &resumedAt));
  for (step = 1; step <= 6; ++step) routines.Step(0.3f, 0.3f);
  EXPECT_EQ(resumedAt, (std::vector<int>{2, 4}));
  EXPECT_EQ(routines.RunningCount(), 0u);

  // Seven Steps of 0.1 s end a wait of 0.7 s in the seventh, despite float rounding.
  resumedAt.clear();
  routines.Start(1, "rounding", WaitTwice(0.7f, &step, &resumedAt));
  for (step = 1; step <= 14; ++step) routines.Step(0.1f, 0.1f);
  EXPECT_EQ(resumedAt, (std::vector<int>{7, 14}));
}

Routine AwaitFlag(const bool* flag, int* asked, bool* done) {
  co_await WaitUntil([flag, asked] {
    ++*asked;
    return *flag;
  });
  *done = true;
}

TEST(Routine, WaitUntilAsksOncePerStep) {
  RoutineScheduler routines;
  bool flag = false;
  bool done = false;
  int asked = 0;
  routines.Start(1, "reply", AwaitFlag(&flag, &asked, &done));
  EXPECT_EQ(asked, 0);
  routines.Step(0.1f, 0.1f);
  routines.Step(0.1f, 0.1f);
  EXPECT_EQ(asked, 2);
  flag = true;
  routines.Step(0.1f, 0.1f);
  EXPECT_TRUE(done);
  EXPECT_EQ(asked, 3);
}

TEST(Routine, StopByNameStopsEveryCopyOfThatOwnerOnly) {
  RoutineScheduler routines;
  std::vector<std::string> log;
  int alive = 0;
  routines.Start(1, "count", Record(&log, "1a", 1.0f, &alive));
  routines.Start(1, "count", Record(&log, "1b", 1.0f, &alive));  // a second one, beside the first
  routines.Start(2, "count", Record(&log, "2", 1.0f, &alive));
  routines.Start(1, "other", Record(&log, "1other", 1.0f, &alive));
  EXPECT_EQ(routines.RunningCount(), 4u);
  routines.Stop(1, "count");
  EXPECT_EQ(alive, 2);  // the two frames are destroyed at once
  EXPECT_FALSE(routines.IsRunning(1, "count"));
  EXPECT_TRUE(routines.IsRunning(2, "count"));
  EXPECT_TRUE(routines.IsRunning(1, "other"));
  routines.Step(1.0f, 1.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"1a begins", "1b begins", "2 begins", "1other begins", "2 resumed",
                                           "1other resumed"}));
  routines.Stop(3, "nothing");  // harmless
  routines.StopOwner(1);
  EXPECT_EQ(alive, 0);
}

Routine StopsItself(RoutineScheduler* routines, std::vector<std::string>* log, int* alive) {
  FrameGuard guard(alive);
  co_await NextFrame();
  routines->Stop(1, "self");
  log->push_back("runs on to its next wait");
  co_await NextFrame();
  log->push_back("never");
}

Routine StopsOther(RoutineScheduler* routines, std::vector<std::string>* log, uint64_t victim) {
  co_await WaitSeconds(0.5f);
  log->push_back("stopper");
  routines->Stop(victim, "victim");
}

TEST(Routine, StoppedFromInsideIsNeverResumedAgain) {
  RoutineScheduler routines;
  std::vector<std::string> log;
  int alive = 0;
  routines.Start(1, "self", StopsItself(&routines, &log, &alive));
  routines.Step(0.1f, 0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"runs on to its next wait"}));
  EXPECT_EQ(alive, 0);  // freed at the end of the Step
  routines.Step(0.1f, 0.1f);
  EXPECT_EQ(log.size(), 1u);

  // Both due in the same Step: the one started later is stopped before its turn.
  log.clear();
  routines.Start(1, "stopper", StopsOther(&routines, &log, 2));
  routines.Start(2, "victim", Record(&log, "victim", 0.5f, &alive));
  routines.Step(0.5f, 0.5f);
  EXPECT_EQ(log, (std::vector<std::string>{"victim begins", "stopper"}));
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(routines.RunningCount(), 0u);
}

// The day check's retry: wait, start a fresh copy of itself under the same name, end.
Routine RetryForever(RoutineScheduler* routines, int* attempts) {
  ++*attempts;
  co_await WaitRealSeconds(5.0f);
  routines->Start(1, "CheckNewDay", RetryForever(routines, attempts));
}

Routine StartsAnother(RoutineScheduler* routines, std::vector<std::string>* log, int* alive) {
  co_await NextFrame();
  routines->Start(1, "child", Record(log, "child", 0.2f, alive));
  log->push_back("parent after start");
}

TEST(Routine, RoutinesStartRoutinesWhileStepped) {
  RoutineScheduler routines;
  std::vector<std::string> log;
  int alive = 0;
  routines.Start(1, "parent", StartsAnother(&routines, &log, &alive));
  routines.Step(0.2f, 0.2f);
  // The child's body ran at once; its wait counts from the next Step, not this one.
  EXPECT_EQ(log, (std::vector<std::string>{"child begins", "parent after start"}));
  routines.Step(0.1f, 0.1f);
  EXPECT_EQ(log.size(), 2u);
  routines.Step(0.1f, 0.1f);
  EXPECT_EQ(log.back(), "child resumed");

  int attempts = 0;
  routines.Start(1, "CheckNewDay", RetryForever(&routines, &attempts));
  for (int i = 0; i < 100; ++i) routines.Step(0.0f, 0.25f);  // 25 s of real time, the game paused
  EXPECT_EQ(attempts, 6);  // at 0, 5, 10, 15, 20 and 25 s
  EXPECT_EQ(routines.RunningCount(), 1u);
  EXPECT_TRUE(routines.IsRunning(1, "CheckNewDay"));
  routines.Stop(1, "CheckNewDay");
  EXPECT_EQ(routines.RunningCount(), 0u);
}

struct Target : engine::Component {
  int hits = 0;
};

Routine HitLater(Target* target, int* alive) {
  FrameGuard guard(alive);
  co_await WaitSeconds(1.0f);
  ++target->hits;  // would touch freed memory if it ever ran after the owner was freed
}

TEST(Routine, OwnerDestroyedMidWaitEndsTheRoutineWithoutResumingIt) {
  engine::Scene scene;
  engine::GameObject* owner = scene.CreateObject("owner");
  auto* target = owner->AddComponent<Target>();
  int alive = 0;
  scene.routines().Start(owner->id(), "hit", HitLater(target, &alive));
  scene.routines().StartRepeating(owner->id(), "tick", 0.1f, 0.1f, [target] { ++target->hits; });
  scene.Frame(0.3f);
  EXPECT_EQ(target->hits, 1);
  scene.Destroy(owner);
  scene.Frame(0.3f);  // the routine is stopped as the owner is freed, at the end of this frame
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(scene.routines().RunningCount(), 0u);
  for (int i = 0; i < 10; ++i) scene.Frame(0.3f);  // under ASan: nothing touches the freed target
}

TEST(Routine, OwnersFreedInOneFrameAllStopWhileOthersRun) {
  engine::Scene scene;
  engine::GameObject* first = scene.CreateObject("first");
  engine::GameObject* child = scene.CreateObject("child", first);
  engine::GameObject* second = scene.CreateObject("second");
  engine::GameObject* bystander = scene.CreateObject("bystander");
  int ticks = 0;
  for (engine::GameObject* owner : {first, child, second, bystander})
    scene.routines().StartRepeating(owner->id(), "tick", 0.1f, 0.1f, [&ticks] { ++ticks; });
  const uint64_t bystanderId = bystander->id();
  scene.Destroy(first);
  scene.Destroy(second);
  scene.Frame(0.05f);
  EXPECT_EQ(scene.routines().RunningCount(), 1u);
  EXPECT_TRUE(scene.routines().IsRunning(bystanderId, "tick"));
  scene.Frame(0.1f);
  EXPECT_EQ(ticks, 1);
}

TEST(Routine, DelayedCallsRunOnceInGameOrRealTime) {
  engine::Scene scene;
  scene.time().timeScale = 0.0f;
  std::vector<std::string> log;
  scene.routines().StartDelayed(1, "game", 0.2f, [&] { log.push_back("game"); });
  scene.routines().StartDelayed(1, "real", 0.2f, [&] { log.push_back("real"); }, true);
  scene.Frame(0.1f);
  EXPECT_TRUE(log.empty());
  scene.Frame(0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"real"}));
  EXPECT_FALSE(scene.routines().IsRunning(1, "real"));
  scene.time().timeScale = 1.0f;
  for (int i = 0; i < 5; ++i) scene.Frame(0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"real", "game"}));
  EXPECT_EQ(scene.routines().RunningCount(), 0u);
}

TEST(Routine, RepeatingCallsKeepTheirRhythmAcrossUnevenFrames) {
  struct Case {
    float dt;
    int steps;
    int expectedCalls;
  };
  // Every 0.5 s: as many calls as whole half-seconds passed, whatever the frame length, but a
  // frame longer than the interval gives one call, not a burst.
  const Case cases[] = {{0.3f, 10, 6}, {1.0f / 60.0f, 180, 6}, {0.05f, 61, 6}, {0.1f, 5, 1}, {10.0f, 1, 1},
                        {0.7f, 3, 3}};
  for (const Case& c : cases) {
    RoutineScheduler routines;
    int calls = 0;
    routines.StartRepeating(1, "dots", 0.5f, 0.5f, [&] { ++calls; });
    for (int i = 0; i < c.steps; ++i) routines.Step(c.dt, c.dt);
    EXPECT_EQ(calls, c.expectedCalls) << "dt " << c.dt;
    EXPECT_TRUE(routines.IsRunning(1, "dots"));
  }
}

TEST(Routine, AdWaitDisplayTimersStopEachOtherFromInside) {
  struct Case {
    bool checkStartedFirst;
    int expectedDots;  // calls of the 0.5 s timer, the 1 s check finding an ad at its first ask
  };
  for (Case c : {Case{false, 2}, Case{true, 1}}) {
    RoutineScheduler routines;
    const uint64_t button = 42;
    int dots = 0;
    int checks = 0;
    auto startDots = [&] { routines.StartRepeating(button, "dots", 0.5f, 0.5f, [&] { ++dots; }, true); };
    auto startCheck = [&] {
      routines.StartRepeating(button, "check", 1.0f, 1.0f, [&] {
        ++checks;
        routines.Stop(button, "dots");
        routines.Stop(button, "check");
      }, true);
    };
    if (c.checkStartedFirst) {
      startCheck();
      startDots();
    } else {
      startDots();
      startCheck();
    }
    for (int i = 0; i < 40; ++i) routines.Step(0.0f, 0.1f);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(dots, c.expectedDots) << c.checkStartedFirst;
    EXPECT_EQ(routines.RunningCount(), 0u);
  }
}

TEST(Routine, DestroyingTheSchedulerFreesEveryFrame) {
  std::vector<std::string> log;
  int alive = 0;
  {
    RoutineScheduler routines;
    for (int i = 0; i < 5; ++i) routines.Start(static_cast<uint64_t>(i), "r", Record(&log, "r", 100.0f, &alive));
    EXPECT_EQ(alive, 5);
  }
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(log.size(), 5u);  // none was resumed
}

Routine ThrowsAfterWait(bool early) {
  if (early) throw std::runtime_error("early");
  co_await NextFrame();
  throw std::runtime_error("late");
}

TEST(Routine, AnExceptionEndsItsRoutineAndReachesTheCaller) {
  RoutineScheduler routines;
  std::vector<std::string> log;
  int alive = 0;
  EXPECT_THROW(routines.Start(1, "early", ThrowsAfterWait(true)), std::runtime_error);
  EXPECT_FALSE(routines.IsRunning(1, "early"));
  routines.Start(2, "bystander", Record(&log, "b", 0.2f, &alive));
  routines.Start(1, "late", ThrowsAfterWait(false));
  EXPECT_THROW(routines.Step(0.1f, 0.1f), std::runtime_error);
  EXPECT_FALSE(routines.IsRunning(1, "late"));
  routines.Step(0.1f, 0.1f);
  EXPECT_EQ(log.back(), "b resumed");
  EXPECT_EQ(routines.RunningCount(), 0u);
  EXPECT_EQ(alive, 0);
}

}  // namespace

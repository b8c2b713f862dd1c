#pragma once
// Routines: code that waits. A routine is a C++20 coroutine returning engine::Routine; it waits
// with `co_await WaitSeconds(s)` (game time), `co_await WaitRealSeconds(s)` (real time, not
// scaled), `co_await NextFrame()` or `co_await WaitUntil(predicate)`. Each routine has an owner
// (an object id) and a name; the scene stops an object's routines when it frees the object.
//
//   Routine Blink(Image* image) {            // parameters are copied into the routine
//     for (;;) {
//       image->color.a = 0.5f;
//       co_await WaitRealSeconds(1.0f);
//       image->color.a = 1.0f;
//       co_await WaitRealSeconds(1.0f);
//     }
//   }
//   scene.routines().Start(id, "Blink", Blink(image));
//
// Write routines as functions or member functions: a coroutine lambda's captures live in the
// lambda object, which is gone when the routine first waits (pass what it needs as parameters).
//
// Timing. Start runs the body at once, up to its first co_await. The scene steps the scheduler
// once per frame, after Update. A wait counts the time of every Step after it began (a wait begun
// in Update counts that frame's Step) and resumes the routine in the first Step at which its time
// reaches the seconds asked; a wait of 0 seconds, like NextFrame, resumes at the next Step.
// Each routine is resumed at most once per Step.
//
// Stopping. A stopped routine is never resumed; its frame (and every local in it) is destroyed
// at once, or, when the call comes from code the scheduler is running, as soon as that returns.
// A routine that stops itself runs on up to its next co_await and ends there. Starting a routine
// under a name that already runs for that owner starts a second one beside it: to restart, Stop
// first. Routines may start and stop routines, their own included, at any point.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class RoutineScheduler;

// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { NextStep, GameSeconds, RealSeconds, Until };
  Kind kind = Kind::NextStep;
  float seconds = 0.0f;          // GameSeconds, RealSeconds
  std::function<bool()> until;   // Until: asked once per Step, resumes when true
};

// The return type of a routine. It owns the coroutine until the scheduler takes it; one that is
// never started is destroyed without having run.
class Routine {
 public:
  struct promise_type {
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }  // the scheduler runs it
    std::suspend_always final_suspend() noexcept { return {}; }    // the scheduler frees it
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    RoutineWait wait;          // set by the awaitable at every suspension
    std::exception_ptr error;  // rethrown to the caller of Start or Step
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle_); }

 private:
  friend class RoutineScheduler;
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle Release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }

  Handle handle_;
};

// ---- Awaitables (only inside a Routine) ----

namespace routine_detail {
struct Suspend {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};
}  // namespace routine_detail

// Waits s seconds of game time (scaled; stands still while the time scale is 0).
inline routine_detail::Suspend WaitSeconds(float seconds) {
  return {RoutineWait{RoutineWait::Kind::GameSeconds, seconds, {}}};
}
// Waits s seconds of real time (unscaled).
inline routine_detail::Suspend WaitRealSeconds(float seconds) {
  return {RoutineWait{RoutineWait::Kind::RealSeconds, seconds, {}}};
}
// Waits for the next Step.
inline routine_detail::Suspend NextFrame() { return {RoutineWait{RoutineWait::Kind::NextStep, 0.0f, {}}}; }
// Waits until predicate answers true; it is asked once per Step, from the next one on.
inline routine_detail::Suspend WaitUntil(std::function<bool()> predicate) {
  return {RoutineWait{RoutineWait::Kind::Until, 0.0f, std::move(predicate)}};
}

class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();  // destroys every routine's frame without resuming it
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine's body up to its first co_await and keeps it for the following Steps. True
  // while it still runs afterwards. An exception thrown by the body ends the routine and is
  // rethrown here (or from the Step that resumed it).
  bool Start(uint64_t ownerId, std::string name, Routine routine);
  // Calls fn once, at the first Step at which `seconds` of game (or real) time have passed.
  void StartDelayed(uint64_t ownerId, std::string name, float seconds, std::function<void()> fn,
                    bool realTime = false);
  // Calls fn after firstDelay seconds, then every interval seconds, until stopped. The calls keep
  // their rhythm across uneven frames; at most one call per Step (a Step longer than the interval
  // drops the calls it missed).
  void StartRepeating(uint64_t ownerId, std::string name, float firstDelay, float interval,
                      std::function<void()> fn, bool realTime = false);

  // Stops every routine of that owner with that name.
  void Stop(uint64_t ownerId, std::string_view name);
  bool IsRunning(uint64_t ownerId, std::string_view name) const;
  // Stops every routine owned by ownerId.
  void StopOwner(uint64_t ownerId);
  // StopOwner for each of the owners, with one sweep of the stopped entries.
  void StopOwners(const std::vector<uint64_t>& ownerIds);
  void StopAll();
  // Routines not yet ended or stopped.
  size_t RunningCount() const;

  // Advances game-time waits by dt and real-time waits by unscaledDt (seconds) and resumes the
  // routines whose wait is over, in the order they were started.
  void Step(float dt, float unscaledDt);

 private:
  struct Entry;
  class BusyScope;

  Entry& Add(uint64_t ownerId, std::string name);
  void Resume(Entry& entry);
  void FireTimer(Entry& entry);
  // Frees ended and stopped routines, unless the scheduler is running code of its own (then the
  // outermost call does it).
  void Reap();

  std::vector<std::unique_ptr<Entry>> entries_;  // start order
  int busy_ = 0;  // nesting of Step and of bodies being run; entries are only freed at 0
  bool maybeDead_ = false;  // an entry has ended or been stopped since the last Reap
};

}  // namespace engine

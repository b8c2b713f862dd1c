#include "engine/routine.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

// Frame times are floats summed in doubles; this absorbs the rounding so that five Steps of 0.1 s
// end a 0.5 s wait in the fifth Step, not the sixth.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

// One routine: a coroutine, or a timer that calls a function. What every Step and every sweep
// reads comes first, in one cache line: a full gym keeps a few hundred effect timers waiting.
struct RoutineScheduler::Entry {
  Entry(uint64_t ownerId, std::string name) : ownerId(ownerId), name(std::move(name)) {}
  ~Entry() {
    if (coroutine) coroutine.destroy();
  }
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;

  bool Live() const { return !stopped && !ended; }
  bool Is(uint64_t owner, std::string_view routineName) const { return ownerId == owner && name == routineName; }

  bool stopped = false;
  bool ended = false;
  bool repeating = false;     // timer: calls again after each call
  float interval = 0.0f;      // timer: seconds between calls
  RoutineWait wait;           // what it waits for now
  double waited = 0.0;        // seconds counted toward wait.seconds
  uint64_t ownerId;
  Routine::Handle coroutine;  // owned; null for a timer
  std::string name;
  std::function<void()> fn;   // timer: the call
};

// Marks the scheduler as running code of its own; the outermost scope frees what ended meanwhile.
class RoutineScheduler::BusyScope {
 public:
  explicit BusyScope(RoutineScheduler& scheduler) : scheduler_(scheduler) { ++scheduler_.busy_; }
  ~BusyScope() {
    if (--scheduler_.busy_ == 0) scheduler_.Reap();
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  RoutineScheduler& scheduler_;
};

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
  for (auto& e : entries_) e->stopped = true;
  maybeDead_ = true;
  Reap();
}

RoutineScheduler::Entry& RoutineScheduler::Add(uint64_t ownerId, std::string name) {
  entries_.push_back(std::make_unique<Entry>(ownerId, std::move(name)));
  return *entries_.back();
}

bool RoutineScheduler::Start(uint64_t ownerId, std::string name, Routine routine) {
  if (!routine.valid()) return false;
  Entry& entry = Add(ownerId, std::move(name));
  entry.coroutine = routine.Release();
  BusyScope scope(*this);
  Resume(entry);
  return entry.Live();  // read before the scope frees it
}

void RoutineScheduler::StartDelayed(uint64_t ownerId, std::string name, float seconds, std::function<void()> fn,
                                    bool realTime) {
  if (!fn) return;
  Entry& entry = Add(ownerId, std::move(name));
  entry.fn = std::move(fn);
  entry.wait.kind = realTime ? RoutineWait::Kind::RealSeconds : RoutineWait::Kind::GameSeconds;
  entry.wait.seconds = seconds;
}

void RoutineScheduler::StartRepeating(uint64_t ownerId, std::string name, float firstDelay, float interval,
                                      std::function<void()> fn, bool realTime) {
  if (!fn) return;
  Entry& entry = Add(ownerId, std::move(name));
  entry.fn = std::move(fn);
  entry.repeating = true;
  entry.interval = std::max(0.0f, interval);
  entry.wait.kind = realTime ? RoutineWait::Kind::RealSeconds : RoutineWait::Kind::GameSeconds;
  entry.wait.seconds = firstDelay;
}

void RoutineScheduler::Stop(uint64_t ownerId, std::string_view name) {
  for (auto& e : entries_)
    if (e->Is(ownerId, name)) e->stopped = maybeDead_ = true;
  Reap();
}

bool RoutineScheduler::IsRunning(uint64_t ownerId, std::string_view name) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const auto& e) { return e->Live() && e->Is(ownerId, name); });
}

void RoutineScheduler::StopOwner(uint64_t ownerId) {
  for (auto& e : entries_)
    if (e->ownerId == ownerId) e->stopped = maybeDead_ = true;
  Reap();
}

void RoutineScheduler::StopOwners(const std::vector<uint64_t>& ownerIds) {
  if (ownerIds.empty()) return;
  for (auto& e : entries_)
    if (std::find(ownerIds.begin(), ownerIds.end(), e->ownerId) != ownerIds.end()) e->stopped = maybeDead_ = true;
  Reap();
}

void RoutineScheduler::StopAll() {
  for (auto& e : entries_) e->stopped = true;
  maybeDead_ = true;
  Reap();
}

size_t RoutineScheduler::RunningCount() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->Live(); }));
}

namespace {

bool WaitIsOver(RoutineWait& wait, double& waited, double gameDelta, double realDelta) {
  switch (wait.kind) {
    case RoutineWait::Kind::NextStep:
      return true;
    case RoutineWait::Kind::GameSeconds:
      waited += gameDelta;
      return waited + kTimeEpsilon >= wait.seconds;
    case RoutineWait::Kind::RealSeconds:
      waited += realDelta;
      return waited + kTimeEpsilon >= wait.seconds;
    case RoutineWait::Kind::Until:
      return !wait.until || wait.until();
  }
  return true;
}

}  // namespace

void RoutineScheduler::Step(float dt, float unscaledDt) {
  BusyScope scope(*this);
  double gameDelta = std::max(0.0f, dt);
  double realDelta = std::max(0.0f, unscaledDt);
  // Routines started during this walk are appended; their waits count from the next Step.
  size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry& entry = *entries_[i];  // entries are not freed while busy, and stay put when the list grows
    if (!entry.Live()) continue;
    if (!WaitIsOver(entry.wait, entry.waited, gameDelta, realDelta)) continue;
    if (!entry.Live()) continue;  // a WaitUntil predicate may stop it
    if (entry.coroutine) Resume(entry);
    else FireTimer(entry);
  }
}

void RoutineScheduler::Resume(Entry& entry) {
  BusyScope scope(*this);
  entry.waited = 0.0;
  entry.coroutine.resume();
  if (!entry.coroutine.done()) {
    entry.wait = std::move(entry.coroutine.promise().wait);
    return;
  }
  entry.ended = maybeDead_ = true;
  if (std::exception_ptr error = std::exchange(entry.coroutine.promise().error, nullptr))
    std::rethrow_exception(error);
}

void RoutineScheduler::FireTimer(Entry& entry) {
  BusyScope scope(*this);
  if (!entry.repeating) {
    entry.ended = maybeDead_ = true;
    entry.fn();
    return;
  }
  // Keep the rhythm: the time past the due moment counts toward the next call, but never more
  // than one interval's worth.
  double over = std::max(0.0, entry.waited - entry.wait.seconds);
  entry.wait.seconds = entry.interval;
  entry.waited = entry.interval > 0.0f ? std::fmod(over, static_cast<double>(entry.interval)) : 0.0;
  entry.fn();
}

void RoutineScheduler::Reap() {
  if (busy_ != 0 || !maybeDead_) return;
  ++busy_;
  while (maybeDead_) {
    maybeDead_ = false;
    std::vector<std::unique_ptr<Entry>> dead;
    for (auto& e : entries_)
      if (!e->Live()) dead.push_back(std::move(e));
    if (dead.empty()) break;
    entries_.erase(std::remove(entries_.begin(), entries_.end(), nullptr), entries_.end());
    // Destroying a frame runs its locals' destructors, which may start or stop routines (and
    // so set maybeDead_ again).
    dead.clear();
  }
  --busy_;
}

}  // namespace engine

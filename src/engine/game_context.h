#pragma once
// What one game keeps once: its single instances (the gym manager, the ads manager, the sound
// service ...) and the values a server reply or a setting sets for the whole game. They live in
// the game's context, not in process-wide statics, so two games can run in one process (the
// balance simulator on threads) and a test's game starts clean without manual resets.
//
// Each subsystem keeps its shared values in a plain struct of its own; the context makes one per
// game at first use (value-initialised). The accessors that the game's code calls
// (GymSceneManager::Instance(), AdsManager::instance(), ...) read the context current on this
// thread: the one of the scene that was created or ran last on it (Scene makes its own current),
// else the thread's own.
#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class GameContext {
 public:
  GameContext() = default;
  GameContext(const GameContext&) = delete;
  GameContext& operator=(const GameContext&) = delete;

  // This game's T, made at first use.
  template <class T>
  T& Get() {
    const size_t slot = kSlotOf<T>;
    if (slot < slots_.size() && slots_[slot]) return *static_cast<T*>(slots_[slot].get());
    return Make<T>(slot);
  }

  static size_t NextSlot();

 private:
  // Slots are numbered once per type at start-up, so a look-up is an index, not a search (the
  // gym's manager is asked for by every customer every frame).
  template <class T>
  static inline const size_t kSlotOf = NextSlot();

  template <class T>
  T& Make(size_t slot) {
    if (slot >= slots_.size()) slots_.resize(slot + 1);
    slots_[slot] = std::make_shared<T>();
    return *static_cast<T*>(slots_[slot].get());
  }

  std::vector<std::shared_ptr<void>> slots_;  // by slot of their type; empty until first use
};

// "The live instance" of a class, one per game.
template <class T>
struct InstanceSlot {
  T* pointer = nullptr;
};

// The context current on this thread (never null).
GameContext& CurrentGameContext();
// Makes context current on this thread; null: the thread's own.
void MakeGameContextCurrent(GameContext* context);
// Whether context is the one current on this thread.
bool IsCurrentGameContext(const GameContext* context);

// The slot of T's live instance in the current game.
template <class T>
T*& GameInstance() {
  return CurrentGameContext().Get<InstanceSlot<T>>().pointer;
}

}  // namespace engine

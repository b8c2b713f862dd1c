/*
 * Numbers the types that contexts store and remembers, per thread, which context is current,
 * falling back to one the thread owns when none has been set.
 */
#include "engine/game_context.h"

namespace engine {

namespace {
thread_local GameContext threadOwnContext;
thread_local GameContext* currentContext = nullptr;
}  // namespace

size_t GameContext::NextSlot() {
  static std::atomic<size_t> next{0};
  return next.fetch_add(1);
}

GameContext& CurrentGameContext() { return currentContext ? *currentContext : threadOwnContext; }

void MakeGameContextCurrent(GameContext* context) { currentContext = context; }

bool IsCurrentGameContext(const GameContext* context) { return &CurrentGameContext() == context; }

}  // namespace engine

#include "engine/tween.h"

namespace engine {

void TweenManager::Step(float, float) {}
void TweenManager::KillOwner(uint64_t) {}

}  // namespace engine

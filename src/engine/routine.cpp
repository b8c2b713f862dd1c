#include "engine/routine.h"

namespace engine {

void RoutineScheduler::Step(float, float) {}
void RoutineScheduler::StopOwner(uint64_t) {}

}  // namespace engine

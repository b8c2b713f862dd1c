#include "simulation/game_component_types.h"

#include "engine/resources.h"

void RegisterGameComponentTypes(engine::Resources&) {}

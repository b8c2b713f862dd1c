// First-time tutorial: the mask that points at a control and the 15-second upgrade hint.
#include "simulation/gym_scene_manager.h"

void GymSceneManager::UpdateFTUE() {}

// Income: gold and gems, their labels and the earn rate.
#include "simulation/gym_scene_manager.h"

void GymSceneManager::RefreshUI() {}

// Total level: experience, the level bar and the level-up reward.
#include "simulation/gym_scene_manager.h"

void GymSceneManager::RefreshTotalLevelStatus() {}

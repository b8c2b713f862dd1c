// Gem plus: gems after an ad, with an eight-hour recovery counted down in real time.
#include "simulation/gym_scene_manager.h"

void GymSceneManager::StartRemainCountDown() {}

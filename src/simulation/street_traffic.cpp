// Street traffic: the cars that pass the gym, rebuilt with every part scene.
#include "simulation/gym_scene_manager.h"

void GymSceneManager::RestartCarSystem() {}

// Timed ad bonuses: the doubling offers and the floating coin badge.
#include "simulation/gym_scene_manager.h"

void GymSceneManager::UpdateAD() {}
void GymSceneManager::UpdateDoubleBonus() {}

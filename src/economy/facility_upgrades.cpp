// Facility upgrades: the eight paid upgrades, the free ones and their buttons.
#include "simulation/gym_scene_manager.h"

void GymSceneManager::RefreshButtonStatus() {}
void GymSceneManager::OnSetFreeLevelUpButton(bool) {}

// Offline reward: the gold of the time away, offered when the game opens or comes back.
#include "simulation/gym_scene_manager.h"

bool GymSceneManager::CheckNeedShowOffLineRewardByWorld(int32_t) { return false; }
void GymSceneManager::ShowOfflineRewardPanel() {}
void GymSceneManager::DelayShowOfflineRewardPanel() {}

// Rewarded ads as the gym asks for them.
#include "simulation/gym_scene_manager.h"

// No ads manager yet: no rewarded ad is ever ready.
bool GymSceneManager::IsRewardedAdReady() const { return false; }

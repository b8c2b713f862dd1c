// Customer flow: spawning, the waiting line, entering the gym, training pay-outs and the tap speed-up. The steps are in place in the frame loop; the flow itself comes with the customers.
#include "simulation/gym_scene_manager.h"

void GymSceneManager::UpdateEnterGym() {}
void GymSceneManager::UpdateWaitingLine() {}
void GymSceneManager::UpdateClickAccelarate() {}
void GymSceneManager::UpdateNewComeCustomer() {}
void GymSceneManager::UpdateSpeed() {}
void GymSceneManager::SetCheatInitialCustomers() {}

// Rewarded ads as the gym asks for them: straight from the ads manager, not through the router,
// because the free-upgrade offer only needs to know whether an ad could be shown.
#include "ads/ads_manager.h"
#include "simulation/gym_scene_manager.h"

bool GymSceneManager::IsRewardedAdReady() const {
  return AdsManager::instance() && AdsManager::instance()->isRewardedAdsReady();
}

// The stand-in ads manager: rewarded ads are "shown" instantly and pay after the same 0.25 s the
// real networks' reward notification waits, so every reward path of the game runs as it will
// with real ads (delayed, on the main thread, close after reward).
#include "ads/minimal_ads_manager.h"

#include <string>

#include "engine/log.h"
#include "engine/routine.h"
#include "engine/scene.h"

void MinimalAdsManager::ShowRewardedAds(std::function<void()> callback, std::function<void()> onClose) {
  onAdResult = std::move(callback);
  onAdClose = std::move(onClose);
  if (!rewardedAdReady) {
    engine::log::Info("Rewarded video is not ready");
    return;
  }
  // One ad covers the screen at a time: a request while it plays only takes over the callbacks,
  // so the one reward to come goes to the latest requester.
  if (adPlaying) return;
  adPlaying = true;
  ++rewardedShownCount;
  const bool earned = playerEarnsReward;
  scene().routines().StartDelayed(gameObject()->id(), "StartReward", kRewardDelay,
                                  [this, earned] { EndAd(earned); });
}

void MinimalAdsManager::EndAd(bool earned) {
  adPlaying = false;
  // Copies: a callback may ask for the next ad, which replaces the pair while it runs.
  std::function<void()> result = onAdResult;
  std::function<void()> close = onAdClose;
  if (earned && result) result();
  if (close) close();
}

void MinimalAdsManager::ShowInterstitialAds() {
  ++interstitialRequestCount;
  engine::log::Info("ShowInterstitialAd: no ad network, nothing shown");
}

void MinimalAdsManager::OnLevelSuccess(int32_t world, int32_t level) {
  levelsReported.emplace_back(world, level);
  engine::log::Debug("OnLevelSuccess world " + std::to_string(world) + " level " + std::to_string(level));
}

void MinimalAdsManager::ShowBanner() { engine::log::Debug("ShowBanner: no ad network"); }
void MinimalAdsManager::HideBanner() { engine::log::Debug("HideBanner: no ad network"); }
void MinimalAdsManager::ShowMRecAds() { engine::log::Debug("ShowMRecAds: no ad network"); }
void MinimalAdsManager::HideMRecAds() { engine::log::Debug("HideMRecAds: no ad network"); }

MinimalAdsManager* CreateMinimalAdsManager(engine::Scene& scene, bool rewardedAdReady) {
  engine::GameObject* object = scene.CreateObject("AdsManager");
  scene.KeepAcrossLoads(object);
  auto* manager = object->AddComponent<MinimalAdsManager>();
  manager->rewardedAdReady = rewardedAdReady;
  return manager;
}

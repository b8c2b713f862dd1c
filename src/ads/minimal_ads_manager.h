#pragma once
// An ads manager without ad networks: a rewarded ad is ready when its switch says so, and
// "showing" one earns the reward at once, runs the reward callback 0.25 s of game time later
// and the close callback right after it. While one plays, another request only replaces the
// callbacks. Interstitials, the level hook and the banner spots are
// only counted and logged. It lives on its own object, kept across scene loads, so its delays run
// on the engine's routines and end with it.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "ads/ads_manager.h"
#include "engine/object.h"

namespace engine {
class Scene;
}

class MinimalAdsManager : public engine::Component, public AdsManager {
 public:
  static constexpr float kRewardDelay = 0.25f;  // seconds of game time from earned to callback

  bool rewardedAdReady = true;  // the switch isRewardedAdsReady answers from
  // False: the simulated player closes the ad before earning; only the close callback runs.
  bool playerEarnsReward = true;

  // What was asked of it, for reports and tests.
  int32_t rewardedShownCount = 0;       // rewarded ads started
  int32_t interstitialRequestCount = 0; // ShowInterstitialAds calls
  std::vector<std::pair<int32_t, int32_t>> levelsReported;  // (world, level) per OnLevelSuccess

  bool isRewardedAdsReady() override { return rewardedAdReady; }
  void ShowRewardedAds(std::function<void()> callback, std::function<void()> onClose) override;
  void ShowInterstitialAds() override;
  void OnLevelSuccess(int32_t world, int32_t level) override;
  void ShowBanner() override;
  void HideBanner() override;
  void ShowMRecAds() override;
  void HideMRecAds() override;
  bool isMRecAdsLoaded() override { return false; }

 private:
  void EndAd(bool earned);

  std::function<void()> onAdResult;  // of the latest request
  std::function<void()> onAdClose;
  bool adPlaying = false;  // from the start of an ad to its close
};

// Creates the "AdsManager" object with a MinimalAdsManager, kept across scene loads.
MinimalAdsManager* CreateMinimalAdsManager(engine::Scene& scene, bool rewardedAdReady);

#pragma once
// The ads manager as game code sees it: whether a rewarded ad can be shown, showing one with a
// reward and a close callback, interstitials, the level hook and the banner spots. The minimal
// manager (ads/minimal_ads_manager.h) and the full one over the two ad SDKs implement it, so
// nothing above this interface changes when one replaces the other. Main thread only.
#include <cstdint>
#include <functional>

#include "engine/game_context.h"

class AdsManager {
 public:
  // The first ads manager created; later ones do not replace it. Cleared when it is destroyed.
  // May be null (no ads at all): every caller checks.
  static AdsManager*& instance() { return engine::GameInstance<AdsManager>(); }

  virtual ~AdsManager() {
    if (instance() == this) instance() = nullptr;
  }
  AdsManager(const AdsManager&) = delete;
  AdsManager& operator=(const AdsManager&) = delete;

  // True only when a rewarded ad can be shown now.
  virtual bool isRewardedAdsReady() = 0;
  // Shows a rewarded ad. Keeps both callbacks (either may be empty), replacing the earlier pair;
  // runs `callback` on the main thread 0.25 s (game time) after the reward is earned and
  // `onClose` when the ad is dismissed, earned or not. With no ad available it only logs and
  // runs neither (the pair is still replaced).
  virtual void ShowRewardedAds(std::function<void()> callback, std::function<void()> onClose) = 0;
  // Shows an interstitial if one is loaded, else logs. No result, no callback.
  virtual void ShowInterstitialAds() = 0;
  // After every total level-up, with the current world (1-4) and the new total level.
  virtual void OnLevelSuccess(int32_t world, int32_t level) = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
  virtual void ShowMRecAds() = 0;
  virtual void HideMRecAds() = 0;
  virtual bool isMRecAdsLoaded() = 0;

 protected:
  AdsManager() {  // becomes `instance` when there is none yet
    if (!instance()) instance() = this;
  }
};

#pragma once
// Native ads: NativeAdLoader keeps one native ad of the direct SDK loaded in the background;
// NativeAds, on a panel that carries an ad (the offline reward panel and the level-up panel),
// lays it out when the panel shows, or falls back to the mediation medium rectangle. The banner
// is hidden while such a panel shows. NativeAdsBoxCollider records taps on the ad's area.
// Main thread only.
#include <memory>
#include <string>

#include "ads/ad_sdk.h"
#include "engine/game_context.h"
#include "engine/object.h"

namespace engine {
class Image;
class Text;
struct Material;
}  // namespace engine

class NativeAdLoader;

// The values NativeAdLoader keeps for its game (engine/game_context.h).
struct NativeAdLoaderShared {
  NativeAdLoader* instance = nullptr;
  std::shared_ptr<NativeAdData> nativeAd{};
  bool unifiedNativeAdLoaded = false;
  bool isLoading = false;
};

class NativeAdLoader : public engine::Component {
 public:
  static NativeAdLoaderShared& Shared() { return engine::CurrentGameContext().Get<NativeAdLoaderShared>(); }
  static constexpr float kFirstLoadDelay = 3.0f;  // seconds (game time) with init, and after a used ad
  static constexpr float kRetryDelay = 10.0f;     // seconds after a failure, or without init

  static NativeAdLoader*& instance() { return Shared().instance; }
  static std::shared_ptr<NativeAdData>& nativeAd() { return Shared().nativeAd; }  // the last delivered ad; may be null
  static bool& unifiedNativeAdLoaded() { return Shared().unifiedNativeAdLoaded; }  // a delivered ad has not been used yet
  static bool& isLoading() { return Shared().isLoading; }  // a load is scheduled or running

  std::string NativePlacementID;  // setting ads.native_placement_id

  explicit NativeAdLoader(DirectAdSdk* sdk) : sdk_(sdk) {}  // sdk outlives the loader
  void Awake() override;
  void OnDestroy() override;

  // Schedules a load after 3 s (init) or 10 s; ignored while one is scheduled or running.
  void LoadNewNative(bool init);
  void RequestNativeAd();
  void HideNativeAd();  // a native panel went away: after a used ad, the next load in 3 s

  static bool IsNativeReady() { return unifiedNativeAdLoaded(); }
  static void SetNativeHasUsed() { unifiedNativeAdLoaded() = false; }
  static std::shared_ptr<NativeAdData> GetNativeAdData() { return nativeAd(); }
  // Back to the start state of a process (tests and tools that run several games).
  static void ResetState();

 private:
  void DelayLoad(float time);
  void HandleUnifiedNativeAdLoaded(std::shared_ptr<NativeAdData> ad);
  void HandleNativeAdFailedToLoad(const std::string& error);

  DirectAdSdk* sdk_;
};

// On a panel: reacts to the panel being shown and hidden (the panel object's activation).
class NativeAds;

// The values NativeAds keeps for its game (engine/game_context.h).
struct NativeAdsShared {
  bool isShowed = false;
  bool isNativeAdsEnabled = false;
};

class NativeAds : public engine::Component {
 public:
  static NativeAdsShared& Shared() { return engine::CurrentGameContext().Get<NativeAdsShared>(); }
  static constexpr float kShowDelay = 1.25f;  // seconds (game time) from panel shown to ad shown

  static bool& isShowed() { return Shared().isShowed; }  // a native ad (not the fallback) is on display
  static bool& isNativeAdsEnabled() { return Shared().isNativeAdsEnabled; }  // recorded only

  // Set from the panel's nodes at creation (names: see NativeAdsNodeNames in native_ads.cpp).
  engine::GameObject* rootTrans = nullptr;
  engine::Image* img_mainAds = nullptr;
  engine::Image* img_icon = nullptr;
  engine::Text* t_title = nullptr;
  engine::Text* t_des = nullptr;
  engine::Text* t_install = nullptr;
  engine::Text* t_price = nullptr;
  engine::Image* rateImage = nullptr;
  engine::Material* rateMat = nullptr;  // rateImage's material, not copied; "_ProgressValue" 0..1

  // prefix: the panel's node names start with it ("OffLine" -> "OffLineNativeAds").
  explicit NativeAds(std::string prefix) : prefix_(std::move(prefix)) {}
  void Awake() override;
  void OnPanelShown();
  void OnPanelHidden();
  void ShowNative();

  // The rating bar's share for a star rating out of 5.
  static float RatingProgress(double starRating) { return static_cast<float>(starRating / 5.0); }

 private:
  std::string prefix_;
};

// On the ad's tappable area: a press on it sets isAdClick.
class NativeAdsBoxCollider : public engine::Component {
 public:
  bool isAdClick = false;
  void Start() override;
};

// Puts NativeAds on every panel of the screen that carries a native ad node ("<prefix>NativeAds"
// below panel "<panel>"), and watches the panels' activation to tell it when they show and hide.
class NativeAdPanels : public engine::Component {
 public:
  void Attach(engine::GameObject* screenRoot);
  void Update() override;

 private:
  struct Entry {
    engine::GameObject* panel;
    NativeAds* ads;
    bool wasShown;
  };
  std::vector<Entry> entries_;
};

#pragma once
// The two ad SDKs the ads manager stands on, behind interfaces of our own: the mediation SDK
// (banner, medium rectangle, interstitial, rewarded; ads addressed by unit id) and the direct
// ad SDK (banner, interstitial and rewarded ad objects, native ads). Every notification is
// delivered on the main thread, from the engine's routines, never inside the call that caused
// it. The only implementations are simulations (ads/simulated_ad_sdks.h).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

// ---- Mediation SDK ----

// Handlers of one full-screen format (interstitial or rewarded), keyed by the unit id they
// concern. Any may be empty.
struct MediationFullScreenHandlers {
  std::function<void(const std::string& unitId)> loaded;
  std::function<void(const std::string& unitId, const std::string& errorDescription)> loadFailed;
  std::function<void(const std::string& unitId, const std::string& errorDescription)> displayFailed;
  std::function<void(const std::string& unitId)> hidden;          // the ad was closed
  std::function<void(const std::string& unitId)> rewardReceived;  // rewarded only
};

class MediationSdk {
 public:
  virtual ~MediationSdk() = default;
  // Takes the key and starts the initialisation; onInitialized runs once when it is done.
  virtual void Initialize(std::string_view sdkKey, std::function<void()> onInitialized) = 0;

  virtual void SetInterstitialHandlers(MediationFullScreenHandlers handlers) = 0;
  virtual void LoadInterstitial(const std::string& unitId) = 0;
  virtual bool IsInterstitialReady(const std::string& unitId) const = 0;
  virtual void ShowInterstitial(const std::string& unitId) = 0;

  virtual void SetRewardedHandlers(MediationFullScreenHandlers handlers) = 0;
  virtual void LoadRewardedAd(const std::string& unitId) = 0;
  virtual bool IsRewardedAdReady(const std::string& unitId) const = 0;
  virtual void ShowRewardedAd(const std::string& unitId) = 0;

  // Banner and medium rectangle views at the bottom centre; creating one starts its load.
  virtual void CreateBanner(const std::string& unitId, std::function<void()> onLoaded) = 0;
  virtual void SetBannerBackgroundColor(const std::string& unitId, std::string_view color) = 0;
  virtual void ShowBanner(const std::string& unitId) = 0;
  virtual void HideBanner(const std::string& unitId) = 0;
  virtual void CreateMRec(const std::string& unitId, std::function<void()> onLoaded,
                          std::function<void(const std::string& errorDescription)> onLoadFailed) = 0;
  virtual void ShowMRec(const std::string& unitId) = 0;
  virtual void HideMRec(const std::string& unitId) = 0;
};

// ---- Direct ad SDK ----

// A full-screen ad object of the direct SDK. Each load takes a fresh default request; the
// handlers are fields, set before the load.
class DirectFullScreenAd {
 public:
  virtual ~DirectFullScreenAd() = default;
  std::function<void(const std::string& error)> onAdFailedToLoad;
  std::function<void()> onAdClosed;
  std::function<void()> onUserEarnedReward;  // rewarded only

  virtual void LoadAd() = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;  // no notification of this object runs afterwards
};

class DirectBannerView {
 public:
  virtual ~DirectBannerView() = default;
  std::function<void()> onAdLoaded;
  std::function<void(const std::string& error)> onAdFailedToLoad;

  virtual void LoadAd() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
};

// One delivered native ad: the parts a panel lays out itself.
struct NativeAdData {
  std::string advertiser;
  std::string headline;
  std::string body;
  std::string callToAction;
  std::string iconTexture;                // sprite name; empty: none
  std::vector<std::string> imageTextures; // sprite names, the main image first
  double starRating = 0.0;                // 0 to 5
  std::string price;
  std::string store;
  // Makes taps on the object count as clicks on this ad; false when the SDK refused it.
  std::function<bool(engine::GameObject* view)> registerIconView;
};

class DirectAdSdk {
 public:
  virtual ~DirectAdSdk() = default;
  // Starts the SDK; onComplete runs once when it is ready (callers may ignore it).
  virtual void Initialize(std::function<void()> onComplete) = 0;
  virtual std::unique_ptr<DirectFullScreenAd> CreateInterstitial(const std::string& unitId) = 0;
  virtual std::unique_ptr<DirectFullScreenAd> CreateRewarded(const std::string& unitId) = 0;
  virtual std::unique_ptr<DirectBannerView> CreateBanner(const std::string& unitId) = 0;  // standard size, bottom
  // Loads one native ad; exactly one of the two handlers runs.
  virtual void LoadNative(const std::string& unitId, std::function<void(std::shared_ptr<NativeAdData>)> onLoaded,
                          std::function<void(const std::string& error)> onFailed) = 0;
};

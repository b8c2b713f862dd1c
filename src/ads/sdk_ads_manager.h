#pragma once
// The ads manager over the two ad SDKs: starts both, keeps every format loaded with retries,
// picks the network at each show, counts the full-screen ads shown ("sum_count_"), reports each
// to the attribution gate, and runs the level rule that decides when a level event goes to the
// attribution SDKs. One instance, kept alive across scene loads; main thread only.
//
// Which network serves:
//   banner        the direct one if it has loaded, else the mediation one if it has loaded
//   medium rect.  the mediation one, if loaded
//   interstitial  the direct one if loaded and none was started in the last 30 s (fixed-step
//                 time), else the mediation one if ready
//   rewarded      the direct one if loaded and the rewarded timer is past 25 s (readiness asks
//                 past 45 s), else the mediation one if ready
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ads/ad_sdk.h"
#include "ads/ads_manager.h"
#include "engine/game_context.h"
#include "engine/object.h"
#include "net/date_time_forms.h"

class SdkAdsManager;

// The values SdkAdsManager keeps for its game (engine/game_context.h).
struct SdkAdsManagerShared {
  int32_t _totalAdsCount = 0;
};

class SdkAdsManager : public engine::Component, public AdsManager {
 public:
  static SdkAdsManagerShared& Shared() { return engine::CurrentGameContext().Get<SdkAdsManagerShared>(); }
  static int32_t& _totalAdsCount() { return Shared()._totalAdsCount; }  // full-screen ads shown on this device ("sum_count_")
  static constexpr int32_t AD_COUNT_LIMIT = 10;
  static constexpr std::array<const char*, 13> countryHigh = {"US", "DE", "GB", "CA", "AU", "KR", "JP",
                                                              "NZ", "AT", "DK", "SE", "FR", "UK"};
  static constexpr std::array<const char*, 8> countryMiddle = {"FR", "NL", "HK", "ES", "IT", "TW", "MY", "SG"};

  static constexpr float kRewardedTimerWrap = 1800.0f;       // seconds; the rewarded timer wraps past it
  static constexpr float kDirectRewardedReadyAfter = 45.0f;  // seconds on the timer for isRewardedAdsReady
  static constexpr float kDirectRewardedShowAfter = 25.0f;   // seconds on the timer for ShowRewardedAds
  static constexpr float kFullScreenCoolTime = 30.0f;        // seconds between two direct interstitials
  static constexpr float kRewardDelay = 0.25f;               // seconds of game time from earned to callback
  static constexpr float kInstallAgeForLevelEvents = 1200.0f;  // seconds since install (local rule)

  enum class AD_TYPE { AD_REWAEDED_VIDEO = 0, AD_INTERSTITIAL_VIDEO = 1 };

  // ---- configuration (settings ads.*) ----
  std::string mediationRewardID, mediationInterstitalID, mediationBannerID, mediationNativeID;
  std::string rewardDirectIdT1, interstitalDirectIdT1, bannerAdUnitId;
  std::string mediationSdkKey;  // secret; only its fingerprint reaches the log

  // ---- instance state ----
  bool isInitSdk = false;
  bool isMediationBannerLoaded = false;
  bool isMRecAdLoaded = false;
  bool isBannerLoaded = false;
  int32_t retryMediationRewardAttempt = 0;  // consecutive load failures
  int32_t retryMediationInterAttempt = 0;
  std::unique_ptr<DirectFullScreenAd> interstitial;      // may be absent
  std::unique_ptr<DirectFullScreenAd> rewardBasedVideo;  // created once, reused for every load
  std::unique_ptr<DirectBannerView> bannerView;          // may be absent
  float _timeInterval = 0.0f;          // seconds on the rewarded timer (fixed steps)
  bool _FullScreenAdPlaying = false;   // a direct interstitial was started less than 30 s ago
  float _FullScreenAdCoolTime = 0.0f;  // seconds since then
  std::function<void()> onAdResult;    // of the latest rewarded request; may be empty
  std::function<void()> onAdClose;
  LocalDateTime installDateTime{};         // local date and time of the first start ("inst_time")
  int32_t rewardCallbacksRun = 0;      // reward callbacks run in this process, for reports

  // The server half of the level rule (AntiCheatingHelper::RequestLevelEvent unless replaced):
  // asks about `name` and calls track with the name the server passes back.
  std::function<void(const std::string& name, std::function<void(const std::string& passed)> track)> requestLevelEvent;

  SdkAdsManager(std::unique_ptr<MediationSdk> mediation, std::unique_ptr<DirectAdSdk> direct);

  void Awake() override;  // unit ids and key from the settings
  void Start() override;  // the start-up step
  void FixedUpdate() override;

  // ---- the game's calls (ads/ads_manager.h) ----
  bool isRewardedAdsReady() override;
  void ShowRewardedAds(std::function<void()> callback, std::function<void()> _onClose) override;
  void ShowInterstitialAds() override;
  void OnLevelSuccess(int32_t world, int32_t level) override;
  void ShowBanner() override;
  void HideBanner() override;
  void ShowMRecAds() override;
  void HideMRecAds() override;
  bool isMRecAdsLoaded() override { return isMRecAdLoaded; }

  // ---- internal operations ----
  void InitDirectAdSdk();
  void InitMediationSdk();
  void InitializeRewardedAds();
  void InitializeInterstitialAds();
  void InitializeBannerAds();
  void InitializeMRecAds();
  void LoadInterstitial();
  void LoadRewardedAd();
  void RequestDirectInterstitial(float second);
  void RequestDirectRewarded();
  void RequestDirectBanner();
  void InitDirectRewardedAd();
  void ErrRequestDirectRewarded();
  std::string OnGetDirectAdUnit(AD_TYPE _type) const;
  void ShowMediationBanner();
  void HideMediationBanner();
  void StartReward();
  void OnSaveAdsCount();
  static bool isVideoCountMeet(int32_t param) { return _totalAdsCount() >= param * AD_COUNT_LIMIT; }
  double GetInstallTimeSeconds() const;
  void EventTrack(const std::string& eventName);
  static bool inRegion(std::string_view _cur, const std::vector<std::string_view>& _curList);

  // The delay before the next load after `attempt` consecutive mediation failures: 2^min(4, n).
  static float MediationRetryDelay(int32_t attempt);
  // "WORLD<w>_Level<l>", or empty when the level raises no level event (below 10 or not a
  // multiple of 10).
  static std::string LevelEventName(int32_t world, int32_t level);

 private:
  // ---- SDK notifications ----
  void OnMediationInitialized();
  void OnInterstitialLoadedEvent();
  void OnInterstitialFailedEvent(const std::string& errorDescription);
  void OnInterstitialHiddenOrFailedToShow();
  void OnRewardedAdLoadedEvent();
  void OnRewardedAdFailedEvent();
  void OnRewardedAdDisplayFailedEvent();
  void OnRewardedAdHiddenEvent();
  void OnMediationBannerLoaded();
  void OnMRecAdLoadedEvent();
  void OnMRecAdLoadFailedEvent();
  void HandleDirectInterstitialFailedToLoad();
  void HandleDirectInterstitialClosed();
  void HandleRewardBasedVideoFailedToLoad(const std::string& message);
  void HandleRewardBasedVideoClosed();
  void RestoreInstallTime();

  std::unique_ptr<MediationSdk> mediation_;
  std::unique_ptr<DirectAdSdk> direct_;
  // One reward per show: the pending StartReward pays at most once, and a second reward
  // notification of the same show does nothing.
  uint64_t showSerial_ = 0;        // counts rewarded shows
  uint64_t rewardedPaidSerial_ = 0;  // the last show whose reward was started
  uint64_t closedSerial_ = 0;        // the last show whose close ran
};

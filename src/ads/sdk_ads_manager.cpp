// The ads manager over the mediation and the direct ad SDK. Loads are kept going by the SDK
// notifications: the mediation formats retry with a growing delay (2, 4, 8, 16, 16 ... s of game
// time), the direct interstitial after 30 s and the direct rewarded ad after 30 s; closed ads
// reload. The rewarded timer and the interstitial cool time run on the fixed step.
#include "ads/sdk_ads_manager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "ads/analytics_manager.h"
#include "ads/anti_cheating_helper.h"
#include "engine/log.h"
#include "engine/prefs_store.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/wall_clock.h"
#include "persistence/time_away.h"
#include "persistence/time_manager.h"

namespace {

// PlayerPrefs-style key of the full-screen ad count: Start reads it and OnSaveAdsCount writes it
// back after each counted show.
constexpr const char* kTotalAdsCountKey = "sum_count_";
constexpr const char* kInstallTimeKey = "inst_time";
constexpr float kDirectInterstitialFirstLoad = 6.0f;   // seconds after start
constexpr float kDirectInterstitialRetry = 30.0f;      // after a failed load
constexpr float kDirectInterstitialReload = 3.0f;      // after a close
constexpr float kDirectRewardedRetry = 30.0f;          // after a failed load

// The install time and its age are read on the game's clock (persistence/time_away.h): a clock
// set back cannot make the install younger, nor moving it back and forth older, and an install
// stamped while the clock was far ahead ages with play instead of waiting for the clock.
LocalDateTime GameClockLocalNow(const engine::WallClock& clock) {
  // The shift by kUnixEpochTicks makes the value count from the Unix epoch, the same base that
  // GetInstallTimeSeconds reads back through time_since_epoch. Both ends of the install age must
  // come from this function, or the difference means nothing.
  return LocalDateTime(TickDuration(GameClockLocalTicks(clock) - engine::kUnixEpochTicks));
}

}  // namespace

// Takes ownership of both SDK objects; the notifications registered on them later capture this
// manager.
SdkAdsManager::SdkAdsManager(std::unique_ptr<MediationSdk> mediation, std::unique_ptr<DirectAdSdk> direct)
    : mediation_(std::move(mediation)), direct_(std::move(direct)) {
  // The default server question can be replaced through the public member, so OnLevelSuccess
  // reaches the server half only through this function object.
  requestLevelEvent = [](const std::string& name, std::function<void(const std::string&)> track) {
    AntiCheatingHelper::RequestLevelEvent(name, std::move(track));
  };
}

// Has to run before Start, whose first loads already use these ids. Without settings the ids and
// the key stay empty.
void SdkAdsManager::Awake() {
  const engine::Settings* settings = scene().services().settings;
  if (!settings) return;
  mediationRewardID = settings->Get("ads.mediation_reward_id");
  mediationInterstitalID = settings->Get("ads.mediation_interstitial_id");
  mediationBannerID = settings->Get("ads.mediation_banner_id");
  mediationNativeID = settings->Get("ads.mediation_native_id");
  rewardDirectIdT1 = settings->Get("ads.direct_reward_id");
  interstitalDirectIdT1 = settings->Get("ads.direct_interstitial_id");
  bannerAdUnitId = settings->Get("ads.direct_banner_id");
  mediationSdkKey = settings->Get("ads.mediation_sdk_key");
}

// ---- start-up and the fixed step ----

void SdkAdsManager::Start() {
  // The direct SDK gets its requests at once, while the mediation formats wait for that SDK's own
  // initialization callback.
  InitDirectAdSdk();
  InitMediationSdk();
  // Says that both start-up calls were made, not that the mediation has answered;
  // isRewardedAdsReady returns false until then.
  isInitSdk = true;
  engine::PreferencesStore* store = scene().services().prefs;
  _totalAdsCount() = store ? store->GetInt(kTotalAdsCountKey, 0) : 0;
  RestoreInstallTime();
}

// Sets installDateTime by one of three paths: no stamp yet (stamp now, and start attribution), a
// readable stamp (use it), or an unreadable one (stamp again). Without a store, clock or settings
// it stays at its default value.
void SdkAdsManager::RestoreInstallTime() {
  engine::PreferencesStore* store = scene().services().prefs;
  const engine::WallClock* clock = scene().services().clock;
  const engine::Settings* settings = scene().services().settings;
  if (!store || !clock || !settings) return;
  const RegionalDateFormat forms = RegionalDateFormat::FromSettings(*settings);
  if (!store->HasKey(kInstallTimeKey)) {
    installDateTime = GameClockLocalNow(*clock);
    store->SetString(kInstallTimeKey, forms.FormatGeneral(installDateTime));
    // On this path the attribution SDK starts once per install, because the key exists from the
    // next start on; OnLevelSuccess has the other call.
    if (AnalyticsManager::instance()) AnalyticsManager::instance()->InitAttributionSdk();
    return;
  }
  const std::string stored = store->GetString(kInstallTimeKey);
  if (auto read = forms.ParseLenient(stored)) {
    installDateTime = *read;
    return;
  }
  // Left at the earliest date, an unreadable stamp would make the install look ancient and let
  // the local level rule send events on the first day; counting it as now errs the safe way.
  installDateTime = GameClockLocalNow(*clock);
  store->SetString(kInstallTimeKey, forms.FormatGeneral(installDateTime));
  engine::log::Warn("inst_time '" + stored + "' is not a date; install time reset to now");
}

// Advances two independent timers: the rewarded one, which gates the direct rewarded ad, and the
// cool time after a direct interstitial.
void SdkAdsManager::FixedUpdate() {
  const float dt = scene().time().fixedDeltaTime;
  _timeInterval += dt;
  // Wrapping to zero also closes the gate again: just past 1800 s the direct rewarded ad counts as
  // unready for another 45 s, and the mediation serves meanwhile.
  if (_timeInterval > kRewardedTimerWrap) _timeInterval = 0.0f;
  // The cool time runs only after a direct interstitial was started; a mediation interstitial
  // neither starts nor resets it.
  if (_FullScreenAdPlaying) {
    _FullScreenAdCoolTime += dt;
    if (_FullScreenAdCoolTime > kFullScreenCoolTime) {
      _FullScreenAdCoolTime = 0.0f;
      _FullScreenAdPlaying = false;
    }
  }
}

// ---- mediation SDK ----

void SdkAdsManager::InitMediationSdk() {
  mediation_->Initialize(mediationSdkKey, [this] { OnMediationInitialized(); });
}

// The first load of each mediation format starts from here, so none is requested before the SDK
// reports that it is initialized.
void SdkAdsManager::OnMediationInitialized() {
  InitializeRewardedAds();
  InitializeInterstitialAds();
  InitializeBannerAds();
  InitializeMRecAds();
}

float SdkAdsManager::MediationRetryDelay(int32_t attempt) {
  // The cap on the exponent keeps the wait at 16 s however long the failures go on: attempt 3
  // gives 8 s, attempt 4 gives 16 s and attempt 9 still gives 16 s.
  return std::pow(2.0f, static_cast<float>(std::min(4, attempt)));
}

void SdkAdsManager::InitializeInterstitialAds() {
  MediationFullScreenHandlers handlers;
  handlers.loaded = [this](const std::string&) { OnInterstitialLoadedEvent(); };
  handlers.loadFailed = [this](const std::string&, const std::string& error) { OnInterstitialFailedEvent(error); };
  handlers.displayFailed = [this](const std::string&, const std::string&) { OnInterstitialHiddenOrFailedToShow(); };
  handlers.hidden = [this](const std::string&) { OnInterstitialHiddenOrFailedToShow(); };
  // Handlers go in before the first load, so that its result cannot arrive without a receiver.
  mediation_->SetInterstitialHandlers(std::move(handlers));
  LoadInterstitial();
}

void SdkAdsManager::LoadInterstitial() { mediation_->LoadInterstitial(mediationInterstitalID); }

// A success ends the run of failures, so the next failure waits 2 s again.
void SdkAdsManager::OnInterstitialLoadedEvent() { retryMediationInterAttempt = 0; }

void SdkAdsManager::OnInterstitialFailedEvent(const std::string& errorDescription) {
  // Counted before the delay is worked out: the first failure passes 1, not 0, and so waits 2 s
  // rather than 1 s.
  retryMediationInterAttempt += 1;
  scene().routines().StartDelayed(gameObject()->id(), "LoadInterstitial",
                                  MediationRetryDelay(retryMediationInterAttempt), [this] { LoadInterstitial(); });
  engine::log::Info("OnInterstitialFailedEvent " + errorDescription);
}

// A shown ad is used up and a failed display leaves nothing to show, so both cases load again
// without delay.
void SdkAdsManager::OnInterstitialHiddenOrFailedToShow() { LoadInterstitial(); }

void SdkAdsManager::InitializeRewardedAds() {
  MediationFullScreenHandlers handlers;
  handlers.loaded = [this](const std::string&) { OnRewardedAdLoadedEvent(); };
  handlers.loadFailed = [this](const std::string&, const std::string&) { OnRewardedAdFailedEvent(); };
  handlers.displayFailed = [this](const std::string&, const std::string&) { OnRewardedAdDisplayFailedEvent(); };
  handlers.hidden = [this](const std::string&) { OnRewardedAdHiddenEvent(); };
  // Shares StartReward with the direct rewarded ad, so the limit of one reward per show holds
  // across both networks.
  handlers.rewardReceived = [this](const std::string&) { StartReward(); };
  mediation_->SetRewardedHandlers(std::move(handlers));
  LoadRewardedAd();
}

void SdkAdsManager::LoadRewardedAd() { mediation_->LoadRewardedAd(mediationRewardID); }

void SdkAdsManager::OnRewardedAdLoadedEvent() { retryMediationRewardAttempt = 0; }

void SdkAdsManager::OnRewardedAdFailedEvent() {
  retryMediationRewardAttempt += 1;
  scene().routines().StartDelayed(gameObject()->id(), "LoadRewardedAd",
                                  MediationRetryDelay(retryMediationRewardAttempt), [this] { LoadRewardedAd(); });
}

void SdkAdsManager::OnRewardedAdDisplayFailedEvent() { LoadRewardedAd(); }

// The reload comes first and happens on every notification, even a repeated one; only the caller's
// close callback is limited to once per show.
void SdkAdsManager::OnRewardedAdHiddenEvent() {
  LoadRewardedAd();
  if (closedSerial_ == showSerial_) return;  // this show's close already ran
  closedSerial_ = showSerial_;
  if (onAdClose) onAdClose();
}

void SdkAdsManager::InitializeBannerAds() {
  mediation_->CreateBanner(mediationBannerID, [this] { OnMediationBannerLoaded(); });
  mediation_->SetBannerBackgroundColor(mediationBannerID, "black");
}

void SdkAdsManager::OnMediationBannerLoaded() {
  // The flag must be set before the hide, since HideMediationBanner does nothing while it is
  // false. A loaded banner thus stays out of sight until ShowBanner falls back to it.
  isMediationBannerLoaded = true;
  HideMediationBanner();
}

void SdkAdsManager::ShowMediationBanner() {
  if (isMediationBannerLoaded) mediation_->ShowBanner(mediationBannerID);
}

void SdkAdsManager::HideMediationBanner() {
  if (isMediationBannerLoaded) mediation_->HideBanner(mediationBannerID);
}

void SdkAdsManager::InitializeMRecAds() {
  mediation_->CreateMRec(
      mediationNativeID, [this] { OnMRecAdLoadedEvent(); }, [this](const std::string&) { OnMRecAdLoadFailedEvent(); });
}

void SdkAdsManager::OnMRecAdLoadedEvent() {
  // Loaded but hidden: the rectangle waits for ShowMRecAds, which tests this flag.
  isMRecAdLoaded = true;
  HideMRecAds();
}

void SdkAdsManager::OnMRecAdLoadFailedEvent() { engine::log::Info("OnMRecAdLoadFailedEvent " + mediationNativeID); }

void SdkAdsManager::ShowMRecAds() {
  if (isMRecAdLoaded) mediation_->ShowMRec(mediationNativeID);
}

void SdkAdsManager::HideMRecAds() { mediation_->HideMRec(mediationNativeID); }

// ---- direct ad SDK ----

void SdkAdsManager::InitDirectAdSdk() {
  // Only the interstitial is held back, by 6 s; the rewarded ad and the banner are requested
  // immediately.
  RequestDirectInterstitial(kDirectInterstitialFirstLoad);
  RequestDirectRewarded();
  RequestDirectBanner();
}

std::string SdkAdsManager::OnGetDirectAdUnit(AD_TYPE _type) const {
  switch (_type) {
    case AD_TYPE::AD_REWAEDED_VIDEO: return rewardDirectIdT1;
    case AD_TYPE::AD_INTERSTITIAL_VIDEO: return interstitalDirectIdT1;
  }
  // Reached only by a value outside the two enumerators; the unit id is then empty.
  return {};
}

void SdkAdsManager::RequestDirectBanner() {
  bannerView = direct_->CreateBanner(bannerAdUnitId);
  bannerView->onAdLoaded = [this] {
    isBannerLoaded = true;
    // Unlike the mediation banner, the direct one shows itself as soon as it has loaded.
    bannerView->Show();
  };
  bannerView->onAdFailedToLoad = [this](const std::string&) { isBannerLoaded = false; };
  bannerView->LoadAd();
}

// Waits, then builds a new interstitial object for each request. After a failed load, the failed
// object stays in `interstitial` until the delayed step replaces it, so it is not destroyed inside
// its own notification.
void SdkAdsManager::RequestDirectInterstitial(float second) {
  scene().routines().StartDelayed(gameObject()->id(), "RequestDirectInterstitial", second, [this] {
    interstitial = direct_->CreateInterstitial(OnGetDirectAdUnit(AD_TYPE::AD_INTERSTITIAL_VIDEO));
    interstitial->onAdClosed = [this] { HandleDirectInterstitialClosed(); };
    interstitial->onAdFailedToLoad = [this](const std::string&) { HandleDirectInterstitialFailedToLoad(); };
    interstitial->LoadAd();
  });
}

void SdkAdsManager::HandleDirectInterstitialFailedToLoad() { RequestDirectInterstitial(kDirectInterstitialRetry); }

void SdkAdsManager::HandleDirectInterstitialClosed() {
  // Order matters here: Destroy is called while the pointer is still held, then release empties
  // `interstitial`, so ShowInterstitialAds turns to the mediation until the next request has
  // loaded.
  if (interstitial) interstitial->Destroy();
  // Freed at the next step: this notification runs inside the object being let go.
  std::shared_ptr<DirectFullScreenAd> closed(interstitial.release());
  // The empty routine exists for its capture: the shared pointer keeps the object alive until the
  // routine is dropped. It is shared because std::function needs a copyable callable.
  scene().routines().StartDelayed(gameObject()->id(), "FreeInterstitial", 0.0f, [closed] {});
  RequestDirectInterstitial(kDirectInterstitialReload);
}

void SdkAdsManager::InitDirectRewardedAd() {
  // Makes repeated calls harmless: the object and its handlers are set up once, and later requests
  // only call LoadAd on it.
  if (rewardBasedVideo) return;
  rewardBasedVideo = direct_->CreateRewarded(OnGetDirectAdUnit(AD_TYPE::AD_REWAEDED_VIDEO));
  rewardBasedVideo->onAdFailedToLoad = [this](const std::string& message) { HandleRewardBasedVideoFailedToLoad(message); };
  rewardBasedVideo->onUserEarnedReward = [this] { StartReward(); };
  rewardBasedVideo->onAdClosed = [this] { HandleRewardBasedVideoClosed(); };
}

void SdkAdsManager::RequestDirectRewarded() {
  InitDirectRewardedAd();
  rewardBasedVideo->LoadAd();
}

void SdkAdsManager::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
  engine::log::Info("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
  ErrRequestDirectRewarded();
}

void SdkAdsManager::ErrRequestDirectRewarded() {
  // Waits 30 s after every failure, with no growth and no limit on the number of tries.
  scene().routines().StartDelayed(gameObject()->id(), "ErrRequestDirectRewarded", kDirectRewardedRetry, [this] {
    InitDirectRewardedAd();
    rewardBasedVideo->LoadAd();
  });
}

void SdkAdsManager::HandleRewardBasedVideoClosed() {
  RequestDirectRewarded();
  // Only the close of a direct rewarded ad restarts this timer, so rewarded shows right after it
  // go to the mediation until 25 s have passed.
  _timeInterval = 0.0f;
  // A close notification that repeats for the same show still reloads and resets the timer, but
  // does not reach the caller twice.
  if (closedSerial_ == showSerial_) return;
  closedSerial_ = showSerial_;
  if (onAdClose) onAdClose();
}

// ---- showing ----

bool SdkAdsManager::isRewardedAdsReady() {
  if (!isInitSdk) return false;
  // Stricter than ShowRewardedAds, which needs 25 s. With the timer at 30 s and both ads loaded,
  // the answer is yes because of the mediation ad, yet the show then takes the direct one.
  if (rewardBasedVideo && rewardBasedVideo->IsLoaded() && _timeInterval > kDirectRewardedReadyAfter) return true;
  return mediation_->IsRewardedAdReady(mediationRewardID);
}

void SdkAdsManager::ShowRewardedAds(std::function<void()> callback, std::function<void()> _onClose) {
  // Stored before anything is shown, because the notifications read these members. They replace
  // the previous request's callbacks even if no ad is ready, in which case this call runs neither.
  onAdResult = std::move(callback);
  onAdClose = std::move(_onClose);
  if (rewardBasedVideo && rewardBasedVideo->IsLoaded() && _timeInterval > kDirectRewardedShowAfter) {
    // Raised before Show, so that a notification arriving during that call already belongs to the
    // new show. The first show gets 1 while the paid and closed serials are still 0, so one reward
    // and one close can pass.
    ++showSerial_;
    rewardBasedVideo->Show();
  } else if (mediation_->IsRewardedAdReady(mediationRewardID)) {
    ++showSerial_;
    mediation_->ShowRewardedAd(mediationRewardID);
  } else {
    engine::log::Info("Rewarded video is not ready");
    return;
  }
  // Counts the start of the show, whether or not the viewer goes on to earn the reward.
  OnSaveAdsCount();
  AntiCheatingHelper::onTotalRewardEvent("total_reward");
}

// Pays through a short delayed step. Before the first show both serials are 0, so a stray reward
// notification does nothing.
void SdkAdsManager::StartReward() {
  if (rewardedPaidSerial_ == showSerial_) return;  // this show's reward is already on its way
  rewardedPaidSerial_ = showSerial_;
  scene().routines().StartDelayed(gameObject()->id(), "StartReward", kRewardDelay, [this] {
    // The callback is looked up when the delay ends, not when the reward was earned, and it may be
    // empty.
    if (!onAdResult) return;
    ++rewardCallbacksRun;
    onAdResult();
  });
}

void SdkAdsManager::ShowInterstitialAds() {
  // During the 30 s after a direct interstitial this test fails even if another has loaded, and
  // the request passes to the mediation, which has no cool time here.
  if (interstitial && interstitial->IsLoaded() && !_FullScreenAdPlaying) {
    _FullScreenAdPlaying = true;
    _FullScreenAdCoolTime = 0.0f;
    interstitial->Show();
  } else if (mediation_->IsInterstitialReady(mediationInterstitalID)) {
    mediation_->ShowInterstitial(mediationInterstitalID);
  } else {
    engine::log::Info("ShowInterstitialAd");
    return;
  }
  OnSaveAdsCount();
  AntiCheatingHelper::onTotalRewardEvent("total_reward");
  engine::log::Info("ShowInterstitialAd");
}

void SdkAdsManager::ShowBanner() {
  // Only the banner's own load handler sets this flag, so bannerView exists whenever it is true.
  if (isBannerLoaded)
    bannerView->Show();
  else
    ShowMediationBanner();
}

void SdkAdsManager::HideBanner() {
  // Hides both networks' banners, since the fallback may have been put up before the direct one
  // loaded.
  HideMediationBanner();
  if (bannerView) bannerView->Hide();
}

// ---- counting, install age, events ----

void SdkAdsManager::OnSaveAdsCount() {
  _totalAdsCount() += 1;
  if (engine::PreferencesStore* store = scene().services().prefs) {
    store->SetInt(kTotalAdsCountKey, _totalAdsCount());
    // Flushed at each show, so the count does not depend on a later save if the process ends
    // during the ad.
    store->Flush();
  }
}

double SdkAdsManager::GetInstallTimeSeconds() const {
  const engine::WallClock* clock = scene().services().clock;
  // An age of 0 fails the 1200 s test, so without a clock the local rule sends no level event.
  if (!clock) return 0.0;
  const int64_t now = GameClockLocalNow(*clock).time_since_epoch().count();
  return static_cast<double>(TimeAwaySince(installDateTime.time_since_epoch().count(), now)) /
         static_cast<double>(engine::kTicksPerSecond);
}

void SdkAdsManager::EventTrack(const std::string& eventName) {
  if (AnalyticsManager::instance()) AnalyticsManager::instance()->OnSendEvent(eventName);
  engine::log::Info("Send Event: " + eventName);
}

// Exact, case-sensitive comparison; an empty list gives false.
bool SdkAdsManager::inRegion(std::string_view _cur, const std::vector<std::string_view>& _curList) {
  return std::find(_curList.begin(), _curList.end(), _cur) != _curList.end();
}

std::string SdkAdsManager::LevelEventName(int32_t world, int32_t level) {
  // Level 20 of world 2 gives "WORLD2_Level20", while levels 5 and 25 give an empty name.
  if (level < 10 || level % 10 != 0) return {};
  return "WORLD" + std::to_string(world) + "_Level" + std::to_string(level);
}

void SdkAdsManager::OnLevelSuccess(int32_t world, int32_t level) {
  // Level 5 never raises a level event, so returning here loses none; clearing it in world 1 only
  // starts the attribution SDK.
  if (level == 5 && world == 1) {
    if (AnalyticsManager::instance()) AnalyticsManager::instance()->InitAttributionSdk();
    return;
  }
  const std::string name = LevelEventName(world, level);
  if (name.empty()) return;
  // Applies to level 30 of any world, and comes before the event so that the conversion SDK is
  // started first.
  if (level == 30 && AnalyticsManager::instance()) AnalyticsManager::instance()->InitConversionSdk();
  if (AntiCheatingHelper::isServerController()) {
    // The server decides in this mode: the local count and age are not consulted, and the name
    // that is tracked is the one passed back.
    if (requestLevelEvent) requestLevelEvent(name, [this](const std::string& passed) { EventTrack(passed); });
    return;
  }
  // Both conditions must hold: at least 10 counted ads and 1200 s since install. With 12 ads after
  // 900 s nothing is sent, and this call does not keep the event for later.
  if (isVideoCountMeet(1) && GetInstallTimeSeconds() >= kInstallAgeForLevelEvents) EventTrack(name);
}

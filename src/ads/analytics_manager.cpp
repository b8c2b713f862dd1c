/*
 * Sends each game event to two SDKs, each through its own routine that sets up the SDK, waits a
 * random time and then sends. Awake reads both keys from the settings, so it has to run before the
 * first event. The callbacks at the end pass what the conversion SDK reports to that SDK's log.
 */
#include "ads/analytics_manager.h"

#include <nlohmann/json.hpp>

#include "ads/anti_cheating_helper.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/settings.h"

namespace {

// The attribution SDK's opt-in parameters, in the order they are given.
constexpr const char* kOptInParameters[] = {"ip_address", "advertising_id", "developer_device_id",
                                            "limit_ad_tracking", "referrer"};

}  // namespace

AnalyticsManager::AnalyticsManager(std::unique_ptr<AttributionSdk> attribution,
                                   std::unique_ptr<ConversionSdk> conversion)
    : attribution_(std::move(attribution)), conversion_(std::move(conversion)) {}

// Takes over instance() even when another manager already holds it, and attaches the helper to
// this scene's services.
void AnalyticsManager::Awake() {
  instance() = this;
  const engine::Services& services = scene().services();
  ATTRIBUTION_SDK_API_KEY = services.settings->Get("attribution.api_key");
  CONVERSION_SDK_DEV_KEY = services.settings->Get("conversion.dev_key");
  AntiCheatingHelper::Attach(&services);
}

void AnalyticsManager::Start() { AntiCheatingHelper::TrackStartLevelTime(); }

void AnalyticsManager::OnDestroy() {
  // A manager that has been replaced skips this, so its destruction does not detach the helper
  // from its successor.
  if (instance() == this) {
    instance() = nullptr;
    AntiCheatingHelper::Attach(nullptr);
  }
}

void AnalyticsManager::InitAttributionSdk() {
  // The flag is tested and set with no suspension in between, so overlapping event routines on one
  // thread still connect once.
  if (isAttributionSdkInit) return;
  attribution_->GetInstance(ATTRIBUTION_SDK_API_KEY);
  for (const char* parameter : kOptInParameters) attribution_->OptIn(parameter);
  attribution_->Connect();
  isAttributionSdkInit = true;
}

// Keeps no flag, unlike InitAttributionSdk: three events make both calls three times.
void AnalyticsManager::InitConversionSdk() {
  conversion_->InitSdk(CONVERSION_SDK_DEV_KEY, /*appId=*/{}, /*withCallbackReceiver=*/false);
  conversion_->StartSdk();
}

void AnalyticsManager::OnSendEvent(const std::string& event_) {
  OnSendConversionEvent(event_);
  OnSendAttributionEvent(event_);
}

void AnalyticsManager::OnSendConversionEvent(const std::string& event_) {
  scene().routines().Start(gameObject()->id(), "OnDelaySendConversionEvent",
                           OnDelaySendConversionEvent(event_));
}

void AnalyticsManager::OnSendAttributionEvent(const std::string& event_) {
  scene().routines().Start(gameObject()->id(), "OnDelaySendAttributionEvent",
                           OnDelaySendAttributionEvent(event_));
}

// The event is taken by value because the coroutine outlives the caller's string: the copy lives
// in its frame across the wait. An event "win" is sent with the single parameter "win" = "1".
engine::Routine AnalyticsManager::OnDelaySendConversionEvent(std::string _event) {
  InitConversionSdk();
  co_await engine::WaitSeconds(scene().services().random->Range(1.0f, 2.0f));
  conversion_->SendEvent(_event, {{_event, "1"}});
  engine::log::Error("OnDelaySendConversionEvent " + _event);
}

// The delay of 3 to 5 seconds starts above the other routine's maximum of 2, so for one
// OnSendEvent call the conversion send is due first.
engine::Routine AnalyticsManager::OnDelaySendAttributionEvent(std::string eventName) {
  InitAttributionSdk();
  co_await engine::WaitSeconds(scene().services().random->Range(3.0f, 5.0f));
  attribution_->GetInstance(ATTRIBUTION_SDK_API_KEY);
  attribution_->SendEvent(eventName);
  engine::log::Error("OnDelaySendAttributionEvent " + eventName);
}

void AnalyticsManager::onConversionDataSuccess(const std::string& conversionData) {
  conversion_->Log("didReceiveConversionData", conversionData);
  // Parsed as the SDK hands it over; nothing uses the values.
  const auto values = nlohmann::json::parse(conversionData, nullptr, /*allow_exceptions=*/false);
  (void)values;
}

void AnalyticsManager::onConversionDataFail(const std::string& error) {
  conversion_->Log("didReceiveConversionDataWithError", error);
}

void AnalyticsManager::onAppOpenAttribution(const std::string& attributionData) {
  conversion_->Log("onAppOpenAttribution", attributionData);
  // With exceptions off, malformed text gives a discarded value instead of throwing out of the
  // callback; the raw text has been logged by then.
  const auto values = nlohmann::json::parse(attributionData, nullptr, /*allow_exceptions=*/false);
  (void)values;
}

void AnalyticsManager::onAppOpenAttributionFailure(const std::string& error) {
  conversion_->Log("onAppOpenAttributionFailure", error);
}

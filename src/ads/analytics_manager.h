#pragma once
// The analytics service: initialises the two attribution SDKs and sends named events to both,
// each after a short random delay (conversion SDK 1-2 s, attribution SDK 3-5 s, game time).
// Its start-up step runs the attribution gate's, which sends the login. One instance, kept
// alive across scene loads.
#include <memory>
#include <string>

#include "ads/attribution_sdk.h"
#include "engine/game_context.h"
#include "engine/object.h"
#include "engine/routine.h"

class AnalyticsManager;

// The values AnalyticsManager keeps for its game (engine/game_context.h).
struct AnalyticsManagerShared {
  AnalyticsManager* instance = nullptr;
};

class AnalyticsManager : public engine::Component {
 public:
  static AnalyticsManagerShared& Shared() { return engine::CurrentGameContext().Get<AnalyticsManagerShared>(); }
  static AnalyticsManager*& instance() { return Shared().instance; }  // the live service, set at creation

  bool isAttributionSdkInit = false;   // the attribution SDK has been initialised once
  std::string ATTRIBUTION_SDK_API_KEY;  // setting "attribution.api_key" (secret)
  std::string CONVERSION_SDK_DEV_KEY;   // setting "conversion.dev_key" (secret)

  AnalyticsManager(std::unique_ptr<AttributionSdk> attribution, std::unique_ptr<ConversionSdk> conversion);

  void Awake() override;  // instance(), keys from the settings, the gate's services
  void Start() override;  // the gate's start-up step: the login
  void OnDestroy() override;

  // Once per process; later calls do nothing.
  void InitAttributionSdk();
  // Every call initialises (no app id, no callback receiver) and starts again.
  void InitConversionSdk();
  // Both delayed sends, conversion first; each runs on its own.
  void OnSendEvent(const std::string& event_);
  void OnSendAttributionEvent(const std::string& event_);
  void OnSendConversionEvent(const std::string& event_);

  // The conversion SDK's callbacks: they only log (through the SDK's own log).
  void onConversionDataSuccess(const std::string& conversionData);
  void onConversionDataFail(const std::string& error);
  void onAppOpenAttribution(const std::string& attributionData);
  void onAppOpenAttributionFailure(const std::string& error);

 private:
  engine::Routine OnDelaySendConversionEvent(std::string _event);
  engine::Routine OnDelaySendAttributionEvent(std::string eventName);

  std::unique_ptr<AttributionSdk> attribution_;
  std::unique_ptr<ConversionSdk> conversion_;
};

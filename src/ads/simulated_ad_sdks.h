#pragma once
// Simulations of the two ad networks behind the interfaces of ads/ad_sdk.h. They are not mocks:
// every load takes a latency drawn from the settings (real time, as a network would), fills with
// the configured probability and otherwise fails with the configured error text; a shown
// full-screen ad goes to the ad screen (ads/simulated_ad_screen.h), where the simulated viewer
// or the player ends it. Notifications come from the engine's routines on the main thread,
// never inside the call that caused them. Every call and notification is appended to the SDK
// event log (ads/attribution_sdk.h) with "sdk" "mediation" or "direct".
//
// Draws come from a random generator of the simulation's own, seeded by the host: the same
// seed and the same requests give the same ad history, and ads never shift the game's draws.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/ad_sdk.h"
#include "ads/attribution_sdk.h"
#include "engine/random.h"

namespace engine {
class Scene;
class Settings;
}  // namespace engine
class SimulatedAdScreen;

// What the simulated viewer does with a full-screen ad.
enum class AdViewer {
  Watch,        // to the end: a rewarded ad earns its reward
  Close,        // dismisses it after ads.close_after_s, before any reward
  Unavailable,  // no load of any format ever fills
};
// "watch", "close", "unavailable"; none for anything else.
std::optional<AdViewer> ParseAdViewer(std::string_view text);
const char* AdViewerName(AdViewer viewer);

struct AdFormatSimulation {
  float fill = 1.0f;        // probability 0..1 that a load fills
  float latencyMin = 1.0f;  // seconds of real time a load takes, drawn uniformly
  float latencyMax = 1.0f;
};

// "1.5" or "0.5-2": the two ends (equal for one number). None for anything else, a negative
// number or a range whose ends come the wrong way round.
std::optional<std::pair<float, float>> ParseLatencyRange(std::string_view text);

struct AdNetworkSimulation {
  std::string errorText;  // what every failed load reports
  AdFormatSimulation banner, mrec, interstitial, rewarded, native;
};

struct AdSimulationSettings {
  AdViewer viewer = AdViewer::Watch;
  float rewardedLength = 15.0f;     // seconds (real time) until a rewarded ad's reward
  float interstitialLength = 5.0f;  // seconds the viewer watches an interstitial
  float closeAfter = 3.0f;          // seconds until the viewer "close" dismisses an ad
  AdNetworkSimulation mediation, direct;

  // Reads the ads.* rows; a value that does not read keeps the default and is named in *error
  // (the first such key), so a host can refuse to start on it.
  static AdSimulationSettings FromSettings(const engine::Settings& settings, std::string* error);
};

// What both simulated networks share: the scene whose routines deliver their notifications,
// the owner of those routines, their random generator, the log, the screen and the settings.
struct AdSimulation {
  engine::Scene* scene = nullptr;
  uint64_t ownerId = 0;                  // routines run while this object lives
  engine::Random random;
  std::shared_ptr<SdkEventLog> log;      // never null
  SimulatedAdScreen* screen = nullptr;   // where full-screen ads and views show; may be null
  AdSimulationSettings settings;
  std::vector<NativeAdData> nativeProducts;  // what native loads deliver, in turn

  // One load: logs "load", waits the drawn latency, then logs "loaded" or "load_failed" and
  // calls done(filled). Nothing fills while the viewer is Unavailable.
  void SimulateLoad(std::string_view sdk, std::string_view format, const std::string& unitId,
                    const AdFormatSimulation& format_, std::function<void(bool filled)> done);
  // Runs fn at the next step of the routines (a notification that follows a call).
  void Notify(std::function<void()> fn);
};

std::unique_ptr<MediationSdk> MakeSimulatedMediationSdk(std::shared_ptr<AdSimulation> simulation);
std::unique_ptr<DirectAdSdk> MakeSimulatedDirectAdSdk(std::shared_ptr<AdSimulation> simulation);

// Reads the made-up products of native ads from a JSON file (content/Ads/NativeAds.json): an
// array of objects with advertiser, headline, body, callToAction, icon, images, starRating,
// price, store. False with a message naming the file and the entry when it does not read.
bool LoadNativeAdProducts(const std::string& path, std::vector<NativeAdData>* out, std::string* error);

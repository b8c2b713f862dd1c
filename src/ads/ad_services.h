#pragma once
// The persistent objects of advertising, created in one call by the host: the ad screen, the
// two simulated ad networks behind the full ads manager, and the native ad loader, below one
// root object "AdServices" kept across scene loads.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ads/simulated_ad_sdks.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine
class NativeAdLoader;
class SdkAdsManager;
class SdkEventLog;
class SimulatedAdScreen;

struct AdServicesSetup {
  std::shared_ptr<SdkEventLog> log;      // where the networks' calls go; never null
  uint64_t seed = 1;                     // of the networks' own random generator
  AdSimulationSettings simulation;       // fill, latency, errors, lengths, viewer
  bool playerCloses = false;             // the desktop window: the player closes ads
  std::string nativeProductsFile;        // the native ads' made-up products; empty: none
};

struct AdServices {
  engine::GameObject* root = nullptr;
  SimulatedAdScreen* screen = nullptr;
  SdkAdsManager* manager = nullptr;
  NativeAdLoader* nativeLoader = nullptr;
  std::shared_ptr<AdSimulation> simulation;  // what both networks share (tests change its settings)
};

// None, with a message, when the native products file does not read.
std::optional<AdServices> CreateAdServices(engine::Scene& scene, const AdServicesSetup& setup, std::string* error);

// Puts the native ad display on the screen's panels that carry one (ads/native_ads.h).
void AttachNativeAdPanels(engine::GameObject* screenRoot);

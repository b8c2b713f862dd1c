/*
 * Builds the advertising objects under one root and wires them to a shared simulation. Both
 * simulated SDKs hold the same AdSimulation, which CreateAdServices fills in before it makes
 * either of them. The manager takes ownership of both SDKs, while the native loader only borrows
 * the direct one.
 */
#include "ads/ad_services.h"

#include "ads/native_ads.h"
#include "ads/sdk_ads_manager.h"
#include "ads/simulated_ad_screen.h"
#include "engine/scene.h"

std::optional<AdServices> CreateAdServices(engine::Scene& scene, const AdServicesSetup& setup, std::string* error) {
  auto simulation = std::make_shared<AdSimulation>();
  // Loaded before any scene object is created, so a failed read leaves the scene untouched. An
  // empty file name skips the load and is not an error.
  if (!setup.nativeProductsFile.empty() &&
      !LoadNativeAdProducts(setup.nativeProductsFile, &simulation->nativeProducts, error))
    return std::nullopt;

  AdServices services;
  services.root = scene.CreateObject("AdServices");
  scene.KeepAcrossLoads(services.root);
  services.screen = scene.CreateObject("AdScreen", services.root)->AddComponent<SimulatedAdScreen>();
  services.screen->settings = setup.simulation;
  services.screen->playerCloses = setup.playerCloses;

  engine::GameObject* managerObject = scene.CreateObject("AdsManager", services.root);
  simulation->scene = &scene;
  simulation->ownerId = managerObject->id();
  simulation->random.Seed(setup.seed);
  simulation->log = setup.log;
  simulation->screen = services.screen;
  simulation->settings = setup.simulation;
  auto direct = MakeSimulatedDirectAdSdk(simulation);
  // Taken before std::move below empties direct; the loader needs this pointer afterwards.
  DirectAdSdk* directSdk = direct.get();
  services.manager =
      managerObject->AddComponent<SdkAdsManager>(MakeSimulatedMediationSdk(simulation), std::move(direct));
  // The loader shares the manager's direct SDK, which lives as long as the manager's object.
  services.nativeLoader = scene.CreateObject("NativeAdLoader", managerObject)->AddComponent<NativeAdLoader>(directSdk);
  services.simulation = simulation;
  return services;
}

void AttachNativeAdPanels(engine::GameObject* screenRoot) {
  if (!screenRoot) return;
  screenRoot->AddComponent<NativeAdPanels>()->Attach(screenRoot);
}

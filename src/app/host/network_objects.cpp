/*
 * Builds the server link in two stages. The services and settings are checked first, since those
 * are the steps that return without a result, and only then are objects added to the scene. Each
 * component sits on its own child of one root that survives scene loads. The request manager is
 * built from pointers to both request handlers, so they have to come before it. The returned
 * struct holds plain pointers and frees nothing itself.
 */
#include "app/host/network_objects.h"

#include <filesystem>

#include "ads/analytics_manager.h"
#include "ads/attribution_sdk.h"
#include "engine/scene.h"
#include "net/login_manager.h"
#include "net/pb_request_manager.h"
#include "net/php_message_script.h"
#include "net/request_login_data.h"
#include "net/request_send_event.h"
#include "net/static_helper.h"

std::optional<NetworkObjects> CreateNetworkObjects(engine::Scene& scene, const NetworkSetup& setup,
                                                   std::string* error) {
  const engine::Services& services = scene.services();
  if (!services.settings || !services.prefs || !services.clock || !services.random || !services.http) {
    if (error) *error = "the server link needs the settings, store, clock, random and HTTP services";
    return std::nullopt;
  }
  if (!SecurityHelper::StaticHelper::Configure(*services.settings, setup.dataDir, error))
    return std::nullopt;

  NetworkObjects objects;
  objects.sdkEventLogPath =
      setup.dataDir.empty() ? std::string()
                            : (std::filesystem::path(setup.dataDir) / kSdkEventLogFileName).string();
  // A log that was handed in wins over the data directory, and its own path is reported. Otherwise
  // a new log is made: with no data directory it goes to /dev/null, while the reported path stays
  // empty.
  std::shared_ptr<SdkEventLog> sdkLog = setup.sdkLog;
  if (sdkLog)
    objects.sdkEventLogPath = sdkLog->path();
  else
    sdkLog = std::make_shared<SdkEventLog>(objects.sdkEventLogPath.empty() ? std::string("/dev/null")
                                                                           : objects.sdkEventLogPath,
                                           services.clock, &scene.time());

  engine::GameObject* root = scene.CreateObject("NetworkServices");
  scene.KeepAcrossLoads(root);
  objects.root = root;
  objects.transport = scene.CreateObject("PhpMessageScript", root)->AddComponent<PhpMessageScript>();
  objects.loginData = scene.CreateObject("RequestLoginData", root)->AddComponent<RequestLoginData>(true);
  objects.sendEvent = scene.CreateObject("RequestSendEvent", root)->AddComponent<RequestSendEvent>(true);
  objects.requestManager = scene.CreateObject("PBRequestManager", root)
                               ->AddComponent<PBRequestManager>(objects.loginData, objects.sendEvent);
  // Both simulated SDKs get the same log object, so their events share one file.
  objects.analytics = scene.CreateObject("AnalyticsManager", root)
                          ->AddComponent<AnalyticsManager>(MakeSimulatedAttributionSdk(sdkLog),
                                                           MakeSimulatedConversionSdk(sdkLog));
  if (setup.withLoginManager)
    objects.loginManager = scene.CreateObject("LoginManager", root)->AddComponent<LoginManager>();
  return objects;
}

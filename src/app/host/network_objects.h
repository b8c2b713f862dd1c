#pragma once
// The persistent objects of the server link and the attribution reporting, created in one call
// by the host: the transport, the two request handlers, the request facade, the analytics
// service and (when asked for) LoginManager, all below one root object kept across scene loads.
//
// The scene's services must hold settings, prefs, clock, random and http. The host then calls
// http->DeliverCompleted() at the start of every frame, before Scene::Frame, and may wait for
// replies in flight before it exits with http->DeliverUntilIdle(budget).
#include <memory>
#include <optional>
#include <string>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class AnalyticsManager;
class LoginManager;
class PBRequestManager;
class PhpMessageScript;
class RequestLoginData;
class RequestSendEvent;
class SdkEventLog;

struct NetworkSetup {
  std::string dataDir;            // the advertising id and the SDK event log live here
  bool withLoginManager = false;  // the second start-up login; it takes the gate's replies
  std::shared_ptr<SdkEventLog> sdkLog;  // shared with the ad networks; null: one of its own
};

struct NetworkObjects {
  engine::GameObject* root = nullptr;  // "NetworkServices", kept across loads
  PhpMessageScript* transport = nullptr;
  RequestLoginData* loginData = nullptr;
  RequestSendEvent* sendEvent = nullptr;
  PBRequestManager* requestManager = nullptr;
  AnalyticsManager* analytics = nullptr;
  LoginManager* loginManager = nullptr;  // null unless asked for
  std::string sdkEventLogPath;           // the JSON-lines log of the simulated SDKs
};

// Reads the link's settings (StaticHelper::Configure) and creates the objects; their start-up
// steps (the login) run in the scene's next frame. None, with a message naming the setting,
// when a setting is unusable or a service is missing; nothing is created then.
std::optional<NetworkObjects> CreateNetworkObjects(engine::Scene& scene, const NetworkSetup& setup,
                                                   std::string* error);

// The file name of the SDK event log inside the data directory.
inline constexpr const char* kSdkEventLogFileName = "sdk_events.jsonl";

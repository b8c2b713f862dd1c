#pragma once
// The platform services a scene's components reach through Scene::services(). The host creates
// them (real ones on the desktop and headless, in-memory or manual ones in tests) and keeps them
// alive for as long as the scene.
#include <functional>
#include <string>

namespace engine {

class WallClock;
class Random;
class PreferencesStore;
class Resources;
class Localization;
class AudioSystem;
class Settings;
class HttpClient;

struct Services {
  WallClock* clock = nullptr;
  Random* random = nullptr;
  PreferencesStore* prefs = nullptr;
  Resources* resources = nullptr;
  Localization* localization = nullptr;
  AudioSystem* audio = nullptr;
  Settings* settings = nullptr;
  HttpClient* http = nullptr;
  // Hands an address to the system's browser or store app; empty where nothing can be opened
  // (headless, tests). Callers check the address first.
  std::function<void(const std::string&)> openUrl;
};

}  // namespace engine

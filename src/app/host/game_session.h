#pragma once
// One running game: the services, the scene, the gym scene and its manager. Both hosts (headless
// and desktop) drive a session: they feed it input and frame time and read its trees.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/host/finger_press.h"
#include "engine/scene.h"

namespace engine {
class AudioSystem;
class PreferencesStore;
class Settings;
class WallClock;
}  // namespace engine
class GymSceneManager;

struct SessionOptions {
  std::string dataDir;          // the save and the installation's files live here
  std::string contentDir;       // content root (prefabs, screen, translations, sounds)
  uint64_t seed = 1;            // the one random generator's seed
  bool inMemoryStore = false;   // tests: no file at all
  engine::PreferencesStore* store = nullptr;  // injected store (tests); outlives the session
  engine::WallClock* clock = nullptr;  // injected clock; the system clock when null
  double clockOffsetSeconds = 0.0;     // the wall clock moved by this much (negative: back)
  engine::AudioSystem* audio = nullptr;  // injected audio backend; silent when null
  bool connectToServer = false;  // the login and events go to the settings' server
  bool withAdsManager = true;    // the ads manager over the simulated networks (tests may bring their own)
  bool viewerFree = false;       // no one looks or listens: skip what only a viewer would notice
  std::function<void(const std::string&)> openUrl;  // opens a page for the player; empty: none
  bool playerClosesAds = false;  // the desktop window: the player's close button ends a full-screen ad
  std::vector<std::string> systemLocales;  // the player's locales, most wanted first; empty: English
};

class GameSession {
 public:
  // Builds everything and runs creation; nullptr with a message when the content is invalid or
  // the data directory cannot be used.
  static std::unique_ptr<GameSession> Create(const SessionOptions& options, const engine::Settings& settings,
                                             std::string* error);
  ~GameSession();

  void Frame(float realDelta);
  void Pause(bool paused) { scene_->Pause(paused); }
  // The quit handling, then a bounded wait (headless.network_wait_s) for replies in flight, so
  // what they change is in the final state.
  void Quit();
  // Presses the named screen control as a finger would: pointer down over its centre now and up
  // at the next frame. False when no active control of that name is on screen (the game's
  // screen, then the ad screen).
  bool PressControl(const std::string& name);

  engine::Scene& scene() { return *scene_; }
  GymSceneManager& gym() { return *gym_; }
  nlohmann::json Report() const;

 private:
  GameSession() = default;
  // The scene's service objects in their creation order (event system, time, network, sound,
  // ads), then the gym scene with its manager; each false with a message.
  bool CreateServiceObjects(const SessionOptions& options, engine::WallClock* clock, std::string* error);
  bool CreateGym(const SessionOptions& options, std::string* error);
  struct Services;
  std::unique_ptr<Services> services_;
  std::unique_ptr<engine::Scene> scene_;
  GymSceneManager* gym_ = nullptr;
  FingerPress finger_;
  bool startUpBackupPending_ = false;  // the store's start-up backup is asked for after the next frame
};

// $XDG_DATA_HOME/gym, else $HOME/.local/share/gym.
std::string DefaultDataDir();
// The preferences store of the data directory.
std::string SaveStorePath(const std::string& dataDir);

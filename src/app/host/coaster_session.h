#pragma once
// The roller-coaster scene running on its own: content, a random generator, the UI's
// event system and the scene with its BattleSceneManager. It shares nothing with the gym: no
// store is opened (the scene's services have none), no ads manager, no server, no sound.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/host/finger_press.h"
#include "app/host/played_scene.h"
#include "engine/math.h"

namespace engine {
class Localization;
class Random;
class Resources;
class Scene;
class Settings;
}  // namespace engine
class BattleSceneManager;

struct CoasterOptions {
  std::string contentDir;  // content root (prefabs, scenes, screen, translations)
  uint64_t seed = 1;       // the riders' colours
  std::vector<std::string> systemLocales;  // the player's locales, most wanted first; empty: English
};

class CoasterSession : public PlayedScene {
 public:
  // Builds the scene; the manager starts in the first frame. nullptr with a message when the
  // content is invalid.
  static std::unique_ptr<CoasterSession> Create(const CoasterOptions& options, const engine::Settings& settings,
                                                std::string* error);
  ~CoasterSession() override;

  engine::Scene& scene() override { return *scene_; }
  void Frame(float realDelta) override;
  void Pause(bool paused) override;
  void Quit() override;
  bool PressControl(const std::string& name) override;
  // True once after the back button was pressed (it asks for the gym).
  bool TakeSwitchRequest(SceneChoice* next) override;

  BattleSceneManager& coaster() { return *coaster_; }
  const BattleSceneManager& coaster() const { return *coaster_; }
  // The coaster's own report: its levels, capacities, gold and list lengths.
  nlohmann::json Report() const;

 private:
  CoasterSession() = default;
  std::unique_ptr<engine::Settings> settings_;
  std::unique_ptr<engine::Random> random_;
  std::unique_ptr<engine::Resources> resources_;
  std::unique_ptr<engine::Localization> localization_;
  std::unique_ptr<engine::Scene> scene_;
  engine::GameObject* canvas_ = nullptr;
  BattleSceneManager* coaster_ = nullptr;
  FingerPress finger_;
  bool backRequested_ = false;
};

#pragma once
// What a host drives, whichever scene is running: the gym (GameSession) or the roller-coaster
// (CoasterSession). The desktop front end plays, captures and switches scenes through this.
#include <memory>
#include <string>

#include "app/host/host_setup.h"

namespace engine {
class Scene;
}

// Which scene a run opens (--scene).
enum class SceneChoice { Gym, Coaster };

class PlayedScene {
 public:
  virtual ~PlayedScene() = default;
  virtual engine::Scene& scene() = 0;
  virtual void Frame(float realDelta) = 0;
  virtual void Pause(bool paused) = 0;
  virtual void Quit() = 0;
  // Presses the named screen control as a finger would (down now, up at the next frame); false
  // when no active control of that name is on screen.
  virtual bool PressControl(const std::string& name) = 0;
  // The scene a player asked to go to instead of this one (the coaster's back button asks for
  // the gym); the host decides whether to follow. Cleared by reading it.
  virtual bool TakeSwitchRequest(SceneChoice* next) {
    (void)next;
    return false;
  }
};

// The scene named by the choice, built from the host's setup: the gym with its save in the data
// directory, or the coaster, which opens no store at all. nullptr with a message on failure.
std::unique_ptr<PlayedScene> CreatePlayedScene(SceneChoice choice, const HostSetup& setup, std::string* error);

// "gym" or "coaster" (the --scene values); anything else is not a scene.
bool ParseSceneChoice(const std::string& name, SceneChoice* out);

// The scene a window plays, and the switch when that scene asks for another: the running one
// gets its quit handling and is freed, then the next one is built from the same setup (the
// coaster's back button opens the gym with its save; what the coaster had is gone, since the
// coaster keeps nothing). The gym never asks for the coaster: its test button stays unwired (see the README).
class SceneSwitcher {
 public:
  explicit SceneSwitcher(const HostSetup& setup) : setup_(setup) {}
  bool Open(SceneChoice choice, std::string* error);
  PlayedScene& current() { return *current_; }
  SceneChoice currentChoice() const { return choice_; }
  // After a frame. True when the scene was switched (the host then forgets its held pointers);
  // false when nothing was asked, or, with a message, when the next scene could not be built
  // (the old one is gone then, and the host stops).
  bool FollowSwitchRequest(std::string* error);

 private:
  const HostSetup& setup_;
  std::unique_ptr<PlayedScene> current_;
  SceneChoice choice_ = SceneChoice::Gym;
};

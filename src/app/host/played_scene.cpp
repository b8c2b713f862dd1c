/*
 * Lets a host run the gym or the coaster through one interface and move from one to the other. The
 * gym's session is wrapped in an adapter that forwards each call, while the coaster's session is
 * returned directly. The switcher owns the running scene and replaces it when that scene asks for
 * another.
 */
#include "app/host/played_scene.h"

#include "app/host/coaster_session.h"
#include "app/host/game_session.h"

namespace {

// The gym as a played scene: the session as the hosts always ran it.
class GymPlayedScene : public PlayedScene {
 public:
  explicit GymPlayedScene(std::unique_ptr<GameSession> session) : session_(std::move(session)) {}
  engine::Scene& scene() override { return session_->scene(); }
  void Frame(float realDelta) override { session_->Frame(realDelta); }
  void Pause(bool paused) override { session_->Pause(paused); }
  void Quit() override { session_->Quit(); }
  bool PressControl(const std::string& name) override { return session_->PressControl(name); }

 private:
  std::unique_ptr<GameSession> session_;
};

}  // namespace

std::unique_ptr<PlayedScene> CreatePlayedScene(SceneChoice choice, const HostSetup& setup, std::string* error) {
  if (choice == SceneChoice::Coaster) {
    // The coaster gets no data directory, only content, seed and locales.
    CoasterOptions options;
    options.contentDir = setup.session.contentDir;
    options.seed = setup.session.seed;
    options.systemLocales = setup.session.systemLocales;
    return CoasterSession::Create(options, setup.settings, error);
  }
  auto session = GameSession::Create(setup.session, setup.settings, error);
  if (!session) return nullptr;
  return std::make_unique<GymPlayedScene>(std::move(session));
}

bool ParseSceneChoice(const std::string& name, SceneChoice* out) {
  if (name == "gym") *out = SceneChoice::Gym;
  else if (name == "coaster") *out = SceneChoice::Coaster;
  else return false;
  return true;
}

// The old scene is destroyed before the next is built, so the two never exist together. On failure
// no scene is left, and current() must not be called.
bool SceneSwitcher::Open(SceneChoice choice, std::string* error) {
  current_.reset();
  current_ = CreatePlayedScene(choice, setup_, error);
  choice_ = choice;
  return current_ != nullptr;
}

bool SceneSwitcher::FollowSwitchRequest(std::string* error) {
  // Cleared first, so that false with an empty message means no switch was asked for.
  error->clear();
  SceneChoice next;
  if (!current_ || !current_->TakeSwitchRequest(&next)) return false;
  // Quit must come before Open, which frees this scene.
  current_->Quit();
  return Open(next, error);
}

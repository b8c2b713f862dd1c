/*
 * Looks up screen controls by name, presses them through the session and keeps presses apart. Each
 * frame runs as BeginFrame, then at most one successful Press, then EndFrame, which counts the
 * wait down.
 */
#include "sim/player.h"

#include "app/host/game_session.h"
#include "economy/upgrade_kinds.h"
#include "engine/ui_button.h"
#include "simulation/gym_scene_manager.h"

namespace {
// Down before frame f, up after it, clicked in frame f + 1: the next press goes before f + 2.
constexpr int kFramesPerPress = 2;
}  // namespace

Player::Player(GameSession& session) : session_(session), gym_(&session.gym()) {}

// A name that is not found is kept as well, with null pointers, so the first lookup must come
// after the control exists.
Player::Control& Player::Find(std::string_view name) {
  auto found = controls_.find(name);
  if (found != controls_.end()) return found->second;
  // The screen is built once; its controls are looked up once each and kept.
  Control control;
  control.object = gym_->objects.UICanvas ? gym_->objects.UICanvas->FindDeep(std::string(name)) : nullptr;
  if (control.object) control.button = control.object->GetComponent<engine::Button>();
  return controls_.emplace(std::string(name), control).first->second;
}

bool Player::Shown(std::string_view control) {
  const Control& c = Find(control);
  return c.object && c.object->activeInHierarchy();
}

bool Player::Usable(std::string_view control) {
  const Control& c = Find(control);
  return c.object && c.button && c.button->interactable && c.object->activeInHierarchy();
}

bool Player::Press(std::string_view control) {
  if (!mayPress_ || framesToWait_ > 0 || !Usable(control)) return false;
  const std::string name(control);
  // A press the session refuses starts no wait and is neither recorded nor reported.
  if (!session_.PressControl(name)) return false;
  if (pressListener_) pressListener_({frame_, gameSeconds_, name});
  lastPress_ = name;
  lastPressSeconds_ = gameSeconds_;
  // After a press in frame 10, the EndFrame calls of 10 and 11 bring this to 0, so frame 12 can
  // press again.
  framesToWait_ = kFramesPerPress;
  return true;
}

const std::string& Player::ButtonName(const GymSceneManager& gym, const UpgradeKind& kind) {
  // Static, so the reference returned for a missing button outlives the call.
  static const std::string kNone;
  const engine::Button* button = gym.screen.*(kind.button);
  return button ? button->gameObject()->name : kNone;
}

void Player::BeginFrame(int64_t frame, double gameSeconds, bool mayPress) {
  frame_ = frame;
  gameSeconds_ = gameSeconds;
  mayPress_ = mayPress;
}

void Player::EndFrame() {
  if (framesToWait_ > 0) --framesToWait_;
}

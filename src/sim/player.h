#pragma once
// What a policy sees and presses: the running game's state to read, and the screen controls to
// press through the same path as `gym --click` (GameSession::PressControl). A press is down
// before a frame and up after it, so the click lands one frame later; the player waits for it
// before the next press, as a finger would.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {
class Button;
class GameObject;
}  // namespace engine
class GameSession;
class GymSceneManager;
struct UpgradeKind;

struct PressRecord {
  int64_t frame;        // played frame the control went down before (0 = the first frame)
  double gameSeconds;   // game time at that frame
  std::string control;  // screen control name
};

class Player {
 public:
  explicit Player(GameSession& session);

  GymSceneManager& gym() { return *gym_; }
  const GymSceneManager& gym() const { return *gym_; }

  // Shown: the control and all its parents are active. Usable: shown and interactable.
  bool Shown(std::string_view control);
  bool Usable(std::string_view control);
  // Presses a usable control; false when it is not usable or the last press has not landed yet.
  bool Press(std::string_view control);
  bool CanPress() const { return framesToWait_ == 0; }
  // The screen name of an upgrade's button ("TicketButton").
  static const std::string& ButtonName(const GymSceneManager& gym, const UpgradeKind& kind);

  // The host's part: the frame about to be played, and whether the player may press in it.
  void BeginFrame(int64_t frame, double gameSeconds, bool mayPress);
  void EndFrame();

  // The shop as last looked at by BuyWithGems, so it is looked at again only when it changed.
  struct GemLook {
    int32_t gems = -1, world = 0, totalLevel = -1;
    bool shopOpen = false;
    bool operator==(const GemLook&) const = default;
  };
  GemLook gemLook;
  // The best-return choice and what it was made from (every upgrade's level, the total level,
  // world and part); gold does not enter the choice, only whether it can be bought.
  struct UpgradeLook {
    using State = std::array<int32_t, 8 + 3>;  // the eight upgrades' levels, total level, world, part
    State state{};
    const UpgradeKind* choice = nullptr;
    bool made = false;
  };
  UpgradeLook upgradeLook;

  // Hears every press as it is made (the run books and stores them; the player keeps none).
  void SetPressListener(std::function<void(const PressRecord&)> listener) { pressListener_ = std::move(listener); }
  const std::string& lastPress() const { return lastPress_; }
  double lastPressSeconds() const { return lastPressSeconds_; }

 private:
  struct Control {
    engine::GameObject* object = nullptr;
    engine::Button* button = nullptr;
  };
  Control& Find(std::string_view name);

  GameSession& session_;
  GymSceneManager* gym_;
  std::map<std::string, Control, std::less<>> controls_;  // the screen owns the objects
  std::function<void(const PressRecord&)> pressListener_;
  std::string lastPress_;
  double lastPressSeconds_ = -1.0;
  int64_t frame_ = 0;
  double gameSeconds_ = 0.0;
  bool mayPress_ = false;
  int framesToWait_ = 0;  // frames until the last press has been released and clicked
};

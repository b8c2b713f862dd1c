#pragma once
// The part of the phone's screen the simulated ad networks draw on: one full-screen ad at a
// time (labelled with its network, format and unit, a countdown and a close button), the banner
// strip at the bottom and the medium rectangle above it. The game stands still behind a
// full-screen ad (time scale 0, as a phone pauses the game under an ad); the ad itself runs on
// real time. Who ends an ad: the simulated viewer (headless), or the player's close button,
// which becomes active when a rewarded ad has run its length and at once for an interstitial.
//
// The visuals are the prefab "UI/AdScreen" on a canvas of its own above the game's; without it
// (a bare test scene) the screen keeps the same state and timing and draws nothing. While the
// banner strip shows, its height is reserved along the bottom of the screen (ScreenReservations),
// as a phone's ad view takes that strip from the game.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "ads/simulated_ad_sdks.h"
#include "engine/game_context.h"
#include "engine/object.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

inline constexpr const char* kAdScreenPrefab = "UI/AdScreen";

struct FullScreenAd {
  std::string network;  // "mediation" or "direct"
  std::string format;   // "interstitial" or "rewarded"
  std::string unitId;
  std::function<void()> onReward;  // rewarded: runs once, when the ad has run its length
  std::function<void()> onClosed;  // runs once, when the ad goes away
};

class SimulatedAdScreen;

// The values SimulatedAdScreen keeps for its game (engine/game_context.h).
struct SimulatedAdScreenShared {
  SimulatedAdScreen* instance = nullptr;
};

class SimulatedAdScreen : public engine::Component {
 public:
  static SimulatedAdScreenShared& Shared() { return engine::CurrentGameContext().Get<SimulatedAdScreenShared>(); }
  static SimulatedAdScreen*& instance() { return Shared().instance; }  // the live screen; null when none

  AdSimulationSettings settings;  // viewer and lengths (the networks' part is not used here)
  bool playerCloses = false;      // the desktop window: only the close button ends an ad

  // Full-screen ads shown, by "network/format" ("direct/rewarded"), for reports.
  std::map<std::string, int32_t> shownCounts;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // Covers the screen with the ad and stands the game still. False, touching nothing, while
  // another full-screen ad is showing (the network then reports a display failure).
  bool Present(FullScreenAd ad);
  bool showing() const { return showing_; }
  const FullScreenAd& current() const { return ad_; }
  float elapsed() const { return elapsed_; }  // seconds (real time) the current ad has run
  // Whether the close button would end the ad now.
  bool closable() const;
  // The player's close button; ignored while the ad cannot be closed yet.
  void PressClose();

  // A banner or medium rectangle view ("banner", "mrec") of a network shown or hidden.
  void SetViewVisible(const std::string& network, const std::string& format, const std::string& unitId, bool visible);
  bool IsViewVisible(const std::string& network, const std::string& format) const;

  // The countdown line under the ad for `remaining` seconds (pure, for the screen and tests).
  static std::string CountdownText(bool rewarded, float remaining);

 private:
  void Close();
  void RefreshViews();
  void RefreshFullScreen();
  void ReserveBannerStrip();

  bool showing_ = false;
  FullScreenAd ad_;
  float elapsed_ = 0.0f;          // seconds, real time
  bool rewardGiven_ = false;
  float timeScaleBefore_ = 1.0f;  // restored on close
  std::map<std::string, std::string> visibleViews_;  // "network/format" -> unit id

  // The prefab's nodes (null without visuals).
  engine::GameObject* root_ = nullptr;
  engine::GameObject* fullScreen_ = nullptr;
  engine::Text* sourceText_ = nullptr;
  engine::Text* countdownText_ = nullptr;
  engine::Button* closeButton_ = nullptr;
  engine::GameObject* banner_ = nullptr;
  engine::Text* bannerText_ = nullptr;
  engine::GameObject* mrec_ = nullptr;
  engine::Text* mrecText_ = nullptr;
};

#pragma once
// The floating bonus badge's mover: it enters from a random side edge, drifts toward the centre
// and bounces inside a band of the canvas, tilted toward where it heads and shaking; after its
// life (ConstDefine::FloatingBonusADOccurLastTime) it stops bouncing, flies off faster along its
// last direction and, once wholly off the canvas, hides itself and lets the floating bonus clock
// run again (GymSceneManager::IsFloatShowing).
//
// The badge is anchored to the canvas's lower-left corner, so its anchored position is its centre
// in canvas units from that corner. Start side and height come from the scene's random generator
// (they decide when the badge flies off); the shake is a pure visual and draws from a generator
// of its own, so it never shifts the game's random sequence.
#include "engine/math.h"
#include "engine/object.h"
#include "engine/random.h"

namespace engine {
class RectTransform;
}

// Lives on the badge's object ("ADFloatingButton"); runs only while the badge shows.
class RandomMoveOnUI : public engine::Component {
 public:
  static constexpr float kBandBottom = 0.25f;      // of the canvas height: lowest edge while bouncing
  static constexpr float kBandTop = 0.8f;          // of the canvas height: highest edge while bouncing
  static constexpr float kCanvasWidthsPerSecond = 0.2f;  // speed as a share of the canvas width
  static constexpr float kFlyAwaySpeedFactor = 2.5f;
  static constexpr float kTiltDegrees = 30.0f;     // about the screen axis; leaning into the motion
  static constexpr float kShakeSeconds = 2.0f;     // one shake, repeated endlessly
  static constexpr float kShakeDegrees = 13.0f;    // about the screen axis
  static constexpr int kShakeVibrato = 10;         // kicks per second
  static constexpr float kShakeRandomness = 90.0f; // 0..180
  static constexpr float kTurnThreshold = 0.001f;  // change of direction.x that counts as a turn

  void Awake() override;
  void Update() override;

  // Restarts the badge at a side edge with a fresh life; called each time the badge is shown.
  void Reset();
  // Hides the badge and ends its animations.
  void Hide();

  // Canvas size (canvas units) the limits were computed for at the last Reset.
  engine::Vec2 canvasSize() const { return canvasSize_; }

  engine::RectTransform* rectTransform = nullptr;  // on this object
  float minX = 0.0f;        // canvas units; bounce limits of the badge's centre
  float maxX = 0.0f;
  float minY = 0.0f;
  float maxY = 0.0f;
  float speed = 0.0f;       // canvas units per second
  engine::Vec2 direction{0.0f};  // unit vector
  float absSpeedX = 0.0f;   // |direction.x| at the reset
  float absSpeedY = 0.0f;   // |direction.y| at the reset
  float lastTime = 0.0f;    // seconds of game time since the reset
  float iconWidth = 0.0f;   // canvas units
  float iconHeight = 0.0f;  // canvas units
  bool isFlyingAway = false;

 private:
  void SetTilt();
  // Stops every animation of the badge and starts the endless shake about its current rotation.
  void RestartShake();
  bool IsOffCanvas(engine::Vec2 centre) const;

  engine::Vec2 canvasSize_{0.0f};  // canvas units
  engine::Random shakeRandom_;     // visual only, seeded from the object
};

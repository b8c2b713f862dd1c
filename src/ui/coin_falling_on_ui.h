#pragma once
// One coin of the gold rain: it falls from just above the canvas to just below it, spinning, and
// re-enters at the top at a new place while NeedReBorn holds; once NeedReBorn is cleared it
// removes its object after the current fall.
//
// The coin is anchored to the canvas's lower-left corner (its parent layer covers the canvas), so
// its anchored position is its centre in canvas units. The rain is a pure visual: every draw comes
// from a generator of the coin's own, so coins never shift the game's random sequence.
#include "engine/object.h"
#include "engine/random.h"

namespace engine {
class RectTransform;
}

// Lives on the coin prefab ("Prefabs/Effect/CoinOnUI").
class CoinFallingOnUI : public engine::Component {
 public:
  static constexpr float kFallHeightsPerSecond = 0.25f;  // base speed as a share of the canvas height
  static constexpr float kSpinSeconds = 1.8f;            // base time of one full turn
  static constexpr float kVariationMin = 0.8f;           // each speed and turn time is scaled by a
  static constexpr float kVariationMax = 1.2f;           // uniform factor in [min, max]

  void Awake() override;
  void Start() override;
  void Update() override;

  engine::RectTransform* rectTransform = nullptr;  // on this object
  float iconWidth = 0.0f;     // canvas units
  float iconHeight = 0.0f;    // canvas units
  float screenWidth = 0.0f;   // canvas units: the canvas size at Start
  float screenHeight = 0.0f;
  float speed = 0.0f;         // canvas units per second, downwards
  bool NeedReBorn = true;     // false: the coin goes away after its current fall

 private:
  // Places the coin just above the top edge at a random x.
  void EnterAtTop();

  engine::Random random_;  // visual only, seeded from the object
};

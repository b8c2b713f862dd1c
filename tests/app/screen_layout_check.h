#pragma once
// The screen as a player meets it, checked over the UI trees of a running game: every shown text
// fits its box at its own size and is drawn at least kLeastTextPixels tall; every control a finger
// can reach is whole on the screen and nothing lies over any part of it (another control, an ad,
// a note). Texts are measured with the desktop front end's own fonts and fitting rules.
#include <string>
#include <vector>

#include "app/desktop/text_cache.h"
#include "engine/math.h"

namespace engine {
class Scene;
}

namespace layout_check {

constexpr float kLeastTextPixels = 14.0f;  // font size on a 540 × 960 screen

struct Findings {
  std::vector<std::string> texts;     // a text shrunk to fit, or too small
  std::vector<std::string> controls;  // a control covered, or off the screen
  int textsChecked = 0;
  int controlsChecked = 0;
};

// Fonts for measuring (no GL needed); ready() false when the machine has none.
class Fonts {
 public:
  Fonts();
  bool ready() const { return text_.ready(); }
  desktop::TextCache& text() { return text_; }

 private:
  desktop::SpriteAtlas atlas_;  // never given a texture: measuring stores nothing
  desktop::TextCache text_;
};

// Checks the scene's canvases as laid out now. Controls named in `moving` (drifting badges) are
// neither checked nor counted as covering others.
Findings CheckScreen(engine::Scene& scene, Fonts& fonts, const std::vector<std::string>& moving = {});

}  // namespace layout_check

#pragma once
// The game is laid out for a portrait phone screen. A window of another shape shows that screen
// whole, as large as fits and centred; the gym's world goes on past its edges into the margins
// (the camera's picture extended, not stretched), so a wide or tall window still looks like one
// place. The game itself only ever sees the portrait area: its screen size, its pointer points
// and its camera are those of the area, which keeps taps landing where things are drawn.
#include <algorithm>
#include <cmath>

#include "engine/math.h"

namespace desktop {

constexpr float kPortraitWidth = 540.0f;   // the phone screen's shape
constexpr float kPortraitHeight = 960.0f;

struct GameArea {
  engine::Vec2 origin{0.0f};  // drawable pixels from the window's bottom-left corner
  engine::Vec2 size{1.0f};    // pixels, whole numbers
};

// The largest portrait area inside a drawable of `window` pixels, centred on whole pixels.
inline GameArea PortraitArea(engine::Vec2 window) {
  window = glm::max(window, engine::Vec2(1.0f));
  const float aspect = kPortraitWidth / kPortraitHeight;
  GameArea area;
  area.size.x = std::max(1.0f, std::min(window.x, std::round(window.y * aspect)));
  area.size.y = std::max(1.0f, std::min(window.y, std::round(window.x / aspect)));
  area.origin = glm::floor((window - area.size) * 0.5f);
  return area;
}

// A window point (drawable pixels, bottom-left origin) as a point of the game's screen.
inline engine::Vec2 WindowToGame(engine::Vec2 windowPoint, const GameArea& area) { return windowPoint - area.origin; }

// Maps clip coordinates of the area's projection to clip coordinates of the whole window, so a
// picture drawn with (ExtendToWindow * projection) over the window matches the area's picture
// inside the area and continues it outside.
inline engine::Mat4 ExtendToWindow(const GameArea& area, engine::Vec2 window) {
  window = glm::max(window, engine::Vec2(1.0f));
  const engine::Vec2 scale = area.size / window;
  const engine::Vec2 shift = (2.0f * area.origin + area.size) / window - 1.0f;
  engine::Mat4 m(1.0f);
  m[0][0] = scale.x;
  m[1][1] = scale.y;
  m[3][0] = shift.x;  // column 3 takes w: the shift survives the perspective divide
  m[3][1] = shift.y;
  return m;
}

}  // namespace desktop

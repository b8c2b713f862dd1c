#pragma once
// The screen's sprites, made from their names: the content names sprites ("button_green",
// "icon_gold") and tints them with the image colour, so every sprite is drawn light (mostly
// white, greys for shading) unless colour is what it shows (globes, portraits, the wheel icon).
//
// Two sorts: shapes (panels, buttons, pills, circles, rings, frames) the UI shader draws exactly
// at any size from a distance function, and pictures (icons) painted once into an RGBA image.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace desktop {

enum class SpriteShape {
  Plain = 0,      // the rect, or the picture when there is one
  RoundRect = 1,  // corners rounded by `corner` canvas units
  Ellipse = 2,    // the rect's inscribed ellipse
  Ring = 3,       // an ellipse with a hole; `border` is the ring's share of the radius
  EdgeGlow = 4,   // light along the rect's edges fading inward (screen-effect frames)
};

struct SpriteLook {
  SpriteShape shape = SpriteShape::Plain;
  float corner = 0.0f;    // canvas units; RoundRect. A value above half the short side is a pill
  // RoundRect, Ellipse: canvas units of darker edge; negative: only an edge that wide (a hollow
  // frame). Ring: the ring's share of the radius.
  float border = 0.0f;
  bool bevel = false;     // lighter top, darker lip at the bottom: a pressable look
  engine::Color base{1.0f};  // multiplies the image colour
  bool picture = false;   // painted by PaintSprite
  int pictureWidth = 0;   // pixels of the painted picture
  int pictureHeight = 0;
};

// How a sprite name is drawn. Unknown names get a plain rounded rect (and never fail).
SpriteLook LookOfSprite(std::string_view name);

struct SpriteImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // rows bottom to top (GL order), straight alpha
};

// Paints a picture sprite (LookOfSprite(name).picture); an empty image for other names.
SpriteImage PaintSprite(std::string_view name);

}  // namespace desktop

#pragma once
// How a screen label is laid into its box: the font size it is rendered at (its font size at the
// canvas scale), whether it wraps onto more lines (too wide, and the box holds two), and how far
// the picture of it is shrunk so that it never spills over its neighbours. The renderer draws by
// it; the layout checks measure with it.
#include "app/desktop/text_cache.h"
#include "engine/math.h"

namespace engine {
class Text;
}

namespace desktop {

struct TextFitting {
  TextRequest request;  // what is rendered: pixel size, weight, wrap width, alignment, outline
  float fit = 1.0f;     // the share the rendered picture is drawn at (1: as rendered, below: shrunk)

  // Pixels of font size on the screen: below the label's own size when shrunk.
  float DrawnPixelSize() const { return static_cast<float>(request.pixelSize) * fit; }
};

// What to render for the label in a box of boxPixels (its rect at the canvas scale, before any
// scale of its own) on a canvas of canvasScale pixels per unit, in the font of its scene's
// current language.
TextRequest RequestForLabel(const engine::Text& label, engine::Vec2 boxPixels, float canvasScale, TextCache& text);
// The share the picture of that size is drawn at: a little more height than the box is allowed
// (a line's leading), never more width.
float FitInBox(const TextExtent& extent, engine::Vec2 boxPixels);
// Where the picture's lower-left corner goes, from the box's lower-left corner, in the units of
// both sizes: by the alignment across, centred up and down; a left or right aligned text puts its
// letters, not its outline, on the box's edge.
engine::Vec2 PictureOffsetInBox(int alignment, engine::Vec2 box, engine::Vec2 picture, float outline);

}  // namespace desktop

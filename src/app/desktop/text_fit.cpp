/*
 * Decides how a label is rendered and where its picture goes in its box. RequestForLabel turns the
 * label into a text request, measuring with the text cache to choose between one line and
 * wrapping. Once the text has been rendered, FitInBox gives the factor that shrinks its picture,
 * and PictureOffsetInBox places the shrunk picture.
 */
#include "app/desktop/text_fit.h"

#include <algorithm>
#include <cmath>

#include "engine/localization.h"
#include "engine/scene.h"
#include "engine/ui_text.h"

namespace desktop {

namespace {
float Luminance(engine::Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
constexpr float kHeightSlack = 1.2f;  // of the box's height a text may fill (its leading)
}  // namespace

TextRequest RequestForLabel(const engine::Text& label, engine::Vec2 boxPixels, float canvasScale, TextCache& text) {
  TextRequest request;
  request.text = label.text;
  // Font size 24 at canvas scale 1.5 gives 36 pixels; the clamp keeps extreme scales between 6 and
  // 220.
  request.pixelSize = std::clamp(static_cast<int>(std::lround(label.fontSize * canvasScale)), 6, 220);
  request.bold = label.bold;
  request.alignment = label.alignment == engine::TextAlignment::Left    ? 0
                      : label.alignment == engine::TextAlignment::Right ? 2
                                                                        : 1;
  // Bright letters get the dark outline: white has 1.0 and pure yellow 0.89, while pure red has
  // 0.3 and goes without.
  request.outline = Luminance(label.color) > 0.7f;
  if (const engine::Localization* localization = label.scene().services().localization)
    request.language = localization->language();
  // Wrapped when two lines fit the box with the leading FitInBox allows (a CJK font's lines stand
  // further apart than the Latin font's at the same size).
  if (boxPixels.x >= 1.0f && text.MeasureWidth(request) > boxPixels.x &&
      boxPixels.y * kHeightSlack >= 2.0f * static_cast<float>(text.LineHeight(request)))
    request.wrapWidth = static_cast<int>(boxPixels.x);
  return request;
}

float FitInBox(const TextExtent& extent, engine::Vec2 boxPixels) {
  const float inner = static_cast<float>(2 * extent.outline);
  // The outline may stick out of the box, so the letters alone are measured. A 204 × 40 picture
  // with outline 2 counts as 200 × 36; in a 100 × 40 box its width asks for 0.5, and its height,
  // under 48, asks for nothing.
  const float width = static_cast<float>(extent.width) - inner, height = static_cast<float>(extent.height) - inner;
  float fit = 1.0f;
  // A box side under one pixel sets no limit, which also keeps the fit from falling to zero.
  if (boxPixels.x >= 1.0f && width > boxPixels.x) fit = std::min(fit, boxPixels.x / width);
  if (boxPixels.y >= 1.0f && height > boxPixels.y * kHeightSlack) fit = std::min(fit, boxPixels.y * kHeightSlack / height);
  return fit;
}

engine::Vec2 PictureOffsetInBox(int alignment, engine::Vec2 box, engine::Vec2 picture, float outline) {
  // Right aligned, a picture 60 wide with outline 2 in a box of 100 starts at 42, so its letters
  // end at 42 + 60 - 2 = 100.
  const float x = alignment == 0 ? -outline : alignment == 2 ? box.x - picture.x + outline : (box.x - picture.x) * 0.5f;
  return {x, (box.y - picture.y) * 0.5f};
}

}  // namespace desktop

/*
 * Packs painted pictures and rendered texts into one OpenGL texture and hands out their texture
 * coordinates. Both areas are filled by the same shelf packer, but pictures are cached by name
 * while texts are only placed, so whoever adds a text keeps its region. Init must run with a
 * current GL context before anything is uploaded.
 */
#include "app/desktop/sprite_atlas.h"

#include <algorithm>
#include <vector>

#include "app/desktop/sprite_painter.h"

namespace desktop {

namespace {
constexpr int kPadding = 2;  // texels between images, so filtering never bleeds
}

// Images go left to right on a shelf as high as its tallest image. When a row has no room left, a
// new shelf starts below it: after a shelf of height 128 at y 0, the next begins at 130.
bool SpriteAtlas::Shelves::Place(int width, int h, int* outX, int* outY) {
  if (width > kWidth) return false;
  if (x + width > kWidth) {
    x = 0;
    y += height + kPadding;
    height = 0;
  }
  if (y + h > bottom) return false;
  *outX = x;
  *outY = y;
  x += width + kPadding;
  height = std::max(height, h);
  return true;
}

SpriteAtlas::~SpriteAtlas() {
  if (texture_) glDeleteTextures(1, &texture_);
}

void SpriteAtlas::Init() {
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  std::vector<uint8_t> white(4 * 4 * 4, 255);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
  // Spans the centres of texels 1 and 2 of the 4 × 4 white block, so linear filtering reads only
  // white.
  white_ = AtlasRegion{engine::Vec2(1.5f / kWidth, 1.5f / kHeight), engine::Vec2(2.5f / kWidth, 2.5f / kHeight)};
}

AtlasRegion SpriteAtlas::Upload(int x, int y, int width, int height, const uint8_t* rgba, bool topDown) {
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // Half a texel in from the edge, so the image's border is sampled, not its neighbour. The
  // image's first row is at uvMin.y: a top-down image has its top there.
  AtlasRegion region;
  // A 128 texel wide image at x 8 gets u from 8.5 / 2048 to 135.5 / 2048.
  region.uvMin = engine::Vec2((x + 0.5f) / kWidth, (y + 0.5f) / kHeight);
  region.uvMax = engine::Vec2((x + width - 0.5f) / kWidth, (y + height - 0.5f) / kHeight);
  if (topDown) std::swap(region.uvMin.y, region.uvMax.y);
  return region;
}

AtlasRegion SpriteAtlas::Region(std::string_view sprite) {
  if (auto it = regions_.find(sprite); it != regions_.end()) return it->second;
  AtlasRegion region = white_;
  SpriteImage image = PaintSprite(sprite);
  int x = 0, y = 0;
  if (image.width > 0 && pictures_.Place(image.width, image.height, &x, &y))
    region = Upload(x, y, image.width, image.height, image.rgba.data(), false);
  // The white fallback is cached as well, so a name that got no picture isn't painted again on
  // later calls.
  regions_.emplace(std::string(sprite), region);
  return region;
}

bool SpriteAtlas::AddText(int width, int height, const uint8_t* rgba, AtlasRegion* out) {
  int x = 0, y = 0;
  if (!texts_.Place(width, height, &x, &y)) return false;
  *out = Upload(x, y, width, height, rgba, true);
  return true;
}

// Only the cursor is reset; old texels stay until overwritten. Holders of text regions can tell
// from the changed generation that theirs are void.
void SpriteAtlas::ClearTexts() {
  texts_.x = 0;
  texts_.y = texts_.top;
  texts_.height = 0;
  ++textGeneration_;
}

float SpriteAtlas::textAreaUsed() const {
  // Counts whole rows down to the foot of the current shelf: y 1836 with height 84 gives (1836 +
  // 84 - 1536) / 1536 = 0.25.
  return static_cast<float>(texts_.y + texts_.height - texts_.top) / static_cast<float>(texts_.bottom - texts_.top);
}

}  // namespace desktop

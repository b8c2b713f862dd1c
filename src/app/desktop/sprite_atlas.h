#pragma once
// The one texture every textured UI quad samples, so the screen draws in a few batches: the
// picture sprites (painted on first use, kept for good) in its upper part and the rendered
// texts in its lower part, which is emptied and refilled when the texts outgrow it (labels
// that count up make new texts all the time). Its first texels are white, for images without a
// picture.
#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/math.h"

namespace desktop {

struct AtlasRegion {
  engine::Vec2 uvMin{0.0f};  // texture coordinates of the region's first row and column
  engine::Vec2 uvMax{0.0f};
};

class SpriteAtlas {
 public:
  SpriteAtlas() = default;
  ~SpriteAtlas();
  SpriteAtlas(const SpriteAtlas&) = delete;
  SpriteAtlas& operator=(const SpriteAtlas&) = delete;

  void Init();
  GLuint texture() const { return texture_; }
  // The picture of a sprite name, painted and uploaded the first time; the white texels when
  // the name has no picture or the picture area is full.
  AtlasRegion Region(std::string_view sprite);
  AtlasRegion White() const { return white_; }

  // Room for a text image (rows top to bottom, RGBA); false when the text area is full.
  bool AddText(int width, int height, const uint8_t* rgba, AtlasRegion* out);
  // Empties the text area: every region it gave out is void. Counted by textGeneration.
  void ClearTexts();
  uint64_t textGeneration() const { return textGeneration_; }
  float textAreaUsed() const;  // 0..1

 private:
  // A shelf packer over a band of rows.
  struct Shelves {
    int top = 0, bottom = 0;         // rows of the band, [top, bottom)
    int x = 0, y = 0, height = 0;    // the cursor and the current shelf's height
    bool Place(int width, int height, int* outX, int* outY);
  };
  AtlasRegion Upload(int x, int y, int width, int height, const uint8_t* rgba, bool topDown);

  static constexpr int kWidth = 2048;
  static constexpr int kHeight = 3072;
  static constexpr int kPictureRows = 1536;
  GLuint texture_ = 0;
  AtlasRegion white_;
  std::map<std::string, AtlasRegion, std::less<>> regions_;
  Shelves pictures_{0, kPictureRows, 8, 0, 8};  // the white texels take the first corner
  Shelves texts_{kPictureRows, kHeight, 0, kPictureRows, 0};
  uint64_t textGeneration_ = 0;
};

}  // namespace desktop

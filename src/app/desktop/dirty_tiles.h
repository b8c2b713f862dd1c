#pragma once
// Which parts of a kept picture must be drawn again: the picture is cut into square tiles, and
// each tile remembers a fingerprint of the things drawn over it, in their order. A frame whose
// things leave a tile's fingerprint as it was leaves that tile's pixels as they were, so only
// the tiles whose fingerprint changed are drawn again. Plain CPU logic, no GL.
#include <cstdint>
#include <vector>

namespace desktop {

// A rect of whole pixels: [x0, x1) × [y0, y1), origin bottom-left.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  bool Overlaps(const PixelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool operator==(const PixelRect& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

class DirtyTiles {
 public:
  static constexpr int kTile = 32;  // pixels on a side

  // Starts a frame of a `width` × `height` pixel picture. A new size, or `forgetAll`, makes
  // every tile dirty (what the picture held before no longer counts).
  void Begin(int width, int height, bool forgetAll);
  // One thing drawn this frame, in drawing order: the pixels it may touch and a fingerprint of
  // everything that decides its look.
  void Add(const PixelRect& footprint, uint64_t fingerprint);
  // Ends the frame: the rects to draw again, and the rects where anything is drawn at all.
  void Finish();

  const std::vector<PixelRect>& dirty() const { return dirty_; }
  const std::vector<PixelRect>& covered() const { return covered_; }

 private:
  // Runs of flagged tiles along each row, with the runs of rows that match merged.
  void CollectRects(const std::vector<uint8_t>& flags, std::vector<PixelRect>* out);

  int width_ = 0, height_ = 0;  // pixels
  int columns_ = 0, rows_ = 0;  // tiles
  bool forgetAll_ = true;
  std::vector<uint64_t> current_, previous_;  // fingerprint per tile, row by row from the bottom
  std::vector<PixelRect> dirty_, covered_;
  // Scratch of Finish, kept so that a frame allocates nothing.
  std::vector<uint8_t> changed_, drawn_;
  std::vector<PixelRect> open_, runs_, stillOpen_;
};

}  // namespace desktop

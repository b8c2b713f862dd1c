/*
 * Folds each frame's draws into one 64-bit value per tile, compares these with the previous
 * frame's values and joins the differing tiles into pixel rects. A frame runs Begin, then Add for
 * each thing in drawing order, then Finish, which replaces both rect lists. Begin swaps the two
 * grids, so last frame's values become the base to compare with.
 */
#include "app/desktop/dirty_tiles.h"

#include <algorithm>

namespace desktop {

namespace {

constexpr uint64_t kNothing = 0;  // the fingerprint of a tile nothing is drawn over

uint64_t Mix(uint64_t tile, uint64_t fingerprint) {
  uint64_t h = (tile ^ fingerprint) * 0x9E3779B97F4A7C15ull;
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 29;
  // A result of 0 becomes 1, so a tile with something drawn over it can't read as empty in Finish.
  return h == kNothing ? 1 : h;
}

}  // namespace

void DirtyTiles::Begin(int width, int height, bool forgetAll) {
  const bool resized = width != width_ || height != height_;
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  // Rounds up so that a partial tile at the edge counts: 100 pixels give (100 + 31) / 32 = 4
  // columns.
  columns_ = (width_ + kTile - 1) / kTile;
  rows_ = (height_ + kTile - 1) / kTile;
  forgetAll_ = forgetAll || resized;
  std::swap(current_, previous_);
  current_.assign(static_cast<size_t>(columns_) * rows_, kNothing);
  // A resize that keeps the tile count leaves old values here; forgetAll_ marks every tile changed
  // regardless.
  if (previous_.size() != current_.size()) previous_.assign(current_.size(), kNothing);
}

void DirtyTiles::Add(const PixelRect& footprint, uint64_t fingerprint) {
  const int cx0 = std::max(footprint.x0, 0) / kTile, cy0 = std::max(footprint.y0, 0) / kTile;
  // Exclusive end, rounded up: x1 = 33 gives 64 / 32 = 2, so columns 0 and 1 are touched.
  const int cx1 = std::min((std::min(footprint.x1, width_) + kTile - 1) / kTile, columns_);
  const int cy1 = std::min((std::min(footprint.y1, height_) + kTile - 1) / kTile, rows_);
  for (int y = cy0; y < cy1; ++y)
    for (int x = cx0; x < cx1; ++x) {
      uint64_t& tile = current_[static_cast<size_t>(y) * columns_ + x];
      tile = Mix(tile, fingerprint);
    }
}

void DirtyTiles::Finish() {
  changed_.resize(current_.size());
  drawn_.resize(current_.size());
  for (size_t i = 0; i < current_.size(); ++i) {
    changed_[i] = forgetAll_ || current_[i] != previous_[i];
    drawn_[i] = current_[i] != kNothing;
  }
  CollectRects(changed_, &dirty_);
  CollectRects(drawn_, &covered_);
  forgetAll_ = false;
}

void DirtyTiles::CollectRects(const std::vector<uint8_t>& flags, std::vector<PixelRect>* out) {
  out->clear();
  std::vector<PixelRect>& open = open_;  // runs of the row below, still growing upward
  open.clear();
  for (int y = 0; y < rows_; ++y) {
    std::vector<PixelRect>& runs = runs_;
    runs.clear();
    for (int x = 0; x < columns_;) {
      if (!flags[static_cast<size_t>(y) * columns_ + x]) {
        ++x;
        continue;
      }
      int end = x;
      while (end < columns_ && flags[static_cast<size_t>(y) * columns_ + end]) ++end;
      runs.push_back({x * kTile, y * kTile, std::min(end * kTile, width_), std::min((y + 1) * kTile, height_)});
      x = end;
    }
    std::vector<PixelRect>& stillOpen = stillOpen_;
    stillOpen.clear();
    for (PixelRect& run : runs) {
      // A run with the same x range as an open rect takes over its bottom edge and removes it, so
      // the pair comes out once, as the taller rect.
      auto below = std::find_if(open.begin(), open.end(),
                                [&](const PixelRect& r) { return r.x0 == run.x0 && r.x1 == run.x1; });
      if (below != open.end()) {
        run.y0 = below->y0;
        open.erase(below);
      }
      stillOpen.push_back(run);
    }
    out->insert(out->end(), open.begin(), open.end());  // ended below this row
    open.swap(stillOpen);
  }
  // Rects that reach the top row have no later row to close them.
  out->insert(out->end(), open.begin(), open.end());
}

}  // namespace desktop

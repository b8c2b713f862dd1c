// The kept UI picture is drawn again only where its tiles changed: what must count as a change
// (a move, a new look, a new order, something gone, a new size) and what must not (the same
// frame again), and how the changed tiles come back as rects.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/desktop/dirty_tiles.h"

namespace {

using desktop::DirtyTiles;
using desktop::PixelRect;

constexpr int T = DirtyTiles::kTile;

struct Thing {
  PixelRect footprint;
  uint64_t fingerprint;
};

void Frame(DirtyTiles& tiles, const std::vector<Thing>& things, int width = 8 * T, int height = 8 * T,
           bool forgetAll = false) {
  tiles.Begin(width, height, forgetAll);
  for (const Thing& t : things) tiles.Add(t.footprint, t.fingerprint);
  tiles.Finish();
}

// The tiles a set of rects covers, as (column, row) pairs, so that cases do not depend on how
// the tiles are grouped into rects.
std::vector<std::pair<int, int>> TilesOf(const std::vector<PixelRect>& rects) {
  std::vector<std::pair<int, int>> out;
  for (const PixelRect& r : rects)
    for (int y = r.y0 / T; y * T < r.y1; ++y)
      for (int x = r.x0 / T; x * T < r.x1; ++x) out.push_back({x, y});
  std::sort(out.begin(), out.end());
  return out;
}

TEST(DesktopDirtyTiles, OnlyTilesWhoseThingsChangedAreDrawnAgain) {
  const Thing button{{0, 0, T, T}, 1};                  // tile (0, 0)
  const Thing label{{T + 4, 0, 2 * T - 4, T}, 2};        // tile (1, 0)
  const Thing across{{0, 2 * T, 2 * T, 3 * T}, 3};       // tiles (0, 2), (1, 2)
  const Thing over{{T + 2, 2 * T + 2, 2 * T - 2, 3 * T - 2}, 4};  // tile (1, 2), drawn over `across`
  const std::vector<Thing> before{button, label, across, over};
  struct Case {
    const char* what;
    std::vector<Thing> after;
    std::vector<std::pair<int, int>> dirty;
  };
  const Case cases[] = {
      {"the same frame again", before, {}},
      {"a thing moved one tile up", {{{0, T, T, 2 * T}, 1}, label, across, over}, {{0, 0}, {0, 1}}},
      {"a new look in the same place", {button, {label.footprint, 9}, across, over}, {{1, 0}}},
      {"two overlapping things swapped", {button, label, over, across}, {{1, 2}}},
      {"a thing gone", {button, across, over}, {{1, 0}}},
      {"a thing added", {button, label, across, over, {{7 * T, 7 * T, 8 * T, 8 * T}, 5}}, {{7, 7}}},
  };
  for (const Case& c : cases) {
    DirtyTiles tiles;
    Frame(tiles, before);
    Frame(tiles, c.after);
    EXPECT_EQ(TilesOf(tiles.dirty()), c.dirty) << c.what;
  }
}

TEST(DesktopDirtyTiles, ANewSizeOrForgettingRedrawsEverything) {
  const std::vector<Thing> things{{{0, 0, T, T}, 1}};
  struct Case {
    const char* what;
    int width, height;
    bool forgetAll;
  };
  const Case cases[] = {{"wider", 9 * T, 8 * T, false}, {"lower", 8 * T, 7 * T, false}, {"forgotten", 8 * T, 8 * T, true}};
  for (const Case& c : cases) {
    DirtyTiles tiles;
    Frame(tiles, things);
    Frame(tiles, things, c.width, c.height, c.forgetAll);
    ASSERT_EQ(tiles.dirty().size(), 1u) << c.what;
    EXPECT_EQ(tiles.dirty()[0], (PixelRect{0, 0, c.width, c.height})) << c.what;
  }
}

TEST(DesktopDirtyTiles, CoveredRectsHoldEveryDrawnTileAndStopAtTheEdge) {
  DirtyTiles tiles;
  // A picture that is not whole tiles wide or high; a thing past its right and top edges.
  Frame(tiles, {{{-10, -10, T + 1, T + 1}, 1}, {{3 * T, 2 * T, 1000, 1000}, 2}}, 4 * T + 5, 3 * T + 7);
  EXPECT_EQ(TilesOf(tiles.covered()),
            (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {3, 2}, {3, 3}, {4, 2}, {4, 3}}));
  for (const PixelRect& r : tiles.covered()) {
    EXPECT_LE(r.x1, 4 * T + 5);
    EXPECT_LE(r.y1, 3 * T + 7);
  }
  // The block of four tiles at the origin comes back as one rect.
  EXPECT_NE(std::find(tiles.covered().begin(), tiles.covered().end(), PixelRect{0, 0, 2 * T, 2 * T}),
            tiles.covered().end());
}

}  // namespace

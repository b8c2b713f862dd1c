#pragma once
// Which opaque shapes of the world a kept picture may hold. Most of a full gym stands still (the
// ground, the building, the machines, the trees, the street); drawing it again every frame was
// most of the frame's rasterizing. So the shapes that have not changed for a while are drawn
// once into a picture of their own (colour and depth), each frame starts from a copy of it, and
// only the rest (customers, cars, whatever moves) is drawn over it, depth-tested against the copy:
// the same pixels as drawing everything, since opaque shapes cover each other by depth alone.
//
// This is the bookkeeping, plain CPU logic: every shape is known by a key that stays the same
// from frame to frame (its object and its place among the object's shapes), and a fingerprint of
// everything that decides its pixels. A shape in the picture that changes or goes away, or a new
// view, makes the picture be drawn again at once; shapes that have come to rest join it at the
// next redraw, and at least every kJoinFrames while there are any.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace desktop {

class StillShapes {
 public:
  static constexpr int kRestFrames = 30;  // unchanged this many frames: the shape may join the picture
  static constexpr int kJoinFrames = 30;  // frames at least between redraws that only add shapes

  struct Shape {
    uint64_t key;          // the same for the same shape from frame to frame
    uint64_t fingerprint;  // of its mesh, placement and colour
    bool animated;         // posed by an animator: it moves every frame, never kept
  };

  // Starts a frame seen through a view of fingerprint `view` (camera and picture size).
  void Begin(uint64_t view);
  // The frame's opaque shapes, each once, in drawing order.
  void Add(const Shape& shape);
  // Ends the frame: whether the picture must be drawn again now, and then which shapes it holds.
  bool Finish();
  // Of the i-th shape added this frame: true when the kept picture holds it (so it is not drawn).
  bool Kept(size_t i) const { return kept_[i] != 0; }
  // Forget the picture (it could not be kept): the next Finish redraws it.
  void Forget() { forget_ = true; }

 private:
  struct Record {
    uint64_t key;
    uint64_t fingerprint;
    int32_t stillFrames;  // frames it has been as it is now
    bool kept;            // the picture holds it, with this fingerprint
    uint32_t index;       // among this frame's shapes
  };
  std::vector<Record> previous_, current_;  // each sorted by key after Finish
  std::vector<uint8_t> kept_;               // per shape of the frame, in the order added
  uint64_t view_ = 0;
  bool viewChanged_ = true;
  bool forget_ = true;
  int32_t sinceRedraw_ = 0;  // frames since the picture was last drawn
};

}  // namespace desktop

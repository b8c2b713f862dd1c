#include "app/desktop/still_shapes.h"

#include <algorithm>

namespace desktop {

void StillShapes::Begin(uint64_t view) {
  viewChanged_ = view != view_;
  view_ = view;
  current_.clear();
}

void StillShapes::Add(const Shape& shape) {
  // Animated shapes never rest; giving them no history keeps them out of the picture.
  current_.push_back(Record{shape.key, shape.fingerprint, shape.animated ? -1 : 0, false,
                            static_cast<uint32_t>(current_.size())});
}

bool StillShapes::Finish() {
  kept_.assign(current_.size(), 0);
  std::sort(current_.begin(), current_.end(), [](const Record& a, const Record& b) {
    return a.key != b.key ? a.key < b.key : a.index < b.index;
  });
  bool mustRedraw = forget_ || viewChanged_;
  bool mayJoin = false;
  // Walk both frames' records by key: what went on, what changed, what went away.
  auto before = previous_.begin();
  for (size_t i = 0; i < current_.size(); ++i) {
    Record& now = current_[i];
    const bool duplicate = i > 0 && current_[i - 1].key == now.key;
    while (before != previous_.end() && before->key < now.key) {
      if (before->kept) mustRedraw = true;  // went away
      ++before;
    }
    const bool same = !duplicate && before != previous_.end() && before->key == now.key;
    if (same && before->fingerprint == now.fingerprint && now.stillFrames >= 0) {
      now.stillFrames = std::min(before->stillFrames + 1, kRestFrames);
      now.kept = before->kept;
    } else if (same && before->kept) {
      mustRedraw = true;  // changed
    }
    if (duplicate) now.stillFrames = -1;  // two shapes of one key: neither can be told apart
    if (same) ++before;
    if (!now.kept && now.stillFrames >= kRestFrames) mayJoin = true;
  }
  for (; before != previous_.end(); ++before)
    if (before->kept) mustRedraw = true;

  ++sinceRedraw_;
  const bool redraw = mustRedraw || (mayJoin && sinceRedraw_ >= kJoinFrames);
  if (redraw) {
    for (Record& r : current_) r.kept = r.stillFrames >= kRestFrames;
    sinceRedraw_ = 0;
    forget_ = false;
  }
  for (const Record& r : current_) kept_[r.index] = r.kept ? 1 : 0;
  std::swap(previous_, current_);
  return redraw;
}

}  // namespace desktop

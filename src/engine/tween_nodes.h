#pragma once
// The inside of the tween manager: tracks (what a tween moves) and nodes (tweens and sequences
// on a timeline). Only tween.cpp includes this; game code uses the handles of tween.h.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "engine/object.h"
#include "engine/random.h"
#include "engine/tween.h"

namespace engine {

namespace tween_detail {

// Frame times are floats summed in doubles; this absorbs the rounding so that ten steps of 0.05 s
// finish a 0.5 s tween in the tenth step, not the eleventh.
constexpr double kTimeEpsilon = 1e-6;

// ---- Tracks: what a tween moves ----

struct Track {
  virtual ~Track() = default;
  // Reads the start value; called when the tween begins to play.
  virtual void Capture() = 0;
  // Writes the value at the eased progress (0: start, 1: target; may lie outside with back eases).
  virtual void Apply(float progress) = 0;
  // Incremental loops: moves start and target on by `loops` whole changes.
  virtual void Advance(double /*loops*/) {}
  bool relative = false;  // the target is a change from the start value
};

template <class T>
struct ValueTrack : Track {
  ValueTrack(std::function<T()> getter, std::function<void(T)> setter, T target)
      : get(std::move(getter)), set(std::move(setter)), target(target) {}
  void Capture() override {
    from = get();
    to = relative ? from + target : target;
  }
  // Written as a weighted sum so that progress 1 gives the target bit for bit.
  void Apply(float p) override { set(from * (1.0f - p) + to * p); }
  void Advance(double loops) override {
    T change = (to - from) * static_cast<float>(loops);
    from += change;
    to += change;
  }

  std::function<T()> get;
  std::function<void(T)> set;
  T target;
  T from{};
  T to{};
};

double Wrap360(double degrees) {
  double d = std::fmod(degrees, 360.0);
  return d < 0.0 ? d + 360.0 : d;
}

struct RotationTrack : Track {
  RotationTrack(std::function<Quat()> getter, std::function<void(Quat)> setter, Vec3 targetEuler, RotateMode mode)
      : get(std::move(getter)), set(std::move(setter)), targetEuler(targetEuler), mode(mode) {}

  void Capture() override {
    Quat start = get();
    fromEuler = EulerFromQuat(start);
    if (mode == RotateMode::Shortest) {
      fromQuat = start;
      toQuat = QuatFromEuler(relative ? fromEuler + targetEuler : targetEuler);
    } else {
      change = relative ? targetEuler : targetEuler - fromEuler;
    }
  }

  void Apply(float p) override {
    if (mode == RotateMode::Beyond360) {
      set(QuatFromEuler(fromEuler + change * p));
    } else if (p == 0.0f) {
      set(fromQuat);
    } else if (p == 1.0f) {
      set(toQuat);
    } else {
      set(glm::slerp(fromQuat, toQuat, p));
    }
  }

  void Advance(double loops) override {
    if (mode == RotateMode::Beyond360) {
      // Endless turns would grow the angles without bound; whole turns change nothing, so drop them.
      for (int axis = 0; axis < 3; ++axis)
        fromEuler[axis] = static_cast<float>(Wrap360(fromEuler[axis] + static_cast<double>(change[axis]) * loops));
    } else {
      Quat step = glm::normalize(toQuat * glm::inverse(fromQuat));
      Quat turns = glm::pow(step, static_cast<float>(loops));
      fromQuat = glm::normalize(turns * fromQuat);
      toQuat = glm::normalize(turns * toQuat);
    }
  }

  std::function<Quat()> get;
  std::function<void(Quat)> set;
  Vec3 targetEuler;
  RotateMode mode;
  Vec3 fromEuler{0.0f};  // degrees
  Vec3 change{0.0f};     // degrees, Beyond360 only
  Quat fromQuat = QuatIdentity();
  Quat toQuat = QuatIdentity();
};

struct ShakeTrack : Track {
  ShakeTrack(std::function<Quat()> getter, std::function<void(Quat)> setter, std::vector<Vec3> kicks)
      : get(std::move(getter)), set(std::move(setter)), kicks(std::move(kicks)) {}

  void Capture() override { base = get(); }

  // The kicks are evenly spaced points after the start; the offset runs straight from one to the next.
  void Apply(float p) override {
    p = std::clamp(p, 0.0f, 1.0f);
    float position = p * static_cast<float>(kicks.size());
    size_t index = std::min(static_cast<size_t>(position), kicks.size() - 1);
    float within = position - static_cast<float>(index);
    Vec3 previous = index == 0 ? Vec3(0.0f) : kicks[index - 1];
    Vec3 offset = previous * (1.0f - within) + kicks[index] * within;
    set(base * QuatFromEuler(offset));
  }

  std::function<Quat()> get;
  std::function<void(Quat)> set;
  std::vector<Vec3> kicks;  // Euler offsets in degrees; the last is zero, back at the start
  Quat base = QuatIdentity();
};

std::vector<Vec3> DrawShakeKicks(float seconds, Vec3 strength, int vibrato, float randomness, bool fadeOut,
                                 Random& random) {
  int count = std::max(1, static_cast<int>(std::lround(std::max(0, vibrato) * std::max(0.0f, seconds))));
  float shortfall = std::clamp(randomness, 0.0f, 180.0f) / 180.0f;
  float sign = random.Value() < 0.5f ? 1.0f : -1.0f;
  std::vector<Vec3> kicks;
  kicks.reserve(static_cast<size_t>(count) + 1);
  for (int i = 0; i < count; ++i) {
    float amplitude = fadeOut ? static_cast<float>(count - i) / static_cast<float>(count) : 1.0f;
    Vec3 size;
    for (int axis = 0; axis < 3; ++axis) size[axis] = 1.0f - random.Range(0.0f, shortfall);
    kicks.push_back(strength * size * (sign * amplitude));
    sign = -sign;
  }
  kicks.push_back(Vec3(0.0f));
  return kicks;
}

// ---- Nodes: tweens and sequences on a timeline ----

struct Node {
  virtual ~Node() = default;

  bool Matches(uint64_t id) const { return ownerId == id || (targetId != 0 && targetId == id); }
  double Length() const {
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return delay + loops * LoopLength();
  }

  virtual double LoopLength() const = 0;
  // Plays forward to time t of its own timeline (delay included); sets finished at the end.
  virtual void PlayTo(double t) = 0;
  // Forgets having played, so that a new pass of the parent sequence plays it afresh.
  virtual void Rewind() {
    time = 0.0;
    begun = false;
    finished = false;
  }
  // Kills nested nodes that match id.
  virtual void KillMatching(uint64_t /*id*/) {}
  // True when this node or a live nested node matches id.
  virtual bool HasLive(uint64_t id) const { return Matches(id); }
  virtual void ForEachNested(const std::function<void(Node&)>& /*fn*/) {}

  uint64_t serial = 0;
  uint64_t ownerId = 0;
  uint64_t targetId = 0;   // the object a transform tween writes to; 0 for value tweens and sequences
  float delay = 0.0f;      // seconds, once before the first loop
  int loops = 1;           // -1: endless
  bool realTime = false;
  bool nested = false;     // played by a sequence, not by the manager
  bool begun = false;      // PlayTo has run: building and timing options are closed
  bool playing = false;    // its PlayTo is on the stack (a callback of its own runs)
  bool finished = false;
  bool killed = false;
  double time = 0.0;       // seconds of its own timeline played, delay included
  std::function<void()> onComplete;
};

// Runs the node's OnComplete if PlayTo just finished it. A copy is called, so that the callback
// may replace or drop the node's own.
void NotifyIfFinished(Node& node, bool wasFinished) {
  if (wasFinished || !node.finished || node.killed || !node.onComplete) return;
  std::function<void()> fn = node.onComplete;
  fn();
}

struct ValueNode : Node {
  double LoopLength() const override { return duration; }

  void PlayTo(double t) override {
    time = t;
    begun = true;
    if (t + kTimeEpsilon < delay) return;
    if (!captured) {
      track->Capture();
      captured = true;
      loopIndex = 0;
    }
    if (duration <= 0.0) {  // nothing to play: land on the target, whatever the loops
      track->Apply(1.0f);
      finished = true;
      return;
    }
    double played = std::max(0.0, t - delay);
    int64_t loop = 0;
    double progress = 0.0;
    if (loops >= 0 && played + kTimeEpsilon >= loops * duration) {
      loop = loops - 1;
      progress = 1.0;
      finished = true;
    } else {
      double loopsPlayed = played / duration;
      loop = static_cast<int64_t>(std::floor(loopsPlayed));
      progress = loopsPlayed - static_cast<double>(loop);
    }
    if (loopType == LoopType::Incremental && loop > loopIndex) track->Advance(static_cast<double>(loop - loopIndex));
    loopIndex = loop;
    if (loopType == LoopType::Yoyo && loop % 2 == 1) progress = 1.0 - progress;
    track->Apply(ApplyEase(ease, static_cast<float>(progress)));
  }

  void Rewind() override {
    Node::Rewind();
    captured = false;
    loopIndex = 0;
  }

  std::unique_ptr<Track> track;
  double duration = 0.0;  // seconds of one loop
  Ease ease = kDefaultEase;
  LoopType loopType = LoopType::Restart;
  bool captured = false;  // the track has read its start value
  int64_t loopIndex = 0;  // the loop the value was last written in
};

struct SequenceNode : Node {
  struct Item {
    double start = 0.0;           // seconds from the start of a pass
    std::unique_ptr<Node> child;  // a tween or sequence, or
    std::function<void()> call;   // a call
    bool called = false;          // in this pass
  };

  double LoopLength() const override { return length; }

  void PlayTo(double t) override {
    time = t;
    begun = true;
    if (t + kTimeEpsilon < delay) return;
    double played = std::max(0.0, t - delay);
    if (length <= kTimeEpsilon) {  // only calls: they run once, whatever the loops (an endless loop could not end)
      PlayPass(0.0);
      if (!killed) finished = true;
      return;
    }
    for (;;) {
      double wanted = played - static_cast<double>(pass) * length;
      double to = wanted + kTimeEpsilon >= length ? length : wanted;
      PlayPass(to);
      if (killed || to < length) return;
      ++pass;
      if (loops >= 0 && pass >= loops) {
        finished = true;
        return;
      }
      for (Item& item : items) {
        item.called = false;
        if (item.child) item.child->Rewind();
      }
    }
  }

  // Brings every element up to `to` seconds of the current pass, in the order they were added;
  // stops as soon as a callback kills the sequence.
  void PlayPass(double to) {
    for (Item& item : items) {
      if (killed) return;
      if (item.start > to + kTimeEpsilon) continue;  // later elements may start earlier (Alongside)
      if (item.child) {
        Node& child = *item.child;
        if (child.killed || child.finished) continue;
        bool wasFinished = child.finished;
        child.PlayTo(std::max(0.0, to - item.start));
        NotifyIfFinished(child, wasFinished);
      } else if (!item.called) {
        item.called = true;
        item.call();
      }
    }
  }

  void Rewind() override {
    Node::Rewind();
    pass = 0;
    for (Item& item : items) {
      item.called = false;
      if (item.child) item.child->Rewind();
    }
  }

  void KillMatching(uint64_t id) override {
    for (Item& item : items) {
      if (!item.child) continue;
      if (item.child->Matches(id)) item.child->killed = true;
      else item.child->KillMatching(id);
    }
  }

  bool HasLive(uint64_t id) const override {
    if (Matches(id)) return true;
    for (const Item& item : items)
      if (item.child && !item.child->killed && item.child->HasLive(id)) return true;
    return false;
  }

  void ForEachNested(const std::function<void(Node&)>& fn) override {
    for (Item& item : items) {
      if (!item.child) continue;
      fn(*item.child);
      item.child->ForEachNested(fn);
    }
  }

  void Add(Item item, bool alongside, double itemLength) {
    item.start = alongside ? lastStart : cursor;
    lastStart = item.start;
    cursor = std::max(cursor, item.start + itemLength);
    length = std::max(length, cursor);
    items.push_back(std::move(item));
  }

  std::vector<Item> items;  // in the order added
  double cursor = 0.0;      // seconds; where the next Then goes
  double lastStart = 0.0;   // seconds; start of the element added last (Alongside starts there)
  double length = 0.0;      // seconds of one pass
  int64_t pass = 0;         // passes completed
};

}  // namespace tween_detail

}  // namespace engine

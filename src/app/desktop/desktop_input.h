#pragma once
// From window events to the engine's input, kept free of SDL so it can be tested alone.
//
// Coordinates: the window reports points from its top-left corner in window units; the engine
// wants drawable pixels from the bottom-left (high-DPI windows have more pixels than units).
//
// Timing: a press and its release reach the game in different frames, as the headless host's
// --click delivers them, so a quick click that falls inside one frame still counts as a press
// seen by the game and a click on the control under it.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "engine/input.h"
#include "engine/math.h"

namespace desktop {

// A window point (top-left origin, window units) as a screen point (bottom-left origin,
// drawable pixels), at the centre of the pixel it names.
inline engine::Vec2 WindowToScreen(engine::Vec2 windowPoint, engine::Vec2 windowSize, engine::Vec2 drawableSize) {
  engine::Vec2 scale = drawableSize / glm::max(windowSize, engine::Vec2(1.0f));
  engine::Vec2 p = (windowPoint + engine::Vec2(0.5f)) * scale;
  return engine::Vec2(p.x, drawableSize.y - p.y);
}

// A touch point (0..1 of the window, top-left origin) as a screen point.
inline engine::Vec2 TouchToScreen(engine::Vec2 normalized, engine::Vec2 drawableSize) {
  return engine::Vec2(normalized.x * drawableSize.x, (1.0f - normalized.y) * drawableSize.y);
}

// Mouse button changes, handed to the engine one change per frame.
class PointerFeed {
 public:
  void Move(engine::Vec2 screen) { events_.push_back({Kind::Move, screen}); }
  void Down(engine::Vec2 screen) { events_.push_back({Kind::Down, screen}); }
  void Up(engine::Vec2 screen) { events_.push_back({Kind::Up, screen}); }
  bool empty() const { return events_.empty(); }

  // Before a frame: moves up to and including the first press or release; later events wait.
  void ApplyTo(engine::Input& input) {
    while (!events_.empty()) {
      Event e = events_.front();
      events_.pop_front();
      if (e.kind == Kind::Move) {
        input.PointerMoved(e.position);
        continue;
      }
      if (e.kind == Kind::Down) input.PointerDown(e.position);
      else input.PointerUp(e.position);
      break;
    }
  }

 private:
  enum class Kind { Move, Down, Up };
  struct Event {
    Kind kind;
    engine::Vec2 position;
  };
  std::deque<Event> events_;
};

// Fingers on a touch screen as the engine's touches: each finger gets the lowest free id, is
// Began in its first frame, Moved or Stationary after, and Ended in the frame after it lifts
// (never in the frame it began, so the press is seen first).
class TouchTracker {
 public:
  void FingerDown(int64_t finger, engine::Vec2 screen) {
    Finger& f = fingers_[finger];
    f.touch = engine::Touch{LowestFreeId(finger), screen, engine::TouchPhase::Began};
    f.liftPending = false;
    f.delivered = false;
  }
  void FingerMoved(int64_t finger, engine::Vec2 screen) {
    auto it = fingers_.find(finger);
    if (it == fingers_.end()) return;
    it->second.touch.position = screen;
    if (it->second.touch.phase == engine::TouchPhase::Stationary) it->second.touch.phase = engine::TouchPhase::Moved;
  }
  void FingerUp(int64_t finger, engine::Vec2 screen) {
    auto it = fingers_.find(finger);
    if (it == fingers_.end()) return;
    it->second.touch.position = screen;
    if (it->second.delivered) it->second.touch.phase = engine::TouchPhase::Ended;
    else it->second.liftPending = true;
  }
  // Every finger lost at once (the window lost focus): they end as cancelled.
  void CancelAll() {
    for (auto& [id, f] : fingers_) {
      f.touch.phase = engine::TouchPhase::Canceled;
      f.liftPending = false;
    }
  }

  // Before a frame.
  void ApplyTo(engine::Input& input) {
    std::vector<engine::Touch> touches;
    for (auto& [id, f] : fingers_) {
      touches.push_back(f.touch);
      f.delivered = true;
    }
    std::sort(touches.begin(), touches.end(),
              [](const engine::Touch& a, const engine::Touch& b) { return a.fingerId < b.fingerId; });
    input.SetTouches(std::move(touches));
  }
  // After a frame: ended fingers leave, the rest hold still until they move.
  void EndFrame() {
    for (auto it = fingers_.begin(); it != fingers_.end();) {
      engine::TouchPhase phase = it->second.touch.phase;
      if (phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Canceled) {
        it = fingers_.erase(it);
        continue;
      }
      it->second.touch.phase = it->second.liftPending ? engine::TouchPhase::Ended : engine::TouchPhase::Stationary;
      it->second.liftPending = false;
      ++it;
    }
  }
  size_t count() const { return fingers_.size(); }

 private:
  struct Finger {
    engine::Touch touch;
    bool liftPending = false;  // lifted before its first frame: ends in the next one
    bool delivered = false;    // the game has seen it
  };
  int LowestFreeId(int64_t except) const {
    for (int id = 0;; ++id) {
      bool taken = false;
      for (auto& [key, f] : fingers_) taken = taken || (key != except && f.touch.fingerId == id);
      if (!taken) return id;
    }
  }
  std::map<int64_t, Finger> fingers_;
};

}  // namespace desktop

#pragma once
// Pointer and touch state of the current frame. The host writes it before Scene::Frame; the
// scene clears the per-frame edges at the end of the frame.
#include <vector>

#include "engine/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0.0f};  // screen pixels, origin bottom-left
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  // Host side.
  void SetScreenSize(int width, int height) { screenWidth_ = width; screenHeight_ = height; }
  void PointerMoved(Vec2 position) { pointer_ = position; }
  void PointerDown(Vec2 position) { pointer_ = position; held_ = true; pressedThisFrame_ = true; }
  void PointerUp(Vec2 position) { pointer_ = position; held_ = false; releasedThisFrame_ = true; }
  void SetTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }
  void EndFrame();

  // Game side.
  Vec2 mousePosition() const { return pointer_; }
  bool GetMouseButtonDown() const { return pressedThisFrame_; }  // pressed during this frame
  bool GetMouseButtonUp() const { return releasedThisFrame_; }   // released during this frame
  bool GetMouseButton() const { return held_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_.at(index); }
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }

 private:
  Vec2 pointer_{0.0f};
  bool held_ = false;
  bool pressedThisFrame_ = false;
  bool releasedThisFrame_ = false;
  std::vector<Touch> touches_;
  int screenWidth_ = 540;
  int screenHeight_ = 960;
};

}  // namespace engine

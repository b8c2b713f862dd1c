#pragma once
// Buttons: a click is a press and a release over the same interactable button (EventSystem).
#include <functional>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

// Listeners of a click, run in the order they were added.
class ClickEvent {
 public:
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }
  // Runs a copy of the list: a listener may add or remove listeners, or destroy the button, and
  // the listeners of this click still run exactly once each.
  void Invoke() const;

 private:
  std::vector<std::function<void()>> listeners_;
};

class Button : public Component {
 public:
  bool interactable = true;
  ClickEvent onClick;
  // Multipliers of the colour of the button's own Image: the renderer greys a button that is not
  // interactable.
  Color normalColor{1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  Color tint() const { return interactable ? normalColor : disabledColor; }
};

}  // namespace engine

/*
 * Runs a click's listeners from a snapshot, passing over empty functions.
 */
#include "engine/ui_button.h"

namespace engine {

void ClickEvent::Invoke() const {
  std::vector<std::function<void()>> snapshot = listeners_;
  for (auto& listener : snapshot)
    if (listener) listener();
}

}  // namespace engine

#include "engine/ui_slider.h"

#include <algorithm>

#include "engine/ui_rect.h"

namespace engine {

void Slider::SetValue(float value) {
  value_ = std::clamp(value, minValue, std::max(minValue, maxValue));
  ApplyFill();
}

float Slider::normalizedValue() const {
  if (maxValue <= minValue) return 0.0f;
  return (value_ - minValue) / (maxValue - minValue);
}

void Slider::ApplyFill() {
  // The path is looked up each time rather than cached, so a rebuilt fill is found again.
  GameObject* fill = fillRect;
  if (!fill && !fillRectPath.empty() && gameObject()) fill = gameObject()->Find(fillRectPath);
  if (!fill) return;
  if (auto* rt = fill->GetComponent<RectTransform>()) {
    rt->anchorMin.x = 0.0f;
    rt->anchorMax.x = normalizedValue();
  }
}

}  // namespace engine

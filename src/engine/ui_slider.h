#pragma once
// Sliders: a value between minValue and maxValue shown by a fill rect that stretches from the
// left of its parent to the value's share of it.
#include <string>

#include "engine/object.h"

namespace engine {

class RectTransform;

class Slider : public Component {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  // The fill: a RectTransform object whose anchors the slider sets (anchorMin.x = 0,
  // anchorMax.x = the normalized value). Either set directly (owned by the scene; must outlive
  // the slider) or named by a slash path below the slider's object (fillRectPath, what the
  // loader sets), looked up whenever the value changes since children may be built after the
  // component.
  GameObject* fillRect = nullptr;
  std::string fillRectPath;

  float value() const { return value_; }
  // Clamps to [minValue, maxValue] and moves the fill at once.
  void SetValue(float value);
  float normalizedValue() const;  // 0..1; 0 when min == max
  void SetNormalizedValue(float normalized) { SetValue(minValue + normalized * (maxValue - minValue)); }

  void Start() override { ApplyFill(); }

 private:
  void ApplyFill();
  float value_ = 0.0f;
};

}  // namespace engine

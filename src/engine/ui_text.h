#pragma once
// Text labels. The renderer draws `text` in the object's rect.
#include <string>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

class Text : public Component {
 public:
  std::string text;           // UTF-8
  float fontSize = 40.0f;     // canvas units
  Color color{0.0f, 0.0f, 0.0f, 1.0f};
  TextAlignment alignment = TextAlignment::Center;
  bool bold = false;
  // Labels are not hit by the pointer unless asked: a caption over a gym scene must not make
  // taps count as "over the UI". Labels inside a button still pass presses on to it.
  bool raycastTarget = false;
  // A localization term; when set, Start replaces `text` with its translation (static labels).
  std::string term;

  void Start() override;
};

}  // namespace engine

/*
 * Restarts a button's grow-and-shrink animation from its rest size.
 */
#include "ui/press_pulse.h"

#include "engine/tween.h"
#include "engine/ui_button.h"

void PlayPressPulse(engine::TweenManager& tweens, engine::Button* button) {
  engine::GameObject* object = button->gameObject();
  tweens.KillOwner(object->id());
  // A pulse stopped midway can leave the button enlarged.
  object->localScale = engine::Vec3(1.0f);
  tweens.Sequence(object->id()).Then(tweens.Scale(object, 1.1f, 0.1f)).Then(tweens.Scale(object, 1.0f, 0.1f));
}

/*
 * Replaces a label's text with the translation of its term, once at Start.
 */
#include "engine/ui_text.h"

#include "engine/localization.h"
#include "engine/scene.h"

namespace engine {

void Text::Start() {
  if (term.empty()) return;
  if (Localization* localization = scene().services().localization) text = localization->Get(term);
}

}  // namespace engine

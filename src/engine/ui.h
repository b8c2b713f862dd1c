#pragma once
// The UI model in one include: a retained tree of components on GameObjects. An object's
// localScale is its UI scale, its active flag shows or hides it, and tweens target the object.
#include <string>
#include <vector>

#include "engine/resources.h"
#include "engine/ui_button.h"
#include "engine/ui_event_system.h"
#include "engine/ui_image.h"
#include "engine/ui_rect.h"
#include "engine/ui_safe_area.h"
#include "engine/ui_slider.h"
#include "engine/ui_text.h"

namespace engine {

struct NamedComponentLoader {
  std::string type;           // the "type" of the component's JSON object
  ComponentLoader load;       // exactly one of the two is set
  ComponentCompiler compile;  // types that read their fields once per prefab entry (Animator)
};

// JSON loaders of RectTransform, Canvas, Image, Text, Button, Slider, SafeArea (ui_loaders.cpp
// documents each type's format). Images naming the same material share it among the loaders of one call.
std::vector<NamedComponentLoader> MakeUiComponentLoaders();
// The UI loaders plus Camera, Animator, ParticleSystem, ColorFlash and AudioSource.
std::vector<NamedComponentLoader> MakeEngineComponentLoaders();

// Registers MakeUiComponentLoaders() / MakeEngineComponentLoaders() with the resources.
void RegisterUiComponentTypes(Resources& resources);
void RegisterEngineComponentTypes(Resources& resources);

}  // namespace engine

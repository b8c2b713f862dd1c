#pragma once
// One picture of the game: the gym through the main camera, its colour flashes, then the screen
// UI over it. Owns the GL renderers; reads the scene, changes nothing in it.
#include <string>

#include "app/desktop/portrait_fit.h"
#include "app/desktop/scene_collector.h"
#include "app/desktop/scene_renderer.h"
#include "app/desktop/ui_renderer.h"
#include "engine/math.h"

namespace engine {
class Scene;
}

namespace desktop {

class FrameRenderer {
 public:
  bool Init(const std::string& contentRoot, std::string* error);
  // Draws into the bound framebuffer of `window` pixels: the game's screen in `area` (the scene's
  // input has that size), the gym's world across the whole window.
  void Render(engine::Scene& scene, const GameArea& area, engine::Vec2 window);
  UiRenderer& ui() { return ui_; }
  // Round shapes two or three pixels across drawn as prisms and double pyramids (the default);
  // false draws them round, as a reference to compare pictures with. The environment's
  // GYM_FULL_SHAPES=1 sets it false at Init.
  void SetCoarseShapes(bool coarse) { coarseShapes_ = coarse; }
  size_t lastInstanceCount() const { return drawList_.InstanceCount(); }

 private:
  SceneCollector collector_;
  DrawList drawList_;
  SceneRenderer scene_;
  UiRenderer ui_;
  bool coarseShapes_ = true;
};

}  // namespace desktop

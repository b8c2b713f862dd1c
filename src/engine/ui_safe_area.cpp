/*
 * Turns the reserved pixel strip into the parent's units and rewrites the node's layout from
 * scratch, so repeated calls never accumulate.
 */
#include "engine/ui_safe_area.h"

#include "engine/scene.h"
#include "engine/ui_rect.h"

namespace engine {

ScreenReservations& ReservedScreen(const Scene& scene) { return scene.context().Get<ScreenReservations>(); }

void SafeArea::Apply() {
  auto* rect = gameObject()->GetComponent<RectTransform>();
  if (!rect) return;
  const GameObject* parent = gameObject()->parent();
  const UiPlacement placement = ComputeUiPlacement(parent ? *parent : *gameObject());
  const float factor = placement.canvas ? placement.canvas->ScaleFactor() : 1.0f;
  // A zero scale falls back to 1 to avoid dividing by it.
  const float parentScale = parent && placement.scale.y != 0.0f ? placement.scale.y : 1.0f;
  // The strip in the parent's own units.
  const float bottom = ReservedScreen(scene()).bottomPixels / factor / parentScale;
  rect->anchorMin = Vec2(0.0f);
  rect->anchorMax = Vec2(1.0f);
  rect->pivot = Vec2(0.5f, 0.0f);
  // With 100 pixels, factor 2 and parent scale 0.5, bottom is 100: an 800-high parent gives height
  // 700, raised by 100, so the top edges still meet.
  rect->sizeDelta = Vec2(0.0f, -bottom);
  rect->SetAnchoredPosition(Vec2(0.0f, bottom));
}

}  // namespace engine

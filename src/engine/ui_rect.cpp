#include "engine/ui_rect.h"

#include <cmath>
#include <vector>

#include "engine/scene.h"

namespace engine {

namespace {

Vec2 ScreenSizeOf(const GameObject& object) {
  const Input& input = object.scene()->input();
  return Vec2(static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight()));
}

UiPlacement RootPlacement(const GameObject& root) {
  UiPlacement p;
  p.pivot = Vec2(0.0f);
  p.pivotInCanvas = Vec2(0.0f);
  p.canvas = root.GetComponent<Canvas>();
  p.size = p.canvas ? p.canvas->CanvasSize() : ScreenSizeOf(root);
  return p;
}

}  // namespace

Rect UiPlacement::CanvasRect() const {
  Vec2 scaledSize = size * scale;
  Vec2 min = pivotInCanvas - scaledSize * pivot;
  // A negative scale mirrors the rect; keep width and height positive.
  Vec2 lo = glm::min(min, min + scaledSize);
  Vec2 hi = glm::max(min, min + scaledSize);
  return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

UiPlacement UiPlacement::Child(const GameObject& child) const {
  // A node without a RectTransform behaves as a stretched rect of zero sizeDelta with its
  // parent's pivot: it covers the parent's rect.
  Vec2 anchorMin{0.0f}, anchorMax{1.0f}, sizeDelta{0.0f}, childPivot = pivot;
  if (const auto* rt = child.GetComponent<RectTransform>()) {
    anchorMin = rt->anchorMin;
    anchorMax = rt->anchorMax;
    sizeDelta = rt->sizeDelta;
    childPivot = rt->pivot;
  }
  Vec2 parentMin = -size * pivot;  // the parent's rect in its own local units
  Vec2 boxMin = parentMin + anchorMin * size;
  Vec2 boxMax = parentMin + anchorMax * size;
  Vec2 pivotLocal = boxMin + (boxMax - boxMin) * childPivot + Vec2(child.localPosition);

  UiPlacement out;
  out.canvas = canvas;
  out.pivot = childPivot;
  out.size = (boxMax - boxMin) + sizeDelta;
  out.pivotInCanvas = pivotInCanvas + scale * pivotLocal;
  out.scale = scale * Vec2(child.localScale);
  return out;
}

UiPlacement ComputeUiPlacement(const GameObject& object) {
  // The chain from the object (first) up to the root, on the stack for the usual depths: this
  // runs for every text and button placed.
  constexpr size_t kUsualDepth = 32;
  const GameObject* shallow[kUsualDepth];
  std::vector<const GameObject*> deep;
  size_t depth = 0;
  for (const GameObject* o = &object; o; o = o->parent()) ++depth;
  if (depth > kUsualDepth) deep.resize(depth);
  const GameObject** chain = depth > kUsualDepth ? deep.data() : shallow;
  size_t at = 0;
  for (const GameObject* o = &object; o; o = o->parent()) chain[at++] = o;
  // The layout root: the top-most canvas above the object, else the top-most ancestor.
  size_t rootIndex = depth - 1;
  for (size_t i = depth; i-- > 0;) {
    if (chain[i]->GetComponent<Canvas>()) {
      rootIndex = i;
      break;
    }
  }
  UiPlacement placement = RootPlacement(*chain[rootIndex]);
  for (size_t i = rootIndex; i-- > 0;) placement = placement.Child(*chain[i]);
  return placement;
}

Vec2 RectTransform::anchoredPosition() const { return Vec2(gameObject()->localPosition); }

void RectTransform::SetAnchoredPosition(Vec2 position) {
  gameObject()->localPosition.x = position.x;
  gameObject()->localPosition.y = position.y;
}

Vec2 RectTransform::size() const { return ComputeUiPlacement(*gameObject()).size; }

Rect RectTransform::CanvasRect() const { return ComputeUiPlacement(*gameObject()).CanvasRect(); }

Rect RectTransform::ScreenRect() const {
  UiPlacement placement = ComputeUiPlacement(*gameObject());
  Rect r = placement.CanvasRect();
  float factor = placement.canvas ? placement.canvas->ScaleFactor() : 1.0f;
  return Rect{r.x * factor, r.y * factor, r.width * factor, r.height * factor};
}

Vec2 RectTransform::PivotInCanvas() const { return ComputeUiPlacement(*gameObject()).pivotInCanvas; }

void RectTransform::SetPivotInCanvas(Vec2 canvasPoint) {
  GameObject* parent = gameObject()->parent();
  if (!parent) return;
  const UiPlacement parentPlacement = ComputeUiPlacement(*parent);
  Vec2 parentScale = parentPlacement.scale;
  if (parentScale.x == 0.0f || parentScale.y == 0.0f) return;  // a collapsed parent: nowhere to go
  // The own placement is the parent's one step further, as ComputeUiPlacement would find it,
  // unless this object is its layout root: a canvas with no canvas above it.
  const bool ownRoot = parentPlacement.canvas == nullptr && gameObject()->GetComponent<Canvas>() != nullptr;
  const Vec2 pivotInCanvas =
      ownRoot ? PivotInCanvas() : parentPlacement.Child(*gameObject()).pivotInCanvas;
  Vec2 delta = canvasPoint - pivotInCanvas;
  SetAnchoredPosition(anchoredPosition() + delta / parentScale);
}

float CanvasScaleFactor(Vec2 screenSize, Vec2 referenceResolution, float matchWidthOrHeight) {
  if (screenSize.x <= 0.0f || screenSize.y <= 0.0f) return 1.0f;
  float logWidth = std::log2(screenSize.x / referenceResolution.x);
  float logHeight = std::log2(screenSize.y / referenceResolution.y);
  float blended = logWidth + (logHeight - logWidth) * matchWidthOrHeight;
  return std::exp2(blended);
}

float Canvas::ScaleFactor() const {
  return CanvasScaleFactor(ScreenSizeOf(*gameObject()), referenceResolution, matchWidthOrHeight);
}

Vec2 Canvas::CanvasSize() const { return ScreenSizeOf(*gameObject()) / ScaleFactor(); }

bool Canvas::IsRootCanvas() const {
  for (const GameObject* o = gameObject()->parent(); o; o = o->parent())
    if (o->GetComponent<Canvas>()) return false;
  return true;
}

}  // namespace engine

/*
 * Turns mouse and touch state into button clicks by hit testing a scene's canvases. Update passes
 * each press and release to PointerPressed and PointerReleased, which are linked only by the id
 * kept in pressedButtonObject_. Both find their button through ButtonAt, which climbs from the
 * object RaycastUi returns. Awake and OnDestroy keep the list that ForScene searches up to date.
 */
#include "engine/ui_event_system.h"

#include <algorithm>
#include <vector>

#include "engine/scene.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_rect.h"
#include "engine/ui_text.h"

namespace engine {

namespace {

// Every live event system of a game; few, so a list beats anything cleverer. Kept in the game's
// context: games on other threads have their own.
struct LiveEventSystemList {
  std::vector<EventSystem*> live;
};
std::vector<EventSystem*>& LiveEventSystems(const Scene& scene) { return scene.context().Get<LiveEventSystemList>().live; }

struct CanvasEntry {
  const Canvas* canvas;
  size_t treeIndex;  // pre-order position in the scene, for ties of sortingOrder
};

// Only an enabled canvas ends the descent. Below a disabled one the walk goes on, so a canvas
// nested there can be collected as a root itself.
void CollectRootCanvases(const GameObject& object, std::vector<CanvasEntry>* out) {
  if (!object.activeSelf() || object.isMarkedForDestroy()) return;
  if (const auto* canvas = object.GetComponent<Canvas>(); canvas && canvas->enabled) {
    out->push_back({canvas, out->size()});
    return;  // canvases below are laid out as part of this one
  }
  for (auto& child : object.children()) CollectRootCanvases(*child, out);
}

bool IsRaycastTarget(const GameObject& object) {
  if (const auto* image = object.GetComponent<Image>(); image && image->enabled && image->raycastTarget)
    return true;
  if (const auto* text = object.GetComponent<Text>(); text && text->enabled && text->raycastTarget)
    return true;
  return false;
}

// Top-most target in the subtree: later children are drawn over earlier ones, children over
// their parent, so the walk goes the other way round.
GameObject* HitInSubtree(const GameObject& object, const UiPlacement& placement, Vec2 canvasPoint) {
  // The object's own rect is tested after its children and does not clip them: a child lying
  // outside its parent can still be hit. The active and destroy checks are made on children only,
  // so the caller vouches for the object it passes in.
  const auto& children = object.children();
  for (size_t i = children.size(); i-- > 0;) {
    const GameObject& child = *children[i];
    if (!child.activeSelf() || child.isMarkedForDestroy()) continue;
    if (GameObject* hit = HitInSubtree(child, placement.Child(child), canvasPoint)) return hit;
  }
  if (IsRaycastTarget(object) && placement.CanvasRect().Contains(canvasPoint))
    return const_cast<GameObject*>(&object);
  return nullptr;
}

}  // namespace

GameObject* RaycastUi(const Scene& scene, Vec2 screenPoint) {
  std::vector<CanvasEntry> canvases;
  for (auto& root : scene.roots()) CollectRootCanvases(*root, &canvases);
  // Front-most first, the reverse of drawing order: canvases with sortingOrder 0, 5, 5 and
  // treeIndex 0, 1, 2 are tried as 2, 1, 0.
  std::stable_sort(canvases.begin(), canvases.end(), [](const CanvasEntry& a, const CanvasEntry& b) {
    if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder > b.canvas->sortingOrder;
    return a.treeIndex > b.treeIndex;
  });
  for (const CanvasEntry& entry : canvases) {
    const GameObject& root = *entry.canvas->gameObject();
    UiPlacement placement = ComputeUiPlacement(root);
    // Rects are in canvas units: with a scale factor of 2, pixel (400, 200) is canvas point (200,
    // 100). ScreenPointOfControl multiplies by the same factor to go back.
    Vec2 canvasPoint = screenPoint / entry.canvas->ScaleFactor();
    if (GameObject* hit = HitInSubtree(root, placement, canvasPoint)) return hit;
  }
  return nullptr;
}

void EventSystem::Awake() { LiveEventSystems(scene()).push_back(this); }

// The list holds raw pointers that ForScene dereferences, so a destroyed system must leave it.
void EventSystem::OnDestroy() {
  auto& live = LiveEventSystems(scene());
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

EventSystem* EventSystem::ForScene(const Scene& scene) {
  auto& live = LiveEventSystems(scene);
  // Scenes may share a context and so this list, hence the scene check; going backwards finds the
  // newest first.
  for (size_t i = live.size(); i-- > 0;)
    if (&live[i]->scene() == &scene) return live[i];
  return nullptr;
}

GameObject* EventSystem::RaycastTop(Vec2 screenPoint) const { return RaycastUi(scene(), screenPoint); }

bool EventSystem::IsPointerOverGameObject() const {
  return RaycastTop(scene().input().mousePosition()) != nullptr;
}

bool EventSystem::IsPointerOverGameObject(int fingerId) const {
  const Input& input = scene().input();
  for (int i = 0; i < input.touchCount(); ++i)
    if (input.GetTouch(i).fingerId == fingerId) return RaycastTop(input.GetTouch(i).position) != nullptr;
  return false;
}

// Leaves *out untouched when it returns false.
bool EventSystem::ScreenPointOfControl(const GameObject* control, Vec2* out) {
  if (!control || !control->activeInHierarchy()) return false;
  UiPlacement placement = ComputeUiPlacement(*control);
  if (!placement.canvas) return false;
  *out = placement.CanvasRect().center() * placement.canvas->ScaleFactor();
  return true;
}

// A disabled Button is passed over and the climb goes on to the parents. One that is merely not
// interactable is still returned, so it takes the press instead of letting a button above it have
// it.
Button* EventSystem::ButtonAt(Vec2 screenPoint) const {
  for (GameObject* o = RaycastTop(screenPoint); o; o = o->parent())
    if (auto* button = o->GetComponent<Button>(); button && button->enabled) return button;
  return nullptr;
}

// A press beside every button erases the pointer's entry, so that an id left from an earlier press
// cannot pair with the coming release.
void EventSystem::PointerPressed(int pointerId, Vec2 screenPoint) {
  if (Button* button = ButtonAt(screenPoint))
    pressedButtonObject_[pointerId] = button->gameObject()->id();
  else
    pressedButtonObject_.erase(pointerId);
}

void EventSystem::PointerReleased(int pointerId, Vec2 screenPoint) {
  auto it = pressedButtonObject_.find(pointerId);
  if (it == pressedButtonObject_.end()) return;
  uint64_t pressedId = it->second;
  // Erased before the listeners run, so one press gives at most one click; the id is copied first
  // because erasing invalidates the iterator.
  pressedButtonObject_.erase(it);
  Button* button = ButtonAt(screenPoint);
  if (button && button->gameObject()->id() == pressedId && button->interactable) button->onClick.Invoke();
}

void EventSystem::Update() {
  Input& input = scene().input();
  Vec2 pointer = input.mousePosition();
  bool down = input.GetMouseButtonDown();
  bool up = input.GetMouseButtonUp();
  if (down && up && input.GetMouseButton()) {
    // Released and pressed again within one frame: the release belongs to the earlier press.
    PointerReleased(kMousePointer, pointer);
    // Must come after the release, or the new press would overwrite the id that the release has to
    // match.
    PointerPressed(kMousePointer, pointer);
  } else {
    // A press and release within one frame, with the button now up, run in this order and still
    // make a click.
    if (down) PointerPressed(kMousePointer, pointer);
    if (up) PointerReleased(kMousePointer, pointer);
  }

  // touchCount is read again on each pass, which keeps the index in range if a listener removes
  // touches. Other phases leave the entry alone, so a finger may slide off its button and back and
  // still click.
  for (int i = 0; i < input.touchCount(); ++i) {
    Touch touch = input.GetTouch(i);  // a copy: a listener may change the touches
    if (touch.phase == TouchPhase::Began) PointerPressed(touch.fingerId, touch.position);
    else if (touch.phase == TouchPhase::Ended) PointerReleased(touch.fingerId, touch.position);
    else if (touch.phase == TouchPhase::Canceled) pressedButtonObject_.erase(touch.fingerId);
  }
}

}  // namespace engine

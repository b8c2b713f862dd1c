#pragma once
// Pointer and touch presses delivered to the UI. The host creates the EventSystem before any
// game component, so it updates first in every frame and game code sees this frame's clicks
// already handled when it asks IsPointerOverGameObject.
//
// Hit testing: the top-most raycast target under a screen point wins. Canvases are tried from
// the highest sortingOrder down (equal orders: the later one in the scene tree first); inside
// a canvas, later siblings are on top of earlier ones and children on top of their parent.
// Raycast targets are enabled Images and Texts with raycastTarget set, on objects active in the
// hierarchy. A hit is passed up to the nearest Button on the object or its parents.
//
// A click: a pointer (the mouse, or one finger) goes down over a button and comes up over the
// same button, which is interactable at release; its listeners then run (ClickEvent::Invoke).
#include <cstdint>
#include <map>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Button;

class EventSystem : public Component {
 public:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // The event system of a scene (the one created last that is still alive); nullptr if none.
  static EventSystem* ForScene(const Scene& scene);

  // True when the mouse pointer is over any raycast target.
  bool IsPointerOverGameObject() const;
  // True when the touch with this finger id is over any raycast target (false: no such touch).
  bool IsPointerOverGameObject(int fingerId) const;

  // The top-most raycast-target object at a screen point (pixels, origin bottom-left).
  GameObject* RaycastTop(Vec2 screenPoint) const;

  // The centre of a control's screen rect, so a host can press it as a finger would. False when
  // the object is inactive in the hierarchy or not below a canvas.
  static bool ScreenPointOfControl(const GameObject* control, Vec2* out);

 private:
  static constexpr int kMousePointer = -1;
  void PointerPressed(int pointerId, Vec2 screenPoint);
  void PointerReleased(int pointerId, Vec2 screenPoint);
  Button* ButtonAt(Vec2 screenPoint) const;

  // Per pointer (mouse or finger id): the id of the object whose button took the press. Ids,
  // not pointers: the button may be destroyed between press and release.
  std::map<int, uint64_t> pressedButtonObject_;
};

// Pure hit test over the scene's canvases (what EventSystem::RaycastTop uses).
GameObject* RaycastUi(const Scene& scene, Vec2 screenPoint);

}  // namespace engine

#pragma once
// The camera: a component on the object it looks from.
//
// Conventions: the camera looks along its object's +z (GameObject::forward()), the object's +x
// is right on the screen and +y is up. Screen points are pixels with origin bottom-left;
// viewport points are 0..1 with the same origin. ProjectionMatrix follows OpenGL clip
// conventions (view space looks down -z, clip z in -w..w); ViewMatrix therefore flips z
// (view = diag(1, 1, -1) * inverse(camera pose)), which mirrors handedness: a renderer drawing
// with these matrices treats clockwise triangles as front faces (or does not cull).
// The object's scale does not affect the view.
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Scene;

class Camera : public Component {
 public:
  bool orthographic = false;
  float fieldOfView = 60.0f;       // degrees, vertical (perspective)
  float orthographicSize = 5.0f;   // half the view height in world units (orthographic)
  float nearClipPlane = 0.3f;      // world units
  float farClipPlane = 1000.0f;    // world units
  // Pixel size of the image the camera renders; 0 × 0: the screen size of scene().input().
  Vec2 viewportSize{0.0f};

  Vec2 PixelSize() const;          // the viewport in pixels (never zero)
  float aspect() const;            // width / height

  Mat4 ViewMatrix() const;         // world → view, from the object's world position and rotation
  Mat4 ProjectionMatrix() const;   // view → clip

  // A ray from the camera through a screen point (pixels, origin bottom-left). Perspective: from
  // the camera position; orthographic: from the near plane, along forward.
  Ray ScreenPointToRay(Vec2 screenPoint) const;
  Ray ViewportPointToRay(Vec2 viewportPoint) const;
  // x, y: pixels (origin bottom-left); z: distance in front of the camera along its forward axis
  // (negative behind it).
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // x, y: 0..1 across the viewport when visible; z as WorldToScreenPoint.
  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;  // z: distance along forward

  // The camera of the object named "MainCamera", else the first enabled camera; nullptr if none.
  static Camera* Main(Scene& scene);
};

}  // namespace engine

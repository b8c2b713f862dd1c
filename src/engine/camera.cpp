/*
 * Builds the view and projection matrices from the object's pose and the camera's settings, and
 * converts points between world, viewport and screen through them. Screen conversions go through
 * the viewport ones and scale by the pixel size. Nothing is cached, so a moved object or changed
 * setting takes effect on the next call.
 */
#include "engine/camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene.h"

namespace engine {

namespace {

// Searches depth first, parents before children. An inactive or dying object hides its whole
// subtree, while a disabled camera only rules out itself.
Camera* FindCamera(GameObject& object, bool mainOnly) {
  if (!object.activeSelf() || object.isMarkedForDestroy()) return nullptr;
  if (auto* camera = object.GetComponent<Camera>();
      camera && camera->enabled && (!mainOnly || object.name == "MainCamera"))
    return camera;
  for (auto& child : object.children())
    if (Camera* found = FindCamera(*child, mainOnly)) return found;
  return nullptr;
}

}  // namespace

Vec2 Camera::PixelSize() const {
  Vec2 size = viewportSize;
  // One side at zero or below is enough to drop both and use the screen size.
  if (size.x <= 0.0f || size.y <= 0.0f) {
    const Input& input = scene().input();
    size = Vec2(static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight()));
  }
  // At least one pixel a side, because aspect and ScreenPointToRay divide by this.
  return glm::max(size, Vec2(1.0f));
}

float Camera::aspect() const {
  Vec2 size = PixelSize();
  return size.x / size.y;
}

Mat4 Camera::ViewMatrix() const {
  Mat4 pose = glm::translate(Mat4(1.0f), gameObject()->position()) * glm::mat4_cast(gameObject()->rotation());
  // The flip comes after the inverse: a point 5 units ahead gets view z -5.
  return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(pose);
}

Mat4 Camera::ProjectionMatrix() const {
  if (orthographic) {
    float halfWidth = orthographicSize * aspect();
    return glm::ortho(-halfWidth, halfWidth, -orthographicSize, orthographicSize, nearClipPlane, farClipPlane);
  }
  return glm::perspective(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

Ray Camera::ViewportPointToRay(Vec2 viewportPoint) const {
  // Undoes the projection for one point on the near plane and one on the far plane; the line
  // through both is the ray.
  Mat4 inverseViewProjection = glm::inverse(ProjectionMatrix() * ViewMatrix());
  Vec2 ndc = viewportPoint * 2.0f - 1.0f;
  Vec4 nearPoint = inverseViewProjection * Vec4(ndc, -1.0f, 1.0f);
  Vec4 farPoint = inverseViewProjection * Vec4(ndc, 1.0f, 1.0f);
  Vec3 nearWorld = Vec3(nearPoint) / nearPoint.w;
  Vec3 farWorld = Vec3(farPoint) / farPoint.w;
  Ray ray;
  ray.origin = orthographic ? nearWorld : gameObject()->position();
  ray.direction = glm::normalize(farWorld - nearWorld);
  return ray;
}

Ray Camera::ScreenPointToRay(Vec2 screenPoint) const { return ViewportPointToRay(screenPoint / PixelSize()); }

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  Vec4 clip = ProjectionMatrix() * ViewMatrix() * Vec4(world, 1.0f);
  // A point in the camera's plane has no projection; nudge w so the result stays finite.
  float w = std::abs(clip.w) < 1e-6f ? (clip.w < 0.0f ? -1e-6f : 1e-6f) : clip.w;
  Vec2 ndc = Vec2(clip) / w;
  // Measured in world space, so it means the same for both projections.
  float depth = glm::dot(world - gameObject()->position(), gameObject()->forward());
  return Vec3(ndc * 0.5f + 0.5f, depth);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec3 viewport = WorldToViewportPoint(world);
  return Vec3(Vec2(viewport) * PixelSize(), viewport.z);
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  Ray ray = ScreenPointToRay(Vec2(screen));
  Vec3 forward = gameObject()->forward();
  float along = glm::dot(ray.direction, forward);
  float startDepth = glm::dot(ray.origin - gameObject()->position(), forward);
  // Turns depth into distance along the ray. Orthographic, depth 10 from a near plane at 0.3 goes
  // 9.7; in perspective the start depth is 0, and a slanted ray with along 0.5 goes 20.
  return ray.GetPoint((screen.z - startDepth) / along);
}

// Two full passes, so a "MainCamera" deep in the last root still beats an unnamed camera in the
// first.
Camera* Camera::Main(Scene& scene) {
  for (auto& root : scene.roots())
    if (Camera* camera = FindCamera(*root, true)) return camera;
  for (auto& root : scene.roots())
    if (Camera* camera = FindCamera(*root, false)) return camera;
  return nullptr;
}

}  // namespace engine

/*
 * Intersects rays with planes and converts between Euler degrees and quaternions; both conversions
 * must keep the same y * x * z order.
 */
#include "engine/math.h"

#include <cmath>

namespace engine {

bool Plane::Raycast(const Ray& ray, float* enter) const {
  float denom = glm::dot(ray.direction, normal);
  float num = -glm::dot(ray.origin, normal) - distance;
  if (std::fabs(denom) < 1e-6f) {
    *enter = 0.0f;
    return false;
  }
  *enter = num / denom;
  // Straight up from y = 0 to the plane y = 10 gives 10; from y = 20 it gives -10, refused.
  return *enter > 0.0f;
}

Quat QuatFromEuler(Vec3 degrees) {
  Vec3 r = glm::radians(degrees);
  Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
  Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
  Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
  return qy * qx * qz;
}

Vec3 EulerFromQuat(Quat q) {
  // Inverse of QuatFromEuler (y * x * z order).
  Mat4 m = glm::mat4_cast(q);
  float sx = -m[2][1];
  sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Near x = 90 the y and z turns share an axis, so y takes both: (90, 30, 10) comes back as
    // (90, 20, 0).
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  Vec3 d = glm::degrees(Vec3(x, y, z));
  for (int i = 0; i < 3; ++i) {
    d[i] = std::fmod(d[i], 360.0f);
    if (d[i] < 0.0f) d[i] += 360.0f;
  }
  return d;
}

}  // namespace engine

#pragma once
// The math types the whole game uses: glm vectors and quaternions, plus plane and ray.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Color = glm::vec4;  // r, g, b, a in 0..1

// An 8-bit colour as the content and the game state it (255, 138, 0, 255).
inline Color Color32(int r, int g, int b, int a = 255) {
  return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Points p with dot(normal, p) + distance == 0; normal (0,1,0) with distance -10 is the plane y = 10.
struct Plane {
  Vec3 normal{0.0f, 1.0f, 0.0f};
  float distance = 0.0f;
  // Distance along the ray to the plane; false when the ray is parallel or points away.
  bool Raycast(const Ray& ray, float* enter) const;
};

inline Quat QuatIdentity() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }
// Rotation from Euler angles in degrees, applied z, then x, then y (the usual game-engine order).
Quat QuatFromEuler(Vec3 degrees);
Vec3 EulerFromQuat(Quat q);  // degrees, each in [0, 360)

}  // namespace engine

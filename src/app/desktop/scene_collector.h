#pragma once
// Reads the scene tree once per frame into flat lists the GL side draws: one instance per
// primitive (with its world matrix and colour), particles, blob shadows under posed models and
// the colour-flash overlays. Reads the tree only; the one state it keeps is the turning angle of
// wheels, which follows how far each wheel moved since the last frame.
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "app/desktop/shape_meshes.h"
#include "engine/math.h"

namespace engine {
class Visual;
class GameObject;
class Scene;
}  // namespace engine

namespace desktop {

struct MeshInstance {
  engine::Mat4 model;    // unit mesh → world
  engine::Color color;
};

struct TransparentInstance {
  UnitMesh mesh;
  MeshInstance instance;
  float depth;           // along the camera's forward; drawn far to near
};

struct ParticleInstance {
  engine::Vec3 position;  // world
  float size;             // world units across
  engine::Color color;
};

struct ShadowInstance {
  engine::Vec3 position;  // world, on the ground below the model
  float radius;           // world units
};

struct DrawList {
  std::array<std::vector<MeshInstance>, static_cast<size_t>(UnitMesh::Count)> opaque;
  std::vector<TransparentInstance> transparent;
  std::vector<ParticleInstance> particles;
  std::vector<ShadowInstance> shadows;
  std::vector<engine::Color> flashes;  // full-screen overlays, in scene order

  void Clear();
  size_t InstanceCount() const;
};

// How the camera sees the scene: sorting see-through instances, and how many pixels a shape
// covers (small shapes are drawn with fewer vertices).
struct CollectView {
  engine::Mat4 viewProjection{1.0f};  // world → clip: what lies outside is not drawn
  engine::Vec3 cameraPosition{0.0f};
  engine::Vec3 cameraForward{0.0f, 0.0f, 1.0f};
  bool orthographic = false;
  float pixelsPerUnit = 1.0f;  // orthographic: pixels per world unit
  float focalPixels = 1.0f;    // perspective: pixels per world unit at distance 1
  float nearPlane = 0.3f;      // world units
  bool coarseShapes = true;    // round shapes a few pixels across as prisms and double pyramids

  float PixelsAcross(engine::Vec3 centre, float worldSize) const;
  // False when a sphere around the centre lies wholly outside the picture.
  bool MaySee(engine::Vec3 centre, float radius) const;
};

class SceneCollector {
 public:
  // Fills `out` from every active object of the scene.
  void Collect(engine::Scene& scene, const CollectView& view, DrawList* out);

 private:
  struct WheelState {
    engine::Vec3 lastPosition{0.0f};
    float angle = 0.0f;    // radians
    int64_t seenFrame = 0;
  };
  struct Walk;
  // One object and, through VisitChildren, its subtree: its pose, its shapes, its effects.
  void Visit(Walk& walk, const engine::GameObject& object, const engine::Mat4& world);
  void AddVisual(Walk& walk, const engine::Visual& visual, const engine::Mat4& world);
  void AddEffects(Walk& walk, const engine::GameObject& object);
  void VisitChildren(Walk& walk, const engine::GameObject& object, const engine::Mat4& world);
  // The local matrix of a wheel turned by the way it has rolled since the last frame.
  engine::Mat4 TurnedWheel(const engine::GameObject& wheelObject, const engine::Mat4& parentWorld);

  std::unordered_map<uint64_t, WheelState> wheels_;  // by object id
  int64_t frame_ = 0;
};

}  // namespace desktop

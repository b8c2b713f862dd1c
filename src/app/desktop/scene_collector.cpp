#include "app/desktop/scene_collector.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <glm/gtc/matrix_transform.hpp>

#include "app/desktop/model_pose.h"
#include "engine/animator.h"
#include "engine/effects.h"
#include "engine/scene.h"
#include "engine/ui_rect.h"
#include "engine/visual.h"

namespace desktop {

namespace {

using engine::Color;
using engine::Mat4;
using engine::Vec3;
using engine::VisualShape;

constexpr float kSpinTurnsPerSecond = 1.0f;
constexpr float kLowDetailPixels = 18.0f;  // rounder than this many pixels across: the full mesh
constexpr float kTinyPixels = 7.0f;        // spheres smaller than this: the coarsest mesh
constexpr float kNoCapsPixels = 8.0f;      // capsules thinner than this are drawn as plain cylinders
constexpr float kCoarsePixels = 4.0f;      // round shapes thinner than this: a prism or a double pyramid
constexpr float kSmallestPixels = 0.8f;    // shapes smaller than this cover no pixel worth drawing

UnitMesh MeshOf(VisualShape shape) {
  switch (shape) {
    case VisualShape::Box: return UnitMesh::Box;
    case VisualShape::Cylinder: return UnitMesh::Cylinder;
    case VisualShape::Sphere: return UnitMesh::Sphere;
    case VisualShape::Plane: return UnitMesh::Plane;
    default: return UnitMesh::Box;
  }
}

float Hash01(uint64_t id) {
  uint64_t x = id * 0x9E3779B97F4A7C15ull;
  x ^= x >> 29;
  return static_cast<float>(x % 1000u) / 1000.0f;
}

const std::string& PartRole(const engine::GameObject& object) {
  static const std::string none;
  const auto* visual = object.GetComponent<engine::Visual>();
  return visual ? visual->part : none;
}

}  // namespace

void DrawList::Clear() {
  for (auto& list : opaque) list.clear();
  transparent.clear();
  particles.clear();
  shadows.clear();
  flashes.clear();
}

size_t DrawList::InstanceCount() const {
  size_t count = transparent.size();
  for (auto& list : opaque) count += list.size();
  return count;
}

float CollectView::PixelsAcross(Vec3 centre, float worldSize) const {
  if (orthographic) return worldSize * pixelsPerUnit;
  float depth = std::max(glm::dot(centre - cameraPosition, cameraForward), nearPlane);
  return worldSize * focalPixels / depth;
}

bool CollectView::MaySee(Vec3 centre, float radius) const {
  engine::Vec4 clip = viewProjection * engine::Vec4(centre, 1.0f);
  if (!orthographic && clip.w <= 0.0f) return glm::dot(centre - cameraPosition, cameraForward) > -radius;
  // The radius in clip units along x and y: the columns of the projection scale world lengths.
  float scaleX = glm::length(Vec3(viewProjection[0][0], viewProjection[1][0], viewProjection[2][0]));
  float scaleY = glm::length(Vec3(viewProjection[0][1], viewProjection[1][1], viewProjection[2][1]));
  float w = std::abs(clip.w);
  return std::abs(clip.x) <= w + radius * scaleX && std::abs(clip.y) <= w + radius * scaleY;
}

struct SceneCollector::Walk {
  DrawList* out;
  const CollectView& view;
  float time;                    // seconds of game time
  const ModelPose* pose = nullptr;  // of the nearest model above with an Animator; owned by its Visit
  bool insideBody = false;          // below a posed "body" part: it already carries its children
};

void SceneCollector::Collect(engine::Scene& scene, const CollectView& view, DrawList* out) {
  out->Clear();
  ++frame_;
  Walk walk{out, view, scene.time().time};
  for (auto& root : scene.roots())
    if (root->activeSelf() && !root->isMarkedForDestroy()) Visit(walk, *root, root->LocalMatrix());
  // Wheels not seen this frame are gone (or hidden); forget them.
  for (auto it = wheels_.begin(); it != wheels_.end();)
    it = it->second.seenFrame == frame_ ? std::next(it) : wheels_.erase(it);
}

void SceneCollector::AddVisual(Walk& walk, const engine::Visual& visual, const Mat4& world) {
  auto add = [&](UnitMesh mesh, const Mat4& model, Color color) {
    if (color.a <= 0.0f) return;
    const Vec3 centre(model[3]);
    float extent = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    if (!walk.view.MaySee(centre, 0.87f * extent)) return;  // half the unit cube's diagonal
    float pixels = walk.view.PixelsAcross(centre, extent);
    if (pixels < kSmallestPixels) return;
    if ((mesh == UnitMesh::Sphere || mesh == UnitMesh::Cylinder) && pixels < kLowDetailPixels)
      mesh = mesh == UnitMesh::Cylinder ? UnitMesh::CylinderLow
             : pixels < kTinyPixels     ? UnitMesh::SphereTiny
                                        : UnitMesh::SphereLow;
    if (walk.view.coarseShapes && pixels < kCoarsePixels) {
      if (mesh == UnitMesh::CylinderLow) mesh = UnitMesh::CylinderCoarse;
      if (mesh == UnitMesh::SphereTiny) mesh = UnitMesh::SphereCoarse;
    }
    if (color.a < 1.0f) {
      float depth = glm::dot(centre - walk.view.cameraPosition, walk.view.cameraForward);
      walk.out->transparent.push_back({mesh, {model, color}, depth});
    } else {
      walk.out->opaque[static_cast<size_t>(mesh)].push_back({model, color});
    }
  };
  auto addShape = [&](VisualShape shape, Vec3 size, Vec3 offset, Color color) {
    if (shape == VisualShape::Capsule) {
      // A cylinder between two end spheres; the caps keep their roundness at any height.
      float cap = std::min({size.x, size.z, size.y});
      float body = std::max(size.y - cap, 0.0f);
      Mat4 placed = glm::translate(world, offset);
      float thickness = cap * std::max(glm::length(Vec3(placed[0])), glm::length(Vec3(placed[2])));
      const float thicknessPixels = walk.view.PixelsAcross(Vec3(placed[3]), thickness);
      if (thicknessPixels < kNoCapsPixels) {
        const bool coarse = walk.view.coarseShapes && thicknessPixels < kCoarsePixels;
        add(coarse ? UnitMesh::CylinderCoarse : UnitMesh::CylinderLow, glm::scale(placed, size), color);
        return;
      }
      Vec3 capSize(size.x, cap, size.z);
      if (body > 0.0f) add(UnitMesh::Cylinder, glm::scale(placed, Vec3(size.x, body, size.z)), color);
      add(UnitMesh::Sphere, glm::scale(glm::translate(placed, Vec3(0, body * 0.5f, 0)), capSize), color);
      add(UnitMesh::Sphere, glm::scale(glm::translate(placed, Vec3(0, -body * 0.5f, 0)), capSize), color);
      return;
    }
    add(MeshOf(shape), glm::scale(glm::translate(world, offset), size), color);
  };
  if (visual.shape == VisualShape::Model) {
    if (const auto* pieces = engine::VisualModelPrimitives(visual.model))
      for (const auto& piece : *pieces)
        addShape(piece.shape, piece.size * visual.size, visual.offset + piece.offset * visual.size,
                 visual.color * piece.tint);
  } else {
    addShape(visual.shape, visual.size, visual.offset, visual.color);
  }
}

void SceneCollector::AddEffects(Walk& walk, const engine::GameObject& object) {
  if (const auto* particles = object.GetComponent<engine::ParticleSystem>(); particles && particles->enabled) {
    for (const engine::Particle& p : particles->particles())
      if (p.color.a > 0.0f) walk.out->particles.push_back({p.position, p.size, p.color});
  }
  if (const auto* flash = object.GetComponent<engine::ColorFlash>(); flash && flash->enabled) {
    Color overlay = flash->CurrentOverlay();
    if (overlay.a > 0.0f) walk.out->flashes.push_back(overlay);
  }
}

Mat4 SceneCollector::TurnedWheel(const engine::GameObject& wheelObject, const Mat4& parentWorld) {
  Mat4 unturned = parentWorld * wheelObject.LocalMatrix();
  WheelState& wheel = wheels_[wheelObject.id()];
  Vec3 position = Vec3(unturned[3]);
  const auto* visual = wheelObject.GetComponent<engine::Visual>();
  // A wheel is a disc across its shape's x and z (a cylinder's diameters).
  float radius = 0.5f * std::max({visual->size.x, visual->size.z, 0.01f}) * glm::length(Vec3(unturned[0]));
  if (wheel.seenFrame == frame_ - 1) wheel.angle += glm::length(position - wheel.lastPosition) / radius;
  wheel.lastPosition = position;
  wheel.seenFrame = frame_;
  // The axle is the x axis of the frame the wheel sits in (a car drives along its +z), so the
  // turn goes before the wheel's own rotation, which lays its shape on that axle.
  return glm::translate(Mat4(1.0f), wheelObject.localPosition) * glm::rotate(Mat4(1.0f), wheel.angle, Vec3(1, 0, 0)) *
         glm::mat4_cast(wheelObject.localRotation) * glm::scale(Mat4(1.0f), wheelObject.localScale);
}

void SceneCollector::VisitChildren(Walk& walk, const engine::GameObject& object, const Mat4& world) {
  // A posed body carries its sibling head and arms, so they stay on its shoulders.
  const auto& children = object.children();
  Mat4 bodyCarry(1.0f);
  bool hasBodyCarry = false;
  if (walk.pose && !walk.insideBody && !walk.pose->still()) {
    for (auto& child : children) {
      if (!child->activeSelf() || PartRole(*child) != "body") continue;
      Mat4 local = child->LocalMatrix();
      bodyCarry = local * walk.pose->Of("body") * glm::inverse(local);
      hasBodyCarry = true;
      break;
    }
  }
  for (auto& childPtr : children) {
    const engine::GameObject& child = *childPtr;
    if (!child.activeSelf() || child.isMarkedForDestroy()) continue;
    Mat4 local = child.LocalMatrix();
    const std::string& role = PartRole(child);
    bool childIsBody = false;
    if (role == "spin") {
      float angle = 6.2831853f * kSpinTurnsPerSecond * walk.time;
      local = glm::rotate(local, angle, Vec3(0, 1, 0));
    } else if (role == "wheel") {
      local = TurnedWheel(child, world);
    } else if (!role.empty() && walk.pose && !walk.insideBody) {
      if (role == "body") childIsBody = true;
      if (hasBodyCarry && (role == "head" || role == "arm_l" || role == "arm_r")) local = bodyCarry * local;
      local = local * walk.pose->Of(role);
    }
    bool insideBody = walk.insideBody;
    walk.insideBody = insideBody || childIsBody;
    Visit(walk, child, world * local);
    walk.insideBody = insideBody;
  }
}

void SceneCollector::Visit(Walk& walk, const engine::GameObject& object, const Mat4& world) {
  // `world` already holds this object's own transform, pose included.
  if (object.GetComponent<engine::Canvas>()) return;  // screen UI: the UI renderer's part

  const ModelPose* previousPose = walk.pose;
  bool previousInsideBody = walk.insideBody;
  std::optional<ModelPose> ownPose;
  if (const auto* animator = object.GetComponent<engine::Animator>(); animator && animator->enabled) {
    ownPose.emplace(PoseInputOf(*animator, Hash01(object.id())));
    walk.pose = &*ownPose;
    walk.insideBody = false;
    Vec3 foot = Vec3(world[3]);
    walk.out->shadows.push_back({foot + Vec3(0.0f, 0.03f, 0.0f), 0.45f * glm::length(Vec3(world[0]))});
  }
  if (const auto* visual = object.GetComponent<engine::Visual>(); visual && visual->enabled) AddVisual(walk, *visual, world);
  AddEffects(walk, object);
  VisitChildren(walk, object, world);
  walk.pose = previousPose;
  walk.insideBody = previousInsideBody;
}

}  // namespace desktop

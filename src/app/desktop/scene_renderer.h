#pragma once
// Draws a frame's DrawList with OpenGL 3.3 core: the opaque shapes in two draws (flat-faced and
// rounded meshes), lit by one sun and a sky fill, then see-through shapes far to near, blob
// shadows and particles as round quads, and the colour-flash overlays over the whole image.
//
// The shapes are placed on the CPU into one vertex buffer per frame rather than drawn as GPU
// instances: with Mesa's software renderer every instance costs a pass through its vertex
// pipeline, and a few hundred small shapes cost more that way than moving their vertices here.
// Needs a current GL context for its whole life.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/desktop/gl_program.h"
#include "app/desktop/gl_stream_buffer.h"
#include "app/desktop/scene_collector.h"

namespace desktop {

struct CameraView {
  engine::Mat4 view;
  engine::Mat4 projection;
  engine::Vec3 position;
  engine::Vec3 right;     // world direction of the screen's +x
  engine::Vec3 up;        // world direction of the screen's +y
  engine::Vec3 forward;
  bool orthographic = false;
};

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool Init(std::string* error);
  // Draws into the bound framebuffer (depth buffer cleared by the caller).
  void Draw(const DrawList& list, const CameraView& camera);

  struct ShapeVertex {
    engine::Vec3 position;  // world
    engine::Vec3 normal;    // world, not normalized
    uint8_t color[4];
  };
  struct QuadVertex {
    engine::Vec3 position;  // world
    engine::Vec2 corner;    // -0.5..0.5 across the quad
    uint8_t color[4];
  };

 private:
  // One draw's buffers. Each draw of a frame has its own, so refilling one never waits for the
  // driver to finish with what an earlier draw of the same frame read.
  struct Batch {
    GLuint vao = 0;
    StreamBuffer vertices, indices;
  };
  void AddShape(UnitMesh mesh, const MeshInstance& instance);
  void AddQuad(engine::Vec3 centre, engine::Vec3 right, engine::Vec3 up, float size, engine::Color color);
  // The first `flatIndices` of the indices are flat-faced meshes (flatProgram_), the rest smooth.
  void DrawShapes(Batch& batch, size_t flatIndices);
  // Fills the shape scratch with the frame's opaque shapes, flat-faced ones first (the first
  // flatIndices_ indices).
  void AddOpaque(const DrawList& list);
  void DrawQuads(Batch& batch);

  GlProgram shapeProgram_, flatProgram_, quadProgram_, overlayProgram_;
  std::array<MeshData, static_cast<size_t>(UnitMesh::Count)> meshes_;
  std::array<bool, static_cast<size_t>(UnitMesh::Count)> flatFaces_{};  // HasFlatFaces of each mesh
  Batch opaque_, transparent_, shadows_, particles_;
  size_t flatIndices_ = 0;  // of the shape scratch: the flat-faced meshes' indices come first
  GLuint overlayVao_ = 0;
  // Scratch, refilled every frame.
  std::vector<ShapeVertex> shapeVertices_;
  std::vector<uint32_t> shapeIndices_;
  std::vector<QuadVertex> quadVertices_;
  std::vector<uint32_t> quadIndices_;
  std::vector<const TransparentInstance*> order_;
  // Of the AddShape in progress, per corner of the unit mesh: where it lies in the world, and
  // where it went in shapeVertices_ (kNoSlot: not yet, and maybe never).
  static constexpr uint32_t kNoSlot = ~0u;
  std::vector<engine::Vec3> placed_;
  std::vector<uint32_t> slot_;
  CameraView view_{};  // of the Draw in progress
};

}  // namespace desktop

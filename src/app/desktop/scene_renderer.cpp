/*
 * Turns a frame's draw list into GL calls by placing all geometry on the CPU. Shapes and quads are
 * appended as world-space vertices to scratch vectors, which are uploaded into the batch of the
 * current pass and drawn, then cleared for the next pass. Init has to succeed before the first
 * Draw, as it builds the programs, unit meshes and vertex arrays. Draw first writes opaque shapes
 * with depth, then blends shadows, see-through shapes, particles and flashes over them. The camera
 * is stored at the start of Draw because shape placement culls against it.
 */
#include "app/desktop/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

namespace desktop {

namespace {

using engine::Color;
using engine::Vec3;

// SHADING is smooth, or flat for meshes whose faces each have one normal: their colour is the
// same at every corner of a face, and a flat value costs the software renderer no
// interpolation at each pixel, for the same pixels.
const char* kShapeVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uToSun;
SHADING out vec4 vColor;
void main() {
  vec3 n = normalize(aNormal);
  float sun = max(dot(n, uToSun), 0.0);
  float sky = 0.5 + 0.5 * n.y;
  vColor = vec4(min(aColor.rgb * (0.42 + 0.22 * sky + 0.48 * sun), vec3(1.0)), aColor.a);
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Init puts the same SHADING define in front of both stages, so the qualifier of vColor agrees
// between them.
const char* kShapeFragment = R"(
SHADING in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

const char* kQuadVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vCorner = aCorner;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// r is 0 at the quad's centre and 1 at the middle of an edge. Alpha is full up to 0.6 and gone at
// 1; at r = 0.8 it is half. The discard skips blending in the empty corners.
const char* kQuadFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 outColor;
void main() {
  float r = length(vCorner) * 2.0;
  float a = vColor.a * (1.0 - smoothstep(0.6, 1.0, r));
  if (a <= 0.002) discard;
  outColor = vec4(vColor.rgb, a);
}
)";

// One triangle, (-1,-1), (3,-1), (-1,3), covers the whole clip square, with positions made from
// the vertex number instead of a buffer.
const char* kOverlayVertex = R"(
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kOverlayFragment = R"(
uniform vec4 uColor;
out vec4 outColor;
void main() { outColor = uColor; }
)";

void PackColor(Color c, uint8_t out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(std::lround(std::clamp(c[i], 0.0f, 1.0f) * 255.0f));
}

// Records into the bound vertex array, and takes the buffer bound to GL_ARRAY_BUFFER at this
// moment; offset is in bytes from that buffer's start.
void Attribute(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, size_t offset) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, size, type, normalized, stride, reinterpret_cast<void*>(offset));
}

// The indices must match the layout locations in kShapeVertex. GL_TRUE on the colour makes the
// shader read bytes 0..255 as 0..1.
void ShapeAttributes() {
  using V = SceneRenderer::ShapeVertex;
  Attribute(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), offsetof(V, position));
  Attribute(1, 3, GL_FLOAT, GL_FALSE, sizeof(V), offsetof(V, normal));
  Attribute(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V), offsetof(V, color));
}

void QuadAttributes() {
  using V = SceneRenderer::QuadVertex;
  Attribute(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), offsetof(V, position));
  Attribute(1, 2, GL_FLOAT, GL_FALSE, sizeof(V), offsetof(V, corner));
  Attribute(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V), offsetof(V, color));
}

// Call with the batch's vertex array bound: the index buffer binding is part of that array's
// state.
template <class Vertex>
void Upload(StreamBuffer& vertexBuffer, StreamBuffer& indexBuffer, const std::vector<Vertex>& vertices,
            const std::vector<uint32_t>& indices) {
  vertexBuffer.Upload(vertices.data(), vertices.size() * sizeof(Vertex));
  indexBuffer.Upload(indices.data(), indices.size() * sizeof(uint32_t));
}

}  // namespace

// GL ignores the name 0, so arrays that Init never got to create do no harm here.
SceneRenderer::~SceneRenderer() {
  for (Batch* b : {&opaque_, &transparent_, &shadows_, &particles_}) glDeleteVertexArrays(1, &b->vao);
  glDeleteVertexArrays(1, &overlayVao_);
}

bool SceneRenderer::Init(std::string* error) {
  const std::string smooth = "#define SHADING smooth\n", flat = "#define SHADING flat\n";
  if (!shapeProgram_.Build("scene shapes", smooth + kShapeVertex, smooth + kShapeFragment, error)) return false;
  if (!flatProgram_.Build("scene flat shapes", flat + kShapeVertex, flat + kShapeFragment, error)) return false;
  if (!quadProgram_.Build("scene quads", kQuadVertex, kQuadFragment, error)) return false;
  if (!overlayProgram_.Build("scene overlay", kOverlayVertex, kOverlayFragment, error)) return false;
  // The per-corner scratch is sized once for the biggest mesh, so AddShape can index it for every
  // mesh without resizing.
  size_t largest = 0;
  for (size_t i = 0; i < meshes_.size(); ++i) {
    meshes_[i] = MakeUnitMesh(static_cast<UnitMesh>(i));
    flatFaces_[i] = HasFlatFaces(meshes_[i]);
    largest = std::max(largest, meshes_[i].vertices.size());
  }
  placed_.resize(largest);
  slot_.resize(largest);

  // The order matters: the array is bound first so that it records what follows, and attributes()
  // runs after the vertex buffer is created because the attribute pointers need a buffer to refer
  // to.
  auto makeBatch = [](Batch& batch, void (*attributes)()) {
    glGenVertexArrays(1, &batch.vao);
    glBindVertexArray(batch.vao);
    batch.vertices.Create(GL_ARRAY_BUFFER);
    batch.indices.Create(GL_ELEMENT_ARRAY_BUFFER);
    attributes();
  };
  makeBatch(opaque_, ShapeAttributes);
  makeBatch(transparent_, ShapeAttributes);
  makeBatch(shadows_, QuadAttributes);
  makeBatch(particles_, QuadAttributes);
  glGenVertexArrays(1, &overlayVao_);
  glBindVertexArray(0);
  return true;
}

// Appends one instance to the shape scratch, keeping only triangles that face the camera in view_.
// All corners are placed first, then emitted as the kept triangles ask for them.
void SceneRenderer::AddShape(UnitMesh mesh, const MeshInstance& instance) {
  const MeshData& data = meshes_[static_cast<size_t>(mesh)];
  const engine::Mat4& m = instance.model;
  // The columns' squared lengths are the squared scales. With scale (2,1,1), a normal along
  // (1,1,0) becomes (0.25,1,0) and then (0.5,1,0), which stays perpendicular to the stretched
  // surface. The floor of 1e-12 avoids dividing by zero on a flattened axis.
  const glm::mat3 linear(m);
  // For a rotation times a scale, M S^-2 n is the inverse transpose applied to n.
  const Vec3 inverseSquares(1.0f / std::max(glm::dot(linear[0], linear[0]), 1e-12f),
                            1.0f / std::max(glm::dot(linear[1], linear[1]), 1e-12f),
                            1.0f / std::max(glm::dot(linear[2], linear[2]), 1e-12f));
  uint8_t color[4];
  PackColor(instance.color, color);
  const size_t count = data.vertices.size();
  for (size_t i = 0; i < count; ++i) {
    placed_[i] = Vec3(m * engine::Vec4(data.vertices[i].position, 1.0f));
    slot_[i] = kNoSlot;
  }
  // A mirroring transform turns the winding over; turn it back so the outside stays in front.
  // Triangles facing away are left out here, and so are the corners only they use: the software
  // renderer would otherwise shade those corners and set each such triangle up only to cull it.
  const bool mirrored = glm::determinant(linear) < 0.0f;
  // Copies a corner on its first use and reuses its slot afterwards: a box showing one face adds 4
  // vertices and 6 indices.
  auto emit = [&](uint16_t corner) {
    if (slot_[corner] == kNoSlot) {
      slot_[corner] = static_cast<uint32_t>(shapeVertices_.size());
      ShapeVertex out;
      out.position = placed_[corner];
      out.normal = linear * (data.vertices[corner].normal * inverseSquares);
      std::copy(color, color + 4, out.color);
      shapeVertices_.push_back(out);
    }
    shapeIndices_.push_back(slot_[corner]);
  };
  for (size_t i = 0; i + 2 < data.indices.size(); i += 3) {
    const uint16_t a = data.indices[i];
    const uint16_t b = data.indices[mirrored ? i + 2 : i + 1];
    const uint16_t c = data.indices[mirrored ? i + 1 : i + 2];
    const Vec3& pa = placed_[a];
    // Points out of the shape because the winding is counter-clockwise, mirrored instances
    // included after the swap above.
    const Vec3 outward = glm::cross(placed_[b] - pa, placed_[c] - pa);
    // An orthographic camera sees everything along one direction. In perspective any corner would
    // do, as all three lie in the same plane and give the same sign.
    const Vec3 toEye = view_.orthographic ? -view_.forward : view_.position - pa;
    // Zero is dropped too, which covers edge-on and zero-area triangles.
    if (glm::dot(outward, toEye) <= 0.0f) continue;
    emit(a);
    emit(b);
    emit(c);
  }
}

// Adds a square of side `size` spanned by the unit vectors right and up.
void SceneRenderer::AddQuad(Vec3 centre, Vec3 right, Vec3 up, float size, Color color) {
  static constexpr engine::Vec2 kCorners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  uint8_t packed[4];
  PackColor(color, packed);
  const auto base = static_cast<uint32_t>(quadVertices_.size());
  for (engine::Vec2 c : kCorners) {
    QuadVertex v;
    v.position = centre + (right * c.x + up * c.y) * size;
    v.corner = c;
    std::copy(packed, packed + 4, v.color);
    quadVertices_.push_back(v);
  }
  for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) quadIndices_.push_back(base + k);
}

// Uploads the shape scratch once and draws it in up to two ranges. With 36 flat indices the smooth
// range starts at byte 144.
void SceneRenderer::DrawShapes(Batch& batch, size_t flatIndices) {
  if (shapeIndices_.empty()) return;
  glBindVertexArray(batch.vao);
  Upload(batch.vertices, batch.indices, shapeVertices_, shapeIndices_);
  if (flatIndices > 0) {
    flatProgram_.Use();
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(flatIndices), GL_UNSIGNED_INT, nullptr);
  }
  if (flatIndices < shapeIndices_.size()) {
    shapeProgram_.Use();
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(shapeIndices_.size() - flatIndices), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(flatIndices * sizeof(uint32_t)));
  }
}

// Uses whichever program is current, so quadProgram_ must be in use already.
void SceneRenderer::DrawQuads(Batch& batch) {
  if (quadIndices_.empty()) return;
  glBindVertexArray(batch.vao);
  Upload(batch.vertices, batch.indices, quadVertices_, quadIndices_);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quadIndices_.size()), GL_UNSIGNED_INT, nullptr);
}

void SceneRenderer::AddOpaque(const DrawList& list) {
  // The flat-faced meshes first, so each kind is one draw.
  shapeVertices_.clear();
  shapeIndices_.clear();
  flatIndices_ = 0;
  // list.opaque is indexed by UnitMesh, like flatFaces_; the first pass takes the flat meshes and
  // its end marks the boundary.
  for (bool flat : {true, false}) {
    for (size_t i = 0; i < list.opaque.size(); ++i)
      if (flatFaces_[i] == flat)
        for (const MeshInstance& instance : list.opaque[i]) AddShape(static_cast<UnitMesh>(i), instance);
    if (flat) flatIndices_ = shapeIndices_.size();
  }
}

void SceneRenderer::Draw(const DrawList& list, const CameraView& camera) {
  view_ = camera;
  const engine::Mat4 viewProjection = camera.projection * camera.view;
  // Points from the surface to the sun, and has unit length because the shader uses its dot
  // product as a cosine.
  const Vec3 toSun = glm::normalize(Vec3(-0.45f, 1.0f, -0.3f));
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // The camera's view mirrors handedness (see engine/camera.h): counter-clockwise meshes show
  // clockwise on screen.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);

  // Uniform values belong to a program, so both shape programs need their own copy.
  for (const GlProgram* program : {&shapeProgram_, &flatProgram_}) {
    program->Use();
    glUniformMatrix4fv(program->Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(program->Uniform("uToSun"), 1, glm::value_ptr(toSun));
  }
  AddOpaque(list);
  DrawShapes(opaque_, flatIndices_);

  glEnable(GL_BLEND);
  // Colour blends as usual, but source alpha is added unscaled so that an opaque target stays
  // opaque: 0.5 over 1 gives 0.5 + 0.5 = 1, where scaling it would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // See-through things are still hidden by opaque ones, but no longer hide each other.
  glDepthMask(GL_FALSE);

  // Shadows lie on the ground under everything see-through.
  quadProgram_.Use();
  glUniformMatrix4fv(quadProgram_.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
  // Shadow quads span x and z, which winds them to face down; culling would remove them when seen
  // from above.
  glDisable(GL_CULL_FACE);
  quadVertices_.clear();
  quadIndices_.clear();
  for (const ShadowInstance& s : list.shadows)
    AddQuad(s.position, Vec3(1, 0, 0), Vec3(0, 0, 1), 2.0f * s.radius, Color(0.0f, 0.0f, 0.0f, 0.28f));
  DrawQuads(shadows_);

  if (!list.transparent.empty()) {
    order_.clear();
    for (const auto& t : list.transparent) order_.push_back(&t);
    // Ties keep the scene's order (the instances lie in it in the list); std::sort needs no scratch.
    std::sort(order_.begin(), order_.end(), [](const TransparentInstance* a, const TransparentInstance* b) {
      // Depths 5, 9, 5 come out as 9, the first 5, the second 5.
      return a->depth != b->depth ? a->depth > b->depth : a < b;
    });
    shapeProgram_.Use();
    glEnable(GL_CULL_FACE);
    shapeVertices_.clear();
    shapeIndices_.clear();
    for (const TransparentInstance* t : order_) AddShape(t->mesh, t->instance);
    // Zero flat indices keeps everything in one draw; splitting by mesh kind would break the
    // far-to-near order.
    DrawShapes(transparent_, 0);
    glDisable(GL_CULL_FACE);
  }

  // DrawShapes may have switched programs. The matrix set for the shadows is still stored in this
  // one.
  quadProgram_.Use();
  quadVertices_.clear();
  quadIndices_.clear();
  // The camera's own axes turn each particle to the screen.
  for (const ParticleInstance& p : list.particles) AddQuad(p.position, camera.right, camera.up, p.size, p.color);
  DrawQuads(particles_);
  // Depth writes must be back on for the next depth clear, which obeys this mask.
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);

  if (!list.flashes.empty()) {
    overlayProgram_.Use();
    // The core profile needs a vertex array bound even for a draw without attributes.
    glBindVertexArray(overlayVao_);
    for (const Color& c : list.flashes) {
      glUniform4fv(overlayProgram_.Uniform("uColor"), 1, glm::value_ptr(c));
      glDrawArrays(GL_TRIANGLES, 0, 3);
    }
  }
  glBindVertexArray(0);
}

}  // namespace desktop

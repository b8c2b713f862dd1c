/*
 * Builds the unit meshes as indexed triangle lists from a few parameters. MakeUnitMesh picks the
 * shape and its resolution, and each builder repeats a position wherever its normal differs, since
 * a vertex carries just one. Winding has to be counter-clockwise from outside, because the
 * renderer derives the facing of a triangle from it. HasFlatFaces then tells from the finished
 * normals whether a mesh can be shaded flat.
 */
#include "app/desktop/shape_meshes.h"

#include <cmath>

namespace desktop {

namespace {

using engine::Vec3;

constexpr float kPi = 3.14159265358979f;

// Takes the corners counter-clockwise as seen from the side the normal points to. Each face gets
// four vertices of its own, so a box has 24.
void AddQuad(MeshData& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
  auto base = static_cast<uint16_t>(mesh.vertices.size());
  for (Vec3 p : {a, b, c, d}) mesh.vertices.push_back({p, normal});
  for (int i : {0, 1, 2, 0, 2, 3}) mesh.indices.push_back(static_cast<uint16_t>(base + i));
}

}  // namespace

MeshData MakeBoxMesh() {
  MeshData mesh;
  const float h = 0.5f;
  // Each face listed counter-clockwise as seen from outside.
  AddQuad(mesh, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}, {1, 0, 0});
  AddQuad(mesh, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
  AddQuad(mesh, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0});
  AddQuad(mesh, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
  AddQuad(mesh, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
  AddQuad(mesh, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
  return mesh;
}

// A polygon of radius R has perimeter 2nR sin(pi/n); setting that to pi and solving for R gives
// this. Four sides give about 0.555, and many sides approach 0.5.
float MeanWidthRadius(int sides) {
  const float n = static_cast<float>(sides);
  return 0.5f * kPi / (n * std::sin(kPi / n));
}

// The side and the caps share no vertices, because the rim needs a radial normal for one and a
// vertical normal for the other. Twelve segments make 48 + 28 = 76 vertices.
MeshData MakeCylinderMesh(int segments, float radius) {
  MeshData mesh;
  const float r = radius, h = 0.5f;
  auto point = [&](int i, float y) {
    float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    return Vec3(r * std::cos(a), y, r * std::sin(a));
  };
  for (int i = 0; i < segments; ++i) {
    Vec3 p0 = point(i, 0), p1 = point(i + 1, 0);
    Vec3 n0 = glm::normalize(Vec3(p0.x, 0, p0.z)), n1 = glm::normalize(Vec3(p1.x, 0, p1.z));
    auto base = static_cast<uint16_t>(mesh.vertices.size());
    mesh.vertices.push_back({point(i, -h), n0});
    mesh.vertices.push_back({point(i + 1, -h), n1});
    mesh.vertices.push_back({point(i + 1, h), n1});
    mesh.vertices.push_back({point(i, h), n0});
    // Angle grows from +x toward +z, which seen from outside runs clockwise: wind the other way.
    for (int k : {0, 2, 1, 0, 3, 2}) mesh.indices.push_back(static_cast<uint16_t>(base + k));
  }
  for (float side : {1.0f, -1.0f}) {
    auto centre = static_cast<uint16_t>(mesh.vertices.size());
    mesh.vertices.push_back({Vec3(0, side * h, 0), Vec3(0, side, 0)});
    // The first rim point is repeated at the end, so the last triangle of the fan needs no
    // wrap-around.
    for (int i = 0; i <= segments; ++i) mesh.vertices.push_back({point(i, side * h), Vec3(0, side, 0)});
    for (int i = 0; i < segments; ++i) {
      auto a = static_cast<uint16_t>(centre + 1 + i), b = static_cast<uint16_t>(centre + 2 + i);
      // Growing angle runs clockwise seen from above and counter-clockwise from below, so only the
      // top cap is reversed.
      if (side > 0) {
        mesh.indices.insert(mesh.indices.end(), {centre, b, a});
      } else {
        mesh.indices.insert(mesh.indices.end(), {centre, a, b});
      }
    }
  }
  return mesh;
}

// Lays out rings + 1 rows of segments + 1 points, with the seam column doubled: 7 by 10 gives 88
// vertices. On a sphere about the origin the unit direction is also the normal.
MeshData MakeSphereMesh(int rings, int segments, float radius) {
  MeshData mesh;
  for (int ring = 0; ring <= rings; ++ring) {
    float v = kPi * static_cast<float>(ring) / static_cast<float>(rings);  // 0 at the top
    for (int i = 0; i <= segments; ++i) {
      float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
      Vec3 n(std::sin(v) * std::cos(a), std::cos(v), std::sin(v) * std::sin(a));
      mesh.vertices.push_back({n * radius, n});
    }
  }
  const int row = segments + 1;
  for (int ring = 0; ring < rings; ++ring) {
    for (int i = 0; i < segments; ++i) {
      // a and b lie on the upper row, c and d below them. At the poles a row shrinks to a point,
      // so one triangle of each pair has practically no area.
      auto a = static_cast<uint16_t>(ring * row + i), b = static_cast<uint16_t>(a + 1);
      auto c = static_cast<uint16_t>(a + row), d = static_cast<uint16_t>(c + 1);
      mesh.indices.insert(mesh.indices.end(), {a, b, d, a, d, c});
    }
  }
  return mesh;
}

// One-sided: seen from below, the renderer drops it.
MeshData MakePlaneMesh() {
  MeshData mesh;
  const float h = 0.5f;
  AddQuad(mesh, {-h, 0, h}, {h, 0, h}, {h, 0, -h}, {-h, 0, -h}, {0, 1, 0});
  return mesh;
}

// Exact comparison works because flat faces are given copies of one normal. Cylinders fail on
// their sides, where the two edges of a segment differ; a mesh without triangles passes.
bool HasFlatFaces(const MeshData& mesh) {
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const engine::Vec3& n = mesh.vertices[mesh.indices[i]].normal;
    if (mesh.vertices[mesh.indices[i + 1]].normal != n || mesh.vertices[mesh.indices[i + 2]].normal != n) return false;
  }
  return true;
}

MeshData MakeUnitMesh(UnitMesh mesh) {
  switch (mesh) {
    case UnitMesh::Box: return MakeBoxMesh();
    case UnitMesh::Cylinder: return MakeCylinderMesh(12);
    case UnitMesh::Sphere: return MakeSphereMesh(7, 10);
    case UnitMesh::Plane: return MakePlaneMesh();
    case UnitMesh::CylinderLow: return MakeCylinderMesh(6);
    case UnitMesh::SphereLow: return MakeSphereMesh(4, 6);
    case UnitMesh::SphereTiny: return MakeSphereMesh(3, 4);
    case UnitMesh::CylinderCoarse: return MakeCylinderMesh(4, MeanWidthRadius(4));
    case UnitMesh::SphereCoarse: return MakeSphereMesh(2, 4, MeanWidthRadius(4));
    case UnitMesh::Count: break;
  }
  return {};
}

}  // namespace desktop

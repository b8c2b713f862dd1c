// The unit meshes as the scene renderer relies on them: which ones it may light flat (one colour
// per face), which keeps their pixels the same as smooth lighting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/desktop/shape_meshes.h"

namespace {

using desktop::UnitMesh;

TEST(DesktopShapeMeshes, OnlyMeshesWithOneNormalPerFaceAreFlat) {
  struct Case {
    UnitMesh mesh;
    const char* name;
    bool flat;
  };
  const Case cases[] = {
      {UnitMesh::Box, "box", true},
      {UnitMesh::Plane, "plane", true},
      {UnitMesh::Cylinder, "cylinder", false},  // its caps are flat, its side is not
      {UnitMesh::CylinderLow, "low cylinder", false},
      {UnitMesh::Sphere, "sphere", false},
      {UnitMesh::SphereLow, "low sphere", false},
      {UnitMesh::SphereTiny, "tiny sphere", false},
      {UnitMesh::CylinderCoarse, "coarse cylinder", false},  // lit round, though square
      {UnitMesh::SphereCoarse, "coarse sphere", false},
  };
  for (const Case& c : cases) EXPECT_EQ(desktop::HasFlatFaces(desktop::MakeUnitMesh(c.mesh)), c.flat) << c.name;
}

TEST(DesktopShapeMeshes, OneTriangleWithTwoNormalsMakesAMeshRound) {
  desktop::MeshData mesh = desktop::MakeBoxMesh();
  ASSERT_TRUE(desktop::HasFlatFaces(mesh));
  mesh.vertices[mesh.indices[4]].normal = engine::Vec3(0.0f, 1.0f, 0.0f);  // a corner of the first face
  EXPECT_FALSE(desktop::HasFlatFaces(mesh));
}

// A coarse shape stands in for a round one two or three pixels across: it must cover as much of
// the screen, seen from any side, so a limb drawn square is neither thinner nor fatter.
TEST(DesktopShapeMeshes, CoarsePolygonsAreAsWideOnAverageAsTheCircle) {
  for (int sides : {4, 6, 12}) {
    const float r = desktop::MeanWidthRadius(sides);
    const float perimeter = 2.0f * static_cast<float>(sides) * r * std::sin(3.14159265f / static_cast<float>(sides));
    EXPECT_NEAR(perimeter, 3.14159265f, 1e-5f) << sides << " sides";  // the circle of diameter 1
  }
  const desktop::MeshData prism = desktop::MakeUnitMesh(UnitMesh::CylinderCoarse);
  float widest = 0.0f;
  for (const desktop::MeshVertex& v : prism.vertices) widest = std::max(widest, std::abs(v.position.x));
  EXPECT_GT(widest, 0.5f) << "its corners reach past the round shape's outline";
  EXPECT_LT(widest, 0.5f * 1.2f);
}

}  // namespace

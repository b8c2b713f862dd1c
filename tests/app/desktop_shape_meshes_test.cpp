// The unit meshes as the scene renderer relies on them: which ones it may light flat (one colour
// per face), which keeps their pixels the same as smooth lighting.
#include <gtest/gtest.h>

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
  };
  for (const Case& c : cases) EXPECT_EQ(desktop::HasFlatFaces(desktop::MakeUnitMesh(c.mesh)), c.flat) << c.name;
}

TEST(DesktopShapeMeshes, OneTriangleWithTwoNormalsMakesAMeshRound) {
  desktop::MeshData mesh = desktop::MakeBoxMesh();
  ASSERT_TRUE(desktop::HasFlatFaces(mesh));
  mesh.vertices[mesh.indices[4]].normal = engine::Vec3(0.0f, 1.0f, 0.0f);  // a corner of the first face
  EXPECT_FALSE(desktop::HasFlatFaces(mesh));
}

}  // namespace

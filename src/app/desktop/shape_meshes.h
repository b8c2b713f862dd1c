#pragma once
// The unit meshes the scene renderer draws every Visual with: each shape fits the unit box
// centred at the origin, so a Visual's size is the instance's scale. Counter-clockwise front
// faces in a right-handed frame, outward normals.
#include <cstdint>
#include <vector>

#include "engine/math.h"

namespace desktop {

struct MeshVertex {
  engine::Vec3 position;
  engine::Vec3 normal;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;  // triangles
};

// The Low and Tiny meshes stand in for shapes a few pixels across, where detail costs vertices
// and shows nothing.
enum class UnitMesh { Box, Cylinder, Sphere, Plane, CylinderLow, SphereLow, SphereTiny, Count };

MeshData MakeBoxMesh();                     // extents 1 × 1 × 1
MeshData MakeCylinderMesh(int segments);    // diameter 1, height 1, axis y, with caps
MeshData MakeSphereMesh(int rings, int segments);  // diameter 1
MeshData MakePlaneMesh();                   // 1 × 1 on xz, facing +y
MeshData MakeUnitMesh(UnitMesh mesh);       // the renderer's resolution of each shape
// True when the three corners of every triangle share one normal: the lit colour is then the
// same across each face.
bool HasFlatFaces(const MeshData& mesh);

}  // namespace desktop

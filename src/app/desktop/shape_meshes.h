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
// and shows nothing; the Coarse ones for shapes two or three pixels across (a customer's limbs and
// head), where a square prism and a double pyramid cover the same pixels as the round shape.
enum class UnitMesh {
  Box, Cylinder, Sphere, Plane, CylinderLow, SphereLow, SphereTiny, CylinderCoarse, SphereCoarse, Count
};

MeshData MakeBoxMesh();                     // extents 1 × 1 × 1
// Diameter 1, height 1, axis y, with caps. `radius` 0.5 puts the corners on the unit circle; a
// coarse one is drawn wider, so that it covers as much of the screen as the round shape would.
MeshData MakeCylinderMesh(int segments, float radius = 0.5f);
MeshData MakeSphereMesh(int rings, int segments, float radius = 0.5f);  // diameter 1 as above
// The radius of a regular polygon of `sides` whose width, averaged over every direction, is that
// of the circle of diameter 1 (its perimeter over pi).
float MeanWidthRadius(int sides);
MeshData MakePlaneMesh();                   // 1 × 1 on xz, facing +y
MeshData MakeUnitMesh(UnitMesh mesh);       // the renderer's resolution of each shape
// True when the three corners of every triangle share one normal: the lit colour is then the
// same across each face.
bool HasFlatFaces(const MeshData& mesh);

}  // namespace desktop

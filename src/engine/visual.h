#pragma once
// What the renderer draws for a 3D object: one flat-coloured shape placed by the object's
// transform. Models are trees of objects with one Visual each; the renderer poses the parts of a
// model from the nearest Animator above them by their `part` role: the pose turns or moves the
// object with the role about its origin, and everything below it (a hat below the head) follows.
//
// The shape is centred at the object's origin moved by `offset` (both in the object's local
// units, so the object's scale applies to them). Sizes by shape:
//   Box       size = extents along x, y, z
//   Cylinder  size.y = height, size.x and size.z = diameters; its axis is the local y axis
//   Sphere    size = diameters along x, y, z (an ellipsoid when they differ)
//   Capsule   size.y = total height (caps included), size.x and size.z = diameters; axis y
//   Plane     size.x by size.z on the local xz plane, facing +y (size.y unused)
//   Model     the primitives of a named built-in model (VisualModelPrimitives), each scaled by
//             `size` and tinted by `color`
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

enum class VisualShape { Box, Cylinder, Sphere, Capsule, Plane, Model };

// Posing roles the renderer knows. A part of another role (or none) is drawn as placed.
//   "body", "head"        bob and lean with the movement
//   "arm_l", "arm_r"      swing or lift about the object's origin (put the origin at the shoulder)
//   "leg_l", "leg_r"      swing about the object's origin (put it at the hip)
//   "wheel"               turns about its local x axis while the model moves
//   "spin"                turns about its local y axis all the time (fans, effects)
inline constexpr std::string_view kVisualPartRoles[] = {"body",  "head",  "arm_l", "arm_r",
                                                        "leg_l", "leg_r", "wheel", "spin"};
bool IsVisualPartRole(std::string_view role);

class Visual : public Component {
 public:
  VisualShape shape = VisualShape::Box;
  std::string model;       // name of a built-in model when shape is Model
  Vec3 size{1.0f};         // local units; meaning by shape (see above)
  Vec3 offset{0.0f};       // local units from the object's origin to the shape's centre
  Color color{1.0f};       // flat colour; alpha below 1 draws it see-through
  std::string part;        // posing role (kVisualPartRoles) or empty
};

// One piece of a built-in model, in the model's unit space (multiplied by Visual::size).
struct VisualPrimitive {
  VisualShape shape = VisualShape::Box;  // never Model
  Vec3 size{1.0f};
  Vec3 offset{0.0f};
  Color tint{1.0f};                      // multiplies Visual::color
};

// The pieces of a built-in model ("dumbbell", "plant", "tree", "lamp", "bench", "fan");
// nullptr when there is no such model.
const std::vector<VisualPrimitive>* VisualModelPrimitives(std::string_view name);
// The names of every built-in model.
std::vector<std::string> VisualModelNames();

// Parses a shape name ("box", "cylinder", "sphere", "capsule", "plane", "model").
bool ParseVisualShape(std::string_view name, VisualShape* out);

}  // namespace engine

/*
 * Answers lookups by name for posing roles, built-in models and shapes. Both model functions read
 * one table that is built on first use and stays unchanged for the rest of the run, so a pointer
 * to a model's pieces can be kept. Matching is exact, case included, and an unknown name is
 * reported through the return value, not by a log line or exception.
 */
#include "engine/visual.h"

#include <map>

namespace engine {

namespace {

using Pieces = std::vector<VisualPrimitive>;

// Built-in models stay few and small: anything bigger is a prefab of Visual objects, which the
// content can colour and pose. These are the props that repeat in every scene.
const std::map<std::string, Pieces, std::less<>>& Models() {
  // Each piece lists shape, size, offset and tint. In the dumbbell the bar is 1.0 long, ending at
  // y = 0.5, while a plate centred at 0.45 and 0.12 thick reaches 0.51, so it just covers the
  // bar's end. A white tint leaves a piece in the Visual's own colour.
  static const std::map<std::string, Pieces, std::less<>> models = {
      {"dumbbell",
       {{VisualShape::Cylinder, {0.12f, 1.0f, 0.12f}, {0, 0, 0}, {0.8f, 0.8f, 0.8f, 1}},
        {VisualShape::Cylinder, {0.5f, 0.12f, 0.5f}, {0, 0.45f, 0}, {1, 1, 1, 1}},
        {VisualShape::Cylinder, {0.5f, 0.12f, 0.5f}, {0, -0.45f, 0}, {1, 1, 1, 1}}}},
      {"plant",
       {{VisualShape::Cylinder, {0.5f, 0.4f, 0.5f}, {0, 0.2f, 0}, {0.75f, 0.45f, 0.3f, 1}},
        {VisualShape::Sphere, {0.8f, 0.8f, 0.8f}, {0, 0.75f, 0}, {1, 1, 1, 1}}}},
      {"tree",
       {{VisualShape::Cylinder, {0.25f, 0.6f, 0.25f}, {0, 0.3f, 0}, {0.55f, 0.35f, 0.2f, 1}},
        {VisualShape::Sphere, {1.0f, 0.9f, 1.0f}, {0, 1.0f, 0}, {1, 1, 1, 1}},
        {VisualShape::Sphere, {0.7f, 0.6f, 0.7f}, {0.15f, 1.45f, 0.1f}, {1, 1, 1, 1}}}},
      {"lamp",
       {{VisualShape::Cylinder, {0.08f, 1.0f, 0.08f}, {0, 0.5f, 0}, {0.35f, 0.35f, 0.4f, 1}},
        {VisualShape::Sphere, {0.25f, 0.25f, 0.25f}, {0, 1.05f, 0}, {1, 1, 0.85f, 1}}}},
      {"bench",
       {{VisualShape::Box, {1.0f, 0.1f, 0.4f}, {0, 0.45f, 0}, {1, 1, 1, 1}},
        {VisualShape::Box, {1.0f, 0.4f, 0.08f}, {0, 0.7f, 0.18f}, {1, 1, 1, 1}},
        {VisualShape::Box, {0.08f, 0.45f, 0.35f}, {-0.42f, 0.22f, 0}, {0.3f, 0.3f, 0.3f, 1}},
        {VisualShape::Box, {0.08f, 0.45f, 0.35f}, {0.42f, 0.22f, 0}, {0.3f, 0.3f, 0.3f, 1}}}},
      {"fan",
       {{VisualShape::Cylinder, {1.0f, 0.1f, 1.0f}, {0, 0, 0}, {1, 1, 1, 1}},
        {VisualShape::Box, {0.9f, 0.04f, 0.2f}, {0, -0.08f, 0}, {0.85f, 0.85f, 0.85f, 1}},
        {VisualShape::Box, {0.2f, 0.04f, 0.9f}, {0, -0.08f, 0}, {0.85f, 0.85f, 0.85f, 1}}}},
  };
  return models;
}

}  // namespace

bool IsVisualPartRole(std::string_view role) {
  for (std::string_view known : kVisualPartRoles)
    if (known == role) return true;
  return false;
}

const std::vector<VisualPrimitive>* VisualModelPrimitives(std::string_view name) {
  auto& models = Models();
  // The map's std::less<> comparator lets find take the string_view directly, without building a
  // std::string.
  auto it = models.find(name);
  return it == models.end() ? nullptr : &it->second;
}

std::vector<std::string> VisualModelNames() {
  std::vector<std::string> names;
  // The map is ordered, so the names come out alphabetically, from "bench" to "tree".
  for (auto& [name, pieces] : Models()) names.push_back(name);
  return names;
}

bool ParseVisualShape(std::string_view name, VisualShape* out) {
  static constexpr std::pair<std::string_view, VisualShape> kShapes[] = {
      {"box", VisualShape::Box},         {"cylinder", VisualShape::Cylinder},
      {"sphere", VisualShape::Sphere},   {"capsule", VisualShape::Capsule},
      {"plane", VisualShape::Plane},     {"model", VisualShape::Model}};
  for (auto& [shapeName, shape] : kShapes) {
    if (shapeName == name) {
      *out = shape;
      return true;
    }
  }
  // Nothing was written to *out, so the caller's earlier value survives a failed parse.
  return false;
}

}  // namespace engine

#pragma once
// Resources: prefabs instantiated by path ("Prefabs/Customer/Customer3") from the JSON content
// files under the content root. Every file is parsed and validated once by LoadAll; a missing or
// malformed entry is an error that names the file and the entry.
//
// Prefab files: every .json below the content root's folders "Prefabs", "Scenes" and "UI"; the
// path of content/Prefabs/Scene/world1_part0.json is "Prefabs/Scene/world1_part0". A file holds
// one node:
//   {
//     "name": "Customer3",            // text; optional on the root (default: the file's stem)
//                                     // and on nodes that nest a prefab (default: its root's)
//     "position": [x, y, z],          // local, default [0, 0, 0]
//     "rotation": [x, y, z],          // local Euler degrees (QuatFromEuler order), default 0
//     "scale": [x, y, z] or s,        // local, default 1
//     "active": true,                 // default true
//     "components": [ {"type": "Visual", ...fields}, ... ],   // added in this order
//     "children": [ node, ... ],
//     "prefab": "Prefabs/Equipment/barbell_1"
//   }
// A node with "prefab" is that prefab's tree; its own name, position, rotation, scale and active
// replace the nested root's when given, and its components and children are added after the
// nested prefab's own. Unknown keys, wrong types, unknown component types, malformed component
// fields, a missing nested prefab, nesting cycles and roots nested more than 16 deep are errors
// of the form
//   "content/UI/GymScreen.json: /children/2/components/0 (GymScreen/TopBar, Image): <what>".
//
// Instantiation builds the whole object tree first and then adds the components in depth-first
// order (parents before children, each object's components in file order), so a component's
// Awake already sees every object of the new tree.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class GameObject;
class Scene;

// Adds one component described by `fields` (the component's JSON object, "type" included) to
// target. Returns false with a message naming the bad field when the fields are malformed.
using ComponentLoader =
    std::function<bool(GameObject& target, const nlohmann::json& fields, std::string* error)>;

// Adds one already-validated component to an object; made once per prefab entry.
using ComponentBuilder = std::function<void(GameObject& target)>;
// Reads one component entry once (at LoadAll) into a builder; on malformed fields returns an
// empty builder with a message naming the bad field. The fast path for types that appear in
// prefabs instantiated often (customers, cars, effects).
using ComponentCompiler =
    std::function<ComponentBuilder(const nlohmann::json& fields, std::string* error)>;

class Resources {
 public:
  explicit Resources(std::string contentRoot);
  ~Resources();
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  // Registering a type again replaces its loader or compiler.
  void RegisterComponentType(std::string type, ComponentLoader loader);
  void RegisterComponentCompiler(std::string type, ComponentCompiler compiler);
  bool HasComponentType(std::string_view type) const;

  // Parses and validates every prefab under the content root (each is instantiated once in a
  // scratch scene, so every component loader sees every entry); false with the first error.
  // A failed load keeps the prefabs of the previous successful one.
  bool LoadAll(std::string* error);
  bool Has(std::string_view path) const;
  std::vector<std::string> PrefabPaths() const;  // sorted
  // What GameObject::Find(childPath) and FindDeep(name) would find below the root of an instance
  // of the prefab in a scene nobody watches (parts only ever drawn are not there), known without
  // building one. HasObject is false and FindObjectDeep empty when path names no prefab; the
  // latter gives the found object's path below the root ("PathPointRoot", "Street/Road").
  bool HasObject(std::string_view path, std::string_view childPath) const;
  std::optional<std::string> FindObjectDeep(std::string_view path, std::string_view name) const;
  // The file a prefab path is read from, as messages name it: "content/Prefabs/Customer/Customer3.json".
  std::string FileOf(std::string_view path) const;
  // A new object tree from the prefab at path, below parent (or a root); its local transform is
  // the prefab's. nullptr, with an error logged, when the path names no prefab.
  GameObject* Instantiate(Scene& scene, std::string_view path, GameObject* parent = nullptr);
  const std::string& contentRoot() const { return root_; }

  struct Prefab;
  struct TypeEntry;

 private:
  std::string root_;
  std::map<std::string, std::shared_ptr<TypeEntry>, std::less<>> types_;
  std::map<std::string, std::unique_ptr<Prefab>, std::less<>> prefabs_;
};

// The component types of the engine: Visual (below) and, through RegisterEngineComponentTypes,
// the UI, camera, animator, effect and audio types. Call once per Resources before LoadAll.
void RegisterBuiltinComponentTypes(Resources& resources);
// Visual only. JSON fields (all optional):
//   {"type": "Visual", "shape": "box" | "cylinder" | "sphere" | "capsule" | "plane" | "model",
//    "model": "tree" (required with shape "model"), "size": [x, y, z] or s, "offset": [x, y, z],
//    "color": [r, g, b(, a)] or "#RRGGBB(AA)", "part": "arm_l" (a kVisualPartRoles entry)}
void RegisterVisualComponentType(Resources& resources);

}  // namespace engine

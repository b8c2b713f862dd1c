#pragma once
// Resources: prefabs instantiated by path ("Prefabs/Customer/Customer3") from the JSON content
// files under the content root. Every file is parsed and validated once by LoadAll; a missing or
// malformed entry is an error that names the file and the entry.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class GameObject;
class Scene;

// Adds one component described by `fields` (the component's JSON object, "type" included) to
// target. Returns false with a message naming the bad field when the fields are malformed.
using ComponentLoader =
    std::function<bool(GameObject& target, const nlohmann::json& fields, std::string* error)>;

class Resources {
 public:
  explicit Resources(std::string contentRoot);
  ~Resources();

  void RegisterComponentType(std::string type, ComponentLoader loader);
  // Parses and validates every prefab under the content root; false with the first error.
  bool LoadAll(std::string* error);
  bool Has(std::string_view path) const;
  // A new object tree from the prefab at path, below parent (or a root); its local transform is
  // the prefab's. nullptr, with an error logged, when the path names no prefab.
  GameObject* Instantiate(Scene& scene, std::string_view path, GameObject* parent = nullptr);
  const std::string& contentRoot() const { return root_; }

  struct Prefab;

 private:
  std::string root_;
  std::map<std::string, ComponentLoader, std::less<>> loaders_;
  std::map<std::string, std::unique_ptr<Prefab>, std::less<>> prefabs_;
};

}  // namespace engine

/*
 * Turns the JSON prefab files into linked node trees in memory and builds scene objects from them.
 * LoadAll drives the load: FileParser turns each document into NodeProto trees whose components
 * are callable builders, Linker then joins nested references by pointer, and a trial build runs
 * the builders before the new table replaces prefabs_. Instantiate and the lookup methods work on
 * that table alone and never reopen a file. BuildObjects and ObjectView both walk nesting through
 * FollowNesting, which relies on the depth limit Linker enforces, so linking must come first.
 * Component types have to be registered before LoadAll, because parsing looks them up.
 */
#include "engine/resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/text_file.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/ui_loader_fields.h"
#include "engine/visual.h"

namespace engine {

namespace resources_detail {

// Adds one component entry to an object; false with the loader's message on bad fields.
using EntryBuilder = std::function<bool(GameObject& target, std::string* error)>;

struct ComponentProto {
  EntryBuilder build;
  std::string type;
  std::string where;  // "content/<file>.json: <json pointer>", for messages
};

// One node of a prefab as parsed: either a plain object or a nested prefab with overrides.
struct NodeProto {
  std::string name;
  // The has flags record that a key was written, not that its value differs from the default. An
  // outer node replaces a nested root's value only where its flag is set, so an explicit "active":
  // true can switch on a nested root that is inactive.
  bool hasName = false;
  bool hasPosition = false;
  bool hasRotation = false;
  bool hasScale = false;
  bool hasActive = false;
  Vec3 position{0.0f};
  Quat rotation = QuatIdentity();
  Vec3 scale{1.0f};
  bool active = true;
  // Tested on the child node itself when its parent's children are walked. It has no flag of its
  // own and is not passed along the nesting chain.
  bool drawnOnly = false;  // only ever drawn: not built in a scene nobody watches
  std::string prefabRef;                      // nested prefab path; empty: a plain node
  // Points at a Prefab held by unique_ptr, so the address stays good when the table that owns it
  // is moved into Resources.
  const Resources::Prefab* nested = nullptr;  // resolved by LoadAll; owned by Resources
  std::vector<ComponentProto> components;
  std::vector<NodeProto> children;
  // Kept because Linker reports errors after the JSON document is gone.
  std::string pointer;                        // JSON pointer of the node in its file
};

}  // namespace resources_detail

using resources_detail::ComponentProto;
using resources_detail::NodeProto;

struct Resources::Prefab {
  std::string path;  // "Prefabs/Customer/Customer3"
  std::string file;  // "content/Prefabs/Customer/Customer3.json"
  NodeProto root;
};

struct Resources::TypeEntry {
  ComponentLoader loader;      // exactly one of the two is set
  ComponentCompiler compiler;
};

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kPrefabFolders[] = {"Prefabs", "Scenes", "UI"};

// The slash test keeps "UIOld/x" from matching "UI", and the size test, made first, keeps the
// index within the path.
bool IsInPrefabFolder(std::string_view path) {
  for (std::string_view top : kPrefabFolders)
    if (path.size() > top.size() && path.starts_with(top) && path[top.size()] == '/') return true;
  return false;
}

using TypeTable = std::map<std::string, std::shared_ptr<Resources::TypeEntry>, std::less<>>;
using PrefabTable = std::map<std::string, std::unique_ptr<Resources::Prefab>, std::less<>>;

// On failure *out may already hold the leading numbers: [1, 2, "x"] leaves x and y changed.
// Callers must treat the value as unusable after false.
bool ReadVec3(const json& value, Vec3* out) {
  if (!value.is_array() || value.size() != 3) return false;
  for (size_t i = 0; i < 3; ++i) {
    if (!value[i].is_number()) return false;
    (*out)[static_cast<int>(i)] = value[i].get<float>();
  }
  return true;
}

// Parses the nodes of one file. Messages: "<file>: <pointer>: <what>".
class FileParser {
 public:
  // Keeps references only, so the file name and the type table must outlive the parser.
  FileParser(const std::string& file, const TypeTable& types) : file_(file), types_(types) {}

  // Recurses through "children" and stops at the first error, leaving *out partly filled. Keys
  // come in the order the JSON object stores them, not the order in the file, so checks that
  // involve several keys wait until the loop is over.
  bool ParseNode(const json& j, const std::string& pointer, bool isRoot, NodeProto* out,
                 std::string* error) {
    out->pointer = pointer;
    if (!j.is_object()) return Fail(pointer, "expected a node object", error);
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      const json& value = *it;
      std::string at = pointer + "/" + key;
      if (key == "name") {
        if (!value.is_string()) return Fail(at, "expected a text", error);
        out->name = value.get<std::string>();
        out->hasName = true;
      } else if (key == "position") {
        if (!ReadVec3(value, &out->position)) return Fail(at, "expected [x, y, z]", error);
        out->hasPosition = true;
      } else if (key == "rotation") {
        Vec3 euler{0.0f};
        if (!ReadVec3(value, &euler)) return Fail(at, "expected [x, y, z] in degrees", error);
        out->rotation = QuatFromEuler(euler);
        out->hasRotation = true;
      } else if (key == "scale") {
        // A single number scales evenly: 2 becomes (2, 2, 2).
        if (value.is_number()) out->scale = Vec3(value.get<float>());
        else if (!ReadVec3(value, &out->scale)) return Fail(at, "expected [x, y, z] or a number", error);
        out->hasScale = true;
      } else if (key == "active") {
        if (!value.is_boolean()) return Fail(at, "expected true or false", error);
        out->active = value.get<bool>();
        out->hasActive = true;
      } else if (key == "drawnOnly") {
        if (!value.is_boolean()) return Fail(at, "expected true or false", error);
        out->drawnOnly = value.get<bool>();
      } else if (key == "prefab") {
        if (!value.is_string() || value.get_ref<const std::string&>().empty())
          return Fail(at, "expected a prefab path", error);
        out->prefabRef = value.get<std::string>();
      } else if (key == "components") {
        if (!value.is_array()) return Fail(at, "expected a list of components", error);
        for (size_t i = 0; i < value.size(); ++i)
          if (!ParseComponent(value[i], at + "/" + std::to_string(i), out, error)) return false;
      } else if (key == "children") {
        if (!value.is_array()) return Fail(at, "expected a list of nodes", error);
        // Sized once before the recursion, so the pointer to each child stays valid while that
        // child is parsed; growing the vector inside the loop would move the nodes.
        out->children.resize(value.size());
        for (size_t i = 0; i < value.size(); ++i)
          if (!ParseNode(value[i], at + "/" + std::to_string(i), false, &out->children[i], error))
            return false;
      } else {
        return Fail(at, "unknown key", error);
      }
    }
    // Two cases may go unnamed: LoadAll names a root after its file, and a node with "prefab"
    // takes the name of the nested root.
    if (!out->hasName && !isRoot && out->prefabRef.empty())
      return Fail(pointer, "a node needs a \"name\" (or a \"prefab\")", error);
    return true;
  }

 private:
  // Turns an entry into a single call, whichever way its type was registered. A compiler checks
  // the fields here, so its errors end the parse; a loader first sees them in the trial build of
  // LoadAll.
  bool ParseComponent(const json& j, const std::string& pointer, NodeProto* node, std::string* error) {
    if (!j.is_object()) return Fail(pointer, "expected a component object", error);
    auto typeIt = j.find("type");
    if (typeIt == j.end() || !typeIt->is_string())
      return Fail(pointer, "a component needs a \"type\" text", error);
    const std::string& type = typeIt->get_ref<const std::string&>();
    auto entry = types_.find(type);
    if (entry == types_.end()) return Fail(pointer, "unknown component type \"" + type + "\"", error);

    ComponentProto proto;
    proto.type = type;
    proto.where = file_ + ": " + pointer;
    if (entry->second->compiler) {
      std::string why;
      ComponentBuilder builder = entry->second->compiler(j, &why);
      if (!builder) return Fail(pointer, type + ": " + (why.empty() ? "invalid fields" : why), error);
      // The compiler has already accepted the fields, so this wrapper has no failure to report and
      // returns true.
      proto.build = [builder = std::move(builder)](GameObject& target, std::string*) {
        builder(target);
        return true;
      };
    } else {
      // The parsed document is destroyed once its file is done, so the entry needs its own copy.
      // Sharing it means that copying the std::function does not copy the JSON again.
      auto fields = std::make_shared<const json>(j);
      // The loader is captured by value, so registering the type again later does not change
      // prefabs already loaded.
      proto.build = [loader = entry->second->loader, fields](GameObject& target, std::string* why) {
        return loader(target, *fields, why);
      };
    }
    node->components.push_back(std::move(proto));
    return true;
  }

  // Returns false in every case so that callers can write "return Fail(...)". The root's empty
  // pointer is shown as "/".
  bool Fail(const std::string& pointer, const std::string& what, std::string* error) {
    if (error) *error = file_ + ": " + (pointer.empty() ? "/" : pointer) + ": " + what;
    return false;
  }

  const std::string& file_;
  const TypeTable& types_;
};

// Also sizes NestingChain, whose extra slot is for the plain node at the end: 16 steps of nesting
// make 17 nodes.
constexpr size_t kMaxNesting = 16;  // nested prefabs deeper than this are a content mistake

// Counts steps from root to root only. If A's root nests B and B's root nests C, the node at A's
// root has depth 2; a child that nests a prefab starts a count of its own. The walk ends because
// cycles are rejected before a link is set.
size_t NestingDepth(const NodeProto& node) {
  size_t depth = 0;
  for (const NodeProto* n = &node; n->nested; n = &n->nested->root) ++depth;
  return depth;
}

// Resolves nested prefab references and rejects nesting cycles.
class Linker {
 public:
  Linker(PrefabTable& prefabs, const std::string& folder) : prefabs_(prefabs), folder_(folder) {}

  // Visits prefabs in path order, so with several bad references the same one is reported each
  // time.
  bool Link(std::string* error) {
    for (auto& [path, prefab] : prefabs_)
      if (!Visit(*prefab, error)) return false;
    return true;
  }

 private:
  // A prefab with no mark has not been reached yet. InProgress means it is on the current chain,
  // so meeting it again is a cycle; Done means its whole tree is linked and can be shared without
  // another visit.
  enum class Mark { InProgress, Done };

  // Depth-first walk. On failure the mark and the chain entry are left behind, which is harmless
  // only because the first error ends the whole link; a Linker cannot be used again after false.
  bool Visit(Resources::Prefab& prefab, std::string* error) {
    auto mark = marks_.find(prefab.path);
    if (mark != marks_.end() && mark->second == Mark::Done) return true;
    marks_[prefab.path] = Mark::InProgress;
    chain_.push_back(prefab.path);
    if (!VisitNode(prefab, prefab.root, error)) return false;
    chain_.pop_back();
    marks_[prefab.path] = Mark::Done;
    return true;
  }

  bool VisitNode(Resources::Prefab& owner, NodeProto& node, std::string* error) {
    if (!node.prefabRef.empty()) {
      auto it = prefabs_.find(node.prefabRef);
      if (it == prefabs_.end()) {
        *error = owner.file + ": " + node.pointer + "/prefab: no prefab \"" + node.prefabRef + "\"";
        // The hint about a file is added only where a file could supply the prefab, that is, below
        // one of the scanned folders.
        if (IsInPrefabFolder(node.prefabRef)) *error += " (no file " + folder_ + "/" + node.prefabRef + ".json)";
        return false;
      }
      auto mark = marks_.find(node.prefabRef);
      if (mark != marks_.end() && mark->second == Mark::InProgress) {
        std::string cycle;
        // The chain may begin with prefabs outside the loop, so the message starts at the repeated
        // one. With chain A, B, C and a reference from C back to B it reads "B -> C -> B".
        auto start = std::find(chain_.begin(), chain_.end(), node.prefabRef);
        for (auto step = start; step != chain_.end(); ++step) cycle += *step + " -> ";
        *error = owner.file + ": " + node.pointer + "/prefab: nesting cycle " + cycle + node.prefabRef;
        return false;
      }
      // The target is linked first, so its own root chain is complete when NestingDepth measures
      // this node below.
      if (!Visit(*it->second, error)) return false;
      node.nested = it->second.get();
      if (NestingDepth(node) > kMaxNesting) {
        *error = owner.file + ": " + node.pointer + "/prefab: prefabs nested more than " +
                 std::to_string(kMaxNesting) + " deep";
        return false;
      }
    }
    for (auto& child : node.children)
      if (!VisitNode(owner, child, error)) return false;
    return true;
  }

  PrefabTable& prefabs_;
  const std::string& folder_;  // the content folder's name, as messages give it
  std::map<std::string, Mark> marks_;
  std::vector<std::string> chain_;
};

// The component lists of one new object, in the order they are added.
struct PendingComponents {
  // Both pointers are borrowed: the list belongs to the prefab, which must stay loaded until the
  // components are added.
  GameObject* object;
  const std::vector<ComponentProto>* components;
};

// chain[0] is node, chain[depth - 1] the plain node that makes the object; LoadAll bounds the depth.
using NestingChain = const NodeProto* [kMaxNesting + 1];

// Writes without a bounds check, relying on Linker's limit. A plain node gives depth 1, so callers
// can read chain[depth - 1] without testing for zero.
size_t FollowNesting(const NodeProto& node, NestingChain& chain) {
  size_t depth = 0;
  for (const NodeProto* n = &node; n; n = n->nested ? &n->nested->root : nullptr) chain[depth++] = n;
  return depth;
}

// Creates the object of `node` and its subtree; a nested prefab is followed down to the plain
// node that makes the object, and the overrides are applied from the innermost to the outermost.
GameObject* BuildObjects(Scene& scene, const NodeProto& node, GameObject* parent,
                         std::vector<PendingComponents>& pending) {
  NestingChain chain;
  const size_t depth = FollowNesting(node, chain);

  // The innermost node has nothing below it to inherit from, so its values are applied without
  // looking at the has flags, defaults included.
  const NodeProto& plain = *chain[depth - 1];
  GameObject* object = scene.CreateObject(plain.name, parent);
  object->localPosition = plain.position;
  object->localRotation = plain.rotation;
  object->localScale = plain.scale;
  object->SetActive(plain.active);
  // Runs from depth - 2 down to 0, so the outermost node writes last and wins. With depth 3 the
  // plain node is chain[2], then chain[1] and chain[0] override it; with depth 1 the loop does
  // nothing.
  for (size_t i = depth - 1; i-- > 0;) {
    const NodeProto& n = *chain[i];
    if (n.hasName) object->name = n.name;
    if (n.hasPosition) object->localPosition = n.position;
    if (n.hasRotation) object->localRotation = n.rotation;
    if (n.hasScale) object->localScale = n.scale;
    if (n.hasActive) object->SetActive(n.active);
  }
  // Queued before the recursion into the children, which is what puts a parent's components ahead
  // of its children's. Nested nodes go in first, so the outer node's additions follow them.
  for (size_t i = depth; i-- > 0;)
    if (!chain[i]->components.empty()) pending.push_back({object, &chain[i]->components});
  for (size_t i = depth; i-- > 0;)
    for (const NodeProto& child : chain[i]->children)
      if (!(child.drawnOnly && scene.viewerFree())) BuildObjects(scene, child, object, pending);
  return object;
}

// One object of an instance in a scene nobody watches, seen through the node that makes it: its
// name and its children in the order BuildObjects adds them.
class ObjectView {
 public:
  explicit ObjectView(const NodeProto& node) : depth_(FollowNesting(node, chain_)) {}

  // Must pick the same name as the overrides in BuildObjects: the outermost node that gives one,
  // otherwise the plain node's.
  const std::string& Name() const {
    const std::string* name = &chain_[depth_ - 1]->name;
    for (size_t i = depth_ - 1; i-- > 0;)
      if (chain_[i]->hasName) name = &chain_[i]->name;
    return *name;
  }

  // Calls visit(child) for each child until it returns true; true when one did.
  template <class Visit>
  bool AnyChild(Visit visit) const {
    // Innermost children first, as BuildObjects creates them. If the two orders differed, lookups
    // by name could report another child than the one found in a built instance.
    for (size_t i = depth_; i-- > 0;)
      for (const NodeProto& child : chain_[i]->children)
        if (!child.drawnOnly && visit(child)) return true;
    return false;
  }

 private:
  // Must stay declared before depth_, whose initialiser fills this array.
  NestingChain chain_;
  size_t depth_;
};

// As GameObject::FindDeep: each child, then its subtree, in order. *path grows by the names on the way.
bool FindDeepBelow(const NodeProto& node, std::string_view name, std::string* path) {
  return ObjectView(node).AnyChild([&](const NodeProto& child) {
    // Remembers the length so that a branch without a match can be cut off again. Looking for
    // "Road", a failed "Lamp" is removed before "Street" is tried, and the result is
    // "Street/Road". A length of zero also means that no separator is needed.
    const size_t mark = path->size();
    const ObjectView view(child);
    if (mark > 0) path->push_back('/');
    path->append(view.Name());
    if (view.Name() == name || FindDeepBelow(child, name, path)) return true;
    path->resize(mark);
    return false;
  });
}

// A trailing slash leaves the last path part empty, so "data/content/" is taken from its parent
// and gives "content". If no name remains, as with "/", the root is returned as it was given.
std::string FolderName(const std::string& root) {
  fs::path p = fs::path(root).lexically_normal();
  if (p.filename().empty()) p = p.parent_path();
  std::string name = p.filename().string();
  return name.empty() ? root : name;
}

bool ReadFile(const fs::path& path, std::string* text) {
  std::string error;
  return ReadWholeFile(path.string(), text, &error);
}

}  // namespace

Resources::Resources(std::string contentRoot) : root_(std::move(contentRoot)) {}
// Defined here because destroying the prefab table needs the full Prefab type, which the header
// only declares.
Resources::~Resources() = default;

// A new entry replaces the old one rather than being changed in place, so a type that had a
// compiler does not end up with both.
void Resources::RegisterComponentType(std::string type, ComponentLoader loader) {
  auto entry = std::make_shared<TypeEntry>();
  entry->loader = std::move(loader);
  types_[std::move(type)] = std::move(entry);
}

void Resources::RegisterComponentCompiler(std::string type, ComponentCompiler compiler) {
  auto entry = std::make_shared<TypeEntry>();
  entry->compiler = std::move(compiler);
  types_[std::move(type)] = std::move(entry);
}

bool Resources::HasComponentType(std::string_view type) const { return types_.find(type) != types_.end(); }

namespace {

// Builds a prefab's tree and its components. A component whose loader fails is left inert by
// its loader and the rest is still built; *error names the first such entry.
GameObject* BuildPrefab(Scene& scene, const NodeProto& root, GameObject* parent, bool* ok,
                        std::string* error) {
  std::vector<PendingComponents> pending;
  GameObject* object = BuildObjects(scene, root, parent, pending);
  *ok = true;
  for (const PendingComponents& entry : pending) {
    for (const ComponentProto& component : *entry.components) {
      std::string why;
      // The build call must stand first in the condition. With *ok first, the components after a
      // failed one would be skipped instead of built.
      if (!component.build(*entry.object, &why) && *ok) {
        *ok = false;
        *error = component.where + " (" + entry.object->Path() + ", " + component.type + "): " +
                 (why.empty() ? "invalid fields" : why);
      }
    }
  }
  return object;
}

}  // namespace

// Works on a local table and assigns it to the member as the last step, so an early return leaves
// the loaded prefabs untouched. The order is fixed: linking needs every file parsed, and the trial
// build needs the links.
bool Resources::LoadAll(std::string* error) {
  std::string localError;
  // Later steps, Linker among them, write through error without testing it, so a null pointer is
  // replaced here.
  if (!error) error = &localError;
  const std::string folder = FolderName(root_);

  std::vector<std::pair<std::string, fs::path>> files;  // prefab path, file
  for (const char* top : kPrefabFolders) {
    fs::path dir = fs::path(root_) / top;
    std::error_code ec;
    // A missing top folder is not an error; a project may have no "UI", for example.
    if (!fs::is_directory(dir, ec)) continue;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (!it->is_regular_file() || it->path().extension() != ".json") continue;
      // Below a root "content", the file "content/UI/GymScreen.json" becomes "UI/GymScreen".
      // generic_string keeps forward slashes on Windows too, so prefab paths read the same on each
      // platform.
      fs::path relative = it->path().lexically_relative(root_);
      relative.replace_extension();
      files.emplace_back(relative.generic_string(), it->path());
    }
    if (ec) {
      *error = folder + "/" + top + ": cannot be read: " + ec.message();
      return false;
    }
  }
  // Directory order is unspecified; sorting makes the first error reported the same from run to
  // run.
  std::sort(files.begin(), files.end());

  PrefabTable prefabs;
  for (auto& [path, file] : files) {
    auto prefab = std::make_unique<Prefab>();
    prefab->path = path;
    prefab->file = folder + "/" + path + ".json";
    std::string text;
    if (!ReadFile(file, &text)) {
      *error = prefab->file + ": cannot be read";
      return false;
    }
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
      *error = prefab->file + ": empty";  // plainer than the parser's syntax error at line 1
      return false;
    }
    json document;
    try {
      document = json::parse(text);
    } catch (const json::exception& e) {  // a syntax error, or a number past any type's range
      *error = prefab->file + ": not valid JSON: " + e.what();
      return false;
    }
    FileParser parser(prefab->file, types_);
    if (!parser.ParseNode(document, "", true, &prefab->root, error)) return false;
    if (!prefab->root.hasName) {
      prefab->root.name = fs::path(path).filename().string();
      // Set even when the root nests another prefab, so such a root is named after its own file
      // and not after the nested root.
      prefab->root.hasName = true;
    }
    prefabs.emplace(path, std::move(prefab));
  }

  if (!Linker(prefabs, folder).Link(error)) return false;

  // Every entry through its loader once: the loaders check what only they know.
  {
    // Holds the trial instances and is destroyed with them at the end of this block, before the
    // table is moved.
    Scene scratch;
    bool ok = true;
    for (auto& [path, prefab] : prefabs) {
      BuildPrefab(scratch, prefab->root, nullptr, &ok, error);
      if (!ok) return false;
    }
  }

  // Moving the map keeps each Prefab where it is, so the nested pointers set by Linker stay valid.
  // The prefabs of the previous load are freed here.
  prefabs_ = std::move(prefabs);
  return true;
}

bool Resources::Has(std::string_view path) const { return prefabs_.find(path) != prefabs_.end(); }

// An empty childPath means the root itself and gives true for a known prefab.
bool Resources::HasObject(std::string_view path, std::string_view childPath) const {
  auto it = prefabs_.find(path);
  if (it == prefabs_.end()) return false;
  // As GameObject::Find: at each step the first child of that name.
  const NodeProto* current = &it->second->root;
  while (!childPath.empty()) {
    const size_t slash = childPath.find('/');
    const std::string_view step = childPath.substr(0, slash);
    const NodeProto* next = nullptr;
    // Takes the first match and does not go back: if two children are named "Street" and only the
    // second has "Road", "Street/Road" is not found.
    ObjectView(*current).AnyChild([&](const NodeProto& child) {
      if (ObjectView(child).Name() != step) return false;
      next = &child;
      return true;
    });
    if (!next) return false;
    current = next;
    childPath = slash == std::string_view::npos ? std::string_view{} : childPath.substr(slash + 1);
  }
  return true;
}

// The search starts below the root, so the root's own name is not tested.
std::optional<std::string> Resources::FindObjectDeep(std::string_view path, std::string_view name) const {
  auto it = prefabs_.find(path);
  std::string found;
  if (it == prefabs_.end() || !FindDeepBelow(it->second->root, name, &found)) return std::nullopt;
  return found;
}

// Only composes the name; it does not check that the prefab or the file exists.
std::string Resources::FileOf(std::string_view path) const {
  return FolderName(root_) + "/" + std::string(path) + ".json";
}

std::vector<std::string> Resources::PrefabPaths() const {
  std::vector<std::string> paths;
  paths.reserve(prefabs_.size());
  for (auto& [path, prefab] : prefabs_) paths.push_back(path);
  return paths;
}

GameObject* Resources::Instantiate(Scene& scene, std::string_view path, GameObject* parent) {
  auto it = prefabs_.find(path);
  if (it == prefabs_.end()) {
    log::Error("Resources: no prefab \"" + std::string(path) + "\"");
    return nullptr;
  }
  std::string error;
  bool ok = true;
  GameObject* object = BuildPrefab(scene, it->second->root, parent, &ok, &error);
  // LoadAll built every prefab once, so this is a loader that depends on something outside the
  // prefab; the tree is kept as built (the bad component inert) rather than lost.
  if (!ok) log::Error("Resources: " + error);
  return object;
}

// ---- Visual ----

namespace {

// Visual's fields, read once per entry and copied into every instance.
struct VisualFields {
  VisualShape shape = VisualShape::Box;
  std::string model;
  Vec3 size{1.0f};
  Vec3 offset{0.0f};
  Color color{1.0f};
  std::string part;
};

// Runs once per entry at load time. Failed checks are noted in f and the checks go on; Finish then
// decides whether a builder is returned. The null result becomes an empty ComponentBuilder, which
// is how ParseComponent recognises failure.
ComponentBuilder CompileVisual(const json& fields, std::string* error) {
  ComponentFields f(fields, "Visual");
  VisualFields proto;
  bool enabled = true;
  f.Bool("enabled", &enabled);
  std::string shapeName;
  f.String("shape", &shapeName);
  if (!shapeName.empty() && !ParseVisualShape(shapeName, &proto.shape))
    f.Fail("shape", "expected box, cylinder, sphere, capsule, plane or model");
  f.String("model", &proto.model);
  if (proto.shape == VisualShape::Model && !VisualModelPrimitives(proto.model))
    f.Fail("model", "names no built-in model (" + [] {
      std::string names;
      for (auto& n : VisualModelNames()) names += (names.empty() ? "" : ", ") + n;
      return names;
    }() + ")");
  if (proto.shape != VisualShape::Model && !proto.model.empty())
    f.Fail("model", "only with shape \"model\"");
  if (const json* size = f.Raw("size"); size && size->is_number()) {
    proto.size = Vec3(size->get<float>());
  } else if (size && !ReadVec3(*size, &proto.size)) {
    f.Fail("size", "expected [x, y, z] or a number");
  }
  // Zero is allowed, so a flat shape such as [1, 0, 1] passes; a negative on one axis is enough to
  // reject the entry.
  if (proto.size.x < 0.0f || proto.size.y < 0.0f || proto.size.z < 0.0f)
    f.Fail("size", "expected sizes of 0 or more");
  f.Vector3("offset", &proto.offset);
  f.ColorValue("color", &proto.color);
  f.String("part", &proto.part);
  if (!proto.part.empty() && !IsVisualPartRole(proto.part))
    f.Fail("part", "expected one of body, head, arm_l, arm_r, leg_l, leg_r, wheel, spin");
  if (!f.Finish(error)) return nullptr;

  // The builder runs once for each instance, so it copies from proto and must leave it unchanged
  // for the next call.
  return [proto = std::move(proto), enabled](GameObject& target) {
    Visual* visual = target.AddComponent<Visual>();
    visual->enabled = enabled;
    visual->shape = proto.shape;
    visual->model = proto.model;
    visual->size = proto.size;
    visual->offset = proto.offset;
    visual->color = proto.color;
    visual->part = proto.part;
  };
}

}  // namespace

// Registered as a compiler, so a bad Visual entry is reported while its file is parsed; the
// message gives the JSON pointer but no object path, as no object exists yet.
void RegisterVisualComponentType(Resources& resources) {
  resources.RegisterComponentCompiler("Visual", CompileVisual);
}

void RegisterBuiltinComponentTypes(Resources& resources) {
  RegisterVisualComponentType(resources);
  RegisterEngineComponentTypes(resources);
}

}  // namespace engine

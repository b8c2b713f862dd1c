#pragma once
// Scene objects: a named node with a transform, an active flag, children it owns and the
// components attached to it. Objects are created and destroyed through their Scene; destruction
// is deferred to the end of the frame (Scene::FlushDestroyed).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace engine {

class Scene;
class GameObject;

// Base of every behaviour. The lifecycle calls are named after when they run; the Scene calls
// them in creation order. Awake runs inside AddComponent, Start before the component's first
// frame, Update once per frame, FixedUpdate once per fixed step (0.02 s by default).
class Component {
 public:
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject* gameObject() const { return owner_; }
  Scene& scene() const;
  bool enabled = true;
  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void Start() {}
  // The base versions only note that the component has no per-frame work, so the scene stops
  // calling them (most components, the UI's among them, have none). An override must not call
  // the base version.
  virtual void Update() { noUpdate_ = true; }
  virtual void FixedUpdate() { noFixedUpdate_ = true; }
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnDestroy() {}

 protected:
  Component() = default;
  // From an Update that will have nothing to do for the rest of the scene's life.
  void UpdatesDone() { noUpdate_ = true; }

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* owner_ = nullptr;
  bool started_ = false;
  bool destroyed_ = false;
  bool noUpdate_ = false;       // Update is the base version: skipped from now on
  bool noFixedUpdate_ = false;  // FixedUpdate is the base version: skipped from now on
  uint64_t order_ = 0;          // creation order in the scene; per-frame work runs in this order
};

class GameObject {
 public:
  GameObject(Scene* scene, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  Vec3 localPosition{0.0f};
  Quat localRotation = QuatIdentity();
  Vec3 localScale{1.0f};

  uint64_t id() const { return id_; }  // unique for the process; owner key of tweens and routines
  Scene* scene() const { return scene_; }
  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  GameObject* GetChild(size_t index) const { return children_.at(index).get(); }
  size_t GetSiblingIndex() const;

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;  // active and every parent active
  void SetActive(bool active);
  bool isMarkedForDestroy() const { return markedForDestroy_; }

  // Child by slash path below this object ("EquipmentList/3"); nullptr when any step is missing.
  GameObject* Find(std::string_view path) const;
  // Depth-first search of the whole subtree for the first object with this name.
  GameObject* FindDeep(std::string_view childName) const;
  // Slash path from the top-most ancestor, for messages.
  std::string Path() const;

  // Moves this object below newParent (nullptr: a root of the scene). With worldPositionStays
  // the world position, rotation and scale are kept; otherwise the local values are.
  void SetParent(GameObject* newParent, bool worldPositionStays = true);

  Mat4 LocalMatrix() const;
  Mat4 LocalToWorld() const;
  Vec3 position() const;  // world position
  void SetPosition(Vec3 world);
  Quat rotation() const;  // world rotation
  void SetRotation(Quat world);
  Vec3 lossyScale() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    EnterSceneContext();  // constructors may take their game's single instances
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = true) const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto& child : children_) {
      if (!includeInactive && !child->activeSelf()) continue;
      if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = true) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    for (auto& child : children_)
      if (includeInactive || child->activeSelf()) child->GetComponentsInChildren(out, includeInactive);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Scene;
  void EnterSceneContext() const;  // makes the scene's game context current on this thread
  void Attach(std::unique_ptr<Component> component);
  std::unique_ptr<GameObject> DetachChild(GameObject* child);
  bool WorkOutActiveInHierarchy() const;  // and remembers it

  Scene* scene_;
  uint64_t id_;
  GameObject* parent_ = nullptr;
  bool active_ = true;
  // activeInHierarchy as last worked out, good while the scene's activity count is unchanged
  // (every frame asks it of each component with work, most of them deep in the tree).
  const uint64_t* sceneActivityCount_;  // the scene's count of activity changes
  mutable uint64_t activeCountSeen_ = 0;
  mutable bool activeInHierarchy_ = false;
  bool markedForDestroy_ = false;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;  // in the order they were added
};

// Asked by every component with per-frame work, every frame.
inline Scene& Component::scene() const { return *owner_->scene(); }

inline bool GameObject::activeInHierarchy() const {
  if (activeCountSeen_ == *sceneActivityCount_) return activeInHierarchy_;
  return WorkOutActiveInHierarchy();
}

inline bool Component::isActiveAndEnabled() const {
  return enabled && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

}  // namespace engine

/*
 * Implements the object tree: ownership, active state, lookup by name and transforms. Each object
 * is owned by its parent's child list or by the scene's root list, and parent_ is a plain pointer
 * back up. World values are not stored but worked out by walking up the parents on each call,
 * while the active state is cached against the scene's activity count. Any change that can alter
 * an object's active state must therefore raise that count.
 */
#include "engine/object.h"

#include <atomic>
#include <cassert>

#include "engine/scene.h"

namespace engine {

namespace {
std::atomic<uint64_t> nextObjectId{1};
}

GameObject::GameObject(Scene* scene, std::string objectName)
    : name(std::move(objectName)),
      scene_(scene),
      id_(nextObjectId.fetch_add(1)),
      sceneActivityCount_(&scene->activityCount_) {}

GameObject::~GameObject() = default;

size_t GameObject::GetSiblingIndex() const {
  if (!parent_) return 0;
  for (size_t i = 0; i < parent_->children_.size(); ++i)
    if (parent_->children_[i].get() == this) return i;
  return 0;
}

void GameObject::SetActive(bool active) {
  // Raising the count makes the cached state of every object in the scene stale, so setting the
  // same value again leaves the caches good.
  if (active != active_) ++scene_->activityCount_;
  if (active && !active_) {
    // Waiting components may start now.
    scene_->startCheckNeeded_ = true;
    scene_->hierarchyChanged_ = true;
  }
  active_ = active;
}

bool GameObject::WorkOutActiveInHierarchy() const {
  // Asking the parent refreshes its cache too, so siblings asked later stop one level up.
  activeInHierarchy_ = active_ && (!parent_ || parent_->activeInHierarchy());
  activeCountSeen_ = scene_->activityCount_;
  return activeInHierarchy_;
}

// The first child of a matching name wins at each step, with no backtracking. "EquipmentList/3"
// looks for "EquipmentList", then for "3" among its children; an empty path gives this object.
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view step = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto& child : current->children_) {
      if (child->name == step) {
        next = child.get();
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(current);
}

// A child's whole subtree is searched before its next sibling; this object's own name is not
// tested.
GameObject* GameObject::FindDeep(std::string_view childName) const {
  for (auto& child : children_) {
    if (child->name == childName) return child.get();
    if (auto* found = child->FindDeep(childName)) return found;
  }
  return nullptr;
}

std::string GameObject::Path() const {
  if (!parent_) return name;
  return parent_->Path() + "/" + name;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  assert(newParent != this && "an object cannot be its own parent");
  // World values depend on parent_, so they are taken before the object is detached.
  Mat4 world = LocalToWorld();
  Quat worldRotation = rotation();
  Vec3 worldScale = lossyScale();

  // Holds ownership between the two lists; erasing the old entry without moving it out first would
  // destroy the object.
  std::unique_ptr<GameObject> self;
  if (parent_) {
    self = parent_->DetachChild(this);
  } else {
    for (auto it = scene_->roots_.begin(); it != scene_->roots_.end(); ++it) {
      if (it->get() == this) {
        self = std::move(*it);
        scene_->roots_.erase(it);
        break;
      }
    }
  }
  assert(self && "object not found below its parent");
  parent_ = newParent;
  ++scene_->activityCount_;
  scene_->hierarchyChanged_ = true;  // now below an active parent, perhaps
  if (newParent) {
    newParent->children_.push_back(std::move(self));
  } else {
    scene_->roots_.push_back(std::move(self));
  }

  if (worldPositionStays) {
    Vec3 worldPosition = Vec3(world[3]);
    if (parent_) {
      localPosition = parent_->InverseTransformPoint(worldPosition);
      localRotation = glm::inverse(parent_->rotation()) * worldRotation;
      Vec3 parentScale = parent_->lossyScale();
      // The floor avoids dividing by a zero parent scale. World scale 6 below a parent of scale 2
      // gives local 3.
      localScale = worldScale / glm::max(parentScale, Vec3(1e-6f));
    } else {
      localPosition = worldPosition;
      localRotation = worldRotation;
      localScale = worldScale;
    }
  }
}

Mat4 GameObject::LocalMatrix() const {
  // Points are scaled first, then rotated, then moved, so localPosition is not affected by the
  // object's own scale or rotation.
  Mat4 m = glm::translate(Mat4(1.0f), localPosition);
  m = m * glm::mat4_cast(localRotation);
  return glm::scale(m, localScale);
}

Mat4 GameObject::LocalToWorld() const {
  return parent_ ? parent_->LocalToWorld() * LocalMatrix() : LocalMatrix();
}

Vec3 GameObject::position() const { return Vec3(LocalToWorld()[3]); }

void GameObject::SetPosition(Vec3 world) {
  localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quat GameObject::rotation() const {
  return parent_ ? parent_->rotation() * localRotation : localRotation;
}

void GameObject::SetRotation(Quat world) {
  localRotation = parent_ ? glm::inverse(parent_->rotation()) * world : world;
}

// Multiplies per axis and ignores rotations between the levels, so it is only approximate below a
// rotated parent with uneven scale.
Vec3 GameObject::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale : localScale;
}

Vec3 GameObject::TransformPoint(Vec3 local) const {
  return Vec3(LocalToWorld() * Vec4(local, 1.0f));
}

Vec3 GameObject::InverseTransformPoint(Vec3 world) const {
  return Vec3(glm::inverse(LocalToWorld()) * Vec4(world, 1.0f));
}

void GameObject::EnterSceneContext() const { scene_->MakeContextCurrent(); }

void GameObject::Attach(std::unique_ptr<Component> component) {
  // The owner is set and the component registered before Awake, so Awake can already use
  // gameObject() and scene() and find the component on its object.
  component->owner_ = this;
  Component* raw = component.get();
  components_.push_back(std::move(component));
  scene_->Register(raw);
  raw->Awake();
}

std::unique_ptr<GameObject> GameObject::DetachChild(GameObject* child) {
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    if (it->get() == child) {
      std::unique_ptr<GameObject> owned = std::move(*it);
      children_.erase(it);
      owned->parent_ = nullptr;
      ++scene_->activityCount_;
      return owned;
    }
  }
  return nullptr;
}

}  // namespace engine

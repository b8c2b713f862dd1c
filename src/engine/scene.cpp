#include "engine/scene.h"

#include <algorithm>
#include <cassert>

namespace engine {

Scene::Scene(Services services)
    : services_(services),
      tweens_(std::make_unique<TweenManager>()),
      routines_(std::make_unique<RoutineScheduler>()) {
  MakeContextCurrent();
}

Scene::~Scene() {
  MakeContextCurrent();
  // Components may look at their scene while being destroyed: free the tree while it is whole.
  for (auto& root : roots_) MarkSubtree(root.get());
  for (Component* c : components_)
    if (c) c->OnDestroy();
  components_.clear();
  unstarted_.clear();
  inactive_.clear();
  roots_.clear();
  if (IsCurrentGameContext(&context_)) MakeGameContextCurrent(nullptr);  // never left pointing at a freed one
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
  auto object = std::make_unique<GameObject>(this, std::move(name));
  GameObject* raw = object.get();
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(object));
  } else {
    roots_.push_back(std::move(object));
  }
  return raw;
}

void Scene::Destroy(GameObject* object) {
  if (!object || object->markedForDestroy_) return;
  MarkSubtree(object);
  destroyQueue_.push_back(object);
}

void Scene::MarkSubtree(GameObject* object) {
  object->markedForDestroy_ = true;
  for (auto& child : object->children_) MarkSubtree(child.get());
}

GameObject* Scene::Find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (auto& root : roots_) {
    if (root->name != first) continue;
    if (slash == std::string_view::npos) return root.get();
    if (GameObject* found = root->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

void Scene::KeepAcrossLoads(GameObject* root) {
  assert(!root->parent() && "only root objects are kept across loads");
  if (std::find(kept_.begin(), kept_.end(), root) == kept_.end()) kept_.push_back(root);
}

void Scene::UnloadObjects() {
  for (auto& root : roots_)
    if (std::find(kept_.begin(), kept_.end(), root.get()) == kept_.end()) Destroy(root.get());
  FlushDestroyed();
}

void Scene::Register(Component* component) {
  components_.push_back(component);
  component->order_ = nextOrder_++;
  // The per-frame lists take a component once it has started: most of a screen's components
  // sit on panels that are never opened, and walking them every frame costs more than the game.
  unstarted_.push_back({component, component->order_});
  startCheckNeeded_ = true;
}

void Scene::StartPending() {
  // Only components that have not started are looked at, and only after something could have
  // changed for them. Most waiting ones sit on hidden screens: while no object was activated or
  // moved, their objects are still inactive, and only the new ones and those waiting to be
  // enabled need a look.
  if (!startCheckNeeded_) return;
  startCheckNeeded_ = false;
  std::vector<Unstarted> waiting;
  waiting.swap(unstarted_);
  if (hierarchyChanged_) {
    hierarchyChanged_ = false;
    waiting.insert(waiting.end(), inactive_.begin(), inactive_.end());
    inactive_.clear();
    std::stable_sort(waiting.begin(), waiting.end(),
                     [](const Unstarted& a, const Unstarted& b) { return a.order < b.order; });
  }
  for (const Unstarted& entry : waiting) {
    Component* c = entry.component;
    if (c->destroyed_ || c->started_) continue;
    if (!(c->owner_ && c->owner_->activeInHierarchy())) {
      inactive_.push_back(entry);
    } else if (!c->enabled) {
      unstarted_.push_back(entry);
    } else {
      c->started_ = true;
      JoinPerFrameLists(c);
      c->Start();
    }
  }
}

void Scene::JoinPerFrameLists(Component* c) {
  auto byOrder = [](const Component* a, const Component* b) { return a->order_ < b->order_; };
  updating_.insert(std::upper_bound(updating_.begin(), updating_.end(), c, byOrder), c);
  fixedUpdating_.insert(std::upper_bound(fixedUpdating_.begin(), fixedUpdating_.end(), c, byOrder), c);
}

void Scene::Frame(float realDelta) {
  MakeContextCurrent();
  if (realDelta < 0.0f) realDelta = 0.0f;
  float clamped = std::min(realDelta, time_.maxDeltaTime);
  float gameDelta = clamped * time_.timeScale;
  time_.unscaledDeltaTime = realDelta;
  realClock_ += realDelta;
  time_.unscaledTime = static_cast<float>(realClock_);

  StartPending();

  // Fixed steps advance game time step by step, so FixedUpdate sees the time of its own step.
  fixedAccumulator_ += gameDelta;
  const double frameStart = gameClock_;
  time_.inFixedStep = true;
  time_.deltaTime = time_.fixedDeltaTime;
  int steps = 0;
  while (fixedAccumulator_ >= time_.fixedDeltaTime) {
    fixedAccumulator_ -= time_.fixedDeltaTime;
    ++steps;
    time_.time = static_cast<float>(frameStart + std::min(gameDelta, steps * time_.fixedDeltaTime));
    WalkPerFrameWork(fixedUpdating_, [](Component* c) { c->FixedUpdate(); },
                     [](const Component* c) { return c->noFixedUpdate_; });
  }
  time_.inFixedStep = false;
  gameClock_ = frameStart + gameDelta;
  time_.time = static_cast<float>(gameClock_);
  time_.deltaTime = gameDelta;
  const bool coarse = time_.fineStep > 0.0f && gameDelta > time_.fineStep * 1.5f;
  time_.fineSteps = coarse ? static_cast<int32_t>(gameDelta / time_.fineStep + 0.5f) : 1;
  time_.fineStepSeconds = gameDelta / static_cast<float>(time_.fineSteps);

  WalkPerFrameWork(updating_, [](Component* c) { c->Update(); }, [](const Component* c) { return c->noUpdate_; });

  routines_->Step(gameDelta, realDelta);
  tweens_->Step(gameDelta, realDelta);
  input_.EndFrame();
  FlushDestroyed();
  ++time_.frameCount;
}

template <class Step, class HasNone>
void Scene::WalkPerFrameWork(std::vector<Component*>& list, Step step, HasNone hasNone) {
  const size_t count = list.size();
  bool found = false;  // a component without work to drop
  for (size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    // Destroyed ones leave the lists before they are freed, so every entry is alive here.
    if (hasNone(c)) {
      found = true;
      continue;
    }
    if (c->started_ && !c->destroyed_ && c->isActiveAndEnabled()) {
      step(c);
      found = found || hasNone(c);
    }
  }
  if (found) list.erase(std::remove_if(list.begin(), list.end(), hasNone), list.end());
}

void Scene::DropDestroyedFromPerFrameLists() {
  auto isDying = [](const Component* c) { return c->destroyed_; };
  updating_.erase(std::remove_if(updating_.begin(), updating_.end(), isDying), updating_.end());
  fixedUpdating_.erase(std::remove_if(fixedUpdating_.begin(), fixedUpdating_.end(), isDying), fixedUpdating_.end());
}

void Scene::Pause(bool paused) {
  MakeContextCurrent();
  paused_ = paused;
  ForEachComponent([paused](Component* c) { c->OnApplicationPause(paused); });
}

void Scene::Quit() {
  MakeContextCurrent();
  ForEachComponent([](Component* c) { c->OnApplicationQuit(); });
}

void Scene::FlushDestroyed() {
  MakeContextCurrent();
  if (destroyQueue_.empty()) return;
  size_t firstFreed = components_.size();  // lowest entry of components_ set to nullptr
  // OnDestroy may destroy further objects: keep going until the queue stays empty.
  while (!destroyQueue_.empty()) {
    std::vector<GameObject*> batch;
    batch.swap(destroyQueue_);
    std::vector<Component*> dying;
    for (GameObject* object : batch) {
      // An object destroyed before its parent in the same frame is still below it here.
      const size_t first = dying.size();
      object->GetComponentsInChildren(dying, true);
      for (size_t i = first; i < dying.size(); ++i) {
        Component* c = dying[i];
        if (c->destroyed_) continue;
        c->destroyed_ = true;
        c->OnDestroy();
      }
    }
    // Before the objects are freed below. What dies is mostly what was made lately (effects), so
    // the creation-ordered list is searched from its end.
    DropDestroyedFromPerFrameLists();
    for (Component* c : dying) {
      auto it = std::find(components_.rbegin(), components_.rend(), c);
      if (it != components_.rend()) {
        *it = nullptr;
        firstFreed = std::min(firstFreed, static_cast<size_t>(components_.rend() - it) - 1);
      }
      if (!c->started_) {
        auto isC = [c](const Unstarted& entry) { return entry.component == c; };
        unstarted_.erase(std::remove_if(unstarted_.begin(), unstarted_.end(), isC), unstarted_.end());
        inactive_.erase(std::remove_if(inactive_.begin(), inactive_.end(), isC), inactive_.end());
      }
    }
    std::vector<uint64_t> owners;  // every object about to be freed
    for (GameObject* object : batch) {
      std::vector<GameObject*> subtree{object};
      for (size_t i = 0; i < subtree.size(); ++i)
        for (auto& child : subtree[i]->children_) subtree.push_back(child.get());
      for (GameObject* o : subtree) {
        tweens_->KillOwner(o->id());
        owners.push_back(o->id());
      }
    }
    routines_->StopOwners(owners);
    for (GameObject* object : batch) {
      kept_.erase(std::remove(kept_.begin(), kept_.end(), object), kept_.end());
      if (GameObject* parent = object->parent_) {
        parent->DetachChild(object);  // frees the subtree
      } else {
        auto it = std::find_if(roots_.begin(), roots_.end(),
                               [object](auto& r) { return r.get() == object; });
        if (it != roots_.end()) roots_.erase(it);
      }
    }
  }
  CompactComponents(firstFreed);
}

void Scene::CompactComponents(size_t first) {
  if (first >= components_.size()) return;
  components_.erase(std::remove(components_.begin() + static_cast<std::ptrdiff_t>(first), components_.end(), nullptr),
                    components_.end());
}

}  // namespace engine

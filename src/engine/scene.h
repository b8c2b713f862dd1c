#pragma once
// The scene: owns the root objects, calls the components' lifecycle in creation order, steps
// time, the fixed step, routines and tweens, and frees destroyed objects last in the frame.
//
// One frame (Frame(realDelta)):
//   1. time advances (game delta clamped to Time::maxDeltaTime, then scaled)
//   2. Start of every component that has not started yet (creation order)
//   3. fixed steps accumulated from the game delta: FixedUpdate of every component, per step
//   4. Update of every component (creation order)
//   5. routines, then tweens, step in game and real time
//   6. input's per-frame edges are cleared
//   7. objects marked for destruction are freed (OnDestroy, their tweens and routines stopped)
// Components added during a frame get their Start in the next frame.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game_context.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/services.h"
#include "engine/time.h"
#include "engine/tween.h"

namespace engine {

class Scene {
 public:
  explicit Scene(Services services = {});
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // A new empty object, below parent or a root of the scene.
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // Marks the object and its subtree; they are freed at the end of the frame. Safe to call twice.
  void Destroy(GameObject* object);
  // Object by slash path whose first step names a root ("UICanvas/TopBar/GoldText").
  GameObject* Find(std::string_view path) const;
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  // Destroys every root object not kept across loads (objects kept: KeepAcrossLoads).
  void UnloadObjects();
  void KeepAcrossLoads(GameObject* root);

  void Frame(float realDelta);
  // The host's notifications; passed to every component in creation order.
  void Pause(bool paused);
  void Quit();
  // Frees every marked object now (the end of Frame calls it).
  void FlushDestroyed();

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Input& input() { return input_; }
  TweenManager& tweens() { return *tweens_; }
  RoutineScheduler& routines() { return *routines_; }
  const Services& services() const { return services_; }
  Services& services() { return services_; }
  bool paused() const { return paused_; }
  // This game's shared values and single instances (engine/game_context.h).
  GameContext& context() const { return context_; }
  // Makes this scene's context the current one on this thread; every entry point of the scene
  // (creation, frames, pause, quit) does it first, so its components reach their own game.
  void MakeContextCurrent() { MakeGameContextCurrent(&context_); }
  // No one looks or listens (a headless run, the balance simulator): components skip the work
  // that only changes what is drawn or heard (animation poses, turning to face the way, particles,
  // effect pops, sounds). Game values never depend on it.
  bool viewerFree() const { return viewerFree_; }
  // Chosen before the scene is built and kept for its life: what is skipped is not built either.
  void SetViewerFree(bool viewerFree) { viewerFree_ = viewerFree; }

  // Every live component in creation order (entries of destroyed ones are skipped).
  template <class Fn>
  void ForEachComponent(Fn&& fn) {
    size_t count = components_.size();  // components added while walking wait for the next walk
    for (size_t i = 0; i < count; ++i)
      if (Component* c = components_[i]; c && !c->destroyed_) fn(c);
  }

 private:
  friend class GameObject;
  void Register(Component* component);
  void MarkSubtree(GameObject* object);
  void StartPending();
  void JoinPerFrameLists(Component* c);  // in creation order, once started
  // Drops the freed entries (nullptr) from index first on.
  void CompactComponents(size_t first = 0);
  // Runs the step on every started, active component of the list that has it; then drops those
  // that turned out to have none. Components added meanwhile wait for the next walk.
  template <class Step, class HasNone>
  void WalkPerFrameWork(std::vector<Component*>& list, Step step, HasNone hasNone);
  void DropDestroyedFromPerFrameLists();

  mutable GameContext context_;  // first: it outlives every component of the scene; the game's, not the scene's state
  Services services_;
  Time time_;
  Input input_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<GameObject*> kept_;
  std::vector<Component*> components_;  // creation order; nullptr where one was freed
  // The components that may have per-frame work, in creation order: every new one, until its
  // first call shows it has none (the base Update or FixedUpdate). A full gym has about 2,000
  // components and some 120 with work, so the frame walks these lists rather than all of them.
  std::vector<Component*> updating_;
  std::vector<Component*> fixedUpdating_;
  struct Unstarted {
    Component* component;
    uint64_t order;  // of registration: lists of them are walked in creation order
  };
  std::vector<Unstarted> unstarted_;  // to look at in the next check: new, or waiting to be enabled
  std::vector<Unstarted> inactive_;   // their object was inactive at the last look: wait for an activation
  uint64_t nextOrder_ = 0;  // order_ of the next registered component
  bool startCheckNeeded_ = false;       // a component was added or an object activated
  bool hierarchyChanged_ = false;       // an object was activated or moved since the last check
  uint64_t activityCount_ = 1;          // changes whenever an object's activeInHierarchy may change
  std::vector<GameObject*> destroyQueue_;
  double fixedAccumulator_ = 0.0;       // seconds of game time not yet stepped
  double gameClock_ = 0.0;              // seconds; summed in double so long runs keep their frames
  double realClock_ = 0.0;
  bool paused_ = false;
  bool viewerFree_ = false;
};

}  // namespace engine

#pragma once
// Tweens: a value moves from where it is to a target over a time, along an easing curve. Every
// tween has an owner (an object id), so stopping every tween of an object is one call, and the
// scene ends an object's tweens when it frees the object.
//
// Timing. The scene steps the manager once per frame, after Update and the routines. A tween is
// advanced by every Step after its creation (one created in Update moves in that same frame's
// Step). It reads its start value when it begins to play: at its first
// Step, or when its delay has passed, or when its sequence reaches it; so code may set the
// starting value right after creating the tween. At the end of its last loop a tween sits exactly
// on its target, then its OnComplete runs.
//
// Handles are weak: a handle to a tween that finished or was killed is harmless, every call on it
// does nothing. Options are meant to be set right after creation, before the tween plays or is
// put into a sequence.
//
// Safety. Callbacks (OnComplete, sequence calls, getters and setters) may create and kill tweens,
// their own included, while the manager steps: a killed tween is never touched again, tweens
// created during a Step wait for the next one, and nothing is freed until the Step ends.
// A transform tween remembers its object as its target: killing the target's id (as the scene does
// before it frees the object) ends the tween even when another id owns it.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/easing.h"
#include "engine/math.h"

namespace engine {

class GameObject;
class Random;
class TweenManager;

namespace tween_detail {
struct Node;
struct Track;
}  // namespace tween_detail

enum class LoopType {
  Restart,      // every loop plays from the start value to the target again
  Yoyo,         // every second loop plays back from the target to the start value
  Incremental,  // every loop continues from where the last ended, by the same change
};

enum class RotateMode {
  Shortest,   // the shortest way to the target orientation: never more than half a turn
  Beyond360,  // the Euler angles themselves move: a target 360° away is one full turn
};

// A weak reference to a tween or a sequence.
class TweenRef {
 public:
  TweenRef() = default;
  // True while the tween plays or waits to (not finished, not killed).
  bool IsActive() const;
  // Stops the tween where it is, without its OnComplete.
  void Kill() const;
  // Plays a finite tween to its end now (its sequence calls and OnComplete run); an endless one is
  // killed. Does nothing to a tween inside a sequence or one whose own callback is running.
  void Complete() const;

 protected:
  TweenRef(TweenManager* manager, uint64_t serial) : manager_(manager), serial_(serial) {}
  tween_detail::Node* node() const;  // nullptr once finished or killed

  TweenManager* manager_ = nullptr;  // not owned; the scene's manager outlives the handles it gives
  uint64_t serial_ = 0;              // never reused, so a stale handle finds nothing

 private:
  friend class TweenManager;
  friend class SequenceHandle;  // takes in the tweens it is given
};

// The options tweens and sequences share; each returns the handle for chaining.
template <class Self>
class TweenOptions : public TweenRef {
 public:
  TweenOptions() = default;
  // Seconds to wait before the first loop (once, not before every loop).
  Self& WithDelay(float seconds);
  // Steps with the real (unscaled) frame time, so a time scale of 0 does not stop it. Inside a
  // sequence only the sequence's own setting counts.
  Self& InRealTime(bool realTime = true);
  // Hands the tween to another owner, so that KillOwner(ownerId) ends it. A transform tween still
  // ends with its object too.
  Self& OwnedBy(uint64_t ownerId);
  // Runs once, when the last loop ends; not when the tween is killed.
  Self& OnComplete(std::function<void()> fn);

 protected:
  TweenOptions(TweenManager* manager, uint64_t serial) : TweenRef(manager, serial) {}

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

// A single tween of one value.
class TweenHandle : public TweenOptions<TweenHandle> {
 public:
  TweenHandle() = default;
  TweenHandle& WithEase(Ease ease);
  // count -1: endless. Inside a sequence an endless tween plays once.
  TweenHandle& WithLoops(int count, LoopType type = LoopType::Restart);
  // The target is read as a change from the start value (a move by, a turn by).
  TweenHandle& AsRelative(bool relative = true);

 private:
  friend class TweenManager;
  TweenHandle(TweenManager* manager, uint64_t serial) : TweenOptions(manager, serial) {}
};

// Tweens, waits and calls on one timeline. Building (Then, Alongside, ThenWait, ThenCall) works
// only before the sequence plays; a tween put into a sequence is played by it from then on.
class SequenceHandle : public TweenOptions<SequenceHandle> {
 public:
  SequenceHandle() = default;
  // Plays the whole timeline count times (-1: endless). Each pass plays its tweens again from
  // where their values are then; nothing jumps back to the first pass's start.
  SequenceHandle& WithLoops(int count);
  // Adds the tween (or sequence) at the end of the timeline.
  SequenceHandle& Then(const TweenHandle& tween);
  SequenceHandle& Then(const SequenceHandle& sequence);
  // Adds the tween at the start of the element added last, so both play together.
  SequenceHandle& Alongside(const TweenHandle& tween);
  // Adds a wait at the end of the timeline.
  SequenceHandle& ThenWait(float seconds);
  // Adds a call at the end of the timeline; it runs once per pass.
  SequenceHandle& ThenCall(std::function<void()> fn);

 private:
  friend class TweenManager;
  SequenceHandle(TweenManager* manager, uint64_t serial) : TweenOptions(manager, serial) {}
  SequenceHandle& Add(uint64_t childSerial, bool alongside);
};

class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // ---- Transform tweens: owned by and targeting the object ----
  TweenHandle Move(GameObject* object, Vec3 worldTarget, float seconds);
  TweenHandle LocalMove(GameObject* object, Vec3 localTarget, float seconds);
  TweenHandle Scale(GameObject* object, Vec3 target, float seconds);
  TweenHandle Scale(GameObject* object, float uniformTarget, float seconds);
  // Targets are Euler angles in degrees (as QuatFromEuler reads them).
  TweenHandle Rotate(GameObject* object, Vec3 worldEuler, float seconds, RotateMode mode = RotateMode::Shortest);
  TweenHandle LocalRotate(GameObject* object, Vec3 localEuler, float seconds,
                          RotateMode mode = RotateMode::Shortest);
  // Shakes the local rotation about where it is and returns there: vibrato kicks per second, each
  // up to strength degrees per axis, alternating in direction; randomness (0–180) is how much a
  // kick may fall short of the full strength (0: all equal, 180: anywhere down to none); fadeOut
  // makes the kicks shrink to nothing by the end. The kicks are drawn from random now. Linear.
  TweenHandle ShakeLocalRotation(GameObject* object, float seconds, Vec3 strength, int vibrato, float randomness,
                                 bool fadeOut, Random& random);

  // ---- Value tweens through a getter and a setter (colours, alphas, fill amounts ...) ----
  // The getter and setter may only use what lives as long as ownerId's object: the scene kills
  // the tween when it frees that object, never later.
  TweenHandle TweenFloat(uint64_t ownerId, std::function<float()> get, std::function<void(float)> set, float target,
                         float seconds);
  TweenHandle TweenVec2(uint64_t ownerId, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 target,
                        float seconds);
  TweenHandle TweenVec3(uint64_t ownerId, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 target,
                        float seconds);
  TweenHandle TweenColor(uint64_t ownerId, std::function<Color()> get, std::function<void(Color)> set, Color target,
                         float seconds);

  // An empty sequence owned by ownerId; it plays from the next Step on.
  SequenceHandle Sequence(uint64_t ownerId);

  // ---- Stopping ----
  void Kill(const TweenRef& tween) { tween.Kill(); }
  void Complete(const TweenRef& tween);
  // Stops, without completing, every tween owned by ownerId or targeting it (also those inside
  // sequences of other owners; such a sequence plays on without them).
  void KillOwner(uint64_t ownerId);
  void KillAll();
  // True while a tween owned by or targeting id plays or waits to.
  bool IsTweening(uint64_t id) const;
  // Tweens and sequences that play or wait to (those inside sequences not counted).
  size_t ActiveCount() const;

  // Advances game-time tweens by dt and real-time tweens by unscaledDt (seconds).
  void Step(float dt, float unscaledDt);

 private:
  friend class TweenRef;
  template <class>
  friend class TweenOptions;
  friend class TweenHandle;
  friend class SequenceHandle;

  tween_detail::Node* Find(uint64_t serial) const;  // live nodes only, nested ones too
  TweenHandle AddValue(uint64_t ownerId, uint64_t targetId, std::unique_ptr<tween_detail::Track> track,
                       float seconds);
  void Register(std::unique_ptr<tween_detail::Node> node);
  // Takes a top-level node that has not begun out of the list, for a sequence to own.
  std::unique_ptr<tween_detail::Node> TakeForSequence(uint64_t serial);
  void Sweep();

  std::vector<std::unique_ptr<tween_detail::Node>> nodes_;  // top level, creation order; nullptr once taken
  std::unordered_map<uint64_t, tween_detail::Node*> bySerial_;  // every node, nested too, until swept
  uint64_t nextSerial_ = 1;
  bool stepping_ = false;
};

}  // namespace engine

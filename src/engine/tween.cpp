/*
 * Turns handle calls into changes on nodes that the manager owns, and plays those nodes once per
 * Step. A handle holds just a manager pointer and a serial, so each call looks its node up again
 * and quietly does nothing when the node is dead. New nodes are appended to a list and indexed by
 * serial; putting one into a sequence moves its ownership there but keeps the index entry. Killing
 * merely sets a flag, and the sweep that ends a Step frees dead nodes, so callbacks may kill or
 * create tweens while the list is walked.
 */
#include "engine/tween.h"

#include <algorithm>
#include <memory>

#include "engine/object.h"
#include "engine/tween_nodes.h"

namespace engine {

using tween_detail::Node;
using tween_detail::SequenceNode;
using tween_detail::ValueNode;

// ---- Handles ----

Node* TweenRef::node() const { return manager_ ? manager_->Find(serial_) : nullptr; }

bool TweenRef::IsActive() const { return node() != nullptr; }

void TweenRef::Kill() const {
  // Sets a flag and frees nothing, so a callback may kill its own tween while that node is still
  // playing further up the stack. The memory goes at the end of the next Step, or of the current
  // one.
  if (Node* n = node()) n->killed = true;
}

void TweenRef::Complete() const {
  if (manager_) manager_->Complete(*this);
}

template <class Self>
Self& TweenOptions<Self>::WithDelay(float seconds) {
  // Ignored once the node has begun. A negative delay counts as 0.
  if (Node* n = node(); n && !n->begun) n->delay = std::max(0.0f, seconds);
  return self();
}

template <class Self>
Self& TweenOptions<Self>::InRealTime(bool realTime) {
  // Works at any moment, because Step reads the flag anew each time to choose which delta to add;
  // the time already played is kept.
  if (Node* n = node()) n->realTime = realTime;
  return self();
}

template <class Self>
Self& TweenOptions<Self>::OwnedBy(uint64_t ownerId) {
  // Leaves targetId alone, which is why a transform tween still ends with its object after a
  // change of owner.
  if (Node* n = node()) n->ownerId = ownerId;
  return self();
}

template <class Self>
Self& TweenOptions<Self>::OnComplete(std::function<void()> fn) {
  // Replaces a callback set earlier; the two are not chained.
  if (Node* n = node()) n->onComplete = std::move(fn);
  return self();
}

// The member templates are defined in this file, so other files can link against them only through
// these instantiations. A new handle type deriving from TweenOptions needs its own line here.
template class TweenOptions<TweenHandle>;
template class TweenOptions<SequenceHandle>;

namespace {

// Maps every negative count to -1 (endless) and 0 to a single pass: -5 gives -1, 0 gives 1, 3
// stays 3. Other code can then test for endless with loops < 0.
int NormalizedLoops(int count) { return count < 0 ? -1 : std::max(1, count); }

}  // namespace

TweenHandle& TweenHandle::WithEase(Ease ease) {
  // The cast yields null both for a dead handle and for a node of another kind, so one test covers
  // both. Unlike the loop count, the ease may change during play.
  if (auto* n = dynamic_cast<ValueNode*>(node())) n->ease = ease;
  return *this;
}

TweenHandle& TweenHandle::WithLoops(int count, LoopType type) {
  if (auto* n = dynamic_cast<ValueNode*>(node()); n && !n->begun) {
    n->loops = NormalizedLoops(count);
    n->loopType = type;
  }
  return *this;
}

TweenHandle& TweenHandle::AsRelative(bool relative) {
  // Tests captured, not begun, because the flag matters up to the moment the start value is read.
  // From a start of 3, a target of 2 ends at 5 when relative and at 2 when not.
  if (auto* n = dynamic_cast<ValueNode*>(node()); n && !n->captured) n->track->relative = relative;
  return *this;
}

SequenceHandle& SequenceHandle::WithLoops(int count) {
  if (auto* n = dynamic_cast<SequenceNode*>(node()); n && !n->begun) n->loops = NormalizedLoops(count);
  return *this;
}

SequenceHandle& SequenceHandle::Then(const TweenHandle& tween) { return Add(tween.serial_, false); }
SequenceHandle& SequenceHandle::Then(const SequenceHandle& sequence) { return Add(sequence.serial_, false); }
SequenceHandle& SequenceHandle::Alongside(const TweenHandle& tween) { return Add(tween.serial_, true); }

// Moves the child out of the manager's list into this sequence. A nested sequence refuses new
// elements, since its parent has already recorded its length; this also stops two sequences from
// containing each other. A child that is dead, begun or already nested leaves the timeline
// unchanged.
SequenceHandle& SequenceHandle::Add(uint64_t childSerial, bool alongside) {
  auto* sequence = dynamic_cast<SequenceNode*>(node());
  if (!sequence || sequence->begun || sequence->nested || childSerial == serial_) return *this;
  std::unique_ptr<Node> child = manager_->TakeForSequence(childSerial);
  if (!child) return *this;
  if (child->loops < 0) child->loops = 1;  // an endless element would hold the timeline forever
  child->nested = true;
  // Measured after the loop count was made finite, and before the move below empties child.
  double childLength = child->Length();
  SequenceNode::Item item;
  item.child = std::move(child);
  sequence->Add(std::move(item), alongside, childLength);
  return *this;
}

SequenceHandle& SequenceHandle::ThenWait(float seconds) {
  auto* sequence = dynamic_cast<SequenceNode*>(node());
  if (!sequence || sequence->begun || sequence->nested) return *this;
  // A wait counts as the element added last. With the cursor at 1.0, a wait of 0.5 sets lastStart
  // to 1.0 and the cursor to 1.5, so a following Alongside starts together with the wait.
  sequence->lastStart = sequence->cursor;
  sequence->cursor += std::max(0.0f, seconds);
  sequence->length = std::max(sequence->length, sequence->cursor);
  return *this;
}

SequenceHandle& SequenceHandle::ThenCall(std::function<void()> fn) {
  auto* sequence = dynamic_cast<SequenceNode*>(node());
  if (!sequence || sequence->begun || sequence->nested || !fn) return *this;
  SequenceNode::Item item;
  item.call = std::move(fn);
  // Zero length leaves the call a point on the timeline, so it delays nothing that follows.
  sequence->Add(std::move(item), false, 0.0);
  return *this;
}

// ---- Manager ----

TweenManager::TweenManager() = default;
// Defined here, where Node is a complete type; the header only declares it, and destroying the
// unique_ptrs in nodes_ needs the full definition.
TweenManager::~TweenManager() = default;

// Dead nodes stay indexed until the sweep, so the flags must be tested as well as the map. This
// test is what makes stale handles harmless in the meantime.
Node* TweenManager::Find(uint64_t serial) const {
  auto it = bySerial_.find(serial);
  if (it == bySerial_.end()) return nullptr;
  Node* n = it->second;
  return n->killed || n->finished ? nullptr : n;
}

// The index keeps a raw pointer to the heap node, which stays valid when nodes_ grows or when the
// node moves into a sequence.
void TweenManager::Register(std::unique_ptr<Node> node) {
  node->serial = nextSerial_++;
  bySerial_[node->serial] = node.get();
  nodes_.push_back(std::move(node));
}

TweenHandle TweenManager::AddValue(uint64_t ownerId, uint64_t targetId, std::unique_ptr<tween_detail::Track> track,
                                   float seconds) {
  auto node = std::make_unique<ValueNode>();
  node->ownerId = ownerId;
  node->targetId = targetId;
  node->track = std::move(track);
  node->duration = std::max(0.0f, seconds);
  // Read before Register, which gives this same number to the node and then advances the counter:
  // at 7, both node and handle get 7 and the next node gets 8.
  uint64_t serial = nextSerial_;
  Register(std::move(node));
  return TweenHandle(this, serial);
}

// Only ownership changes hands. The bySerial_ entry remains, so handles to the tween still find it
// inside the sequence.
std::unique_ptr<Node> TweenManager::TakeForSequence(uint64_t serial) {
  Node* wanted = Find(serial);
  if (!wanted || wanted->nested || wanted->begun) return nullptr;
  for (auto& slot : nodes_) {
    // The slot stays (empty) so that a Step walking the list by index is not disturbed.
    if (slot.get() == wanted) return std::move(slot);
  }
  return nullptr;
}

TweenHandle TweenManager::Move(GameObject* object, Vec3 worldTarget, float seconds) {
  assert(object && "a tween needs an object");
  // The lambdas hold the bare object pointer, so the tween must be killed before the object is
  // freed. Passing the object's id as both owner and target lets KillOwner do that even after
  // OwnedBy.
  auto track = std::make_unique<tween_detail::ValueTrack<Vec3>>(
      [object] { return object->position(); }, [object](Vec3 v) { object->SetPosition(v); }, worldTarget);
  return AddValue(object->id(), object->id(), std::move(track), seconds);
}

TweenHandle TweenManager::LocalMove(GameObject* object, Vec3 localTarget, float seconds) {
  assert(object && "a tween needs an object");
  auto track = std::make_unique<tween_detail::ValueTrack<Vec3>>(
      [object] { return object->localPosition; }, [object](Vec3 v) { object->localPosition = v; }, localTarget);
  return AddValue(object->id(), object->id(), std::move(track), seconds);
}

TweenHandle TweenManager::Scale(GameObject* object, Vec3 target, float seconds) {
  assert(object && "a tween needs an object");
  auto track = std::make_unique<tween_detail::ValueTrack<Vec3>>(
      [object] { return object->localScale; }, [object](Vec3 v) { object->localScale = v; }, target);
  return AddValue(object->id(), object->id(), std::move(track), seconds);
}

TweenHandle TweenManager::Scale(GameObject* object, float uniformTarget, float seconds) {
  return Scale(object, Vec3(uniformTarget), seconds);
}

TweenHandle TweenManager::Rotate(GameObject* object, Vec3 worldEuler, float seconds, RotateMode mode) {
  assert(object && "a tween needs an object");
  auto track = std::make_unique<tween_detail::RotationTrack>(
      [object] { return object->rotation(); }, [object](Quat q) { object->SetRotation(q); }, worldEuler, mode);
  return AddValue(object->id(), object->id(), std::move(track), seconds);
}

TweenHandle TweenManager::LocalRotate(GameObject* object, Vec3 localEuler, float seconds, RotateMode mode) {
  assert(object && "a tween needs an object");
  auto track = std::make_unique<tween_detail::RotationTrack>(
      [object] { return object->localRotation; }, [object](Quat q) { object->localRotation = q; }, localEuler, mode);
  return AddValue(object->id(), object->id(), std::move(track), seconds);
}

TweenHandle TweenManager::ShakeLocalRotation(GameObject* object, float seconds, Vec3 strength, int vibrato,
                                             float randomness, bool fadeOut, Random& random) {
  assert(object && "a tween needs an object");
  auto track = std::make_unique<tween_detail::ShakeTrack>(
      [object] { return object->localRotation; }, [object](Quat q) { object->localRotation = q; },
      tween_detail::DrawShakeKicks(seconds, strength, vibrato, randomness, fadeOut, random));
  // The kicks are drawn before the tween exists, so random advances even if the tween is killed
  // before playing.
  return AddValue(object->id(), object->id(), std::move(track), seconds).WithEase(Ease::Linear);
}

TweenHandle TweenManager::TweenFloat(uint64_t ownerId, std::function<float()> get, std::function<void(float)> set,
                                     float target, float seconds) {
  // The target id is 0 because no object is known behind the getter and setter; the owner's id
  // alone ties the tween to a lifetime.
  return AddValue(ownerId, 0,
                  std::make_unique<tween_detail::ValueTrack<float>>(std::move(get), std::move(set), target), seconds);
}

TweenHandle TweenManager::TweenVec2(uint64_t ownerId, std::function<Vec2()> get, std::function<void(Vec2)> set,
                                    Vec2 target, float seconds) {
  return AddValue(ownerId, 0,
                  std::make_unique<tween_detail::ValueTrack<Vec2>>(std::move(get), std::move(set), target), seconds);
}

TweenHandle TweenManager::TweenVec3(uint64_t ownerId, std::function<Vec3()> get, std::function<void(Vec3)> set,
                                    Vec3 target, float seconds) {
  return AddValue(ownerId, 0,
                  std::make_unique<tween_detail::ValueTrack<Vec3>>(std::move(get), std::move(set), target), seconds);
}

TweenHandle TweenManager::TweenColor(uint64_t ownerId, std::function<Color()> get, std::function<void(Color)> set,
                                     Color target, float seconds) {
  return AddValue(ownerId, 0,
                  std::make_unique<tween_detail::ValueTrack<Color>>(std::move(get), std::move(set), target), seconds);
}

// Elements have to be added before the next Step, since a sequence that has begun refuses them.
SequenceHandle TweenManager::Sequence(uint64_t ownerId) {
  auto node = std::make_unique<SequenceNode>();
  node->ownerId = ownerId;
  uint64_t serial = nextSerial_;
  Register(std::move(node));
  return SequenceHandle(this, serial);
}

void TweenManager::Complete(const TweenRef& tween) {
  Node* n = tween.manager_ == this ? Find(tween.serial_) : nullptr;
  // The playing flag stops a callback from completing its own tween, which would enter PlayTo a
  // second time for the same node. A nested node is left to its sequence's timeline.
  if (!n || n->nested || n->playing) return;
  if (n->loops < 0) {
    n->killed = true;
    return;
  }
  n->playing = true;
  bool wasFinished = n->finished;
  // The larger of the two times is used so that playback never runs backwards.
  n->PlayTo(std::max(n->time, n->Length()));
  n->playing = false;
  NotifyIfFinished(*n, wasFinished);
}

void TweenManager::KillOwner(uint64_t ownerId) {
  for (auto& n : nodes_) {
    if (!n || n->killed) continue;
    // A match on a sequence ends it whole; otherwise the search goes inside. If owner 5 has a
    // sequence holding a tween that targets 9, KillOwner(9) ends that tween alone, while
    // KillOwner(5) ends the sequence.
    if (n->Matches(ownerId)) n->killed = true;
    else n->KillMatching(ownerId);
  }
}

void TweenManager::KillAll() {
  for (auto& n : nodes_)
    if (n) n->killed = true;
}

bool TweenManager::IsTweening(uint64_t id) const {
  // Dead nodes remain in the list until the sweep and must be skipped. HasLive is asked of the
  // node so that tweens inside sequences count too.
  for (const auto& n : nodes_)
    if (n && !n->killed && !n->finished && n->HasLive(id)) return true;
  return false;
}

size_t TweenManager::ActiveCount() const {
  return static_cast<size_t>(
      std::count_if(nodes_.begin(), nodes_.end(), [](const auto& n) { return n && !n->killed && !n->finished; }));
}

void TweenManager::Step(float dt, float unscaledDt) {
  assert(!stepping_ && "TweenManager::Step is not reentrant");
  struct SteppingScope {
    TweenManager& manager;
    explicit SteppingScope(TweenManager& m) : manager(m) { manager.stepping_ = true; }
    // Runs after the last node has played and its callbacks have returned, so no node is freed
    // while still in use.
    ~SteppingScope() {
      manager.stepping_ = false;
      manager.Sweep();
    }
  } scope(*this);

  double gameDelta = std::max(0.0f, dt);
  double realDelta = std::max(0.0f, unscaledDt);
  // Tweens created by callbacks during this walk are appended; they wait for the next Step.
  size_t count = nodes_.size();
  for (size_t i = 0; i < count; ++i) {
    // The slot is read afresh on each pass and the node held by pointer: a callback may append to
    // nodes_ and reallocate it, or empty a later slot by moving its tween into a sequence.
    Node* n = nodes_[i].get();
    if (!n || n->killed || n->finished) continue;
    bool wasFinished = n->finished;
    n->playing = true;
    n->PlayTo(n->time + (n->realTime ? realDelta : gameDelta));
    n->playing = false;
    NotifyIfFinished(*n, wasFinished);
  }
}

void TweenManager::Sweep() {
  auto dead = [](const std::unique_ptr<Node>& n) { return !n || n->killed || n->finished; };
  // Freed after the list is whole again: a captured object's destructor may create tweens.
  std::vector<std::unique_ptr<Node>> freed;
  for (auto& n : nodes_) {
    if (!dead(n)) continue;
    // An empty slot belongs to a node now living in a sequence, so its index entry must stay. For
    // a dead sequence the nested serials go too, or Find would follow pointers to freed children.
    if (n) {
      bySerial_.erase(n->serial);
      n->ForEachNested([this](Node& nested) { bySerial_.erase(nested.serial); });
    }
    freed.push_back(std::move(n));
  }
  // Freed nodes were moved out and left null, so this one pass removes their slots along with
  // those emptied by TakeForSequence, keeping creation order.
  nodes_.erase(std::remove(nodes_.begin(), nodes_.end(), nullptr), nodes_.end());
}

}  // namespace engine

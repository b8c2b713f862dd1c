/*
 * Steps a single-layer animation state machine over a controller that animators share and never
 * modify. Names and ids are resolved to indexes once per controller, in cached tables, while each
 * animator keeps its own copy of the parameter values. Setters go through one write function that
 * marks the transitions as due only when a value really changes; the step then takes at most one
 * transition and advances the normalized time. In a scene without a viewer the values are made
 * late, so code that reads them has to bind first.
 */
#include "engine/animator.h"

#include <cmath>
#include <map>
#include <mutex>
#include <set>

#include "engine/log.h"
#include "engine/scene.h"

namespace engine {

namespace {

// Once per key for the whole process: many customers share one controller, and one warning
// per wrong name is enough to find the fault.
void WarnOnce(const std::string& key, const std::string& text) {
  static std::mutex guard;  // games may run on several threads
  static std::set<std::string> reported;
  std::lock_guard<std::mutex> lock(guard);
  // The insert reports whether the key was new, so the test and the record are one step under the
  // lock and two threads cannot both log it.
  if (reported.insert(key).second) log::Warn(text);
}

const char* TypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
  }
  return "?";
}

}  // namespace

// Unsigned arithmetic wraps modulo 2^32, which the hash relies on, and reading unsigned chars
// keeps bytes above 127 from being sign-extended into the upper bits. Ids can be negative: the
// empty name gives 2166136261, returned as -2128831035.
int32_t Animator::StringToHash(std::string_view name) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : name) {
    hash ^= c;
    hash *= 16777619u;
  }
  return static_cast<int32_t>(hash);
}

// Not changed after construction, so animators on several threads can share one instance. Its
// positions must line up with other arrays: defaults with each animator's values_, links with the
// controller's transitions, speedIndex with its states.
struct Animator::Tables {
  std::vector<Value> defaults;                        // by parameter index: names in byte order
  std::map<std::string, int, std::less<>> indexByName;
  std::map<int32_t, std::string> namesById;
  std::map<int32_t, int> indexById;
  // A transition's parameters, looked up once (every customer steps its animator every frame;
  // names would be looked up per transition per frame otherwise).
  struct Link {
    int trigger = -1;            // parameter index; -1: the transition names none (or an unknown one)
    int parameter = -1;
    bool unknownName = false;    // names a parameter or state the controller lacks: never taken
    int from = -1;               // state index; -1: any state but the target
    int to = -1;
  };
  std::vector<Link> links;       // one per controller transition
  std::vector<int> speedIndex;   // by state: its speed parameter's index, -1 for none

  explicit Tables(const AnimatorController& c) {
    std::map<std::string, Value, std::less<>> byName;  // a repeated name: the last one counts
    for (const AnimatorParameter& p : c.parameters) {
      byName[p.name] = Value{p.type, p.defaultValue};
      namesById[StringToHash(p.name)] = p.name;
    }
    // Walking the sorted map hands out the indexes: parameters declared as "walk", "idle" get idle
    // 0 and walk 1, whatever the declaration order.
    for (auto& [name, value] : byName) {
      const int index = static_cast<int>(defaults.size());
      defaults.push_back(value);
      indexByName.emplace(name, index);
      indexById[StringToHash(name)] = index;
    }
    auto stateIndex = [&](std::string_view name) {
      for (size_t i = 0; i < c.states.size(); ++i)
        if (c.states[i].name == name) return static_cast<int>(i);
      return -1;
    };
    for (const AnimatorTransition& t : c.transitions) {
      Link link;
      auto lookup = [&](const std::string& name) {
        // An empty name means the transition has no such condition, so it gives -1 without marking
        // the link; a name that is not found also gives -1 but disables the transition.
        if (name.empty()) return -1;
        auto it = indexByName.find(name);
        if (it == indexByName.end()) {
          link.unknownName = true;
          return -1;
        }
        return it->second;
      };
      link.trigger = lookup(t.trigger);
      link.parameter = lookup(t.parameter);
      link.from = t.from == "*" ? -1 : stateIndex(t.from);
      link.to = stateIndex(t.to);
      // Both "*" and an unknown source state leave from at -1. Without this check a misspelled
      // source would act as "any state".
      if (link.to < 0 || (t.from != "*" && link.from < 0)) link.unknownName = true;
      links.push_back(link);
    }
    for (const AnimatorState& state : c.states) {
      auto it = state.speedParameter.empty() ? indexByName.end() : indexByName.find(state.speedParameter);
      speedIndex.push_back(it == indexByName.end() ? -1 : it->second);
    }
  }
};

std::shared_ptr<const Animator::Tables> Animator::TablesFor(
    const std::shared_ptr<const AnimatorController>& controller) {
  // By controller, while it lives; games on several threads share the cache.
  struct Entry {
    std::weak_ptr<const AnimatorController> controller;
    std::shared_ptr<const Tables> tables;
  };
  static std::mutex guard;
  static std::map<const AnimatorController*, Entry> cache;
  std::lock_guard<std::mutex> lock(guard);
  auto it = cache.find(controller.get());
  // The address alone is not enough, as a new controller may be allocated where a dead one was.
  // Locking the weak pointer then gives null, which does not match, and the tables are built anew.
  if (it != cache.end() && it->second.controller.lock() == controller) return it->second.tables;
  // Each miss drops the entries of dead controllers, so the cache does not grow with every
  // controller ever used. Animators that still hold such tables keep them alive through their own
  // shared pointer.
  for (auto e = cache.begin(); e != cache.end();) e = e->second.controller.expired() ? cache.erase(e) : std::next(e);
  auto tables = std::make_shared<const Tables>(*controller);
  cache[controller.get()] = Entry{controller, tables};
  return tables;
}

namespace {
const std::map<std::string, int, std::less<>>& NoNames() {  // the names of no controller
  static const std::map<std::string, int, std::less<>> none;
  return none;
}
}  // namespace

const std::string& Animator::NoState() {
  static const std::string none;
  return none;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  // The other cached state pointers are not reset here; when binding is deferred they stay stale
  // until Bind, which is why readers call Bound first.
  currentState_ = &NoState();  // the old name may go with the old controller
  // With nobody watching, a pose is never drawn and most animators are never asked anything:
  // the values wait for the first question.
  deferred_ = gameObject() && gameObject()->scene() && scene().viewerFree();
  if (!deferred_) Bind();
}

void Animator::Bound() const {
  if (deferred_) const_cast<Animator*>(this)->Bind();  // the values only mirror the controller
}

void Animator::Bind() {
  deferred_ = false;
  tables_ = controller_ ? TablesFor(controller_) : nullptr;
  values_.clear();
  currentState_ = &NoState();
  currentStateIndex_ = -1;
  currentStateInfo_ = nullptr;
  currentSpeedParameter_ = nullptr;
  normalizedTime_ = 0.0f;
  transitionsDue_ = true;
  if (!controller_) return;
  // The copy fixes the size of values_ until the next Bind. It must come before Enter, which keeps
  // a pointer to one of its elements.
  values_ = tables_->defaults;
  // Has to stay a reference to the controller's own string, because Enter stores its address. With
  // no states and no default name it is empty, and Step then does nothing.
  const std::string& first = controller_->defaultState.empty() && !controller_->states.empty()
                                 ? controller_->states.front().name
                                 : controller_->defaultState;
  Enter(first, 0.0f);
}

const Animator::Value* Animator::Find(std::string_view name, AnimatorParameterType type) const {
  Bound();
  const auto it = tables_ ? tables_->indexByName.find(name) : NoNames().end();
  if (it == (tables_ ? tables_->indexByName.end() : NoNames().end())) {
    // The key is the bare name, shared with the wrong-type warning below, so a name gets one
    // warning of either kind.
    WarnOnce(std::string(name), "Animator: unknown parameter \"" + std::string(name) + "\"");
    return nullptr;
  }
  const Value& v = values_[static_cast<size_t>(it->second)];
  if (v.type != type) {
    WarnOnce(std::string(name), "Animator: parameter \"" + std::string(name) + "\" is of type " +
                                    TypeName(v.type) + ", not " + TypeName(type));
    return nullptr;
  }
  return &v;
}

Animator::Value* Animator::Find(std::string_view name, AnimatorParameterType type) {
  return const_cast<Value*>(static_cast<const Animator*>(this)->Find(name, type));
}

// The returned view points into the shared tables and is good only while this animator holds them.
// An unknown id gives an empty view.
std::string_view Animator::NameOf(int32_t id) const {
  Bound();
  if (tables_) {
    auto it = tables_->namesById.find(id);
    if (it != tables_->namesById.end()) return it->second;
  }
  // Appended rather than "#" + string: GCC 12 flags that form with a false -Wrestrict.
  std::string key = "#";
  key += std::to_string(id);
  WarnOnce(key, "Animator: unknown parameter id " + std::to_string(id));
  return {};
}

// Integers are kept as floats, which hold whole numbers exactly up to 16777216; larger ones may be
// rounded.
void Animator::SetInteger(std::string_view name, int value) {
  if (Value* v = Find(name, AnimatorParameterType::Int)) Write(v, static_cast<float>(value));
}
void Animator::SetInteger(int32_t id, int value) {
  if (Value* v = ValueOf(id, AnimatorParameterType::Int)) Write(v, static_cast<float>(value));
}
int Animator::GetInteger(std::string_view name) const {
  const Value* v = Find(name, AnimatorParameterType::Int);
  return v ? static_cast<int>(std::lround(v->value)) : 0;
}

void Animator::SetFloat(std::string_view name, float value) {
  if (Value* v = Find(name, AnimatorParameterType::Float)) Write(v, value);
}
void Animator::SetFloat(int32_t id, float value) {
  if (Value* v = ValueOf(id, AnimatorParameterType::Float)) Write(v, value);
}
float Animator::GetFloat(std::string_view name) const {
  const Value* v = Find(name, AnimatorParameterType::Float);
  return v ? v->value : 0.0f;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (Value* v = Find(name, AnimatorParameterType::Bool)) Write(v, value ? 1.0f : 0.0f);
}
void Animator::SetBool(int32_t id, bool value) {
  if (Value* v = ValueOf(id, AnimatorParameterType::Bool)) Write(v, value ? 1.0f : 0.0f);
}
bool Animator::GetBool(std::string_view name) const {
  const Value* v = Find(name, AnimatorParameterType::Bool);
  return v && v->value != 0.0f;
}

// Triggers are not counted: setting one twice before a transition takes it still allows only one
// transition.
void Animator::SetTrigger(std::string_view name) {
  if (Value* v = Find(name, AnimatorParameterType::Trigger)) Write(v, 1.0f);
}
void Animator::SetTrigger(int32_t id) {
  if (Value* v = ValueOf(id, AnimatorParameterType::Trigger)) Write(v, 1.0f);
}
void Animator::ResetTrigger(std::string_view name) {
  if (Value* v = Find(name, AnimatorParameterType::Trigger)) Write(v, 0.0f);
}
void Animator::ResetTrigger(int32_t id) {
  if (Value* v = ValueOf(id, AnimatorParameterType::Trigger)) Write(v, 0.0f);
}
bool Animator::GetTrigger(std::string_view name) const {
  const Value* v = Find(name, AnimatorParameterType::Trigger);
  return v && v->value != 0.0f;
}

const AnimatorState* Animator::State(std::string_view name) const {
  if (!controller_) return nullptr;
  for (const AnimatorState& s : controller_->states)
    if (s.name == name) return &s;
  return nullptr;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  Bound();
  if (layer != -1 && layer != 0) {
    WarnOnce("layer#" + std::to_string(layer), "Animator: no layer " + std::to_string(layer));
    return;
  }
  if (!State(stateName)) {
    WarnOnce("state:" + std::string(stateName), "Animator: unknown state \"" + std::string(stateName) + "\"");
    return;
  }
  // Passes the controller's copy of the name, not the argument, whose characters may be gone once
  // the caller returns.
  Enter(State(stateName)->name, normalizedTime);
}

void Animator::Write(Value* v, float value) {
  // Callers may set the same value every frame; skipping equal writes keeps that from forcing a
  // transition search each time.
  if (v->value == value) return;
  v->value = value;
  transitionsDue_ = true;
}

void Animator::Enter(const std::string& state, float normalizedTime) {
  // A new state has its own outgoing transitions, so the next Step must look again even if no
  // parameter changes.
  transitionsDue_ = true;
  currentState_ = &state;
  normalizedTime_ = normalizedTime;
  currentStateIndex_ = StateIndex(state);
  currentStateInfo_ = currentStateIndex_ >= 0 ? &controller_->states[static_cast<size_t>(currentStateIndex_)] : nullptr;
  currentSpeedParameter_ =
      currentStateInfo_ ? At(tables_->speedIndex[static_cast<size_t>(currentStateIndex_)]) : nullptr;
}

float Animator::PoseTime() const {
  Bound();
  const AnimatorState* state = currentStateInfo_;
  // Taking off the floor leaves the fraction: 2.25 gives 0.25, and -0.25, reached with a negative
  // speed, gives 0.75.
  if (state && state->loop) return normalizedTime_ - std::floor(normalizedTime_);
  return std::min(std::max(normalizedTime_, 0.0f), 1.0f);
}

int Animator::StateIndex(std::string_view name) const {
  if (!controller_) return -1;
  for (size_t i = 0; i < controller_->states.size(); ++i)
    if (controller_->states[i].name == name) return static_cast<int>(i);
  return -1;
}

Animator::Value* Animator::ValueOf(int32_t id) {
  Bound();
  if (tables_) {
    auto it = tables_->indexById.find(id);
    if (it != tables_->indexById.end()) return &values_[static_cast<size_t>(it->second)];
  }
  NameOf(id);  // warns once
  return nullptr;
}

Animator::Value* Animator::ValueOf(int32_t id, AnimatorParameterType type) {
  // Customers set their parameters by id many times a frame: straight to the value, the name
  // only for the warning.
  Value* v = ValueOf(id);
  if (v && v->type == type) return v;
  // Repeats the lookup by name only to reach the wrong-type warning; its result is null and is not
  // needed.
  if (v) Find(NameOf(id), type);  // warns once
  return nullptr;
}

bool Animator::Holds(size_t transition) const {
  const AnimatorTransition& t = controller_->transitions[transition];
  const Tables::Link& link = tables_->links[transition];
  if (link.unknownName) return false;
  // An "any state" link is refused while its target is already playing, so it cannot restart it
  // every step; other links need their exact source state.
  if (link.from < 0 ? currentStateIndex_ == link.to : currentStateIndex_ != link.from) return false;
  if (link.trigger >= 0 && values_[static_cast<size_t>(link.trigger)].value == 0.0f) return false;
  if (link.parameter >= 0 && values_[static_cast<size_t>(link.parameter)].value != t.equals) return false;
  // Time keeps growing past 1 in looping states too, so there this condition holds from the end of
  // the first loop onwards.
  if (t.atEnd && normalizedTime_ < 1.0f) return false;
  return true;
}

void Animator::Update() {
  if (scene().viewerFree()) UpdatesDone();  // nobody will ever see its pose
  else Step(scene().time().deltaTime);
}

void Animator::Step(float dt) {
  Bound();
  if (!controller_ || currentState_->empty()) return;
  // Whether a transition holds changes only with a parameter, the state, or the state's end:
  // most frames have none of these, and skip the look.
  if (transitionsDue_) {
    // Cleared before the search because Enter sets it again; clearing it afterwards would lose the
    // look at the new state's transitions.
    transitionsDue_ = false;
    const auto& transitions = controller_->transitions;
    for (size_t i = 0; i < transitions.size(); ++i) {
      if (!Holds(i)) continue;
      // Only the taken transition's trigger is used up; other set triggers stay for later steps.
      if (Value* trigger = At(tables_->links[i].trigger)) trigger->value = 0.0f;
      Enter(transitions[i].to, 0.0f);
      // One transition per step, so a chain A to B to C needs two steps even if both already hold.
      break;
    }
  }
  // Read after the search, so a state entered just now already advances by this step's dt, with
  // its own length and speed parameter.
  const AnimatorState* state = currentStateInfo_;
  if (!state) return;
  float rate = speed;
  if (currentSpeedParameter_) rate *= currentSpeedParameter_->value;
  const bool beforeEnd = normalizedTime_ < 1.0f;
  // With dt 0.1, speed 1, a speed parameter of 1.5 and length 2, the time grows by 0.1 * 1.5 / 2 =
  // 0.075.
  normalizedTime_ += dt * rate / state->length;
  // Marks only the crossing of 1: going from 0.98 to 1.055 makes the transitions due, and one that
  // waits for the end is taken in the next Step. Later loops do not mark it again.
  if (beforeEnd && normalizedTime_ >= 1.0f) transitionsDue_ = true;
}

}  // namespace engine

#include "engine/animator.h"

#include <cmath>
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

int32_t Animator::StringToHash(std::string_view name) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : name) {
    hash ^= c;
    hash *= 16777619u;
  }
  return static_cast<int32_t>(hash);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  // With nobody watching, a pose is never drawn and most animators are never asked anything:
  // the tables wait for the first question.
  deferred_ = gameObject() && gameObject()->scene() && scene().viewerFree();
  if (!deferred_) Bind();
}

void Animator::Bound() const {
  if (deferred_) const_cast<Animator*>(this)->Bind();  // the tables only mirror the controller
}

void Animator::Bind() {
  deferred_ = false;
  values_.clear();
  namesById_.clear();
  valuesById_.clear();
  links_.clear();
  currentState_.clear();
  currentStateInfo_ = nullptr;
  currentSpeedParameter_ = nullptr;
  normalizedTime_ = 0.0f;
  transitionsDue_ = true;
  if (!controller_) return;
  for (const AnimatorParameter& p : controller_->parameters) {
    values_[p.name] = Value{p.type, p.defaultValue};
    namesById_[StringToHash(p.name)] = p.name;
  }
  for (auto& [name, value] : values_) valuesById_[StringToHash(name)] = &value;
  for (const AnimatorTransition& t : controller_->transitions) {
    TransitionLink link;
    auto lookup = [&](const std::string& name) -> Value* {
      if (name.empty()) return nullptr;
      auto it = values_.find(name);
      if (it == values_.end()) {
        link.unknownName = true;
        return nullptr;
      }
      return &it->second;
    };
    link.trigger = lookup(t.trigger);
    link.parameter = lookup(t.parameter);
    link.from = t.from == "*" ? -1 : StateIndex(t.from);
    link.to = StateIndex(t.to);
    if (link.to < 0 || (t.from != "*" && link.from < 0)) link.unknownName = true;
    links_.push_back(link);
  }
  const std::string& first = controller_->defaultState.empty() && !controller_->states.empty()
                                 ? controller_->states.front().name
                                 : controller_->defaultState;
  Enter(first, 0.0f);
}

const Animator::Value* Animator::Find(std::string_view name, AnimatorParameterType type) const {
  Bound();
  auto it = values_.find(name);
  if (it == values_.end()) {
    WarnOnce(std::string(name), "Animator: unknown parameter \"" + std::string(name) + "\"");
    return nullptr;
  }
  if (it->second.type != type) {
    WarnOnce(std::string(name), "Animator: parameter \"" + std::string(name) + "\" is of type " +
                                    TypeName(it->second.type) + ", not " + TypeName(type));
    return nullptr;
  }
  return &it->second;
}

Animator::Value* Animator::Find(std::string_view name, AnimatorParameterType type) {
  return const_cast<Value*>(static_cast<const Animator*>(this)->Find(name, type));
}

std::string_view Animator::NameOf(int32_t id) const {
  Bound();
  auto it = namesById_.find(id);
  if (it != namesById_.end()) return it->second;
  // Appended rather than "#" + string: GCC 12 flags that form with a false -Wrestrict.
  std::string key = "#";
  key += std::to_string(id);
  WarnOnce(key, "Animator: unknown parameter id " + std::to_string(id));
  return {};
}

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
  Enter(std::string(stateName), normalizedTime);
}

void Animator::Write(Value* v, float value) {
  if (v->value == value) return;
  v->value = value;
  transitionsDue_ = true;
}

void Animator::Enter(const std::string& state, float normalizedTime) {
  transitionsDue_ = true;
  currentState_ = state;
  normalizedTime_ = normalizedTime;
  currentStateIndex_ = StateIndex(state);
  currentStateInfo_ = currentStateIndex_ >= 0 ? &controller_->states[currentStateIndex_] : nullptr;
  currentSpeedParameter_ = nullptr;
  if (currentStateInfo_ && !currentStateInfo_->speedParameter.empty()) {
    auto it = values_.find(currentStateInfo_->speedParameter);
    if (it != values_.end()) currentSpeedParameter_ = &it->second;
  }
}

float Animator::PoseTime() const {
  Bound();
  const AnimatorState* state = currentStateInfo_;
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
  auto it = valuesById_.find(id);
  if (it != valuesById_.end()) return it->second;
  NameOf(id);  // warns once
  return nullptr;
}

Animator::Value* Animator::ValueOf(int32_t id, AnimatorParameterType type) {
  // Customers set their parameters by id many times a frame: straight to the value, the name
  // only for the warning.
  Value* v = ValueOf(id);
  if (v && v->type == type) return v;
  if (v) Find(NameOf(id), type);  // warns once
  return nullptr;
}

bool Animator::Holds(const AnimatorTransition& t, const TransitionLink& link) const {
  if (link.unknownName) return false;
  if (link.from < 0 ? currentStateIndex_ == link.to : currentStateIndex_ != link.from) return false;
  if (link.trigger && link.trigger->value == 0.0f) return false;
  if (link.parameter && link.parameter->value != t.equals) return false;
  if (t.atEnd && normalizedTime_ < 1.0f) return false;
  return true;
}

void Animator::Update() {
  if (scene().viewerFree()) UpdatesDone();  // nobody will ever see its pose
  else Step(scene().time().deltaTime);
}

void Animator::Step(float dt) {
  Bound();
  if (!controller_ || currentState_.empty()) return;
  // Whether a transition holds changes only with a parameter, the state, or the state's end:
  // most frames have none of these, and skip the look.
  if (transitionsDue_) {
    transitionsDue_ = false;
    const auto& transitions = controller_->transitions;
    for (size_t i = 0; i < transitions.size(); ++i) {
      if (!Holds(transitions[i], links_[i])) continue;
      if (links_[i].trigger) links_[i].trigger->value = 0.0f;
      Enter(transitions[i].to, 0.0f);
      break;
    }
  }
  const AnimatorState* state = currentStateInfo_;
  if (!state) return;
  float rate = speed;
  if (currentSpeedParameter_) rate *= currentSpeedParameter_->value;
  const bool beforeEnd = normalizedTime_ < 1.0f;
  normalizedTime_ += dt * rate / state->length;
  if (beforeEnd && normalizedTime_ >= 1.0f) transitionsDue_ = true;
}

}  // namespace engine

#pragma once
// Animator: named parameters and a current state with a normalized time; the renderer poses a
// model from them. One layer.
//
// The controller (parameters, states, transitions) is content. Each Update, before time
// advances, the first transition (in declaration order) whose conditions all hold is taken:
// the state changes, normalized time restarts at 0 and the transition's trigger is consumed.
// Normalized time then advances by deltaTime × speed × (the state's speed parameter, if any) /
// the state's length; it keeps growing past 1 (its whole part counts the loops); a state that
// does not loop is shown at its last pose once past 1.
//
// Parameter names the controller does not declare, or used with another type, are ignored with
// a warning logged once per name for the process; getters then return 0 / false.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"

namespace engine {

enum class AnimatorParameterType { Int, Float, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultValue = 0.0f;  // ints and bools as 0 / 1
};

struct AnimatorState {
  std::string name;
  float length = 1.0f;            // seconds at speed 1
  bool loop = true;
  std::string speedParameter;     // float parameter multiplying the speed; empty: none
};

// "from" may be "*" (any state but the target). Every given condition must hold.
struct AnimatorTransition {
  std::string from;
  std::string to;
  std::string trigger;            // a trigger that must be set; consumed when taken
  std::string parameter;          // an int or bool parameter that must equal `equals`
  float equals = 0.0f;
  bool atEnd = false;             // the current state's normalized time reached 1
};

struct AnimatorController {
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;       // empty: the first state
};

class Animator : public Component {
 public:
  float speed = 1.0f;

  // Replaces the controller; parameters take their defaults and the default state plays from 0.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* controller() const { return controller_.get(); }

  // The identifier of a parameter name (32-bit FNV-1a), so callers can look names up once.
  static int32_t StringToHash(std::string_view name);

  void SetInteger(std::string_view name, int value);
  void SetInteger(int32_t id, int value);
  int GetInteger(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  void SetFloat(int32_t id, float value);
  float GetFloat(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  void SetBool(int32_t id, bool value);
  bool GetBool(std::string_view name) const;
  // A trigger stays set until a transition consumes it or ResetTrigger clears it.
  void SetTrigger(std::string_view name);
  void SetTrigger(int32_t id);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(int32_t id);
  bool GetTrigger(std::string_view name) const;

  // Jumps to a state at a normalized time (0..1). layer: -1 or 0 (the one layer). An unknown
  // state is ignored with a warning.
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0.0f);

  const std::string& currentState() const {  // empty: no states
    Bound();
    return *currentState_;
  }
  float normalizedTime() const {
    Bound();
    return normalizedTime_;
  }
  // The pose time in 0..1: the fractional part for a looping state, clamped to 1 otherwise.
  float PoseTime() const;

  void Update() override;
  // Advances by dt seconds (Update passes the frame's deltaTime).
  void Step(float dt);

 private:
  struct Value {
    AnimatorParameterType type;
    float value;
  };
  // What the controller's names mean, worked out once per controller and shared by every
  // animator that plays it (a full gym spawns a customer every few tenths of a second): values
  // and states by index. Each animator keeps only its own values.
  struct Tables;
  static std::shared_ptr<const Tables> TablesFor(const std::shared_ptr<const AnimatorController>& controller);

  void Bind();         // the values of the controller's parameters, at their defaults
  void Bound() const;  // binds a deferred controller first
  Value* Find(std::string_view name, AnimatorParameterType type);
  const Value* Find(std::string_view name, AnimatorParameterType type) const;
  std::string_view NameOf(int32_t id) const;
  const AnimatorState* State(std::string_view name) const;
  int StateIndex(std::string_view name) const;  // -1 when the controller has no such state
  Value* ValueOf(int32_t id);  // by parameter id; null (with a warning) when unknown
  Value* ValueOf(int32_t id, AnimatorParameterType type);  // null (with a warning) when unknown or of another type
  Value* At(int index) { return index >= 0 ? &values_[static_cast<size_t>(index)] : nullptr; }
  bool Holds(size_t transition) const;
  // Enters a state by a name the controller holds (it outlives the pointer with controller_).
  void Enter(const std::string& state, float normalizedTime);
  void Write(Value* v, float value);  // a changed value makes the transitions due

  std::shared_ptr<const AnimatorController> controller_;
  std::shared_ptr<const Tables> tables_;
  std::vector<Value> values_;                 // by the tables' parameter index
  static const std::string& NoState();  // the empty name
  const std::string* currentState_ = &NoState();  // a name in controller_, or the empty one
  int currentStateIndex_ = -1;
  const AnimatorState* currentStateInfo_ = nullptr;  // the state named *currentState_
  Value* currentSpeedParameter_ = nullptr;
  float normalizedTime_ = 0.0f;
  bool transitionsDue_ = true;  // something a transition reads changed since the last look
  bool deferred_ = false;       // the controller is set, its values not made yet
};

}  // namespace engine

#pragma once
// Posing of a model's parts from its Animator: the game only sets parameters and states, the
// renderer turns them into motion. A part's pose is an extra local transform applied after the
// part's own (so children follow a posed arm).
//
// The motion is read from the current state's name, case-insensitive prefixes: "Walk", "Run",
// "Idle"/"Stand"/"Wait", "Train" + action (1, 2 barbell; 3 running machine; 4–6 yoga mat),
// "Complete"/"Finish"/"Cheer". Unknown states hold the rest pose. When the state names nothing
// known, the parameters the game sets decide instead (TrainIndex, IsWalkWhenWaiting).
#include <string_view>

#include "engine/math.h"

namespace engine {
class Animator;
}

namespace desktop {

enum class Motion { Rest, Idle, Walk, Run, Train, Complete };

struct PoseInput {
  Motion motion = Motion::Rest;
  int action = 0;         // training action 1–6 with Motion::Train
  float phase = 0.0f;     // cycles since the motion began (the animator's normalized time)
  float variant = 0.0f;   // 0..1, a per-model number that keeps a crowd from moving in step
};

// The motion of an animator's current state (and parameters).
PoseInput PoseInputOf(const engine::Animator& animator, float variant);
// Motion from a state name alone; Rest when the name is not known.
PoseInput PoseInputOfState(std::string_view state);

// The extra local transforms of one model's parts at a pose, worked out once per model and frame.
// The head and the arms ride on the posed body: the scene walk carries them with it when they
// are the body's siblings.
class ModelPose {
 public:
  ModelPose() = default;
  explicit ModelPose(const PoseInput& pose);
  // The pose of a part of a role ("arm_l", "leg_r", "body", ...); identity for roles that do not
  // pose by themselves.
  const engine::Mat4& Of(std::string_view role) const;
  bool still() const { return still_; }  // the rest pose: every part as placed

 private:
  engine::Mat4 body_{1.0f}, armL_{1.0f}, armR_{1.0f}, legL_{1.0f}, legR_{1.0f};
  bool still_ = true;
};

}  // namespace desktop

#include "app/desktop/model_pose.h"

#include <cctype>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/animator.h"

namespace desktop {

namespace {

using engine::Mat4;
using engine::Vec3;

constexpr float kTwoPi = 6.2831853f;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

int TrailingNumber(std::string_view text) {
  size_t end = text.size(), begin = end;
  while (begin > 0 && std::isdigit(static_cast<unsigned char>(text[begin - 1]))) --begin;
  int value = 0;
  for (size_t i = begin; i < end; ++i) value = value * 10 + (text[i] - '0');
  return begin == end ? 0 : value;
}

// The part's joint turns: swing forward (degrees, about the side axis; a raised arm points
// ahead), lift sideways (degrees, away from the body) and a lift of the whole part (units).
struct Joint {
  float swing = 0.0f;
  float lift = 0.0f;
  float raise = 0.0f;
  float lean = 0.0f;  // body only: forward lean, degrees
};

Mat4 JointMatrix(const Joint& j, bool leftSide) {
  Mat4 m = glm::translate(Mat4(1.0f), Vec3(0.0f, j.raise, 0.0f));
  // The model faces +z with +x on its right. A swing forward turns the part's downward axis
  // toward +z: a negative turn about +x. A sideways lift turns it toward the part's own side.
  if (j.lean != 0.0f) m = glm::rotate(m, glm::radians(j.lean), Vec3(1, 0, 0));
  if (j.lift != 0.0f) m = glm::rotate(m, glm::radians(leftSide ? -j.lift : j.lift), Vec3(0, 0, 1));
  if (j.swing != 0.0f) m = glm::rotate(m, glm::radians(-j.swing), Vec3(1, 0, 0));
  return m;
}

struct Figure {
  Joint body, armL, armR, legL, legR;
};

// Motions of one figure at a phase (radians of the cycle).
Figure Walk(float a, float stride, float bob) {
  Figure f;
  float s = std::sin(a);
  f.armL.swing = -stride * s;
  f.armR.swing = stride * s;
  f.legL.swing = stride * s;
  f.legR.swing = -stride * s;
  f.body.raise = bob * std::abs(std::cos(a));
  return f;
}

Figure Train(int action, float a) {
  Figure f;
  float s = 0.5f - 0.5f * std::cos(a);  // 0 → 1 → 0 over a cycle
  switch (action) {
    case 1:  // overhead press: the bar goes from the shoulders to above the head
      f.armL.swing = f.armR.swing = 110.0f + 60.0f * s;
      f.armL.lift = f.armR.lift = 10.0f;
      break;
    case 2:  // squat with the bar held in front
      f.body.raise = -0.25f * s;
      f.body.lean = 15.0f * s;
      f.armL.swing = f.armR.swing = 80.0f;
      f.legL.swing = f.legR.swing = 40.0f * s;
      break;
    case 3:  // running on the belt
      f = Walk(a, 45.0f, 0.08f);
      f.body.lean = 8.0f;
      f.armL.swing = -55.0f * std::sin(a) + 30.0f;
      f.armR.swing = 55.0f * std::sin(a) + 30.0f;
      break;
    case 4:  // stretch: arms overhead, swaying side to side
      f.armL.lift = f.armR.lift = 160.0f;
      f.body.lean = 6.0f * std::sin(a);
      break;
    case 5:  // toe touch: bend forward with the arms reaching down
      f.body.lean = 50.0f * s;
      f.armL.swing = f.armR.swing = 60.0f * s;
      break;
    default:  // jumping jack
      f.armL.lift = f.armR.lift = 20.0f + 140.0f * s;
      f.legL.lift = f.legR.lift = 25.0f * s;
      f.body.raise = 0.12f * std::sin(a * 2.0f) * std::sin(a * 2.0f);
      break;
  }
  return f;
}

Figure FigureOf(const PoseInput& pose) {
  const float a = kTwoPi * (pose.phase + pose.variant);
  switch (pose.motion) {
    case Motion::Rest: return {};
    case Motion::Idle: {
      Figure f;
      f.body.raise = 0.02f * std::sin(a);
      f.armL.swing = f.armR.swing = 4.0f * std::sin(a);
      f.armL.lift = f.armR.lift = 6.0f;
      return f;
    }
    case Motion::Walk: return Walk(a, 28.0f, 0.05f);
    case Motion::Run: {
      Figure f = Walk(a, 45.0f, 0.1f);
      f.body.lean = 10.0f;
      return f;
    }
    case Motion::Train: return Train(pose.action, a);
    case Motion::Complete: {
      Figure f;  // arms up in a V, a little hop
      float s = std::abs(std::sin(a));
      f.armL.lift = f.armR.lift = 140.0f + 15.0f * s;
      f.body.raise = 0.15f * s;
      return f;
    }
  }
  return {};
}

}  // namespace

PoseInput PoseInputOfState(std::string_view state) {
  PoseInput pose;
  if (StartsWithNoCase(state, "Walk")) pose.motion = Motion::Walk;
  else if (StartsWithNoCase(state, "Run")) pose.motion = Motion::Run;
  else if (StartsWithNoCase(state, "Idle") || StartsWithNoCase(state, "Stand") || StartsWithNoCase(state, "Wait"))
    pose.motion = Motion::Idle;
  else if (StartsWithNoCase(state, "Complete") || StartsWithNoCase(state, "Finish") || StartsWithNoCase(state, "Cheer"))
    pose.motion = Motion::Complete;
  else if (StartsWithNoCase(state, "Train")) {
    pose.motion = Motion::Train;
    pose.action = TrailingNumber(state);
  }
  return pose;
}

PoseInput PoseInputOf(const engine::Animator& animator, float variant) {
  PoseInput pose = PoseInputOfState(animator.currentState());
  if (pose.motion == Motion::Train && pose.action == 0) pose.action = animator.GetInteger("TrainIndex");
  pose.phase = animator.normalizedTime();
  pose.variant = variant;
  return pose;
}

ModelPose::ModelPose(const PoseInput& pose) {
  if (pose.motion == Motion::Rest) return;
  Figure f = FigureOf(pose);
  body_ = JointMatrix(f.body, false);
  armL_ = JointMatrix(f.armL, true);
  armR_ = JointMatrix(f.armR, false);
  legL_ = JointMatrix(f.legL, true);
  legR_ = JointMatrix(f.legR, false);
  still_ = false;
}

const Mat4& ModelPose::Of(std::string_view role) const {
  static const Mat4 identity(1.0f);
  if (still_) return identity;
  if (role == "body") return body_;
  if (role == "arm_l") return armL_;
  if (role == "arm_r") return armR_;
  if (role == "leg_l") return legL_;
  if (role == "leg_r") return legR_;
  return identity;
}

}  // namespace desktop

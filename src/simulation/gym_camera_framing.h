#pragma once
// Keeps the main camera on the gym as it grows: one frame (position and orthographic size) per
// building stage, made by the content so that each stage's gym spans the screen between the
// side buttons. The first frame of a scene takes its stage's frame at once; a later change of
// stage glides there, so the new part is seen growing into the picture. The camera's rotation
// is left alone. Everything that turns screen points into world points (the tap ray, the gain
// texts over customers) asks the camera, so it follows without knowing of this. In a scene that
// nobody watches it stops at once.
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

class GymCameraFraming : public engine::Component {
 public:
  struct Frame {
    engine::Vec3 position{0.0f};   // world position of the camera
    float orthographicSize = 5.0f;  // half the view height, world units
  };
  std::vector<Frame> frames;          // by building stage (GymSceneManager::CurrentPartIndex)
  static constexpr float kGlideSeconds = 0.35f;  // time constant of the glide (game seconds)

  void Update() override;
  // The frame for a stage (the nearest one when the content has fewer).
  const Frame* FrameFor(int partIndex) const;

 private:
  bool placed_ = false;
};

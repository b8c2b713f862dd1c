#include "simulation/gym_camera_framing.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/scene.h"
#include "simulation/gym_scene_manager.h"

const GymCameraFraming::Frame* GymCameraFraming::FrameFor(int partIndex) const {
  if (frames.empty()) return nullptr;
  // With three frames, index 3 gives frames[2] and a negative index gives frames[0].
  return &frames[static_cast<size_t>(std::clamp(partIndex, 0, static_cast<int>(frames.size()) - 1))];
}

void GymCameraFraming::Update() {
  // Nobody will ever see through the camera: what it frames changes nothing else.
  if (scene().viewerFree()) {
    UpdatesDone();
    return;
  }
  const GymSceneManager* gym = GymSceneManager::Instance();
  engine::Camera* camera = gameObject()->GetComponent<engine::Camera>();
  const Frame* target = gym && camera ? FrameFor(gym->CurrentPartIndex) : nullptr;
  if (!target) return;
  const bool wasPlaced = placed_;
  placed_ = true;
  const engine::Vec3 from = gameObject()->position();
  engine::Vec3 to = target->position;
  float size = target->orthographicSize;
  if (from == to && camera->orthographicSize == size) return;  // settled: most frames
  // Exponential approach: frame-rate independent, and it settles within a second or so.
  const float step = wasPlaced ? 1.0f - std::exp(-scene().time().deltaTime / kGlideSeconds) : 1.0f;
  if (glm::distance(from, to) > 1e-3f || std::abs(camera->orthographicSize - size) > 1e-4f) {
    to = from + (to - from) * step;
    size = camera->orthographicSize + (size - camera->orthographicSize) * step;
  }
  gameObject()->SetPosition(to);
  camera->orthographicSize = size;
}

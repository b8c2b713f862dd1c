#pragma once
// Game time (scaled) and real time (unscaled). The host advances both; nothing reads the system
// clock for them.
#include <cstdint>

namespace engine {

struct Time {
  float time = 0.0f;               // seconds of game time since start
  float deltaTime = 0.0f;          // seconds of game time of this frame (clamped, scaled)
  float unscaledTime = 0.0f;       // seconds of real time since start
  float unscaledDeltaTime = 0.0f;  // seconds of real time of this frame
  float timeScale = 1.0f;
  float fixedDeltaTime = 0.02f;    // seconds per fixed step
  float maxDeltaTime = 1.0f / 3.0f;  // a longer frame is clamped so a stall cannot burst the simulation
  int64_t frameCount = 0;
  bool inFixedStep = false;        // deltaTime reads as fixedDeltaTime while true
  // Seconds of the game's own frame while a host runs coarser frames (the balance simulator's
  // fast mode); what moves and counts down steps by it inside a frame. 0: the frame is the step.
  float fineStep = 0.0f;
  int32_t fineSteps = 1;         // fine steps in this frame's deltaTime (1 without fineStep)
  float fineStepSeconds = 0.0f;  // deltaTime / fineSteps
};

}  // namespace engine

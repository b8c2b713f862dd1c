#pragma once
// Visual effects the renderer draws simply: particle systems and full-screen colour flashes.
#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

struct Particle {
  Vec3 position{0.0f};  // world units (particles live in world space once emitted)
  Vec3 velocity{0.0f};  // world units per second
  float age = 0.0f;     // seconds since emission
  float lifetime = 1.0f;  // seconds
  float size = 1.0f;    // world units
  Color color{1.0f};    // the start colour, its alpha faded over the life when fadeOut
  float startAlpha = 1.0f;
};

// Emits particles from the object's world position, in random directions within `spreadAngle`
// of the object's up (+y), at `startSpeed`, and steps them under `gravity` in game time.
// The random draws come from a small generator of its own seeded from the object id, so two
// runs that create the same objects give the same particles.
class ParticleSystem : public Component {
 public:
  int maxParticles = 100;
  float startSize = 0.5f;        // world units
  Color startColor{1.0f};
  float startLifetime = 1.0f;    // seconds
  float startSpeed = 2.0f;       // world units per second
  float spreadAngle = 30.0f;     // degrees from the object's up
  float gravity = 0.0f;          // world units per second², downwards
  float emissionRate = 10.0f;    // particles per second while emitting
  int burstCount = 0;            // particles emitted at once by Play
  float duration = 1.0f;         // seconds of emission per cycle
  bool loop = false;             // emission restarts after each duration
  bool playOnAwake = true;       // Start calls Play
  bool fadeOut = true;           // alpha falls to 0 over each particle's life

  void Play();                   // restarts emission (live particles stay)
  void Stop();                   // stops emitting; live particles finish their lives
  void Clear();                  // removes the live particles
  bool isEmitting() const { return emitting_; }
  // Emitting, or particles still alive.
  bool isPlaying() const { return emitting_ || !particles_.empty(); }
  // Seconds from Play until the last particle of the cycle has died, with the fields as they
  // are now: the start lifetime after a burst, plus the duration while emitting at a rate;
  // infinite for a looping system.
  float PlayLength() const;
  const std::vector<Particle>& particles() const { return particles_; }

  void Start() override;
  void Update() override;
  // Advances emission and particles by dt seconds of game time.
  void Step(float dt);

 private:
  // Where and how particles leave, the same for every particle emitted in one Step or Play.
  struct Emitter {
    Vec3 position;
    Quat rotation;
    float cosSpread;
  };
  Emitter CurrentEmitter() const;
  void Emit(const Emitter& from);
  float NextUnit();  // uniform in [0, 1)

  std::vector<Particle> particles_;
  bool emitting_ = false;
  bool seeded_ = false;
  float emissionTime_ = 0.0f;  // seconds into the current cycle
  float emitDebt_ = 0.0f;      // particles owed by the emission rate, fractional
  uint32_t rng_ = 0;
};

// A full-screen colour flash over the camera's image, on while the component is enabled: the
// colour's alpha pulses between 0 and color.a, `frequency` times a second.
class ColorFlash : public Component {
 public:
  Color color{1.0f, 1.0f, 1.0f, 0.3f};
  float frequency = 2.0f;  // Hz; 0: a steady overlay

  // The overlay at a time (seconds): color with its alpha scaled by 0.5 - 0.5 cos(2π f t).
  Color OverlayAt(float seconds) const;
  // The overlay now (scene game time); alpha 0 while disabled or inactive.
  Color CurrentOverlay() const;
};

}  // namespace engine

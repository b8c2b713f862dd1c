/*
 * Simulates short-lived particles on the CPU and computes the tint of a pulsing screen overlay.
 * Play resets the emission cycle and fires the burst; Update passes frame time to Step, which
 * ages, moves and compacts the live particles before emitting new ones, so a particle born in a
 * step first moves in the next. All random directions come from one generator, so the order of the
 * Emit calls decides the result.
 */
#include "engine/effects.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
}

float ParticleSystem::NextUnit() {
  if (!seeded_) {
    // Seeded from the object id so each system differs, yet runs repeat.
    rng_ = static_cast<uint32_t>(gameObject()->id() * 2654435761u) ^ 0x9E3779B9u;
    seeded_ = true;
  }
  rng_ = rng_ * 1664525u + 1013904223u;
  // The top 24 bits fit a float exactly: the largest result is 16777215/16777216, still below 1.
  return static_cast<float>(rng_ >> 8) / 16777216.0f;
}

void ParticleSystem::Start() {
  if (playOnAwake) Play();
}

void ParticleSystem::Play() {
  emitting_ = true;
  emissionTime_ = 0.0f;
  emitDebt_ = 0.0f;
  if (burstCount <= 0) return;
  const Emitter from = CurrentEmitter();
  for (int i = 0; i < burstCount; ++i) Emit(from);
}

float ParticleSystem::PlayLength() const {
  if (loop) return std::numeric_limits<float>::infinity();
  return emissionRate > 0.0f ? duration + startLifetime : startLifetime;
}

void ParticleSystem::Stop() { emitting_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

ParticleSystem::Emitter ParticleSystem::CurrentEmitter() const {
  return {gameObject()->position(), gameObject()->rotation(),
          std::cos(std::clamp(spreadAngle, 0.0f, 180.0f) * kPi / 180.0f)};
}

void ParticleSystem::Emit(const Emitter& from) {
  // A full system drops the particle before drawing random numbers, and Step still counts it as
  // paid.
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  // Uniform over the spherical cap within spreadAngle of up.
  float cosTheta = 1.0f - NextUnit() * (1.0f - from.cosSpread);
  // Rounding can push the difference slightly below 0, which would make the root NaN.
  float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
  float phi = 2.0f * kPi * NextUnit();
  Vec3 local(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));

  Particle p;
  p.position = from.position;
  p.velocity = from.rotation * local * startSpeed;
  p.lifetime = startLifetime;
  p.size = startSize;
  p.color = startColor;
  p.startAlpha = startColor.a;
  particles_.push_back(p);
}

void ParticleSystem::Update() {
  if (!scene().viewerFree()) Step(scene().time().deltaTime);
}

void ParticleSystem::Step(float dt) {
  // One pass: each particle is moved, and kept (moved down over the dead ones) while it lives.
  const float fall = gravity * dt;
  Particle* kept = particles_.data();
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= fall;
    p.position += p.velocity * dt;
    if (fadeOut) p.color.a = p.startAlpha * std::max(0.0f, 1.0f - p.age / p.lifetime);
    if (p.age >= p.lifetime) continue;
    if (kept != &p) *kept = p;
    ++kept;
  }
  particles_.resize(static_cast<size_t>(kept - particles_.data()));

  if (!emitting_) return;
  emissionTime_ += dt;
  // The fraction carries over: at 10 per second and a dt of 0.25, 2.5 are owed, two are emitted
  // and 0.5 waits.
  emitDebt_ += emissionRate * dt;
  if (emitDebt_ >= 1.0f) {
    const Emitter from = CurrentEmitter();
    while (emitDebt_ >= 1.0f) {
      emitDebt_ -= 1.0f;
      Emit(from);
    }
  }
  if (emissionTime_ >= duration) {
    if (loop) {
      // Keeps the overshoot, so cycles don't drift. A long step past several ends still gives one
      // burst.
      emissionTime_ = std::fmod(emissionTime_, duration);
      if (burstCount > 0) {
        const Emitter from = CurrentEmitter();
        for (int i = 0; i < burstCount; ++i) Emit(from);
      }
    } else {
      emitting_ = false;
    }
  }
}

Color ColorFlash::OverlayAt(float seconds) const {
  // At frequency 0 the cosine below would be 1 and the overlay invisible, so the colour is
  // returned unpulsed.
  if (frequency <= 0.0f) return color;
  Color overlay = color;
  overlay.a = color.a * (0.5f - 0.5f * std::cos(2.0f * kPi * frequency * seconds));
  return overlay;
}

Color ColorFlash::CurrentOverlay() const {
  if (!isActiveAndEnabled()) return Color(color.r, color.g, color.b, 0.0f);
  return OverlayAt(scene().time().time);
}

}  // namespace engine

/*
 * Checks particle counts, motion and fading, and the alpha of colour flashes. Most particle tests
 * set the emitter's fields, call Play, which emits the burst at once, and then move time on with
 * Step, so they need no frames. One test goes through the scene's frames to cover the automatic
 * start and the time scale. The flash tests evaluate the overlay at given times, and then ask for
 * the current one while components and their object are switched off.
 */
#include "engine/effects.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene.h"

namespace engine {
namespace {

class ParticleSystemTest : public ::testing::Test {
 protected:
  ParticleSystemTest() {
    GameObject* o = scene.CreateObject("Money_FX");
    // Away from the world origin, so particles that ignored the object's position would be
    // noticed.
    o->localPosition = Vec3(1.0f, 3.0f, -2.0f);
    particles = o->AddComponent<ParticleSystem>();
    // Leaves the start to an explicit Play; the test of the automatic start turns it on again.
    particles->playOnAwake = false;
  }
  Scene scene;
  ParticleSystem* particles;
};

TEST_F(ParticleSystemTest, BurstIsCappedByMaxParticles) {
  particles->burstCount = 50;
  particles->emissionRate = 0.0f;
  particles->maxParticles = 30;
  particles->Play();
  EXPECT_EQ(particles->particles().size(), 30u);
  // Raising the cap mid-play (the doubled-gold effect sets 120) lets later emission through.
  particles->maxParticles = 120;
  // Playing again keeps the live particles and adds a new burst: 30 + 50 = 80, now below the cap.
  particles->Play();
  EXPECT_EQ(particles->particles().size(), 80u);
}

TEST_F(ParticleSystemTest, EmitsAtItsRateForItsDurationThenLetsParticlesDie) {
  particles->emissionRate = 20.0f;
  // 20 a second for 0.5 s makes 10 particles. The check allows one more or less, because the end
  // of the emission need not fall on a step. The 5 s lifetime keeps any from dying during the
  // count.
  particles->duration = 0.5f;
  particles->startLifetime = 5.0f;
  particles->Play();
  for (int i = 0; i < 30; ++i) particles->Step(0.02f);  // 0.6 s
  EXPECT_NEAR(static_cast<float>(particles->particles().size()), 10.0f, 1.0f);
  EXPECT_FALSE(particles->isEmitting());
  EXPECT_TRUE(particles->isPlaying());  // they still fly
  particles->Step(5.0f);
  EXPECT_TRUE(particles->particles().empty());
  EXPECT_FALSE(particles->isPlaying());
}

TEST_F(ParticleSystemTest, LoopingKeepsEmittingUntilStopped) {
  particles->loop = true;
  particles->duration = 0.2f;
  particles->emissionRate = 50.0f;
  // The 100 steps take 2 s, ten cycles of 0.2 s. Particles live only 0.1 s, so those alive at the
  // end, about 50 * 0.1 = 5, must come from recent emission.
  particles->startLifetime = 0.1f;
  particles->Play();
  for (int i = 0; i < 100; ++i) particles->Step(0.02f);
  EXPECT_TRUE(particles->isEmitting());
  EXPECT_FALSE(particles->particles().empty());
  particles->Stop();
  EXPECT_FALSE(particles->particles().empty());  // stopping keeps the live ones
  // Stop ends only the emission; the system counts as playing until the last particle is gone,
  // which Clear brings about at once.
  particles->Clear();
  EXPECT_FALSE(particles->isPlaying());
}

TEST_F(ParticleSystemTest, ParticlesLeaveFromTheObjectWithinTheSpreadAndFade) {
  particles->burstCount = 200;
  particles->maxParticles = 200;
  particles->spreadAngle = 30.0f;
  particles->startSpeed = 4.0f;
  particles->startColor = Color(1.0f, 0.8f, 0.0f, 0.8f);
  particles->startLifetime = 1.0f;
  particles->Play();
  // Looked at before any Step, so the positions can be compared exactly with the object's.
  for (const Particle& p : particles->particles()) {
    EXPECT_EQ(p.position, Vec3(1.0f, 3.0f, -2.0f));
    EXPECT_NEAR(glm::length(p.velocity), 4.0f, 1e-3f);
    // The angle from straight up, so the spread is the largest tilt away from the axis, not the
    // full width of the cone.
    float angle = glm::degrees(std::acos(glm::dot(glm::normalize(p.velocity), Vec3(0, 1, 0))));
    EXPECT_LE(angle, 30.0f + 1e-3f);
  }
  // Without this the step could add new particles, whose alpha has hardly faded. Half of the 1 s
  // lifetime takes 0.8 down to 0.4.
  particles->emissionRate = 0.0f;
  particles->Step(0.5f);
  for (const Particle& p : particles->particles()) EXPECT_NEAR(p.color.a, 0.4f, 1e-4f);
}

TEST_F(ParticleSystemTest, PlayLengthIsTheLifeOfTheLastParticleOfACycle) {
  particles->startLifetime = 1.2f;
  particles->duration = 0.5f;
  particles->burstCount = 10;
  particles->emissionRate = 0.0f;
  EXPECT_FLOAT_EQ(particles->PlayLength(), 1.2f);  // a burst only (the money effect)
  particles->emissionRate = 20.0f;
  EXPECT_FLOAT_EQ(particles->PlayLength(), 1.7f);  // the last emitted at the end of the duration
  particles->loop = true;
  EXPECT_TRUE(std::isinf(particles->PlayLength()));

  // A burst has died out when its play length has passed, and not before.
  particles->loop = false;
  particles->emissionRate = 0.0f;
  particles->Play();
  for (int i = 0; i < 59; ++i) particles->Step(0.02f);  // 1.18 s
  EXPECT_FALSE(particles->particles().empty());
  particles->Step(0.02f);
  // The steps now add up to 1.2 s, but float sums may fall just short of it. This small extra step
  // carries the age past the lifetime.
  particles->Step(0.001f);
  EXPECT_TRUE(particles->particles().empty());
}

TEST_F(ParticleSystemTest, GravityPullsDown) {
  particles->burstCount = 1;
  particles->emissionRate = 0.0f;
  particles->startSpeed = 0.0f;
  particles->gravity = 10.0f;
  particles->Play();
  particles->Step(0.1f);
  // The particle starts at rest, so its speed is gravity times time: 10 * 0.1 = 1, downwards.
  EXPECT_NEAR(particles->particles()[0].velocity.y, -1.0f, 1e-5f);
  // The particle must already have dropped in its first step, so that step's move has to include
  // the gravity gained in it.
  EXPECT_LT(particles->particles()[0].position.y, 3.0f);
}

TEST_F(ParticleSystemTest, PlayOnAwakeStartsWithTheSceneAndRunsInGameTime) {
  particles->playOnAwake = true;
  particles->emissionRate = 10.0f;
  scene.Frame(0.1f);  // Start plays; Update emits one
  EXPECT_TRUE(particles->isEmitting());
  EXPECT_EQ(particles->particles().size(), 1u);
  // At scale 0 a frame passes no game time, so nothing is emitted and nothing ages.
  scene.time().timeScale = 0.0f;
  scene.Frame(0.1f);
  EXPECT_EQ(particles->particles().size(), 1u);
}

TEST(ColorFlashTest, PulsesBetweenZeroAndItsAlphaAtItsFrequency) {
  ColorFlash flash;
  flash.color = Color(1.0f, 0.5f, 0.0f, 0.6f);
  flash.frequency = 2.0f;
  struct Case {
    float t, alpha;
  } cases[] = {{0.0f, 0.0f}, {0.25f, 0.6f}, {0.125f, 0.3f}, {0.5f, 0.0f}, {0.75f, 0.6f}};
  // At 2 pulses a second one cycle takes 0.5 s: alpha is 0 at its ends, full at 0.25 and half,
  // 0.3, at 0.125.
  for (const Case& c : cases) EXPECT_NEAR(flash.OverlayAt(c.t).a, c.alpha, 1e-5f) << c.t;
  // Only alpha pulses; the colour itself stays the same at any time.
  EXPECT_EQ(Vec3(flash.OverlayAt(0.3f)), Vec3(1.0f, 0.5f, 0.0f));
  // Zero frequency means a steady overlay at full alpha, even at time 0, where a pulse would show
  // nothing.
  flash.frequency = 0.0f;
  EXPECT_FLOAT_EQ(flash.OverlayAt(0.0f).a, 0.6f);
}

TEST(ColorFlashTest, DisabledFlashShowsNothing) {
  Scene scene;
  GameObject* camera = scene.CreateObject("MainCamera");
  auto* first = camera->AddComponent<ColorFlash>();
  auto* second = camera->AddComponent<ColorFlash>();
  // Steady flashes, because the scene has run no frame and a pulse would be at alpha 0, hiding the
  // difference between the two.
  first->frequency = second->frequency = 0.0f;
  first->enabled = false;
  EXPECT_EQ(first->CurrentOverlay().a, 0.0f);
  EXPECT_GT(second->CurrentOverlay().a, 0.0f);
  // Hides the second flash although its own flag is still on: both the component and its object
  // have to be active.
  camera->SetActive(false);
  EXPECT_EQ(second->CurrentOverlay().a, 0.0f);
}

}  // namespace
}  // namespace engine

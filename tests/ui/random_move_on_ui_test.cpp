// The floating bonus badge's mover: the entry toward the centre with its tilt, the bounce inside
// the band of the canvas, and the flight off the canvas after the badge's life, which lets the
// floating bonus clock run again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "data/const_define.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"
#include "ui/random_move_on_ui.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Rotation about the screen axis in degrees, in (-180, 180].
float ScreenAngle(const engine::GameObject& object) {
  float z = engine::EulerFromQuat(object.localRotation).z;
  return z > 180.0f ? z - 360.0f : z;
}

// A portrait canvas of 1080 x 1920 units (screen 540 x 960 at the reference resolution's scale)
// with the badge anchored to its lower-left corner, as on the gym screen.
class BadgeScene {
 public:
  explicit BadgeScene(uint64_t seed) : random(seed), scene(Services()) {
    scene.input().SetScreenSize(540, 960);
    engine::GameObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    badge = scene.CreateObject("ADFloatingButton", canvas);
    auto* rect = badge->AddComponent<engine::RectTransform>();
    rect->anchorMin = rect->anchorMax = engine::Vec2(0.0f);
    rect->sizeDelta = engine::Vec2(200.0f, 200.0f);
    mover = badge->AddComponent<RandomMoveOnUI>();
  }
  engine::Services Services() {
    engine::Services services;
    services.random = &random;
    return services;
  }
  engine::Vec2 Position() const { return mover->rectTransform->anchoredPosition(); }

  engine::Random random;
  engine::Scene scene;
  engine::GameObject* badge = nullptr;
  RandomMoveOnUI* mover = nullptr;
};

constexpr uint64_t kSeeds[] = {1, 2, 3, 4, 5, 6, 7, 8, 11, 42, 99, 1234};

TEST(RandomMoveOnUI, EntersFromASideTowardTheCentreTiltedIntoItsMotion) {
  int fromLeft = 0, fromRight = 0;
  for (uint64_t seed : kSeeds) {
    SCOPED_TRACE(seed);
    BadgeScene s(seed);
    s.mover->Reset();
    const engine::Vec2 W_H = s.mover->canvasSize();
    ASSERT_EQ(W_H, engine::Vec2(1080.0f, 1920.0f));
    const engine::Vec2 start = s.Position();
    const bool left = start.x < 0.0f;
    (left ? fromLeft : fromRight)++;
    EXPECT_FLOAT_EQ(start.x, left ? -100.0f : 1180.0f);  // just outside the edge
    EXPECT_GE(start.y, 0.25f * 1920.0f + 100.0f);
    EXPECT_LE(start.y, 0.8f * 1920.0f - 100.0f);
    EXPECT_NEAR(ScreenAngle(*s.badge), left ? -30.0f : 30.0f, 1e-3f);

    const engine::Vec2 centre(540.0f, 960.0f);
    const engine::Vec2 toCentre = glm::normalize(centre - start);
    s.scene.Frame(kFrame);
    s.scene.Frame(kFrame);
    const engine::Vec2 moved = s.Position() - start;
    EXPECT_NEAR(glm::length(moved), 2.0f * kFrame * 1080.0f / 5.0f, 0.01f);  // W/5 per second
    EXPECT_NEAR(glm::dot(glm::normalize(moved), toCentre), 1.0f, 1e-5f);
    EXPECT_EQ(moved.x > 0.0f, left);
    EXPECT_TRUE(s.scene.tweens().IsTweening(s.badge->id()));  // the shake runs
  }
  EXPECT_GT(fromLeft, 0);  // the table covers both sides
  EXPECT_GT(fromRight, 0);
}

TEST(RandomMoveOnUI, BouncesInsideItsBandWithTheTiltFollowingEachTurn) {
  for (uint64_t seed : kSeeds) {
    SCOPED_TRACE(seed);
    BadgeScene s(seed);
    s.mover->Reset();
    const float W = 1080.0f, H = 1920.0f, half = 100.0f;
    const float step = kFrame * W / 5.0f;  // the farthest one frame moves it past a limit
    int turns = 0;
    float lastDirectionX = s.mover->direction.x;
    const int frames = static_cast<int>(ConstDefine::FloatingBonusADOccurLastTime / kFrame) - 2;
    for (int frame = 0; frame < frames; ++frame) {
      s.scene.Frame(kFrame);
      const engine::Vec2 p = s.Position();
      ASSERT_GE(p.y - half, 0.25f * H - step) << "frame " << frame;
      ASSERT_LE(p.y + half, 0.8f * H + step) << "frame " << frame;
      ASSERT_GE(p.x, -half - step) << "frame " << frame;
      ASSERT_LE(p.x, W + half + step) << "frame " << frame;
      ASSERT_NEAR(glm::length(s.mover->direction), 1.0f, 1e-4f);
      // Tilt ±30° with the shake (at most 13°) on top, leaning the way the badge heads.
      const float angle = ScreenAngle(*s.badge);
      if (s.mover->direction.x >= 0.0f) {
        ASSERT_TRUE(angle <= -16.9f && angle >= -43.1f) << angle << " at frame " << frame;
      } else {
        ASSERT_TRUE(angle >= 16.9f && angle <= 43.1f) << angle << " at frame " << frame;
      }
      if (s.mover->direction.x != lastDirectionX) ++turns;
      lastDirectionX = s.mover->direction.x;
    }
    EXPECT_GE(turns, 2);  // it really bounced off both sides
    EXPECT_FALSE(s.mover->isFlyingAway);
    EXPECT_TRUE(s.badge->activeSelf());
  }
}

TEST(RandomMoveOnUI, AnimationsEndWhenTheBadgeIsHidden) {
  BadgeScene s(3);
  s.mover->Reset();
  s.scene.Frame(kFrame);
  s.mover->Hide();
  EXPECT_FALSE(s.badge->activeSelf());
  EXPECT_FALSE(s.scene.tweens().IsTweening(s.badge->id()));

  // Hidden by someone else (the reward, a world switch): the shake ends by its next pass.
  s.badge->SetActive(true);
  s.mover->Reset();
  s.scene.Frame(kFrame);
  s.badge->SetActive(false);
  for (int i = 0; i < static_cast<int>(RandomMoveOnUI::kShakeSeconds / kFrame) + 2; ++i) s.scene.Frame(kFrame);
  EXPECT_FALSE(s.scene.tweens().IsTweening(s.badge->id()));
}

TEST(RandomMoveOnUI, AfterItsLifeFliesOffAtTwoAndAHalfTimesTheSpeedAndFreesTheFloatingClock) {
  for (uint64_t seed : {7u, 8u, 21u}) {
    SCOPED_TRACE(seed);
    testing_support::GameOptions options;
    options.seed = seed;
    testing_support::TestGame game(options);
    game.RunFrames(2);
    GymSceneManager& gym = game.gym();
    engine::GameObject* badge = gym.screen.ADFloatingButton->gameObject();
    auto* mover = badge->GetComponent<RandomMoveOnUI>();
    ASSERT_NE(mover, nullptr);  // the content puts the mover on the badge
    gym.IsFloatShowing = true;
    badge->SetActive(true);
    mover->Reset();
    const engine::Vec2 canvas = mover->canvasSize();
    const float half = mover->iconWidth / 2.0f;

    game.RunSeconds(ConstDefine::FloatingBonusADOccurLastTime - 0.5f);
    ASSERT_FALSE(mover->isFlyingAway);
    while (!mover->isFlyingAway) game.RunFrames(1);
    const engine::Vec2 direction = mover->direction;
    const float speed = mover->speed;

    int frames = 0;
    while (badge->activeSelf() && frames < 600) {
      EXPECT_TRUE(gym.IsFloatShowing);
      const engine::Vec2 before = mover->rectTransform->anchoredPosition();
      game.RunFrames(1);
      ++frames;
      const engine::Vec2 moved = mover->rectTransform->anchoredPosition() - before;
      ASSERT_EQ(mover->direction, direction);  // no more bouncing
      ASSERT_NEAR(glm::length(moved), 2.5f * speed * kFrame, 0.01f);
    }
    ASSERT_FALSE(badge->activeSelf()) << "the badge never left";
    EXPECT_FALSE(gym.IsFloatShowing);
    const engine::Vec2 p = mover->rectTransform->anchoredPosition();
    EXPECT_TRUE(p.x < -half || p.x > canvas.x + half || p.y < -half || p.y > canvas.y + half);  // wholly off
    EXPECT_FALSE(game.scene().tweens().IsTweening(badge->id()));
  }
}

}  // namespace

// The main camera follows the gym's building stage: in place from the first frame, gliding when
// the gym grows, with the tap ray and the screen points of the world moving with it.
#include <gtest/gtest.h>

#include "data/db_manager.h"
#include "engine/camera.h"
#include "engine/scene.h"
#include "simulation/gym_camera_framing.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"

namespace {

using testing_support::TestGame;
using testing_support::WithSave;

struct Framed {
  engine::Camera* camera;
  const GymCameraFraming* framing;
};

Framed MainCameraOf(TestGame& game) {
  engine::Camera* camera = engine::Camera::Main(game.scene());
  EXPECT_NE(camera, nullptr);
  const GymCameraFraming* framing = camera ? camera->gameObject()->GetComponent<GymCameraFraming>() : nullptr;
  EXPECT_NE(framing, nullptr);
  return {camera, framing};
}

void ExpectAt(const Framed& f, int part, float tolerance) {
  const GymCameraFraming::Frame& frame = f.framing->frames.at(static_cast<size_t>(part));
  EXPECT_LT(glm::distance(f.camera->gameObject()->position(), frame.position), tolerance) << "part " << part;
  EXPECT_NEAR(f.camera->orthographicSize, frame.orthographicSize, tolerance) << "part " << part;
}

TEST(GymCameraFraming, ASavedGameOpensOnItsStagesFrame) {
  const struct {
    int equipment;
    int part;
  } cases[] = {{1, 0}, {7, 1}, {13, 2}, {19, 3}};
  for (const auto& c : cases) {
    TestGame game(WithSave([&](SaveData& s) { s.EquipmentLevel = c.equipment; }));
    game.RunFrames(1);
    ASSERT_EQ(game.gym().CurrentPartIndex, c.part);
    Framed f = MainCameraOf(game);
    ASSERT_TRUE(f.camera && f.framing);
    ExpectAt(f, c.part, 1e-4f);
  }
}

TEST(GymCameraFraming, ANewPartGlidesIntoViewAndTapsFollowTheCamera) {
  TestGame game(WithSave([](SaveData& s) { s.EquipmentLevel = 6; }));
  game.RunFrames(1);
  Framed f = MainCameraOf(game);
  ASSERT_TRUE(f.camera && f.framing);
  ExpectAt(f, 0, 1e-4f);

  game.gym().saveData->Gold = DBManager::EquipmentTable[6].Upgrade();
  game.gym().ClickEquipmentButton();
  ASSERT_EQ(game.gym().CurrentPartIndex, 1);
  game.RunFrames(6);
  // On the way: past the old frame, short of the new one.
  const float size0 = f.framing->frames[0].orthographicSize, size1 = f.framing->frames[1].orthographicSize;
  ASSERT_NE(size0, size1);
  const float progress = (f.camera->orthographicSize - size0) / (size1 - size0);
  EXPECT_GT(progress, 0.05f);
  EXPECT_LT(progress, 0.95f);
  // A point of the floor, seen mid-glide: the tap ray through where it is drawn meets it.
  const engine::Vec3 floorPoint(2.0f, 0.0f, 6.0f);
  const engine::Vec3 screen = f.camera->WorldToScreenPoint(floorPoint);
  const engine::Ray ray = f.camera->ScreenPointToRay(engine::Vec2(screen));
  const float along = glm::dot(floorPoint - ray.origin, ray.direction);
  EXPECT_LT(glm::distance(ray.GetPoint(along), floorPoint), 1e-2f);

  game.RunSeconds(3.0);
  ExpectAt(f, 1, 1e-2f);
}

}  // namespace

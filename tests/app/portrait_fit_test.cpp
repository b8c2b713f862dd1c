// The portrait screen inside windows of any shape, and the world picture extended past it.
#include <gtest/gtest.h>

#include "app/desktop/portrait_fit.h"
#include "engine/camera.h"
#include "engine/scene.h"

namespace {

using desktop::GameArea;
using desktop::PortraitArea;
using engine::Vec2;
using engine::Vec3;

TEST(PortraitFit, TheAreaIsTheLargestCentredPortraitRect) {
  const struct {
    Vec2 window, origin, size;
  } cases[] = {
      {{540, 960}, {0, 0}, {540, 960}},        // the phone's own shape: the whole window
      {{1080, 1920}, {0, 0}, {1080, 1920}},    // high-DPI phone shape
      {{960, 540}, {328, 0}, {304, 540}},      // landscape: margins left and right
      {{300, 900}, {0, 183}, {300, 533}},      // tall and narrow: margins above and below
      {{541, 960}, {0, 0}, {540, 960}},        // a pixel too wide rounds into the left margin
      {{1, 1}, {0, 0}, {1, 1}},                // never empty
  };
  for (const auto& c : cases) {
    GameArea area = PortraitArea(c.window);
    EXPECT_EQ(area.origin, c.origin) << c.window.x << "x" << c.window.y;
    EXPECT_EQ(area.size, c.size) << c.window.x << "x" << c.window.y;
  }
}

TEST(PortraitFit, TheExtendedPictureMatchesTheCameraInsideTheAreaAndGoesOnOutside) {
  engine::Scene scene;
  engine::GameObject* eye = scene.CreateObject("MainCamera");
  eye->SetPosition(Vec3(-40.0f, 60.0f, -50.0f));
  eye->localRotation = glm::quat(glm::radians(Vec3(38.0f, 40.0f, 0.0f)));
  auto* camera = eye->AddComponent<engine::Camera>();
  const Vec3 points[] = {{0, 0, 0}, {8, 3, 15}, {-30, 0, -2}, {40, 0, -20}};
  for (bool orthographic : {true, false}) {
    camera->orthographic = orthographic;
    camera->orthographicSize = 30.0f;
    for (Vec2 window : {Vec2(960, 540), Vec2(300, 900), Vec2(540, 960)}) {
      const GameArea area = PortraitArea(window);
      scene.input().SetScreenSize(static_cast<int>(area.size.x), static_cast<int>(area.size.y));
      const engine::Mat4 extended = desktop::ExtendToWindow(area, window) * camera->ProjectionMatrix() * camera->ViewMatrix();
      for (Vec3 p : points) {
        engine::Vec4 clip = extended * engine::Vec4(p, 1.0f);
        Vec2 drawn = (Vec2(clip) / clip.w * 0.5f + 0.5f) * window;
        Vec2 expected = area.origin + Vec2(camera->WorldToScreenPoint(p));
        EXPECT_NEAR(drawn.x, expected.x, 0.05f) << orthographic << " " << window.x << "x" << window.y;
        EXPECT_NEAR(drawn.y, expected.y, 0.05f) << orthographic << " " << window.x << "x" << window.y;
        // A tap where the point is drawn, in the game's coordinates, points back at it.
        const engine::Ray ray = camera->ScreenPointToRay(desktop::WindowToGame(drawn, area));
        EXPECT_LT(glm::distance(ray.GetPoint(glm::dot(p - ray.origin, ray.direction)), p), 0.05f);
      }
    }
  }
}

}  // namespace

// A safe area keeps its contents clear of what a view over the game reserves along the bottom.
#include "engine/ui_safe_area.h"

#include <gtest/gtest.h>

#include "engine/scene.h"
#include "engine/ui.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(SafeArea, ContentsMoveUpByTheReservedStripAndBack) {
  Scene scene;
  scene.input().SetScreenSize(540, 960);  // 1080 × 1920 canvas units at 0.5 px per unit
  GameObject* canvas = scene.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* area = scene.CreateObject("SafeArea", canvas);
  area->AddComponent<RectTransform>();
  area->AddComponent<SafeArea>();
  // A bar along the bottom, a badge in the top corner.
  auto place = [&](const char* name, Vec2 anchor, Vec2 size) {
    GameObject* o = scene.CreateObject(name, area);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
    rt->sizeDelta = size;
    return rt;
  };
  RectTransform* bar = place("Bar", Vec2(0.5f, 0.0f), Vec2(1080, 640));
  RectTransform* badge = place("Badge", Vec2(1.0f, 1.0f), Vec2(100, 100));
  scene.Frame(kFrame);
  EXPECT_EQ(bar->CanvasRect().yMin(), 0.0f);

  struct Case {
    float reservedPixels;
    float barBottom;  // canvas units
  };
  for (Case c : {Case{75.0f, 150.0f}, Case{50.0f, 100.0f}, Case{0.0f, 0.0f}}) {
    ReservedScreen(scene).bottomPixels = c.reservedPixels;
    scene.Frame(kFrame);
    EXPECT_NEAR(bar->CanvasRect().yMin(), c.barBottom, 1e-3f) << c.reservedPixels;
    EXPECT_NEAR(bar->ScreenRect().yMin(), c.reservedPixels, 1e-3f);
    EXPECT_NEAR(badge->CanvasRect().yMax(), 1920.0f, 1e-3f) << "the top stays where it is";
  }

  // A window of another size keeps the strip's pixels.
  ReservedScreen(scene).bottomPixels = 75.0f;
  scene.input().SetScreenSize(1080, 1920);
  scene.Frame(kFrame);
  EXPECT_NEAR(bar->ScreenRect().yMin(), 75.0f, 1e-3f);
}

}  // namespace
}  // namespace engine

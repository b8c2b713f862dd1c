// A player who leaves the welcome-back panel open leaves it open for hours: its glow turns, its
// ad wait counts, the full gym behind it plays on. Nothing of that may pile up, in the scene
// (objects, components, tweens, routines) or in what the renderer draws (shapes, screen quads,
// draw calls): each count stays where it was after the first hour, give or take the customers
// coming and going, over ten hours of game time. The renderer's part needs a GL context (Mesa's
// software renderer) and is left out where none can be had.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/desktop/desktop_window.h"
#include "app/desktop/frame_renderer.h"
#include "app/desktop/offscreen_target.h"
#include "app/desktop/portrait_fit.h"
#include "engine/prefs_store.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/tween.h"
#include "engine/wall_clock.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"

namespace {

using namespace std::chrono;

constexpr int kWidth = 540, kHeight = 960;

struct Counts {
  size_t objects = 0, components = 0, tweens = 0, routines = 0;  // the scene's
  size_t shapes = 0, quads = 0, drawCalls = 0;                    // the renderer's, of one frame
};

size_t ObjectsIn(const engine::GameObject& object) {
  size_t n = 1;
  for (const auto& child : object.children()) n += ObjectsIn(*child);
  return n;
}

TEST(DesktopOfflinePanel, TenHoursOpenPileNothingUp) {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  desktop::DesktopWindow window;
  const desktop::WindowOptions options = desktop::RenderOnlyWindow(kWidth, kHeight);
  std::string error;
  const bool rendering = window.Open(options, &error);

  // A full gym whose player was away an hour: the panel opens at start.
  const auto start = sys_days{2026y / 12 / 1} + 9h;  // the test game's clock
  testing_support::GameOptions gameOptions = testing_support::WithSave([](SaveData& s) {
    s.EquipmentLevel = 30;
    s.WaitLineCapacityLevel = 20;
    s.NewComeFrequencyLevel = 20;
  });
  auto prepare = gameOptions.prepareStore;
  gameOptions.prepareStore = [prepare, start](engine::PreferencesStore& store) {
    prepare(store);
    store.SetString("OffLineTimeTick", std::to_string(engine::TicksFromTimePoint(start - 1h)));
  };
  gameOptions.withAdsManager = true;  // the simulated networks: the panel's native ad and ad waits
  testing_support::TestGame game(gameOptions);
  game.RunFrames(1);
  ASSERT_TRUE(game.gym().screen.OffLineRewardPanel->activeSelf());

  desktop::FrameRenderer renderer;
  desktop::OffscreenTarget target;
  if (rendering) {
    ASSERT_TRUE(renderer.Init(testing_support::ContentDir(), &error)) << error;
    ASSERT_TRUE(target.Create(kWidth, kHeight, &error)) << error;
  }
  const engine::Vec2 size(kWidth, kHeight);
  auto count = [&] {
    Counts c;
    engine::Scene& scene = game.scene();
    for (const auto& root : scene.roots()) c.objects += ObjectsIn(*root);
    scene.ForEachComponent([&c](engine::Component*) { ++c.components; });
    c.tweens = scene.tweens().ActiveCount();
    c.routines = scene.routines().RunningCount();
    if (rendering) {
      // A few seconds drawn every frame, as the window would: what a drawn frame adds shows too.
      for (int frame = 0; frame < 120; ++frame) {
        scene.input().SetScreenSize(kWidth, kHeight);
        game.RunFrames(1);
        target.Bind();
        renderer.Render(scene, desktop::PortraitArea(size), size);
        renderer.ui().EndFrame();
      }
      c.shapes = renderer.lastInstanceCount();
      c.quads = renderer.ui().lastQuads();
      c.drawCalls = renderer.ui().lastDrawCalls();
    }
    return c;
  };

  game.RunSeconds(3600.0);  // the gym has filled; the panel's loops have gone round many times
  Counts first = count();
  for (int halfHours = 0; halfHours < 2; ++halfHours) {  // the range of a full gym's comings and goings
    game.RunSeconds(1800.0);
    const Counts c = count();
    first.objects = std::max(first.objects, c.objects);
    first.components = std::max(first.components, c.components);
    first.tweens = std::max(first.tweens, c.tweens);
    first.routines = std::max(first.routines, c.routines);
    first.shapes = std::max(first.shapes, c.shapes);
    first.quads = std::max(first.quads, c.quads);
    first.drawCalls = std::max(first.drawCalls, c.drawCalls);
  }
  auto bound = [](size_t n) { return n + n / 10 + 4; };  // a tenth more, and a few for the odd effect
  for (int hour = 3; hour <= 10; ++hour) {
    game.RunSeconds(3600.0);
    const Counts c = count();
    EXPECT_LE(c.objects, bound(first.objects)) << "objects after " << hour << " h";
    EXPECT_LE(c.components, bound(first.components)) << "components after " << hour << " h";
    EXPECT_LE(c.tweens, bound(first.tweens)) << "tweens after " << hour << " h";
    EXPECT_LE(c.routines, bound(first.routines)) << "routines after " << hour << " h";
    EXPECT_LE(c.shapes, bound(first.shapes)) << "shapes drawn after " << hour << " h";
    EXPECT_LE(c.quads, bound(first.quads)) << "screen quads after " << hour << " h";
    EXPECT_LE(c.drawCalls, bound(first.drawCalls)) << "screen draw calls after " << hour << " h";
  }
  EXPECT_TRUE(game.gym().screen.OffLineRewardPanel->activeSelf()) << "the panel stayed open throughout";
}

}  // namespace

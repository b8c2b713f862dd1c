// The world's shapes that stand still are kept as a picture and only what moves is drawn over it
// each frame. After a stretch of a full gym's play (customers walking, training and queueing,
// cars passing), the frame drawn that way must be the frame drawn whole. Renders in-process with
// the software renderer; skipped where no GL context can be had.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/desktop/desktop_window.h"
#include "app/desktop/frame_renderer.h"
#include "app/desktop/offscreen_target.h"
#include "app/desktop/portrait_fit.h"
#include "app/desktop/still_shapes.h"
#include "support/game_fixture.h"

namespace {

using desktop::StillShapes;

constexpr int kWidth = 540, kHeight = 960;

TEST(DesktopStillWorld, KeptShapesAreTheFrameDrawnWhole) {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  desktop::DesktopWindow window;
  desktop::WindowOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.visible = false;
  options.vsync = false;
  options.fitToDisplay = false;
  options.needsDisplay = false;
  std::string error;
  if (!window.Open(options, &error)) GTEST_SKIP() << "no GL context: " << error;

  testing_support::TestGame game(testing_support::WithSave([](SaveData& s) {
    s.EquipmentLevel = 30;
    s.WaitLineCapacityLevel = 20;
    s.NewComeFrequencyLevel = 20;
    s.FTUE_CompleteUpgradeIn15Second = true;
  }));
  desktop::FrameRenderer renderer;
  ASSERT_TRUE(renderer.Init(testing_support::ContentDir(), &error)) << error;
  desktop::OffscreenTarget target;
  ASSERT_TRUE(target.Create(kWidth, kHeight, &error)) << error;
  const engine::Vec2 size(kWidth, kHeight);
  const desktop::GameArea area = desktop::PortraitArea(size);
  auto draw = [&] {
    target.Bind();
    renderer.Render(game.scene(), area, size);
    renderer.ui().EndFrame();
    return target.Read();
  };
  game.RunSeconds(30.0);  // the gym and its line have filled
  for (int frame = 0; frame < 240; ++frame) {
    game.scene().input().SetScreenSize(kWidth, kHeight);
    game.RunFrames(1);
    draw();
  }
  ASSERT_GT(renderer.keptShapes(), 0u) << "nothing stood still for the picture";
  const desktop::RgbaImage kept = draw();
  renderer.SetKeepStillShapes(false);
  const desktop::RgbaImage whole = draw();
  ASSERT_EQ(kept.pixels.size(), whole.pixels.size());
  size_t differing = 0;
  for (size_t i = 0; i < kept.pixels.size(); ++i) differing += kept.pixels[i] != whole.pixels[i];
  EXPECT_EQ(differing, 0u) << "channels that differ between the kept world and the world drawn whole";
}

// A frame of shapes, each {key, fingerprint, animated}.
struct Frame {
  uint64_t view = 1;
  std::vector<StillShapes::Shape> shapes;
};

std::vector<StillShapes::Shape> Resting(int count, uint64_t fingerprint = 7) {
  std::vector<StillShapes::Shape> shapes;
  for (int i = 0; i < count; ++i) shapes.push_back({static_cast<uint64_t>(i), fingerprint, false});
  return shapes;
}

// Runs `frames` frames of the same shapes; how many of them redrew the picture.
int Redraws(StillShapes& still, const Frame& frame, int frames) {
  int redraws = 0;
  for (int i = 0; i < frames; ++i) {
    still.Begin(frame.view);
    for (const StillShapes::Shape& s : frame.shapes) still.Add(s);
    redraws += still.Finish() ? 1 : 0;
  }
  return redraws;
}

TEST(DesktopStillWorld, ShapesJoinThePictureOnceAtRestAndLeaveItAtOnce) {
  StillShapes still;
  Frame frame{1, Resting(3)};
  EXPECT_EQ(Redraws(still, frame, 1), 1) << "the first frame has no picture yet";
  EXPECT_FALSE(still.Kept(0));
  EXPECT_EQ(Redraws(still, frame, StillShapes::kRestFrames - 1), 0) << "nothing has rested long enough";
  EXPECT_EQ(Redraws(still, frame, 1), 1) << "at rest: they join";
  EXPECT_TRUE(still.Kept(0) && still.Kept(2));
  EXPECT_EQ(Redraws(still, frame, 300), 0) << "a still world is drawn once";

  frame.shapes[1].fingerprint = 8;  // a kept shape moves
  EXPECT_EQ(Redraws(still, frame, 1), 1);
  EXPECT_TRUE(still.Kept(0));
  EXPECT_FALSE(still.Kept(1)) << "a shape that moved is drawn every frame again";

  frame.shapes.pop_back();  // a kept shape goes away
  EXPECT_EQ(Redraws(still, frame, 1), 1);

  frame.view = 2;  // the camera moved
  EXPECT_EQ(Redraws(still, frame, 1), 1);
  still.Forget();
  EXPECT_EQ(Redraws(still, frame, 1), 1);
}

TEST(DesktopStillWorld, MovingAndAnimatedShapesNeverJoin) {
  StillShapes still;
  Frame frame{1, Resting(2)};
  frame.shapes[1].animated = true;
  int redraws = 0;
  for (int i = 0; i < 200; ++i) {
    frame.shapes[0].fingerprint = static_cast<uint64_t>(100 + i);  // moves every frame
    redraws += Redraws(still, frame, 1);
    EXPECT_FALSE(still.Kept(0));
    EXPECT_FALSE(still.Kept(1));
  }
  EXPECT_EQ(redraws, 1) << "only the first frame, which has no picture yet";

  // Two shapes that share a key cannot be told apart from one frame to the next.
  Frame twins{1, {{5, 1, false}, {5, 2, false}}};
  Redraws(still, twins, 100);
  EXPECT_FALSE(still.Kept(1));
}

TEST(DesktopStillWorld, ShapesComingToRestJoinInBatches) {
  StillShapes still;
  Frame frame{1, Resting(1)};
  Redraws(still, frame, StillShapes::kRestFrames + 1);  // the first one kept
  // A crowd arriving one shape a frame: each comes to rest a frame after the one before.
  int redraws = 0;
  for (int i = 1; i <= 60; ++i) {
    frame.shapes.push_back({static_cast<uint64_t>(i), 7, false});
    redraws += Redraws(still, frame, 1);
  }
  redraws += Redraws(still, frame, StillShapes::kRestFrames * 2);
  EXPECT_LE(redraws, 1 + 60 / StillShapes::kJoinFrames + 1);
  for (int i = 0; i <= 60; ++i) EXPECT_TRUE(still.Kept(static_cast<size_t>(i))) << i;
}

}  // namespace

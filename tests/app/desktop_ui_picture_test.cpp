// The UI's kept picture is drawn again only in the tiles that changed; after a stretch of play
// (buttons pulsing, labels counting, panels opening) it must hold exactly what drawing the whole
// screen from nothing gives for the same frame. Renders in-process with the software renderer;
// skipped where no GL context can be had.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/desktop/desktop_window.h"
#include "app/desktop/frame_renderer.h"
#include "app/desktop/offscreen_target.h"
#include "app/desktop/portrait_fit.h"
#include "app/host/game_session.h"
#include "engine/scene.h"
#include "engine/settings.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;
constexpr float kStep = 1.0f / 60.0f;

TEST(DesktopUiPicture, KeptPictureMatchesTheScreenDrawnWhole) {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  desktop::DesktopWindow window;
  const desktop::WindowOptions options = desktop::RenderOnlyWindow(kWidth, kHeight);
  std::string error;
  if (!window.Open(options, &error)) GTEST_SKIP() << "no GL context: " << error;

  SessionOptions sessionOptions;
  sessionOptions.contentDir = std::string(GYM_SOURCE_DIR) + "/content";
  sessionOptions.inMemoryStore = true;
  engine::Settings settings;
  std::unique_ptr<GameSession> session = GameSession::Create(sessionOptions, settings, &error);
  ASSERT_TRUE(session) << error;
  desktop::FrameRenderer renderer;
  ASSERT_TRUE(renderer.Init(sessionOptions.contentDir, &error)) << error;
  desktop::OffscreenTarget target;
  ASSERT_TRUE(target.Create(kWidth, kHeight, &error)) << error;

  const engine::Vec2 size(kWidth, kHeight);
  const desktop::GameArea area = desktop::PortraitArea(size);
  auto draw = [&] {
    target.Bind();
    renderer.Render(session->scene(), area, size);
    renderer.ui().EndFrame();
    return target.Read();
  };
  struct Press {
    int frame;
    const char* control;
  };
  const Press presses[] = {{620, "SpeedButton"}, {700, "TicketButton"}, {760, "SettingsButton"}};
  for (int frame = 0; frame < 840; ++frame) {
    for (const Press& p : presses)
      if (p.frame == frame) session->PressControl(p.control);
    session->scene().input().SetScreenSize(kWidth, kHeight);
    session->Frame(kStep);
    if (frame >= 600) draw();  // the last 4 s through the kept picture
  }
  const desktop::RgbaImage kept = draw();
  renderer.ui().ForgetPicture();
  const desktop::RgbaImage whole = draw();
  ASSERT_EQ(kept.pixels.size(), whole.pixels.size());
  size_t differing = 0;
  for (size_t i = 0; i < kept.pixels.size(); ++i) differing += kept.pixels[i] != whole.pixels[i];
  EXPECT_EQ(differing, 0u) << "channels that differ between the kept picture and the screen drawn whole";
  session->Quit();
}

}  // namespace

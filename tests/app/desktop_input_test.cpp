// The desktop window's input as the game receives it: window points become screen pixels from
// the bottom-left (high-DPI included), a click spans two frames, fingers become touches with
// their phases, and a click or a tap from the window does to the game exactly what the headless
// host's --click does.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/desktop/desktop_input.h"
#include "app/host/game_session.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "simulation/gym_scene_manager.h"

namespace {

using desktop::PointerFeed;
using desktop::TouchTracker;
using engine::TouchPhase;
using engine::Vec2;

TEST(DesktopInputMapping, WindowPointsBecomeScreenPixelsFromTheBottomLeft) {
  struct Case {
    Vec2 window, windowSize, drawable, expected;
  };
  const Case cases[] = {
      {{0, 0}, {540, 960}, {540, 960}, {0.5f, 959.5f}},          // top-left pixel
      {{539, 959}, {540, 960}, {540, 960}, {539.5f, 0.5f}},      // bottom-right pixel
      {{100, 200}, {540, 960}, {1080, 1920}, {201.0f, 1519.0f}},  // a high-DPI window: 2 pixels a unit
      {{270, 480}, {270, 480}, {540, 960}, {541.0f, -1.0f}},     // one past the corner stays one past
  };
  for (const Case& c : cases) {
    Vec2 p = desktop::WindowToScreen(c.window, c.windowSize, c.drawable);
    EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.window.x << "," << c.window.y;
    EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.window.x << "," << c.window.y;
  }
  Vec2 touch = desktop::TouchToScreen({0.5f, 0.25f}, {1080, 1920});
  EXPECT_FLOAT_EQ(touch.x, 540.0f);
  EXPECT_FLOAT_EQ(touch.y, 1440.0f);
}

TEST(DesktopInputMapping, AClickInsideOneFrameReachesTheGameInTwo) {
  engine::Input input;
  PointerFeed feed;
  feed.Move({10, 10});
  feed.Down({20, 30});
  feed.Up({20, 30});
  feed.Move({40, 40});

  feed.ApplyTo(input);  // frame 1: the move and the press
  EXPECT_TRUE(input.GetMouseButtonDown());
  EXPECT_FALSE(input.GetMouseButtonUp());
  EXPECT_TRUE(input.GetMouseButton());
  EXPECT_EQ(input.mousePosition(), Vec2(20, 30));
  input.EndFrame();

  feed.ApplyTo(input);  // frame 2: the release
  EXPECT_FALSE(input.GetMouseButtonDown());
  EXPECT_TRUE(input.GetMouseButtonUp());
  EXPECT_FALSE(input.GetMouseButton());
  input.EndFrame();

  feed.ApplyTo(input);  // frame 3: the move that came after
  EXPECT_FALSE(input.GetMouseButtonUp());
  EXPECT_EQ(input.mousePosition(), Vec2(40, 40));
  EXPECT_TRUE(feed.empty());
}

// Runs one frame of the tracker against an input and returns the touches the game saw.
std::vector<engine::Touch> Frame(TouchTracker& tracker, engine::Input& input) {
  tracker.ApplyTo(input);
  std::vector<engine::Touch> seen;
  for (int i = 0; i < input.touchCount(); ++i) seen.push_back(input.GetTouch(i));
  tracker.EndFrame();
  return seen;
}

TEST(DesktopInputMapping, FingersBecomeTouchesWithTheirPhases) {
  engine::Input input;
  TouchTracker tracker;

  // A tap shorter than a frame: began in one frame, ended in the next, then gone.
  tracker.FingerDown(7001, {10, 10});
  tracker.FingerUp(7001, {12, 10});
  auto seen = Frame(tracker, input);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].phase, TouchPhase::Began);
  EXPECT_EQ(seen[0].fingerId, 0);
  seen = Frame(tracker, input);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].phase, TouchPhase::Ended);
  EXPECT_EQ(seen[0].position, Vec2(12, 10));
  EXPECT_TRUE(Frame(tracker, input).empty());

  // Two fingers: ids 0 and 1; a held finger is stationary until it moves; a new finger takes
  // the lowest free id.
  tracker.FingerDown(1, {0, 0});
  tracker.FingerDown(2, {5, 5});
  seen = Frame(tracker, input);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].fingerId, 0);
  EXPECT_EQ(seen[1].fingerId, 1);
  tracker.FingerMoved(2, {6, 6});
  seen = Frame(tracker, input);
  EXPECT_EQ(seen[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(seen[1].phase, TouchPhase::Moved);
  tracker.FingerUp(1, {0, 0});
  seen = Frame(tracker, input);
  EXPECT_EQ(seen[0].phase, TouchPhase::Ended);
  tracker.FingerDown(3, {9, 9});
  seen = Frame(tracker, input);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].fingerId, 0);
  EXPECT_EQ(seen[0].phase, TouchPhase::Began);

  // Losing the window cancels every finger.
  tracker.CancelAll();
  seen = Frame(tracker, input);
  for (const engine::Touch& t : seen) EXPECT_EQ(t.phase, TouchPhase::Canceled);
  EXPECT_EQ(tracker.count(), 0u);
}

// Two games side by side: one pressed by name as the headless host does, one through the
// window's input path.
class DesktopClicks : public ::testing::Test {
 protected:
  static std::unique_ptr<GameSession> NewGame() {
    SessionOptions options;
    options.contentDir = std::string(GYM_SOURCE_DIR) + "/content";
    options.inMemoryStore = true;
    std::string error;
    auto session = GameSession::Create(options, engine::Settings(), &error);
    EXPECT_NE(session, nullptr) << error;
    return session;
  }
  static void Step(GameSession& game, PointerFeed* feed = nullptr) {
    if (feed) feed->ApplyTo(game.scene().input());
    game.Frame(1.0f / 60.0f);
  }
  static bool Active(GameSession& game, const char* name) {
    engine::GameObject* o = game.scene().Find("Gym/UICanvas")->FindDeep(name);
    return o && o->activeInHierarchy();
  }
};

TEST_F(DesktopClicks, AClickOnAControlPressesItAsTheHeadlessClickDoes) {
  auto byName = NewGame(), byWindow = NewGame();
  ASSERT_TRUE(byName && byWindow);
  for (int i = 0; i < 60; ++i) {  // past the opening fade, whose mask takes every press
    Step(*byName);
    Step(*byWindow);
  }
  // Count the control's clicks in both games, beside whatever the game does with them.
  int clicksByName = 0, clicksByWindow = 0;
  auto button = [](GameSession& game) {
    return game.scene().Find("Gym/UICanvas")->FindDeep("OpenSettingPanelButton")->GetComponent<engine::Button>();
  };
  ASSERT_TRUE(button(*byName) && button(*byWindow));
  button(*byName)->onClick.AddListener([&] { ++clicksByName; });
  button(*byWindow)->onClick.AddListener([&] { ++clicksByWindow; });

  ASSERT_TRUE(byName->PressControl("OpenSettingPanelButton"));
  Step(*byName);
  Step(*byName);

  // The same press from a high-DPI window half the drawable's size.
  Vec2 centre;
  ASSERT_TRUE(engine::EventSystem::ScreenPointOfControl(button(*byWindow)->gameObject(), &centre));
  Vec2 drawable(540, 960), window = drawable * 0.5f;
  Vec2 windowPoint(centre.x * 0.5f - 0.5f, (drawable.y - centre.y) * 0.5f - 0.5f);
  Vec2 screen = desktop::WindowToScreen(windowPoint, window, drawable);
  EXPECT_NEAR(screen.x, centre.x, 1e-3f);
  EXPECT_NEAR(screen.y, centre.y, 1e-3f);
  PointerFeed feed;
  feed.Down(screen);
  feed.Up(screen);
  Step(*byWindow, &feed);
  EXPECT_EQ(clicksByWindow, 0) << "a click is a press and a release";
  Step(*byWindow, &feed);

  EXPECT_EQ(clicksByName, 1);
  EXPECT_EQ(clicksByWindow, 1);
  EXPECT_EQ(Active(*byName, "SettingPanel"), Active(*byWindow, "SettingPanel"));
}

TEST_F(DesktopClicks, ATapOnTheGymSpeedsItUpAndATapOnAControlDoesNot) {
  struct Case {
    const char* name;
    bool onControl;
    bool finger;  // a touch screen's finger, else the mouse
  };
  const Case cases[] = {{"mouse on the gym", false, false},
                        {"finger on the gym", false, true},
                        {"mouse on the upgrade panel", true, false},
                        {"finger on the upgrade panel", true, true}};
  for (const Case& c : cases) {
    auto game = NewGame();
    ASSERT_TRUE(game);
    for (int i = 0; i < 60; ++i) Step(*game);  // past the opening fade
    Vec2 point(270, 600);  // the middle of the gym, above the upgrade panel
    if (c.onControl) {
      ASSERT_TRUE(engine::EventSystem::ScreenPointOfControl(
          game->scene().Find("Gym/UICanvas")->FindDeep("UpgradePanel"), &point));
    }
    PointerFeed mouse;
    TouchTracker touches;
    if (c.finger) touches.FingerDown(1, point);
    else mouse.Down(point);
    mouse.ApplyTo(game->scene().input());
    touches.ApplyTo(game->scene().input());
    game->Frame(1.0f / 60.0f);
    touches.EndFrame();
    EXPECT_EQ(game->gym().isClickSpeedingUp, !c.onControl) << c.name;
  }
}

}  // namespace

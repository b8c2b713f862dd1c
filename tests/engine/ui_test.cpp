/*
 * Exercises the UI layer through a live scene: canvas scaling and rectangle layout, then raycasts
 * that choose a target, then clicks, and finally images, sliders and translated text. Most tests
 * build controls under one shared canvas, feed pointer or touch input in screen pixels, and run
 * frames so that the event system consumes it. Layout and raycast queries are read straight after
 * a change, while clicks and text start-up need a frame to run first. Expected numbers are mostly
 * in canvas units, which are twice the screen pixels at the fixture's screen size.
 */
#include "engine/ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/localization.h"
#include "engine/scene.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Compares field by field, so a failure names the edge or extent that is off. The tolerance
// absorbs float error from the chain of scales and anchor offsets.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-3f);
  EXPECT_NEAR(r.y, y, 1e-3f);
  EXPECT_NEAR(r.width, w, 1e-3f);
  EXPECT_NEAR(r.height, h, 1e-3f);
}

// A 1080 × 1920 canvas on a 540 × 960 screen (scale factor 0.5), with an event system created
// first as the host does.
class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    scene.input().SetScreenSize(540, 960);
    events = scene.CreateObject("EventSystem")->AddComponent<EventSystem>();
    canvasObject = scene.CreateObject("UICanvas");
    canvas = canvasObject->AddComponent<Canvas>();
  }

  // A control centred at a canvas point (anchors and pivot at the centre of the canvas).
  GameObject* Control(const std::string& name, Vec2 centre, Vec2 size, GameObject* parent = nullptr) {
    // With no parent given, the control goes directly under the canvas. Both anchors are zero, so
    // the centre is measured from the parent's lower-left corner: {0, 0} inside a 400 × 400 parent
    // centred at {540, 960} lands at {340, 760}, not in the parent's middle.
    GameObject* o = scene.CreateObject(name, parent ? parent : canvasObject);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = Vec2(0.0f);
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(centre);
    o->AddComponent<Image>();
    return o;
  }
  Button* ButtonControl(const std::string& name, Vec2 centre, Vec2 size, int* clicks,
                        GameObject* parent = nullptr) {
    auto* button = Control(name, centre, size, parent)->AddComponent<Button>();
    // The listener keeps the raw pointer, so the counter has to outlive the last click on this
    // button.
    button->onClick.AddListener([clicks] { ++*clicks; });
    return button;
  }
  // Valid only while the screen is 540 × 960. A test that resizes the screen has to convert with
  // the new scale factor instead.
  static Vec2 Screen(Vec2 canvasPoint) { return canvasPoint * 0.5f; }

  // Press and release fall in separate frames, so the event system has to remember the pressed
  // control from one frame to the next.
  void Tap(Vec2 screenPoint) {
    scene.input().PointerDown(screenPoint);
    scene.Frame(kFrame);
    scene.input().PointerUp(screenPoint);
    scene.Frame(kFrame);
  }

  Scene scene;
  EventSystem* events;
  GameObject* canvasObject;
  Canvas* canvas;
};

// ---- Layout ----

TEST(CanvasScaleFactorTest, BlendsWidthAndHeightRatiosInLogSpace) {
  // The factor is (width / 1080)^(1 - match) * (height / 1920)^match. For 2160 × 1920 at 0.5 the
  // ratios are 2 and 1, giving the square root of 2, where a plain average would give 1.5.
  struct Case {
    Vec2 screen;
    float match;
    float expected;
  } cases[] = {
      {{1080, 1920}, 0.5f, 1.0f},
      {{540, 960}, 0.5f, 0.5f},
      {{540, 960}, 0.0f, 0.5f},
      {{1080, 2400}, 0.0f, 1.0f},                    // match width: the extra height is ignored
      {{1080, 2400}, 1.0f, 1.25f},                   // match height
      {{1080, 2400}, 0.5f, std::sqrt(1.25f)},        // geometric mean
      {{2160, 1920}, 0.5f, std::sqrt(2.0f)},
      {{0, 0}, 0.5f, 1.0f},                          // a minimised window must not divide by zero
  };
  for (const Case& c : cases)
    EXPECT_NEAR(CanvasScaleFactor(c.screen, {1080, 1920}, c.match), c.expected, 1e-5f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

TEST_F(UiTest, CanvasCoversTheScreenInCanvasUnits) {
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
  EXPECT_EQ(canvas->CanvasSize(), Vec2(1080, 1920));
  // No frame runs after the resize, so the size has to come from the current screen and match
  // values. Matching width gives a factor of 1080 / 1080 = 1, hence a height of 2400 / 1.
  scene.input().SetScreenSize(1080, 2400);
  canvas->matchWidthOrHeight = 0.0f;
  EXPECT_NEAR(canvas->CanvasSize().y, 2400.0f, 1e-3f);
}

TEST_F(UiTest, RectFollowsAnchorsPivotSizeAndPosition) {
  // The size is the anchor span plus sizeDelta, and the pivot sits at the anchor reference point
  // plus the anchored position. For "top bar" the span is 1080 × 0 at y = 1920, so the size is
  // 1080 × 150, the pivot is at y = 1910, and with pivot y = 1 the lower edge is 1910 - 150 =
  // 1760.
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect expected;
  } cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {440, 910, 200, 100}},
      {"moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {10, -20}, {450, 890, 200, 100}},
      {"bottom-left pivot", {0, 0}, {0, 0}, {0, 0}, {50, 60}, {5, 6}, {5, 6, 50, 60}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {100, 100}, {0, 0}, {980, 1820, 100, 100}},
      {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1080, 1920}},
      {"stretched, inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -200}, {0, 0}, {50, 100, 980, 1720}},
      {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 150}, {0, -10}, {0, 1760, 1080, 150}},
  };
  for (const Case& c : cases) {
    // Objects from earlier cases stay under the canvas. That does no harm, because a rectangle
    // depends on its ancestors and not on its siblings.
    GameObject* o = scene.CreateObject(c.what, canvasObject);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->sizeDelta = c.sizeDelta;
    rt->SetAnchoredPosition(c.anchoredPosition);
    SCOPED_TRACE(c.what);
    ExpectRect(rt->CanvasRect(), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    Rect screen = rt->ScreenRect();
    ExpectRect(screen, c.expected.x / 2, c.expected.y / 2, c.expected.width / 2, c.expected.height / 2);
  }
}

TEST_F(UiTest, ScaleAppliesAboutThePivotAndToChildren) {
  GameObject* panel = Control("Panel", {540, 960}, {400, 400});
  // The centre pivot stays at {540, 960} while 400 shrinks to 200, so the lower-left corner moves
  // in to {440, 860}.
  panel->localScale = Vec3(0.5f, 0.5f, 1.0f);
  ExpectRect(panel->GetComponent<RectTransform>()->CanvasRect(), 440, 860, 200, 200);

  // A child in the panel's top-right corner: its offsets shrink with the panel.
  GameObject* badge = scene.CreateObject("Badge", panel);
  auto* rt = badge->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = Vec2(1.0f);
  rt->sizeDelta = Vec2(40.0f);
  rt->SetAnchoredPosition({-20, -20});
  // Before scaling, the badge's centre is 200 - 20 = 180 units from the panel's pivot on both
  // axes. Halved, that is 90, so the centre is {630, 1050} and the 20-unit square starts at {620,
  // 1040}.
  ExpectRect(rt->CanvasRect(), 540 + 100 - 20, 960 + 100 - 20, 20, 20);
  EXPECT_NEAR(rt->size().x, 40.0f, 1e-4f);  // the own size is unscaled
}

TEST_F(UiTest, GroupWithoutRectTransformCoversItsParent) {
  GameObject* panel = Control("Panel", {540, 960}, {400, 200});
  // The group has no rectangle of its own, so the fill's stretched anchors have to resolve against
  // the panel above it: 540 - 200 = 340 and 960 - 100 = 860.
  GameObject* group = scene.CreateObject("Group", panel);
  GameObject* fill = scene.CreateObject("Fill", group);
  auto* rt = fill->AddComponent<RectTransform>();
  rt->anchorMin = Vec2(0.0f);
  rt->anchorMax = Vec2(1.0f);
  rt->sizeDelta = Vec2(0.0f);
  ExpectRect(rt->CanvasRect(), 340, 860, 400, 200);
}

TEST_F(UiTest, AnchoredPositionIsTheLocalPositionSoMovesOfTheObjectMoveTheControl) {
  GameObject* finger = Control("Finger", {100, 100}, {10, 10});
  // Writing the transform directly bypasses SetAnchoredPosition. Both reads below must see the new
  // y without a frame in between, so neither may come from a stale copy.
  finger->localPosition.y += 10.0f;  // what a local-move tween does
  EXPECT_EQ(finger->GetComponent<RectTransform>()->anchoredPosition(), Vec2(100, 110));
  EXPECT_NEAR(finger->GetComponent<RectTransform>()->CanvasRect().center().y, 110.0f, 1e-4f);
}

TEST_F(UiTest, SetPivotInCanvasPlacesThePivotUnderScaledAndMovedParents) {
  GameObject* outer = Control("Outer", {300, 500}, {600, 600});
  // Unequal scales expose a swapped axis or a multiplication where a division is needed. The
  // target is {400, 800} from the outer pivot, which unscales to {200, 1600}; counted from the
  // outer corner 300 units further out, the local position is {500, 1900}.
  outer->localScale = Vec3(2.0f, 0.5f, 1.0f);
  GameObject* inner = Control("Inner", {10, 10}, {20, 20}, outer);
  auto* rt = inner->GetComponent<RectTransform>();
  // An off-centre pivot tells placing the pivot apart from placing the middle of the rectangle.
  rt->pivot = Vec2(0.25f, 0.75f);
  rt->SetPivotInCanvas({700, 1300});
  Vec2 pivot = rt->PivotInCanvas();
  EXPECT_NEAR(pivot.x, 700.0f, 1e-3f);
  EXPECT_NEAR(pivot.y, 1300.0f, 1e-3f);
}

// ---- Hit testing ----

TEST_F(UiTest, TopMostTargetWinsByCanvasOrderSiblingOrderAndDepth) {
  GameObject* back = Control("Back", {540, 960}, {400, 400});
  GameObject* front = Control("Front", {540, 960}, {100, 100});
  GameObject* child = Control("Child", {0, 0}, {20, 20}, back);  // on top of Back, under Front
  child->GetComponent<RectTransform>()->anchorMin = Vec2(0.0f);

  // Back spans 340 to 740 by 760 to 1160, Front 490 to 590 by 910 to 1010, and Child 330 to 350 by
  // 750 to 770. The centre is therefore in both Back and Front, {345, 765} in Back and Child, and
  // {700, 1100} in Back alone.
  Vec2 centre = Screen({540, 960});
  EXPECT_EQ(events->RaycastTop(centre), front);
  EXPECT_EQ(events->RaycastTop(Screen({345, 765})), child);
  EXPECT_EQ(events->RaycastTop(Screen({700, 1100})), back);
  EXPECT_EQ(events->RaycastTop(Screen({10, 10})), nullptr);

  // A second canvas with a higher order covers everything; with a lower one it stays below.
  GameObject* overlayObject = scene.CreateObject("Overlay");
  auto* overlay = overlayObject->AddComponent<Canvas>();
  GameObject* blocker = Control("Blocker", {540, 960}, {1080, 1920}, overlayObject);
  // The order is changed on a live canvas and has to count at the next raycast. The blocker fills
  // the whole canvas, so the order alone decides between it and Front.
  overlay->sortingOrder = 10;
  EXPECT_EQ(events->RaycastTop(centre), blocker);
  overlay->sortingOrder = -1;
  EXPECT_EQ(events->RaycastTop(centre), front);
}

TEST_F(UiTest, OnlyActiveEnabledRaycastTargetsAreHit) {
  // Back lies under Front at the tested point, so switching Front off must let the ray fall
  // through to Back and not end in a miss.
  GameObject* back = Control("Back", {540, 960}, {400, 400});
  GameObject* front = Control("Front", {540, 960}, {100, 100});
  Vec2 centre = Screen({540, 960});

  // Each change is paired with its undo, so the next case starts with Front hittable again. The
  // check after the undo also proves that the change was the reason for the miss.
  struct Case {
    const char* what;
    std::function<void()> apply, undo;
  } cases[] = {
      {"inactive", [&] { front->SetActive(false); }, [&] { front->SetActive(true); }},
      {"inactive parent", [&] { canvasObject->SetActive(false); }, [&] { canvasObject->SetActive(true); }},
      {"not a raycast target", [&] { front->GetComponent<Image>()->raycastTarget = false; },
       [&] { front->GetComponent<Image>()->raycastTarget = true; }},
      {"image disabled", [&] { front->GetComponent<Image>()->enabled = false; },
       [&] { front->GetComponent<Image>()->enabled = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.apply();
    GameObject* hit = events->RaycastTop(centre);
    EXPECT_NE(hit, front);
    // Deactivating the canvas object takes Back out together with Front, so this case alone leaves
    // nothing to hit.
    GameObject* expected = std::string(c.what) == "inactive parent" ? nullptr : back;
    EXPECT_EQ(hit, expected);
    c.undo();
    EXPECT_EQ(events->RaycastTop(centre), front);
  }
}

TEST_F(UiTest, LabelsAreNotTargetsUnlessAsked) {
  GameObject* label = scene.CreateObject("Caption", canvasObject);
  label->AddComponent<RectTransform>()->sizeDelta = Vec2(400.0f);
  auto* text = label->AddComponent<Text>();
  scene.input().PointerMoved(Screen({540, 960}));
  EXPECT_FALSE(events->IsPointerOverGameObject());
  // The pointer has not moved since the check above, so the hit that follows shows it was over the
  // label all along and that the flag alone made the difference.
  text->raycastTarget = true;
  EXPECT_TRUE(events->IsPointerOverGameObject());
}

TEST_F(UiTest, PointerAndTouchOverUi) {
  Control("Panel", {540, 960}, {100, 100});
  scene.input().PointerMoved(Screen({540, 960}));
  EXPECT_TRUE(events->IsPointerOverGameObject());
  scene.input().PointerMoved(Screen({10, 10}));
  EXPECT_FALSE(events->IsPointerOverGameObject());

  // The mouse pointer was left at {10, 10}, off the panel, so a hit for finger 3 has to come from
  // that finger's own position.
  scene.input().SetTouches({Touch{3, Screen({540, 960}), TouchPhase::Began},
                            Touch{4, Screen({10, 10}), TouchPhase::Began}});
  EXPECT_TRUE(events->IsPointerOverGameObject(3));
  EXPECT_FALSE(events->IsPointerOverGameObject(4));
  EXPECT_FALSE(events->IsPointerOverGameObject(7));  // no such finger
  EXPECT_EQ(EventSystem::ForScene(scene), events);
}

// ---- Clicks ----

TEST_F(UiTest, ClickNeedsPressAndReleaseOverTheSameInteractableButton) {
  int clicksA = 0, clicksB = 0;
  // A covers x from 200 to 400 and B from 700 to 900, both at y from 860 to 1060, so the third
  // point at {540, 100} is over neither.
  Button* a = ButtonControl("A", {300, 960}, {200, 200}, &clicksA);
  ButtonControl("B", {800, 960}, {200, 200}, &clicksB);
  Vec2 overA = Screen({300, 960}), overB = Screen({800, 960}), empty = Screen({540, 100});

  Tap(overA);
  EXPECT_EQ(clicksA, 1);

  struct Case {
    const char* what;
    Vec2 down, up;
  } misses[] = {{"released elsewhere", overA, empty}, {"dragged to another button", overA, overB},
                {"pressed elsewhere", empty, overA}};
  // Every miss is a complete press and release, so no press may be left over to pair with the
  // release of a later case. The last one would click A if the earlier press on it were still
  // remembered.
  for (const Case& c : misses) {
    SCOPED_TRACE(c.what);
    scene.input().PointerDown(c.down);
    scene.Frame(kFrame);
    scene.input().PointerUp(c.up);
    scene.Frame(kFrame);
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clicksB, 0);
  }

  a->interactable = false;
  Tap(overA);
  EXPECT_EQ(clicksA, 1);
  a->interactable = true;

  // Press and release inside one frame, as a quick host tap does.
  scene.input().PointerDown(overA);
  // Both events are queued before the frame runs. They have to be handled in order, since looking
  // at just the final pointer state would lose the press.
  scene.input().PointerUp(overA);
  scene.Frame(kFrame);
  EXPECT_EQ(clicksA, 2);
}

TEST_F(UiTest, PressOnALabelInsideTheButtonClicksTheButton) {
  int clicks = 0;
  Button* button = ButtonControl("TicketButton", {540, 960}, {300, 120}, &clicks);
  GameObject* icon = Control("Icon", {0, 0}, {300, 120}, button->gameObject());
  // The helper's corner anchors would centre the icon on the button's lower-left corner. Anchors
  // at 0.5 with a zero offset lay it exactly over the button, so the ray meets the icon first and
  // the click has to climb to the parent.
  icon->GetComponent<RectTransform>()->anchorMin = icon->GetComponent<RectTransform>()->anchorMax =
      Vec2(0.5f);
  Tap(Screen({540, 960}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, NonInteractableButtonStillTakesThePressFromWhatIsBehind) {
  int behind = 0, front = 0;
  ButtonControl("Behind", {540, 960}, {400, 400}, &behind);
  // The cover has the same rectangle and is the later sibling, so it is the top target. Its
  // listener stays silent, yet the press must not pass to the button behind.
  Button* cover = ButtonControl("Cover", {540, 960}, {400, 400}, &front);
  cover->interactable = false;
  Tap(Screen({540, 960}));
  EXPECT_EQ(behind, 0);
  EXPECT_EQ(front, 0);
}

TEST_F(UiTest, ListenersMayRemoveListenersAndDestroyTheirButton) {
  std::vector<std::string> calls;
  Button* button = Control("B", {540, 960}, {200, 200})->AddComponent<Button>();
  // A click runs the listeners that were present when it began. Clearing the list does not stop
  // "second", and the listener added here has to wait for a later click, which does not come
  // because the button is destroyed.
  button->onClick.AddListener([&] {
    calls.push_back("first");
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([&] { calls.push_back("added during the click"); });
    // "second" still has to run after this call, so the click cannot depend on the button's own
    // list staying as it was.
    scene.Destroy(button->gameObject());
  });
  button->onClick.AddListener([&] { calls.push_back("second"); });

  Tap(Screen({540, 960}));
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  Tap(Screen({540, 960}));  // the button is gone
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(scene.Find("UICanvas/B"), nullptr);
}

TEST_F(UiTest, ButtonReplacedBetweenPressAndReleaseIsNotClicked) {
  int oldClicks = 0, newClicks = 0;
  Button* old = ButtonControl("B", {540, 960}, {200, 200}, &oldClicks);
  scene.input().PointerDown(Screen({540, 960}));
  scene.Frame(kFrame);
  scene.Destroy(old->gameObject());
  // This frame completes the destruction while the pointer is still down. The replacement then has
  // the same name, place and size, so the remembered press must belong to the object and not to
  // what it looks like.
  scene.Frame(kFrame);
  ButtonControl("B", {540, 960}, {200, 200}, &newClicks);
  scene.input().PointerUp(Screen({540, 960}));
  scene.Frame(kFrame);
  EXPECT_EQ(oldClicks, 0);
  EXPECT_EQ(newClicks, 0);
}

TEST_F(UiTest, FingersClickIndependently) {
  int clicks = 0;
  ButtonControl("B", {540, 960}, {200, 200}, &clicks);
  Vec2 over = Screen({540, 960});
  scene.input().SetTouches({Touch{1, over, TouchPhase::Began}, Touch{2, Screen({5, 5}), TouchPhase::Began}});
  scene.Frame(kFrame);
  // Finger 2 lifts over the button while finger 1 is holding it. Presses are kept per finger id; a
  // single shared press would wrongly count this release as a click.
  scene.input().SetTouches({Touch{1, over, TouchPhase::Stationary}, Touch{2, over, TouchPhase::Ended}});
  scene.Frame(kFrame);
  EXPECT_EQ(clicks, 0);  // finger 2 pressed outside
  scene.input().SetTouches({Touch{1, over, TouchPhase::Ended}});
  scene.Frame(kFrame);
  EXPECT_EQ(clicks, 1);
  scene.input().SetTouches({Touch{5, over, TouchPhase::Began}});
  scene.Frame(kFrame);
  // The cancel happens over the button that finger 5 pressed, so the phase is the one thing that
  // keeps it from being a click.
  scene.input().SetTouches({Touch{5, over, TouchPhase::Canceled}});
  scene.Frame(kFrame);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, HostPressesAControlAtItsScreenPoint) {
  int clicks = 0;
  GameObject* bar = Control("BottomBar", {540, 100}, {1080, 200});
  // The bar spans 0 to 1080 by 0 to 200, so its lower-left corner is the canvas origin. The
  // button's centre is {700, 120} in canvas units too, or {350, 60} on the screen.
  Button* button = ButtonControl("SpeedButton", {700, 120}, {160, 80}, &clicks, bar);
  button->gameObject()->GetComponent<RectTransform>()->anchorMin =
      button->gameObject()->GetComponent<RectTransform>()->anchorMax = Vec2(0.0f);

  Vec2 point;
  // A fatal check, because the comparisons and the tap below use the point that this call fills
  // in.
  ASSERT_TRUE(EventSystem::ScreenPointOfControl(button->gameObject(), &point));
  Rect rect = button->gameObject()->GetComponent<RectTransform>()->ScreenRect();
  EXPECT_NEAR(point.x, rect.center().x, 1e-3f);
  EXPECT_NEAR(point.y, rect.center().y, 1e-3f);
  Tap(point);
  EXPECT_EQ(clicks, 1);

  // The button itself stays active; hiding its parent is enough for the lookup to refuse it. A
  // null object and an object without UI components are refused in the same way.
  bar->SetActive(false);
  EXPECT_FALSE(EventSystem::ScreenPointOfControl(button->gameObject(), &point));
  EXPECT_FALSE(EventSystem::ScreenPointOfControl(nullptr, &point));
  GameObject* loose = scene.CreateObject("NotUi");
  EXPECT_FALSE(EventSystem::ScreenPointOfControl(loose, &point));
}

// ---- Images, sliders, texts ----

TEST(ImageMaterialTest, PrivateCopyKeepsOtherImagesUnchanged) {
  Scene scene;
  auto shared = std::make_shared<Material>();
  shared->name = "button_shine";
  shared->SetFloat("_MoveSpeed", 11.0f);
  Image* ticket = scene.CreateObject("TicketButton")->AddComponent<Image>();
  Image* speed = scene.CreateObject("SpeedButton")->AddComponent<Image>();
  Image* level = scene.CreateObject("LevelUpButton")->AddComponent<Image>();
  ticket->material = speed->material = level->material = shared;

  // The call swaps this image's material for a copy and returns that copy, so the write does not
  // reach the other two images.
  ticket->MakeMaterialPrivate().SetFloat("_MoveSpeed", 0.0f);
  // Copied after the ticket's change, so finding 11 here shows that the shared material was left
  // untouched.
  speed->MakeMaterialPrivate();
  EXPECT_EQ(ticket->material->GetFloat("_MoveSpeed"), 0.0f);
  EXPECT_EQ(speed->material->GetFloat("_MoveSpeed"), 11.0f);
  EXPECT_EQ(speed->material->name, "button_shine");
  EXPECT_NE(ticket->material, speed->material);

  level->material->SetFloat("_MoveSpeed", 3.0f);  // the shared one: the private copies stay
  EXPECT_EQ(ticket->material->GetFloat("_MoveSpeed"), 0.0f);
  EXPECT_EQ(speed->material->GetFloat("_MoveSpeed"), 11.0f);
  EXPECT_EQ(level->material->GetFloat("_Missing", -1.0f), -1.0f);

  Image* plain = scene.CreateObject("Plain")->AddComponent<Image>();
  // This image was given no material, yet the call still has to leave one that can be written to
  // and read back.
  plain->MakeMaterialPrivate().SetFloat("_ProgressValue", 0.5f);
  EXPECT_EQ(plain->material->GetFloat("_ProgressValue"), 0.5f);
}

TEST_F(UiTest, SliderClampsItsValueAndStretchesTheFill) {
  GameObject* bar = Control("LevelUpProcessBar", {540, 1800}, {1000, 40});
  GameObject* area = scene.CreateObject("Fill Area", bar);
  GameObject* fill = scene.CreateObject("Fill", area);
  auto* fillRect = fill->AddComponent<RectTransform>();
  fillRect->anchorMin = Vec2(0.0f);
  fillRect->anchorMax = Vec2(1.0f);
  fillRect->sizeDelta = Vec2(0.0f);
  auto* slider = bar->AddComponent<Slider>();
  // The path is relative to the slider's own object. "Fill Area" has no rectangle, so the fill is
  // measured against the 1000-unit bar.
  slider->fillRectPath = "Fill Area/Fill";
  slider->minValue = 0.0f;
  slider->maxValue = 200.0f;

  // The width is 1000 * (value - min) / (max - min), so 50 of 200 gives 250. Values outside the
  // range are clamped before they are stored: -5 reads back as 0 and 900 as 200.
  struct Case {
    float set, value, width;
  } cases[] = {{50, 50, 250}, {200, 200, 1000}, {-5, 0, 0}, {900, 200, 1000}};
  for (const Case& c : cases) {
    slider->SetValue(c.set);
    EXPECT_FLOAT_EQ(slider->value(), c.value);
    EXPECT_NEAR(fillRect->CanvasRect().width, c.width, 1e-3f) << c.set;
    // The bar's left edge is 540 - 500 = 40. The fill grows to the right from there and keeps its
    // origin even at zero width.
    EXPECT_NEAR(fillRect->CanvasRect().x, 40.0f, 1e-3f);
  }
  slider->SetNormalizedValue(0.25f);
  EXPECT_FLOAT_EQ(slider->value(), 50.0f);
  // An empty range would divide zero by zero, so the normalized value is defined as 0.
  slider->maxValue = slider->minValue;
  EXPECT_EQ(slider->normalizedValue(), 0.0f);
}

TEST_F(UiTest, TextWithATermTakesItsTranslationAtStart) {
  Localization localization;
  localization.Set("Shop", "Shop!");
  scene.services().localization = &localization;
  auto* label = scene.CreateObject("ShopLabel", canvasObject)->AddComponent<Text>();
  // Set after the component is added but before the first frame, which is when the term is looked
  // up. A text without a term keeps what it was given.
  label->term = "Shop";
  auto* plain = scene.CreateObject("GoldText", canvasObject)->AddComponent<Text>();
  plain->text = "100";
  scene.Frame(kFrame);
  EXPECT_EQ(label->text, "Shop!");
  EXPECT_EQ(plain->text, "100");
}

}  // namespace
}  // namespace engine

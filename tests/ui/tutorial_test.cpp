// The tutorial spotlight: where the panels and the finger go, the five-press rule, and the
// 15-second upgrade hint of a new game.
#include <gtest/gtest.h>

#include "engine/scene.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"
#include "ui/tutorial_mask.h"

namespace {

using engine::Vec2;
using testing_support::GameOptions;
using testing_support::TestGame;

// ---- Layout ----

TEST(MaskLayout, PanelsSurroundTheHole) {
  // A 100 × 40 target with its pivot at its centre, at (300, 1500) on a 1080 × 1920 canvas.
  MaskLayout m = LayoutMaskAround(Vec2(1080, 1920), Vec2(300, 1500), Vec2(100, 40), Vec2(0.5f));
  // The corner is the point minus pivot times size: 300 - 0.5 * 100 = 250 and 1500 - 0.5 * 40 =
  // 1480. The opposite corner adds the full size, giving 350 and 1520.
  EXPECT_EQ(m.leftDownCorner, Vec2(250, 1480));
  EXPECT_EQ(m.rightUpCorner, Vec2(350, 1520));
  struct Case {
    const char* panel;
    MaskPanelPlacement got, want;
  };
  // Up and down span the full canvas width, while left and right are just as high as the hole, so
  // the four neither overlap nor leave a gap. Up runs from 1520 to 1920, hence height 400 and
  // centre 1720; right runs from 350 to 1080, hence width 730 and centre 715.
  for (const Case& c : {Case{"up", m.up, {{540, 1720}, {1080, 400}}},
                        Case{"down", m.down, {{540, 740}, {1080, 1480}}},
                        Case{"left", m.left, {{125, 1500}, {250, 40}}},
                        Case{"right", m.right, {{715, 1500}, {730, 40}}}}) {
    EXPECT_EQ(c.got.centre, c.want.centre) << c.panel;
    EXPECT_EQ(c.got.size, c.want.size) << c.panel;
  }
  EXPECT_EQ(m.holeCentre, Vec2(300, 1500));
}

TEST(MaskLayout, PivotShiftsTheHole) {
  // Pivot at the top-left corner: the hole hangs below and to the right of the point.
  MaskLayout m = LayoutMaskAround(Vec2(1080, 1920), Vec2(100, 1000), Vec2(200, 50), Vec2(0.0f, 1.0f));
  // With pivot (0, 1) the point is the hole's top-left corner: x starts at 100 - 0 * 200 = 100 and
  // y at 1000 - 1 * 50 = 950. The hole's centre (200, 975) is therefore not the point that was
  // passed in.
  EXPECT_EQ(m.leftDownCorner, Vec2(100, 950));
  EXPECT_EQ(m.rightUpCorner, Vec2(300, 1000));
  EXPECT_EQ(m.holeCentre, Vec2(200, 975));
}

TEST(MaskLayout, TargetOnTheLeftEdgeLeavesNoLeftPanel) {
  // The hole begins at 50 - 50 = 0, so the left panel shrinks to zero width at x 0 but keeps the
  // hole's height.
  MaskLayout m = LayoutMaskAround(Vec2(1080, 1920), Vec2(50, 900), Vec2(100, 100), Vec2(0.5f));
  EXPECT_EQ(m.left.size, Vec2(0, 100));
  EXPECT_EQ(m.left.centre.x, 0.0f);
}

TEST(MaskLayout, FingerTurnsUpsideDownInTheLowerHalf) {
  struct Case {
    float y;
    bool upsideDown;
  };
  // The canvas is 1920 high, so its middle is 960. The rows on both sides of it pin the comparison
  // as strict: 959 turns the finger, exactly 960 does not.
  for (Case c : {Case{100, true}, Case{959, true}, Case{960, false}, Case{1800, false}}) {
    MaskLayout m = LayoutMaskAround(Vec2(1080, 1920), Vec2(540, c.y), Vec2(100, 100), Vec2(0.5f));
    EXPECT_EQ(m.fingerUpsideDown, c.upsideDown) << c.y;
  }
}

// ---- The controller in a running game ----

FTUEMaskPanelController& MaskOf(TestGame& game) {
  // Returns the gym's controller, attaching one first if the gym has none yet, as may be the case
  // before the first frame. Storing it in the gym keeps later calls on the same controller instead
  // of stacking a second one on the mask.
  GymSceneManager& gym = game.gym();
  if (!gym.ftueMaskPanelController)
    gym.ftueMaskPanelController = AttachFTUEMaskPanelController(game.scene(), gym.screen.tutorialMask);
  return *gym.ftueMaskPanelController;
}

engine::RectTransform* RectOf(engine::Component* control) {
  return control->gameObject()->GetComponent<engine::RectTransform>();
}

// A press and release somewhere on the gym, away from any control.
void TapScreen(TestGame& game) {
  // Press and release each get a frame of their own, so the game sees them as two events. One call
  // counts as one press for the mask's lockCount.
  engine::Input& input = game.scene().input();
  input.PointerDown(Vec2(270, 480));
  game.RunFrames(1);
  input.PointerUp(Vec2(270, 480));
  game.RunFrames(1);
}

// Options for a game whose save already has the 15-second hint behind it, so that this hint cannot
// show up in tests that aim the mask themselves. The save is loaded before the flag is set, so
// that Save writes the other fields back as they were read.
GameOptions WithUpgradeHintDone() {
  GameOptions options;
  options.prepareStore = [](engine::PreferencesStore& store) {
    SaveData seed(store);
    seed.Load();
    seed.FTUE_CompleteUpgradeIn15Second = true;
    seed.Save();
  };
  return options;
}

TEST(TutorialMask, HoleAndFingerFollowTheTarget) {
  TestGame game(WithUpgradeHintDone());
  game.RunFrames(1);
  FTUEMaskPanelController& mask = MaskOf(game);
  GymScreen& screen = game.gym().screen;
  EXPECT_FALSE(mask.IsMaskVisible());

  struct Case {
    engine::Button* target;
    bool upsideDown;
  };
  // The level bar sits at the top of the screen, the upgrade buttons at the bottom.
  for (Case c : {Case{screen.LevelUpButton, false}, Case{screen.EquipmentButton, true}}) {
    engine::Button* target = c.target;
    mask.SetMaskTarget(RectOf(target));
    ASSERT_TRUE(mask.IsMaskVisible());
    // The expected hole is the target's own rectangle in canvas units, the same space as the
    // mask's corners and panels, so the comparison needs no conversion.
    engine::Rect hole = RectOf(target)->CanvasRect();
    EXPECT_NEAR(mask.leftDownCorner.x, hole.xMin(), 1e-3f);
    EXPECT_NEAR(mask.leftDownCorner.y, hole.yMin(), 1e-3f);
    EXPECT_NEAR(mask.rightUpCorner.x, hole.xMax(), 1e-3f);
    EXPECT_NEAR(mask.rightUpCorner.y, hole.yMax(), 1e-3f);
    // The dark panels meet the hole's edges exactly.
    EXPECT_NEAR(mask.UpMaskPanel->CanvasRect().yMin(), hole.yMax(), 1e-3f);
    EXPECT_NEAR(mask.DownMaskPanel->CanvasRect().yMax(), hole.yMin(), 1e-3f);
    EXPECT_NEAR(mask.LeftMaskPanel->CanvasRect().xMax(), hole.xMin(), 1e-3f);
    EXPECT_NEAR(mask.RightMaskPanel->CanvasRect().xMin(), hole.xMax(), 1e-3f);

    // Turns the local up vector by the finger's rotation: y stays 1 when the finger is upright and
    // becomes -1 after half a turn.
    engine::Vec3 fingerUp = mask.ClickFingerRectTransform->gameObject()->localRotation * engine::Vec3(0, 1, 0);
    EXPECT_NEAR(fingerUp.y, c.upsideDown ? -1.0f : 1.0f, 1e-5f) << target->gameObject()->name;

    // The finger bobs between 10 units above and below the hole's centre.
    Vec2 centre = hole.center();
    // The bobbing starts at its lowest point as soon as the target is set. It takes 0.3 s up and
    // 0.3 s down, so the two waits land on the top and the bottom again; the tolerance of 0.5
    // allows for frames that do not end exactly on a turning point.
    EXPECT_EQ(mask.ClickFingerRectTransform->anchoredPosition(), centre + Vec2(0, -10));
    game.RunSeconds(0.3);
    EXPECT_NEAR(mask.ClickFingerRectTransform->anchoredPosition().y, centre.y + 10, 0.5f);
    game.RunSeconds(0.3);
    EXPECT_NEAR(mask.ClickFingerRectTransform->anchoredPosition().y, centre.y - 10, 0.5f);
    EXPECT_NEAR(mask.ClickFingerRectTransform->anchoredPosition().x, centre.x, 1e-3f);
  }
}

TEST(TutorialMask, HideMaskEndsTheBobbing) {
  TestGame game(WithUpgradeHintDone());
  game.RunFrames(1);
  FTUEMaskPanelController& mask = MaskOf(game);
  mask.SetMaskTarget(RectOf(game.gym().screen.LevelUpButton));
  engine::GameObject* maskObject = game.gym().screen.tutorialMask.mask;
  // The bobbing is registered under the mask object's id, not the finger's, so this is the id to
  // ask for although the finger is what moves.
  EXPECT_TRUE(game.scene().tweens().IsTweening(maskObject->id()));
  mask.HideMask();
  EXPECT_FALSE(mask.IsMaskVisible());
  EXPECT_FALSE(game.scene().tweens().IsTweening(maskObject->id()));
  // Hiding leaves the finger wherever the bobbing had taken it, so the test records that place and
  // checks that nothing moves it afterwards.
  Vec2 resting = mask.ClickFingerRectTransform->anchoredPosition();
  game.RunSeconds(0.5);
  EXPECT_EQ(mask.ClickFingerRectTransform->anchoredPosition(), resting);
}

TEST(TutorialMask, FifthPressHidesIt) {
  TestGame game(WithUpgradeHintDone());
  game.RunFrames(1);
  FTUEMaskPanelController& mask = MaskOf(game);
  mask.SetMaskTarget(RectOf(game.gym().screen.LevelUpButton));
  game.RunFrames(1);
  for (int press = 1; press <= 4; ++press) {
    TapScreen(game);
    EXPECT_TRUE(mask.IsMaskVisible()) << "press " << press;
    // The count goes up by one per press while the mask stays visible; the fifth press is the one
    // that hides it.
    EXPECT_EQ(mask.lockCount, press);
  }
  TapScreen(game);
  EXPECT_FALSE(mask.IsMaskVisible());
}

TEST(TutorialMask, RetargetingKeepsTheCountShowingAgainResetsIt) {
  TestGame game(WithUpgradeHintDone());
  game.RunFrames(1);
  FTUEMaskPanelController& mask = MaskOf(game);
  GymScreen& screen = game.gym().screen;
  mask.SetMaskTarget(RectOf(screen.LevelUpButton));
  game.RunFrames(1);
  for (int press = 0; press < 3; ++press) TapScreen(game);
  // Aiming at another control while the mask is visible carries on the same showing: the three
  // presses stay counted, and two more make five.
  mask.SetMaskTarget(RectOf(screen.TicketButton));
  EXPECT_EQ(mask.lockCount, 3);
  TapScreen(game);
  TapScreen(game);
  EXPECT_FALSE(mask.IsMaskVisible());  // five presses in all, across both targets

  // The mask is hidden by now, so setting a target starts a new showing with its count at 0. Four
  // presses then leave it one short of hiding.
  mask.SetMaskTarget(RectOf(screen.TicketButton));
  EXPECT_EQ(mask.lockCount, 0);
  game.RunFrames(1);
  for (int press = 0; press < 4; ++press) TapScreen(game);
  EXPECT_TRUE(mask.IsMaskVisible());
}

TEST(TutorialMask, PressesWhileHiddenDoNotCount) {
  TestGame game(WithUpgradeHintDone());
  game.RunFrames(1);
  FTUEMaskPanelController& mask = MaskOf(game);
  // Six presses are more than the limit of five, so if they were counted while hidden, the next
  // showing could not stand at 1 after its first press.
  for (int press = 0; press < 6; ++press) TapScreen(game);
  mask.SetMaskTarget(RectOf(game.gym().screen.LevelUpButton));
  game.RunFrames(1);
  TapScreen(game);
  EXPECT_EQ(mask.lockCount, 1);
  EXPECT_TRUE(mask.IsMaskVisible());
}

// ---- The 15-second upgrade hint ----

TEST(UpgradeHint, PointsAtTheEquipmentUpgradeAfterFifteenSeconds) {
  TestGame game;
  FTUEMaskPanelController& mask = MaskOf(game);
  GymSceneManager& gym = game.gym();
  // The two runs straddle the limit: 14.9 s is still too early, and 14.9 + 0.2 = 15.1 s is past
  // it.
  game.RunSeconds(14.9);
  EXPECT_FALSE(mask.IsMaskVisible());
  EXPECT_FALSE(gym.saveData->FTUE_CompleteUpgradeIn15Second);
  game.RunSeconds(0.2);
  ASSERT_TRUE(mask.IsMaskVisible());
  // The flag is raised when the hint appears, without any upgrade having been bought.
  EXPECT_TRUE(gym.saveData->FTUE_CompleteUpgradeIn15Second);
  engine::Rect hole = RectOf(gym.screen.EquipmentButton)->CanvasRect();
  EXPECT_NEAR(mask.leftDownCorner.x, hole.xMin(), 1e-3f);
  EXPECT_NEAR(mask.rightUpCorner.y, hole.yMax(), 1e-3f);

  // Shown once: after the five presses it stays away.
  game.RunFrames(1);
  for (int press = 0; press < 5; ++press) TapScreen(game);
  EXPECT_FALSE(mask.IsMaskVisible());
  // Longer than another full 15 seconds, so a timer that started over after the hint was dismissed
  // would be noticed.
  game.RunSeconds(20);
  EXPECT_FALSE(mask.IsMaskVisible());
}

TEST(UpgradeHint, FlagReachesTheStoreOnlyWithTheNextSave) {
  TestGame game;
  FTUEMaskPanelController& mask = MaskOf(game);
  game.RunFrames(1);
  GymSceneManager& gym = game.gym();
  // Puts the clock just short of 15 s so that one direct call crosses the limit. Running the 15
  // seconds in frames would leave room for some other save to carry the flag into the store before
  // the check.
  gym.noUpdateTimeAccumulate = 14.999f;
  gym.UpdateFTUE();
  ASSERT_TRUE(mask.IsMaskVisible());
  ASSERT_TRUE(gym.saveData->FTUE_CompleteUpgradeIn15Second);
  // Raising the hint writes nothing: a game killed now would show it again.
  EXPECT_EQ(game.store().GetInt("FTUE_CompleteUpgradeIn15Second", 0), 0);
  gym.saveData->Save();
  EXPECT_EQ(game.store().GetInt("FTUE_CompleteUpgradeIn15Second", 0), 1);
}

TEST(UpgradeHint, NeverShownOnceTheFlagIsSet) {
  TestGame game(WithUpgradeHintDone());
  FTUEMaskPanelController& mask = MaskOf(game);
  // Twice the limit, with the flag already set in the store before the game started.
  game.RunSeconds(30);
  EXPECT_FALSE(mask.IsMaskVisible());
}

// ---- Hints and panels ----

TEST(MaskLayout, SnapsTheHoleToWholePixels) {
  struct Case {
    engine::Rect rect;
    // Screen pixels per canvas unit. At 0.5 a pixel is two units wide, so its edges lie on the
    // even units.
    float pixelsPerUnit;
    engine::Rect want;
  };
  // In the second row the left edge 551 * 0.5 = 275.5 goes down to pixel 275, which is unit 550,
  // and the right edge 797 * 0.5 = 398.5 goes up to 399, which is unit 798. That gives the width
  // 248; the height grows from 282 to 284 in the same way.
  const Case cases[] = {
      {{552, 162, 246, 282}, 0.5f, {552, 162, 246, 282}},  // already on pixel edges: unchanged
      {{551, 161, 246, 282}, 0.5f, {550, 160, 248, 284}},  // grown to the pixels it touches
      {{100.3f, 99.9f, 50, 50}, 0.52f, {}},                // no pixel edge on a whole unit: only the rules
  };
  for (const Case& c : cases) {
    engine::Rect got = SnapToPixels(c.rect, c.pixelsPerUnit);
    for (float edge : {got.xMin(), got.yMin(), got.xMax(), got.yMax()})
      EXPECT_NEAR(edge * c.pixelsPerUnit, std::round(edge * c.pixelsPerUnit), 1e-3f) << "on a pixel's edge";
    // Snapping may move an edge outward but never inward, or the dark panels would cover a strip
    // of the target.
    EXPECT_LE(got.xMin(), c.rect.xMin() + 1e-3f);
    EXPECT_LE(got.yMin(), c.rect.yMin() + 1e-3f);
    EXPECT_GE(got.xMax(), c.rect.xMax() - 1e-3f);
    EXPECT_GE(got.yMax(), c.rect.yMax() - 1e-3f);
    // A row with an empty wanted rectangle has no exact result to compare and is held to the rules
    // above alone.
    if (c.want.width > 0) {
      EXPECT_EQ(got.min(), c.want.min());
      EXPECT_EQ(got.size(), c.want.size());
    }
  }
}

TEST(TutorialHints, TheOverlaysStackScreenHintPanelsAds) {
  GameOptions options = WithUpgradeHintDone();
  // The AdServices object looked up at the end of this test depends on this option.
  options.withAdsManager = true;
  TestGame game(options);
  game.RunFrames(1);
  const GymScreen& screen = game.gym().screen;
  engine::GameObject* canvas = screen.UICanvas;
  // Gives a child's place among the canvas's children, where a later sibling lies on top. A
  // missing child is reported and yields -1, so the test goes on instead of following a null
  // pointer.
  auto indexOf = [&](const char* name) {
    engine::GameObject* o = canvas->Find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? static_cast<int>(o->GetSiblingIndex()) : -1;
  };
  const int hud = indexOf("HudSafeArea"), effects = indexOf("ScreenEffectPanelTransform");
  const int hint = indexOf("HintLayer"), panels = indexOf("PanelLayer");
  EXPECT_LT(hud, hint);
  EXPECT_LT(effects, hint);
  EXPECT_LT(hint, panels);
  EXPECT_EQ(screen.tutorialMask.mask->parent(), screen.tutorialMask.layer);
  for (engine::GameObject* panel : {screen.ShopPanel, screen.LevelUpPanel, screen.OffLineRewardPanel, screen.RatingPanel})
    EXPECT_EQ(panel->parent(), screen.tutorialMask.panels) << panel->name;
  // The ads draw on a canvas of their own, above the game's.
  engine::GameObject* ads = game.scene().Find("AdServices");
  ASSERT_NE(ads, nullptr);
  engine::GameObject* banner = ads->FindDeep("AdBanner");
  ASSERT_NE(banner, nullptr);
  const engine::Canvas* adCanvas = engine::ComputeUiPlacement(*banner).canvas;
  ASSERT_NE(adCanvas, nullptr);
  // Sibling order says nothing across two canvases, so the sorting order is what puts the banner
  // on top.
  EXPECT_GT(adCanvas->sortingOrder, screen.canvas->sortingOrder);
}

TEST(TutorialHints, AHintWaitsWhileAPanelIsOpen) {
  TestGame game(WithUpgradeHintDone());
  game.RunFrames(1);
  FTUEMaskPanelController& mask = MaskOf(game);
  GymScreen& screen = game.gym().screen;
  // No frame runs between opening the panel and setting the target, so SetMaskTarget itself has to
  // notice the open panel.
  screen.OffLineRewardPanel->SetActive(true);  // "Welcome back"
  mask.SetMaskTarget(RectOf(screen.LevelUpButton));
  EXPECT_FALSE(mask.IsMaskVisible());
  EXPECT_TRUE(mask.IsHintWaiting());
  game.RunSeconds(1.0);
  for (int press = 0; press < 6; ++press) TapScreen(game);  // presses on the panel do not count
  EXPECT_FALSE(mask.IsMaskVisible());
  EXPECT_EQ(mask.lockCount, 0);

  screen.OffLineRewardPanel->SetActive(false);
  // Closing the panel does not bring the hint up by itself; the waiting hint appears during the
  // next frame.
  game.RunFrames(1);
  ASSERT_TRUE(mask.IsMaskVisible());
  engine::Rect hole = RectOf(screen.LevelUpButton)->CanvasRect();
  EXPECT_NEAR(mask.leftDownCorner.x, hole.xMin(), 1e-3f);
  EXPECT_NEAR(mask.rightUpCorner.y, hole.yMax(), 1e-3f);

  // A panel opened over a shown hint puts it away until the panel closes; the count goes on.
  TapScreen(game);
  EXPECT_EQ(mask.lockCount, 1);
  // Being put away by a panel is not the same as being hidden by HideMask: the target and the
  // count of 1 survive, and just the showing and the bobbing stop until the panel closes.
  screen.SettingPanel->SetActive(true);
  game.RunFrames(1);
  EXPECT_FALSE(mask.IsMaskVisible());
  EXPECT_FALSE(game.scene().tweens().IsTweening(screen.tutorialMask.mask->id()));
  screen.SettingPanel->SetActive(false);
  game.RunFrames(1);
  EXPECT_TRUE(mask.IsMaskVisible());
  EXPECT_TRUE(game.scene().tweens().IsTweening(screen.tutorialMask.mask->id()));
  EXPECT_EQ(mask.lockCount, 1);

  // Ending a waiting hint ends it for good.
  screen.ShopPanel->SetActive(true);
  game.RunFrames(1);
  // The hint is waiting and not visible here, so HideMask has to drop the wait as well, or closing
  // the shop would bring the hint back.
  mask.HideMask();
  screen.ShopPanel->SetActive(false);
  game.RunFrames(2);
  EXPECT_FALSE(mask.IsMaskVisible());
  EXPECT_FALSE(mask.IsHintWaiting());
}

TEST(TutorialHints, AHintOverAPanelsControlLiesOnTopOfThatPanel) {
  TestGame game(WithUpgradeHintDone());
  game.RunFrames(1);
  FTUEMaskPanelController& mask = MaskOf(game);
  GymScreen& screen = game.gym().screen;
  screen.LevelUpPanel->SetActive(true);
  // The target lies inside the open panel, so the mask moves from its home layer into that panel.
  // In its home layer it would be drawn beneath the window it should point into.
  mask.SetMaskTarget(RectOf(screen.LevelUpADButton));
  ASSERT_TRUE(mask.IsMaskVisible()) << "its own panel is not in its way";
  engine::GameObject* maskObject = screen.tutorialMask.mask;
  EXPECT_EQ(maskObject->parent(), screen.LevelUpPanel);
  EXPECT_EQ(maskObject->GetSiblingIndex(), screen.LevelUpPanel->childCount() - 1) << "over the panel's window";
  engine::Rect hole = RectOf(screen.LevelUpADButton)->CanvasRect();
  EXPECT_NEAR(mask.leftDownCorner.y, hole.yMin(), 1e-3f);
  // Another panel opened over it still puts it away.
  screen.RatingPanel->SetActive(true);
  game.RunFrames(1);
  EXPECT_FALSE(mask.IsMaskVisible());
  // Closing the second panel is enough: the level-up panel is still open, but it is the one that
  // holds the target.
  screen.RatingPanel->SetActive(false);
  game.RunFrames(1);
  EXPECT_TRUE(mask.IsMaskVisible());

  // Back to a control of the screen: the mask goes home, below the panels.
  mask.HideMask();
  // The mask object is still a child of this panel, so the next target has to move it back to its
  // own layer; otherwise it would stay inside an inactive parent and not be shown.
  screen.LevelUpPanel->SetActive(false);
  mask.SetMaskTarget(RectOf(screen.EquipmentButton));
  ASSERT_TRUE(mask.IsMaskVisible());
  EXPECT_EQ(maskObject->parent(), screen.tutorialMask.layer);
}

TEST(TutorialHints, TheHoleFollowsATargetThatMoves) {
  TestGame game(WithUpgradeHintDone());
  game.RunFrames(1);
  FTUEMaskPanelController& mask = MaskOf(game);
  GymScreen& screen = game.gym().screen;
  mask.SetMaskTarget(RectOf(screen.EquipmentButton));
  const float before = mask.leftDownCorner.y;
  // A banner takes a strip along the bottom: the upgrade panel and its buttons move up.
  engine::ReservedScreen(game.scene()).bottomPixels = 75.0f;
  // The target is not set again, so the controller must pick up the move on its own while the
  // frames run.
  game.RunFrames(2);
  engine::Rect hole = RectOf(screen.EquipmentButton)->CanvasRect();
  // The 75 pixels are 150 canvas units, as the test screen has half a pixel per unit. The old
  // position was read from the mask, whose lower corner matched the button before the move.
  EXPECT_NEAR(hole.yMin(), before + 150.0f, 1e-3f);
  EXPECT_NEAR(mask.leftDownCorner.y, hole.yMin(), 1e-3f);
  EXPECT_NEAR(mask.DownMaskPanel->CanvasRect().yMax(), hole.yMin(), 1e-3f);
}

}  // namespace

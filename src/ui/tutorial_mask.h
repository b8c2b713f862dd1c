#pragma once
// The tutorial spotlight: four dark panels cover the screen except a hole over one control, and
// a finger bobs in the hole. Hints raise it with SetMaskTarget; it goes with HideMask, or by
// itself at the fifth press anywhere on the screen while it shows, so a player who ignores a
// hint is never stuck behind it.
//
// A hint never lies over a panel: while a panel other than the one holding the target is open
// (a "Welcome back" at start-up, the shop), the hint waits hidden and shows once that panel
// closes. The mask is drawn just above the layer of its target: above the screen and below every
// panel for a control of the screen, on top of its own panel for a control inside one; the ads
// are drawn above both.
#include <cstdint>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui_rect.h"
#include "ui/gym_screen.h"

namespace engine {
class RectTransform;
class Scene;
}  // namespace engine

// One dark panel: centre and size in canvas units from the mask's lower-left corner.
struct MaskPanelPlacement {
  engine::Vec2 centre{0.0f};
  engine::Vec2 size{0.0f};
};

// Where everything of the spotlight goes for one target.
struct MaskLayout {
  engine::Vec2 leftDownCorner{0.0f};  // the hole, canvas units
  engine::Vec2 rightUpCorner{0.0f};
  MaskPanelPlacement up, down, left, right;
  engine::Vec2 holeCentre{0.0f};
  bool fingerUpsideDown = false;      // the target lies in the lower half of the screen
};

// The spotlight around a target whose pivot lies at targetPoint (canvas units from the lower-left
// corner) on a canvas of canvasSize, with the target's own size and pivot (0..1).
MaskLayout LayoutMaskAround(engine::Vec2 canvasSize, engine::Vec2 targetPoint, engine::Vec2 targetSize,
                            engine::Vec2 targetPivot);

// The rect grown to the whole screen pixels it touches, at pixelsPerUnit: panels that meet on a
// pixel's edge leave no half-covered row between them (a bright seam across the screen).
engine::Rect SnapToPixels(const engine::Rect& rect, float pixelsPerUnit);

// Lives on the hint layer ("HintLayer"), which stays active while the mask comes and goes.
class FTUEMaskPanelController : public engine::Component {
 public:
  static constexpr float kFingerBob = 10.0f;          // canvas units above and below the hole's centre
  static constexpr float kFingerBobSeconds = 0.3f;    // each way
  static constexpr int32_t kPressesBeforeHiding = 5;  // the fifth press hides the mask

  explicit FTUEMaskPanelController(const TutorialMaskScreen& screen);

  // Raises the hint over the target (a control below the same canvas): shown at once when no
  // other panel is open, else as soon as none is. Re-targeting a mask that already shows moves it
  // and keeps its press count. nullptr: nothing happens.
  void SetMaskTarget(engine::RectTransform* pTargetRectTransform);
  // Ends the hint, shown or waiting, and the finger's bobbing.
  void HideMask();
  bool IsMaskVisible() const;  // on the screen now
  bool IsHintWaiting() const { return target_ && !IsMaskVisible(); }

  void Update() override;

  engine::Vec2 leftDownCorner{0.0f};  // the hole's corners, canvas units from the mask's lower-left corner
  engine::Vec2 rightUpCorner{0.0f};
  engine::RectTransform* UpMaskPanel = nullptr;  // the screen owns the panels and the finger
  engine::RectTransform* DownMaskPanel = nullptr;
  engine::RectTransform* LeftMaskPanel = nullptr;
  engine::RectTransform* RightMaskPanel = nullptr;
  engine::RectTransform* ClickFingerRectTransform = nullptr;
  int32_t lockCount = 0;  // presses counted while the mask showed, since the hint was raised

 private:
  // The panel (a child of the panel layer) that holds the control; nullptr for the screen's.
  engine::GameObject* PanelOf(const engine::GameObject& control) const;
  bool SomethingInTheWay() const;
  void Show();
  void Suspend();
  void PlaceAroundTarget();
  void StartFingerBob(engine::Vec2 holeCentre);

  engine::GameObject* layer_ = nullptr;   // the screen owns these
  engine::GameObject* panels_ = nullptr;
  engine::GameObject* mask_ = nullptr;
  engine::RectTransform* target_ = nullptr;  // the raised hint's control; null: no hint
  engine::Rect placedAround_;                // the target's rect the mask was last laid around
};

// Adds the controller to the hint layer of the screen (the mask object on a screen without one);
// nullptr when the screen has no mask.
FTUEMaskPanelController* AttachFTUEMaskPanelController(engine::Scene& scene, const TutorialMaskScreen& screen);

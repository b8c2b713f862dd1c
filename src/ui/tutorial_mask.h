#pragma once
// The tutorial spotlight: four dark panels cover the canvas except a hole over one control, and
// a finger bobs in the hole. Hints raise it with SetMaskTarget; it goes with HideMask, or by
// itself at the fifth press anywhere on the screen while it shows, so a player who ignores a
// hint is never stuck behind it.
#include <cstdint>

#include "engine/math.h"
#include "engine/object.h"
#include "ui/gym_screen.h"

namespace engine {
class RectTransform;
class Scene;
}  // namespace engine

// One dark panel: centre and size in canvas units from the canvas's lower-left corner.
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

// Lives on the mask object ("FTUEMaskPanel"); its per-frame step runs only while the mask shows.
class FTUEMaskPanelController : public engine::Component {
 public:
  static constexpr float kFingerBob = 10.0f;          // canvas units above and below the hole's centre
  static constexpr float kFingerBobSeconds = 0.3f;    // each way
  static constexpr int32_t kPressesBeforeHiding = 5;  // the fifth press hides the mask

  explicit FTUEMaskPanelController(const TutorialMaskScreen& screen);

  // Shows the mask with its hole over the target (a control below the same canvas). Re-targeting
  // a mask that already shows moves it and keeps its press count. nullptr: nothing happens.
  void SetMaskTarget(engine::RectTransform* pTargetRectTransform);
  // Hides the mask and ends the finger's bobbing.
  void HideMask();
  bool IsMaskVisible() const;

  void Update() override;

  engine::Vec2 leftDownCorner{0.0f};  // the hole's corners, canvas units from the lower-left corner
  engine::Vec2 rightUpCorner{0.0f};
  engine::RectTransform* UpMaskPanel = nullptr;  // the screen owns the panels and the finger
  engine::RectTransform* DownMaskPanel = nullptr;
  engine::RectTransform* LeftMaskPanel = nullptr;
  engine::RectTransform* RightMaskPanel = nullptr;
  engine::RectTransform* ClickFingerRectTransform = nullptr;
  int32_t lockCount = 0;  // presses counted since the mask became visible

 private:
  void StartFingerBob(engine::Vec2 holeCentre);
  engine::GameObject* mask_ = nullptr;  // the mask object; the screen owns it
};

// Adds the controller to the mask object of the screen; nullptr when the screen has no mask.
FTUEMaskPanelController* AttachFTUEMaskPanelController(engine::Scene& scene, const TutorialMaskScreen& screen);

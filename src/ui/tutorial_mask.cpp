// The tutorial spotlight. The panels and the finger are anchored to the canvas's lower-left
// corner, so their anchored position is their centre in canvas units; the mask itself stretches
// over the whole canvas.
#include "ui/tutorial_mask.h"

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui_rect.h"

// Worked example: canvas 1000 x 2000, target point (500, 400), size 200 x 100, pivot (0.5, 0.5).
// The hole runs from (400, 350) to (600, 450). The upper panel is 1000 x 1550 centred at (500,
// 1225), the lower one 1000 x 350 at (500, 175), and the side panels are 400 x 100 at (200, 400)
// and (800, 400).
MaskLayout LayoutMaskAround(engine::Vec2 canvasSize, engine::Vec2 targetPoint, engine::Vec2 targetSize,
                            engine::Vec2 targetPivot) {
  const float W = canvasSize.x;
  const float H = canvasSize.y;
  MaskLayout m;
  m.leftDownCorner = targetPoint - targetSize * targetPivot;
  m.rightUpCorner = targetPoint + targetSize * (engine::Vec2(1.0f) - targetPivot);
  const float L = m.leftDownCorner.x, B = m.leftDownCorner.y;
  const float R = m.rightUpCorner.x, T = m.rightUpCorner.y;
  // The upper and lower panels take the full width and the side panels only the hole's height, so
  // the four meet without overlapping.
  m.up = {{W / 2.0f, H - (H - T) / 2.0f}, {W, H - T}};
  m.down = {{W / 2.0f, B / 2.0f}, {W, B}};
  m.left = {{L / 2.0f, B + (T - B) / 2.0f}, {L, T - B}};
  m.right = {{W - (W - R) / 2.0f, B + (T - B) / 2.0f}, {W - R, T - B}};
  m.holeCentre = (m.leftDownCorner + m.rightUpCorner) * 0.5f;
  // The height check avoids dividing by zero; a target at exactly half the height keeps the finger
  // upright.
  m.fingerUpsideDown = H > 0.0f && targetPoint.y / H < 0.5f;
  return m;
}

namespace {

void Place(engine::RectTransform* panel, const MaskPanelPlacement& placement) {
  if (!panel) return;
  panel->sizeDelta = placement.size;  // anchors coincide, so the size is the sizeDelta
  panel->SetAnchoredPosition(placement.centre);
}

engine::Vec2 CanvasSizeOf(const engine::UiPlacement& placement, const engine::GameObject& object) {
  if (placement.canvas) return placement.canvas->CanvasSize();
  const engine::Input& input = object.scene()->input();
  return engine::Vec2(static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight()));
}

}  // namespace

FTUEMaskPanelController::FTUEMaskPanelController(const TutorialMaskScreen& screen)
    : UpMaskPanel(screen.UpMaskPanel),
      DownMaskPanel(screen.DownMaskPanel),
      LeftMaskPanel(screen.LeftMaskPanel),
      RightMaskPanel(screen.RightMaskPanel),
      ClickFingerRectTransform(screen.ClickFingerRectTransform),
      mask_(screen.mask) {}

bool FTUEMaskPanelController::IsMaskVisible() const { return mask_ && mask_->activeSelf(); }

void FTUEMaskPanelController::SetMaskTarget(engine::RectTransform* pTargetRectTransform) {
  if (!pTargetRectTransform || !mask_) {
    engine::log::Error("FTUE mask: no target to point at");
    return;
  }
  // This must come before SetActive: afterwards the mask always counts as showing, and presses
  // from its last appearance would carry over.
  if (!mask_->activeSelf()) lockCount = 0;
  mask_->SetActive(true);

  // The target's pivot as a share of the screen, times the canvas: its point in canvas units.
  const engine::GameObject& target = *pTargetRectTransform->gameObject();
  engine::UiPlacement placement = engine::ComputeUiPlacement(target);
  engine::Vec2 canvasSize = CanvasSizeOf(placement, target);
  MaskLayout layout = LayoutMaskAround(canvasSize, placement.pivotInCanvas, placement.size, placement.pivot);

  leftDownCorner = layout.leftDownCorner;
  rightUpCorner = layout.rightUpCorner;
  Place(UpMaskPanel, layout.up);
  Place(DownMaskPanel, layout.down);
  Place(LeftMaskPanel, layout.left);
  Place(RightMaskPanel, layout.right);
  if (ClickFingerRectTransform) {
    // The finger starts at the low end of its bob, where each loop also ends, so the first rise
    // matches the later ones and nothing jumps.
    ClickFingerRectTransform->SetAnchoredPosition(layout.holeCentre + engine::Vec2(0.0f, -kFingerBob));
    ClickFingerRectTransform->gameObject()->localRotation =
        layout.fingerUpsideDown ? engine::QuatFromEuler(engine::Vec3(180.0f, 0.0f, 0.0f)) : engine::QuatIdentity();
  }
  StartFingerBob(layout.holeCentre);
}

void FTUEMaskPanelController::StartFingerBob(engine::Vec2 holeCentre) {
  engine::TweenManager& tweens = scene().tweens();
  // The finger's sequence is owned by the mask's id, not the finger's, so this ends the bob around
  // the previous target and HideMask can stop it the same way.
  tweens.KillOwner(mask_->id());
  if (!ClickFingerRectTransform) return;
  engine::GameObject* finger = ClickFingerRectTransform->gameObject();
  // The moves set all three coordinates, so the finger's own depth is passed through unchanged.
  const float z = finger->localPosition.z;
  tweens.Sequence(mask_->id())
      .Then(tweens.LocalMove(finger, engine::Vec3(holeCentre.x, holeCentre.y + kFingerBob, z), kFingerBobSeconds))
      .Then(tweens.LocalMove(finger, engine::Vec3(holeCentre.x, holeCentre.y - kFingerBob, z), kFingerBobSeconds))
      .WithLoops(-1);
}

void FTUEMaskPanelController::HideMask() {
  if (!mask_) return;
  // A hidden object's tweens would play on unseen: end the bobbing with the mask.
  scene().tweens().KillOwner(mask_->id());
  mask_->SetActive(false);
}

void FTUEMaskPanelController::Update() {
  if (!IsMaskVisible() || !scene().input().GetMouseButtonDown()) return;
  // At most one press is counted per frame; counts 1 to 4 leave the mask up.
  ++lockCount;
  if (lockCount >= kPressesBeforeHiding) HideMask();
}

FTUEMaskPanelController* AttachFTUEMaskPanelController(engine::Scene& /*scene*/, const TutorialMaskScreen& screen) {
  // Callers have to expect the null result; UpdateFTUE checks the controller before using it.
  if (!screen.mask) {
    engine::log::Error("FTUE mask: the screen has no mask panel");
    return nullptr;
  }
  return screen.mask->AddComponent<FTUEMaskPanelController>(screen);
}

// The tutorial spotlight. The panels and the finger are anchored to the mask's lower-left corner,
// so their anchored position is their centre in canvas units; the mask stretches over the whole
// canvas wherever it lives (the hint layer and every panel cover the canvas).
#include "ui/tutorial_mask.h"

#include <cmath>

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

engine::Rect SnapToPixels(const engine::Rect& rect, float pixelsPerUnit) {
  if (pixelsPerUnit <= 0.0f) return rect;
  // A hair of slack, so an edge already on a pixel's edge does not grow by float noise.
  constexpr float kSlack = 1e-3f;
  const engine::Vec2 lo = glm::floor(rect.min() * pixelsPerUnit + kSlack) / pixelsPerUnit;
  const engine::Vec2 hi = glm::ceil(rect.max() * pixelsPerUnit - kSlack) / pixelsPerUnit;
  return engine::Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

namespace {

void Place(engine::RectTransform* panel, const MaskPanelPlacement& placement) {
  if (!panel) return;
  panel->sizeDelta = placement.size;  // anchors coincide, so the size is the sizeDelta
  panel->SetAnchoredPosition(placement.centre);
}

bool SameRect(const engine::Rect& a, const engine::Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

FTUEMaskPanelController::FTUEMaskPanelController(const TutorialMaskScreen& screen)
    : UpMaskPanel(screen.UpMaskPanel),
      DownMaskPanel(screen.DownMaskPanel),
      LeftMaskPanel(screen.LeftMaskPanel),
      RightMaskPanel(screen.RightMaskPanel),
      ClickFingerRectTransform(screen.ClickFingerRectTransform),
      layer_(screen.layer),
      panels_(screen.panels),
      mask_(screen.mask) {}

bool FTUEMaskPanelController::IsMaskVisible() const { return mask_ && mask_->activeInHierarchy(); }

engine::GameObject* FTUEMaskPanelController::PanelOf(const engine::GameObject& control) const {
  if (!panels_) return nullptr;
  for (engine::GameObject* o = control.parent(); o; o = o->parent())
    if (o->parent() == panels_) return o;
  return nullptr;
}

bool FTUEMaskPanelController::SomethingInTheWay() const {
  const engine::GameObject& target = *target_->gameObject();
  if (target.isMarkedForDestroy()) return true;
  const engine::GameObject* own = PanelOf(target);
  if (panels_)
    for (const auto& panel : panels_->children())
      if (panel.get() != own && panel->activeSelf()) return true;
  // A control that is not on the screen (its panel closed) has nothing to point at.
  return !target.activeInHierarchy();
}

void FTUEMaskPanelController::SetMaskTarget(engine::RectTransform* pTargetRectTransform) {
  if (!pTargetRectTransform || !mask_) {
    engine::log::Error("FTUE mask: no target to point at");
    return;
  }
  if (!target_) lockCount = 0;
  target_ = pTargetRectTransform;
  if (SomethingInTheWay()) {
    Suspend();
    return;
  }
  Show();
}

void FTUEMaskPanelController::Show() {
  // Drawn just above its target's layer: the hint layer, or the target's own panel.
  engine::GameObject* home = PanelOf(*target_->gameObject());
  if (!home) home = layer_ ? layer_ : mask_->parent();
  if (home && mask_->parent() != home) mask_->SetParent(home, false);
  mask_->SetActive(true);
  PlaceAroundTarget();
}

void FTUEMaskPanelController::Suspend() {
  if (!mask_) return;
  // A hidden object's tweens would play on unseen: the bobbing starts again when it shows.
  scene().tweens().KillOwner(mask_->id());
  mask_->SetActive(false);
}

void FTUEMaskPanelController::PlaceAroundTarget() {
  // The target's rect in the mask's own units, its edges on whole pixels of the screen.
  const engine::UiPlacement target = engine::ComputeUiPlacement(*target_->gameObject());
  const engine::UiPlacement own = engine::ComputeUiPlacement(*mask_);
  const float pixelsPerUnit = target.canvas ? target.canvas->ScaleFactor() : 1.0f;
  placedAround_ = target.CanvasRect();
  const engine::Rect hole = SnapToPixels(placedAround_, pixelsPerUnit);
  const engine::Rect area = own.CanvasRect();
  const engine::Vec2 pivotPoint = hole.min() + hole.size() * target.pivot - area.min();
  MaskLayout layout = LayoutMaskAround(area.size(), pivotPoint, hole.size(), target.pivot);

  leftDownCorner = layout.leftDownCorner;
  rightUpCorner = layout.rightUpCorner;
  Place(UpMaskPanel, layout.up);
  Place(DownMaskPanel, layout.down);
  Place(LeftMaskPanel, layout.left);
  Place(RightMaskPanel, layout.right);
  if (ClickFingerRectTransform) {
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
  target_ = nullptr;
  Suspend();
}

void FTUEMaskPanelController::Update() {
  if (!target_) return;
  if (!IsMaskVisible()) {
    // Presses while it waited do not count; the one that closed the panel neither.
    if (!SomethingInTheWay()) Show();
    return;
  }
  if (SomethingInTheWay()) {
    Suspend();
    return;
  }
  // The target moved (a banner came and the controls above it went up): the hole follows.
  if (!SameRect(engine::ComputeUiPlacement(*target_->gameObject()).CanvasRect(), placedAround_)) PlaceAroundTarget();
  if (!scene().input().GetMouseButtonDown()) return;
  ++lockCount;
  if (lockCount >= kPressesBeforeHiding) HideMask();
}

FTUEMaskPanelController* AttachFTUEMaskPanelController(engine::Scene& /*scene*/, const TutorialMaskScreen& screen) {
  if (!screen.mask) {
    engine::log::Error("FTUE mask: the screen has no mask panel");
    return nullptr;
  }
  engine::GameObject* host = screen.layer ? screen.layer : screen.mask;
  return host->AddComponent<FTUEMaskPanelController>(screen);
}

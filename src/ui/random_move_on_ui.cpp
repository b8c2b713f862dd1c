/*
 * Moves a badge by a unit direction times a speed, both worked out by Reset from the canvas and
 * icon sizes. Reset has to run before Update can do anything useful, since the speed and the
 * limits are zero until then. Update moves first and corrects the direction afterwards. A new
 * heading goes through SetTilt and then RestartShake, in that order, because the shake swings
 * about the rotation it finds.
 */
#include "ui/random_move_on_ui.h"

#include <cmath>

#include "data/const_define.h"
#include "engine/scene.h"
#include "engine/tween.h"
#include "engine/ui_rect.h"
#include "simulation/gym_scene_manager.h"

namespace {

// Without a canvas above the object, the screen size in pixels stands in for canvas units.
engine::Vec2 CanvasSizeOf(const engine::GameObject& object) {
  const engine::UiPlacement placement = engine::ComputeUiPlacement(object);
  if (placement.canvas) return placement.canvas->CanvasSize();
  const engine::Input& input = object.scene()->input();
  return engine::Vec2(static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight()));
}

}  // namespace

void RandomMoveOnUI::Awake() {
  rectTransform = gameObject()->GetComponent<engine::RectTransform>();
  shakeRandom_.Seed(gameObject()->id());
}

void RandomMoveOnUI::Reset() {
  // The lookup is repeated here so that Reset also works before Awake has run.
  if (!rectTransform) rectTransform = gameObject()->GetComponent<engine::RectTransform>();
  if (!rectTransform) return;
  engine::Random& random = *scene().services().random;
  canvasSize_ = CanvasSizeOf(*gameObject());
  const float W = canvasSize_.x;
  const float H = canvasSize_.y;

  isFlyingAway = false;
  scene().tweens().KillOwner(gameObject()->id());
  lastTime = 0.0f;
  const engine::Vec2 size = rectTransform->size();
  iconWidth = size.x;
  iconHeight = size.y;

  // Half the icon is taken off each side so its edges, not its centre, stay inside. A 100 x 100
  // icon on a 1000 x 2000 canvas gets x 50..950 and y 550..1550.
  minX = iconWidth / 2.0f;
  maxX = W - iconWidth / 2.0f;
  minY = kBandBottom * H + iconHeight / 2.0f;
  maxY = kBandTop * H - iconHeight / 2.0f;

  // The start lies outside minX..maxX, but the direction already points inward, so the first
  // bounce check changes nothing.
  const float x = random.Value() <= 0.5f ? -iconWidth / 2.0f : W + iconWidth / 2.0f;
  const float y = random.Range(minY, maxY);
  const engine::Vec2 start(x, y);
  rectTransform->SetAnchoredPosition(start);

  speed = W * kCanvasWidthsPerSecond;
  const engine::Vec2 towardCentre = engine::Vec2(W / 2.0f, H / 2.0f) - start;
  const float length = glm::length(towardCentre);
  direction = length > 0.0f ? towardCentre / length : engine::Vec2(1.0f, 0.0f);
  // Bounces assign a sign to these magnitudes instead of negating the direction, so a badge still
  // beyond a limit on the next frame isn't turned back outward.
  absSpeedX = std::fabs(direction.x);
  absSpeedY = std::fabs(direction.y);

  SetTilt();
  RestartShake();
}

void RandomMoveOnUI::Update() {
  if (!rectTransform) return;
  const float dt = scene().time().deltaTime;
  lastTime += dt;
  engine::Vec2 position =
      rectTransform->anchoredPosition() + direction * speed * dt * (isFlyingAway ? kFlyAwaySpeedFactor : 1.0f);
  rectTransform->SetAnchoredPosition(position);

  if (lastTime >= ConstDefine::FloatingBonusADOccurLastTime) {
    isFlyingAway = true;
    if (IsOffCanvas(position)) {
      if (GymSceneManager* gym = GymSceneManager::Instance()) gym->IsFloatShowing = false;
      Hide();
    }
    return;
  }

  const float oldX = direction.x;
  if (position.x <= minX) {
    direction.x = absSpeedX;
  } else if (position.x >= maxX) {
    direction.x = -absSpeedX;
  }
  if (position.y <= minY) {
    direction.y = absSpeedY;
  } else if (position.y >= maxY) {
    direction.y = -absSpeedY;
  }
  // Only a horizontal turn counts: from 0.6 to -0.6 the change is 1.2. A bounce off the top or
  // bottom leaves tilt and shake running.
  if (std::fabs(direction.x - oldX) > kTurnThreshold) {
    SetTilt();
    RestartShake();
  }
}

void RandomMoveOnUI::Hide() {
  scene().tweens().KillOwner(gameObject()->id());
  gameObject()->SetActive(false);
}

void RandomMoveOnUI::SetTilt() {
  const float degrees = direction.x >= 0.0f ? -kTiltDegrees : kTiltDegrees;
  gameObject()->localRotation = engine::QuatFromEuler(engine::Vec3(0.0f, 0.0f, degrees));
}

void RandomMoveOnUI::RestartShake() {
  engine::TweenManager& tweens = scene().tweens();
  engine::GameObject* badge = gameObject();
  tweens.KillOwner(badge->id());
  // One shake per pass of an endless sequence: the engine has no hook for hiding, so each pass
  // ends the loop once someone else has hidden the badge (the reward or a world switch).
  tweens.Sequence(badge->id())
      .Then(tweens.ShakeLocalRotation(badge, kShakeSeconds, engine::Vec3(0.0f, 0.0f, kShakeDegrees), kShakeVibrato,
                                      kShakeRandomness, true, shakeRandom_))
      .ThenCall([this] {
        if (!gameObject()->activeSelf()) scene().tweens().KillOwner(gameObject()->id());
      })
      .WithLoops(-1);
}

bool RandomMoveOnUI::IsOffCanvas(engine::Vec2 centre) const {
  return centre.x < -iconWidth / 2.0f || centre.x > canvasSize_.x + iconWidth / 2.0f ||
         centre.y < -iconHeight / 2.0f || centre.y > canvasSize_.y + iconHeight / 2.0f;
}

/*
 * Moves one coin down the canvas and spins it meanwhile. Start measures the canvas and the coin,
 * places it and starts the spin as a self-running tween; Update then steps the fall each frame
 * and, below the bottom edge, either re-enters at the top or destroys the object. Speed and spin
 * are drawn once in Start, so later falls keep them and only x changes.
 */
#include "ui/coin_falling_on_ui.h"

#include "engine/scene.h"
#include "engine/tween.h"
#include "engine/ui_rect.h"

void CoinFallingOnUI::Awake() {
  rectTransform = gameObject()->GetComponent<engine::RectTransform>();
  random_.Seed(gameObject()->id());
}

void CoinFallingOnUI::Start() {
  engine::TweenManager& tweens = scene().tweens();
  engine::GameObject* coin = gameObject();
  // Without this, another Start would add a second endless turn to the first.
  tweens.KillOwner(coin->id());
  if (!rectTransform) rectTransform = coin->GetComponent<engine::RectTransform>();
  if (!rectTransform) return;

  const engine::UiPlacement placement = engine::ComputeUiPlacement(*coin);
  const engine::Vec2 canvas =
      placement.canvas ? placement.canvas->CanvasSize()
                       : engine::Vec2(static_cast<float>(scene().input().screenWidth()),
                                      static_cast<float>(scene().input().screenHeight()));
  screenWidth = canvas.x;
  screenHeight = canvas.y;
  const engine::Vec2 size = rectTransform->size();
  iconWidth = size.x;
  iconHeight = size.y;

  EnterAtTop();
  // On a canvas 1000 high the base is 250 units per second, so the draw gives 200 to 300.
  speed = kFallHeightsPerSecond * screenHeight * random_.Range(kVariationMin, kVariationMax);
  const float turn = random_.Value() > 0.5f ? -360.0f : 360.0f;
  const float turnSeconds = kSpinSeconds * random_.Range(kVariationMin, kVariationMax);
  tweens.LocalRotate(coin, engine::Vec3(0.0f, 0.0f, turn), turnSeconds, engine::RotateMode::Beyond360)
      .AsRelative()
      .WithEase(engine::Ease::Linear)
      .WithLoops(-1, engine::LoopType::Incremental);
}

void CoinFallingOnUI::Update() {
  if (!rectTransform) return;
  engine::Vec2 position = rectTransform->anchoredPosition();
  position.y -= speed * scene().time().deltaTime;
  rectTransform->SetAnchoredPosition(position);
  // The position is the centre: a coin 100 high has left the canvas only below -50.
  if (position.y >= -iconHeight / 2.0f) return;
  if (NeedReBorn) {
    EnterAtTop();
  } else {
    scene().Destroy(gameObject());  // its tweens end with the object
  }
}

void CoinFallingOnUI::EnterAtTop() {
  const float x = random_.Range(iconWidth / 2.0f, screenWidth - iconWidth / 2.0f);
  rectTransform->SetAnchoredPosition(engine::Vec2(x, screenHeight + iconHeight / 2.0f));
}

// The floating bonus: now and then a coin badge drifts over the gym for about half a minute;
// tapping it and watching an ad pays FloatingBonusGoldEquipTime seconds of earnings at once. The
// amount is fixed when the badge appears and is paid even if the badge has flown off meanwhile.
#include "ads/tgsdk_manager.h"
#include "data/const_define.h"
#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "simulation/gym_scene_manager.h"
#include "ui/random_move_on_ui.h"

void GymSceneManager::ShowFloatingBonusADEntrance() {
  floatingBonusGold = CalculateGoldEarnRate(0) * ConstDefine::FloatingBonusGoldEquipTime;
  if (!IsRewardedAdReady()) return;  // the clock has restarted already
  IsFloatShowing = true;
  floatingBonusOffer.Open();
  engine::GameObject* badge = screen.ADFloatingButton->gameObject();
  badge->SetActive(true);
  if (auto* mover = badge->GetComponent<RandomMoveOnUI>()) mover->Reset();
  screen.ADFloatingBonusText->text = GetNumberStringByValue(floatingBonusGold);
}

void GymSceneManager::ClickADFloatingButton() { TGSDKManager::ShowAD(TGSDKManager::RANDOM_FLOAT); }

void GymSceneManager::GiveFloatingBonusReward() {
  if (!floatingBonusOffer.Take()) return;
  IsFloatShowing = false;
  engine::GameObject* badge = screen.ADFloatingButton->gameObject();
  if (auto* mover = badge->GetComponent<RandomMoveOnUI>())
    mover->Hide();  // its animations end with it
  else
    badge->SetActive(false);
  ShowAddGoldEffectAtCenter(floatingBonusGold);
  ShowAddGoldEffectAtScreenCenter();
  AddGold(floatingBonusGold);
}

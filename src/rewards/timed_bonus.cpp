// The double bonus: from total level 2 an offer of a 90-second boost (double gold, experience or
// speed) comes now and then; it is paid with a rewarded ad, except the very first use of the
// watch button. The offer clock stands still while an offer shows or a boost runs; at most one
// boost runs at a time.
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/tgsdk_manager.h"
#include "data/const_define.h"
#include "engine/localization.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/tween.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_rect.h"
#include "engine/ui_text.h"
#include "rewards/reward_rules.h"
#include "simulation/customer_controller.h"
#include "simulation/gym_scene_manager.h"
#include "ui/glow_rotation.h"
#include "ui/sound_manager.h"
#include "ui/tutorial_mask.h"

namespace {

constexpr float kEntranceSmall = 0.8f;        // the entrance's pulse, scale at either end
constexpr float kEntranceLarge = 1.2f;
constexpr float kEntrancePulseSeconds = 0.35f;
constexpr float kRandomGapLow = 0.7f;         // every wait is its base times a factor in this range
constexpr float kRandomGapHigh = 1.3f;
constexpr int32_t kCloseInterstitialAboveLevel = 7;
constexpr int32_t kCloseInterstitialFrom = 70;  // of a draw 0-99: 30 % of closes

// One doubling type as the entrance, the confirm panel and the router see it.
struct DoubleBonusKind {
  ADType type;
  const char* placement;
  const char* titleTerm;
  const char* descriptionTerm;
  const float* lastSeconds;  // seconds; points at the constant, which a what-if run may change
  // The last three fields are pointers to members: a row names a place in GymScreen, and
  // screen.*(kind.icon) finds it on the live screen, so the table can stay constant and hold no
  // objects.
  std::string GymScreen::*icon;
  std::string GymScreen::*ring;
  engine::GameObject* GymScreen::*picture;
};

const DoubleBonusKind kDoubleBonusKinds[] = {
    {ADType::DoubleGold, TGSDKManager::DOUBLE_GOLD, "DoubleGold", "DoubleGoldDescription",
     &ConstDefine::DoubleGoldEffectLastTime, &GymScreen::ADDoubleGoldIconImage, &GymScreen::ADDoubleGoldRingImage,
     &GymScreen::RewardDoubleGoldPicture},
    {ADType::DoubleExp, TGSDKManager::DOUBLE_EXP, "DoubleExp", "DoubleExpDescription",
     &ConstDefine::DoubleExpEffectLastTime, &GymScreen::ADDoubleExpIconImage, &GymScreen::ADDoubleExpRingImage,
     &GymScreen::RewardDoubleExpPicture},
    {ADType::DoubleSpeed, TGSDKManager::DOUBLE_SPEED, "DoubleSpeed", "DoubleSpeedDescription",
     &ConstDefine::DoubleSpeedEffectLastTime, &GymScreen::ADDoubleSpeedIconImage, &GymScreen::ADDoubleSpeedRingImage,
     &GymScreen::RewardDoubleSpeedPicture},
};

// Returns null for a number without a row, which a saved or passed index can be, so each caller
// tests the result before using it.
const DoubleBonusKind* KindOf(int32_t type) {
  for (const DoubleBonusKind& kind : kDoubleBonusKinds)
    if (static_cast<int32_t>(kind.type) == type) return &kind;
  return nullptr;
}

engine::RectTransform* RectOf(engine::Component* control) {
  return control ? control->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
}

}  // namespace

// ---- The clocks ----

void GymSceneManager::UpdateAD() {
  // Two independent clocks run here. The first holds its count, without losing it, while a boost
  // runs, an offer shows or the total level is below 2.
  engine::Scene& s = scene();
  const float dt = s.time().deltaTime;
  const bool boosting = isDoublingGold || isDoublingExp || isDoublingSpeed;
  if (!boosting && !isDoubleShowing && saveData->TotalLevel >= 2) {
    ADDoubleBonusOccurAccumulate += dt;
    if (ADDoubleBonusOccurAccumulate >= NextADDoubleBonusGapTime) {
      // The clock restarts and the next wait is drawn before the offer is tried, so an attempt
      // that finds no ad ready waits a whole new gap instead of retrying every frame. With a base
      // of 100 s the factor gives waits from 70 to 130 s.
      ADDoubleBonusOccurAccumulate = 0.0f;
      NextADDoubleBonusGapTime =
          ConstDefine::DoubleBonusADGapTime * s.services().random->Range(kRandomGapLow, kRandomGapHigh);
      ShowDoubleBonusADEntrance(0);
    }
  }
  // The floating bonus has no level condition and ignores boosts; only its own showing holds its
  // clock.
  if (!IsFloatShowing) {
    ADFlotingBonusAccumulate += dt;
    if (ADFlotingBonusAccumulate >= NextADFloatingBonusGapTime) {
      ADFlotingBonusAccumulate = 0.0f;
      NextADFloatingBonusGapTime =
          ConstDefine::FloatingBonusADGapTime * s.services().random->Range(kRandomGapLow, kRandomGapHigh);
      ShowFloatingBonusADEntrance();
    }
  }
}

void GymSceneManager::UpdateDoubleBonus() {
  // The three flags are the only gate: StartDoublingEffect sets one, and clearing them ends the
  // countdown whatever the clock still holds.
  if (!isDoublingGold && !isDoublingExp && !isDoublingSpeed) return;
  ADDoubleBonusSandClock -= scene().time().deltaTime;
  screen.DoubleBonusCountingDownText->text = GetTimeString(ADDoubleBonusSandClock);
  if (ADDoubleBonusSandClock <= 0.0f) {
    StopAlllDoubleEffects();
    // Leaving here matters: StopAlllDoubleEffects has just emptied the ring, and the lines below
    // would write its fill again.
    return;
  }
  // The ring shows the part of the boost that is left: 45 s of 90 s fills it to 0.5. The fallback
  // length keeps the division defined when the current type has no row.
  const DoubleBonusKind* kind = KindOf(currentDoubleADType);
  const float length = kind ? *kind->lastSeconds : ConstDefine::DoubleSpeedEffectLastTime;
  screen.ADDoubleProcessImage->fillAmount = ADDoubleBonusSandClock / length;
}

std::string GymSceneManager::GetTimeString(float pTime) { return CountdownText(pTime); }

// ---- The offer ----

void GymSceneManager::ShowDoubleBonusADEntrance(int32_t pTypeIndex) {
  // A positive index forces that type without asking for a ready ad; zero or less lets the method
  // choose, as UpdateAD does.
  int32_t type = pTypeIndex;
  if (pTypeIndex <= 0) {
    if (saveData->FTUE_CompleteFirstDoubleBonus) {
      std::vector<int32_t> offers;
      for (const DoubleBonusKind& kind : kDoubleBonusKinds)
        if (TGSDKManager::CouldShowAD(kind.placement)) offers.push_back(static_cast<int32_t>(kind.type));
      // Returning before isDoubleShowing is set leaves the clock in UpdateAD running toward the
      // next attempt.
      if (offers.empty()) return;  // the clock has restarted already
      // The upper bound of the integer draw is exclusive: with two kinds ready it yields index 0
      // or 1, each a valid place in the list.
      type = offers[static_cast<size_t>(scene().services().random->Range(0, static_cast<int32_t>(offers.size())))];
    } else {
      // The tutorial's offer: double speed, whether or not an ad is ready.
      if (ftueMaskPanelController) ftueMaskPanelController->SetMaskTarget(RectOf(screen.ADDoubleBonusButton));
      type = static_cast<int32_t>(ADType::DoubleSpeed);
    }
  }

  // This flag stops the offer clock in UpdateAD, while the opened offer is what
  // CompleteDoubleBonusAD later checks before it pays.
  isDoubleShowing = true;
  doubleBonusOffer.Open();
  engine::Button* entrance = screen.ADDoubleBonusButton;
  engine::GameObject* entranceObject = entrance->gameObject();
  engine::GameObject* badge = screen.ADDoubleBonusMultiBadge;
  entrance->interactable = true;
  entranceObject->SetActive(true);
  engine::TweenManager& tweens = scene().tweens();
  // Loops left from an earlier showing are ended first, or two sequences would drive the same
  // scale. The scale is then set to the loop's first value, so each round of 0.8 to 1.2 and back,
  // 0.7 s in all, joins the next without a jump.
  tweens.KillOwner(entranceObject->id());
  entranceObject->localScale = engine::Vec3(kEntranceSmall);
  tweens.Sequence(entranceObject->id())
      .Then(tweens.Scale(entranceObject, kEntranceLarge, kEntrancePulseSeconds))
      .Then(tweens.Scale(entranceObject, kEntranceSmall, kEntrancePulseSeconds))
      .WithLoops(-1);
  // The badge pulses against the entrance; its loop belongs to the entrance too, so one stop
  // ends both.
  badge->SetActive(true);
  badge->localScale = engine::Vec3(kEntranceLarge);
  tweens.Sequence(entranceObject->id())
      .Then(tweens.Scale(badge, kEntranceSmall, kEntrancePulseSeconds))
      .Then(tweens.Scale(badge, kEntranceLarge, kEntrancePulseSeconds))
      .WithLoops(-1);

  if (const DoubleBonusKind* kind = KindOf(type)) {
    // The confirm panel, the watch button and the countdown all read this field later, so it
    // changes only for a type that has a row.
    currentDoubleADType = type;
    if (auto* image = entranceObject->GetComponent<engine::Image>()) image->sprite = screen.*(kind->icon);
    screen.ADDoubleProcessImage->sprite = screen.*(kind->ring);
  }
}

// Changes the display only. The boost and offer flags belong to the callers, which clear them
// before they come here.
void GymSceneManager::HideDoubleBonusEntrance() {
  engine::GameObject* entranceObject = screen.ADDoubleBonusButton->gameObject();
  scene().tweens().KillOwner(entranceObject->id());
  entranceObject->SetActive(false);
  screen.ADDoubleBonusMultiBadge->SetActive(false);
  screen.DoubleBonusCountingDownText->gameObject()->SetActive(false);
}

void GymSceneManager::WithdrawDoubleBonusOffer() {
  screen.RewardConfirmPanel->SetActive(false);
  screen.ADDoubleProcessImage->fillAmount = 0.0f;
  isDoublingGold = isDoublingExp = isDoublingSpeed = false;
  // Lets the offer clock count again. It was set to zero when UpdateAD made the offer, so a full
  // wait follows a refusal.
  isDoubleShowing = false;
  // With the offer closed, an ad reward that arrives after the refusal is dropped by
  // CompleteDoubleBonusAD.
  doubleBonusOffer.Withdraw();
  HideDoubleBonusEntrance();
}

// ---- The confirm panel ----

void GymSceneManager::ClickADDoubleBonusButton() {
  SaveData& s = *saveData;
  screen.RewardConfirmPanel->SetActive(true);
  if (ftueMaskPanelController) ftueMaskPanelController->HideMask();
  // Opening the panel is enough to finish the tutorial step, whether or not the player goes on to
  // watch. From the next offer on, ShowDoubleBonusADEntrance picks only kinds with an ad ready.
  s.FTUE_CompleteFirstDoubleBonus = true;
  s.Save();

  const engine::Localization& localization = *scene().services().localization;
  // All rows are walked, not just the offered one, so that the picture of an earlier offer is
  // switched off.
  for (const DoubleBonusKind& kind : kDoubleBonusKinds) {
    const bool offered = static_cast<int32_t>(kind.type) == currentDoubleADType;
    if (engine::GameObject* picture = screen.*(kind.picture)) picture->SetActive(offered);
    if (offered) {
      screen.RewardPanelTitleText->text = localization.Get(kind.titleTerm);
      screen.RewardDescriptionText->text = localization.Get(kind.descriptionTerm);
    }
  }
  StartGlowRotation(scene().tweens(), screen.RewardPanelGlow);
  // Exactly one of the two labels shows; the free one stays until the watch button has been used
  // once.
  screen.RewardWatchFreeObject->SetActive(s.FirstDoubleBonusADClick);
  screen.RewardWatchADObject->SetActive(!s.FirstDoubleBonusADClick);
}

void GymSceneManager::ClickRewardPanelCancelButton() { WithdrawDoubleBonusOffer(); }

void GymSceneManager::ClickCloseRewardConfirmPanelButton() {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX_Close();
  WithdrawDoubleBonusOffer();
  // The tests run from left to right, so the draw is made only from level 8 up. A draw of 70 to 99
  // passes, 30 values of 100.
  if (saveData->TotalLevel > kCloseInterstitialAboveLevel &&
      scene().services().random->Range(0, 100) >= kCloseInterstitialFrom && AdsManager::instance())
    AdsManager::instance()->ShowInterstitialAds();
}

void GymSceneManager::ClickRewardPanelWatchADButton() {
  SaveData& s = *saveData;
  screen.RewardConfirmPanel->SetActive(false);
  if (s.FirstDoubleBonusADClick) {
    // The free use is cleared and saved before the boost starts, so quitting during the boost does
    // not bring it back.
    s.FirstDoubleBonusADClick = false;
    s.FTUE_CompleteFirstDoubleBonus = true;
    s.Save();
    StartDoublingEffect(static_cast<ADType>(currentDoubleADType));
    return;
  }
  // The entrance stays, still clickable, until the ad pays; without an ad it simply stays.
  if (const DoubleBonusKind* kind = KindOf(currentDoubleADType)) TGSDKManager::ShowAD(kind->placement);
}

void GymSceneManager::CompleteDoubleBonusAD(ADType pADType) {
  // A late or repeated reward notification must not restart a boost that was already paid.
  if (!doubleBonusOffer.IsOpen()) return;
  StartDoublingEffect(pADType);
}

// ---- The boost ----

void GymSceneManager::StartDoublingEffect(ADType pADType) {
  // Both the free first use and the paid ad come through here. Clearing all three flags before one
  // is set keeps at most one boost running.
  isDoublingGold = isDoublingExp = isDoublingSpeed = false;
  isDoubleShowing = false;
  doubleBonusOffer.Withdraw();
  engine::GameObject* entranceObject = screen.ADDoubleBonusButton->gameObject();
  // The entrance now only displays the time left, so a press must not open the confirm panel
  // during the boost.
  screen.ADDoubleBonusButton->interactable = false;
  scene().tweens().KillOwner(entranceObject->id());
  // An ended pulse leaves the scale wherever it stood, between 0.8 and 1.2, so entrance and badge
  // are set back to full size.
  entranceObject->localScale = engine::Vec3(1.0f);
  screen.ADDoubleBonusMultiBadge->localScale = engine::Vec3(1.0f);
  // The entrance stays on screen as the boost's hourglass.
  screen.DoubleBonusCountingDownText->gameObject()->SetActive(true);

  const DoubleBonusKind* kind = KindOf(static_cast<int32_t>(pADType));
  if (!kind) return;  // no such boost
  // The full length is loaded before a flag is set; from then on UpdateDoubleBonus counts it down
  // each time it runs.
  ADDoubleBonusSandClock = *kind->lastSeconds;
  screen.DoubleBonusCountingDownText->text = GetTimeString(ADDoubleBonusSandClock);
  switch (pADType) {
    case ADType::DoubleGold:
      isDoublingGold = true;
      PlayDoublingGoldEffect();
      break;
    case ADType::DoubleSpeed:
      isDoublingSpeed = true;
      PlayDoublingSpeedEffect();
      // Customers already in the gym are told one by one, since setting the flag does not reach
      // them by itself.
      for (CustomerController* customer : gymCustomerList) customer->ShowWorkHardEffect();
      break;
    case ADType::DoubleExp:
      isDoublingExp = true;
      PlayDoublingExpEffect();
      break;
    default:
      break;
  }
}

void GymSceneManager::StopAlllDoubleEffects() {
  // The flags decide which effect is stopped, so they may be cleared only after these tests.
  if (isDoublingExp) StopDoublingExpEffect();
  if (isDoublingSpeed) {
    StopDoublingSpeedEffect();
    // A copy: hiding a marker must not change the list being walked.
    const std::vector<CustomerController*> inside = gymCustomerList;
    for (CustomerController* customer : inside) customer->HideWorkHardEffect();
  }
  if (isDoublingGold) StopDoublingGoldEffect();
  screen.ADDoubleProcessImage->fillAmount = 0.0f;
  isDoublingGold = isDoublingExp = isDoublingSpeed = false;
  HideDoubleBonusEntrance();
}

// Unlike StopAlllDoubleEffects, this runs all three stops whatever the flags say, and does not
// walk the customers to hide their markers.
void GymSceneManager::ClearDoubleEffect() {
  StopDoublingExpEffect();
  StopDoublingSpeedEffect();
  StopDoublingGoldEffect();
  screen.ADDoubleProcessImage->fillAmount = 0.0f;
  isDoublingGold = isDoublingExp = isDoublingSpeed = false;
  HideDoubleBonusEntrance();
}

// The reward wheel. The sector is drawn before the face turns; the face only shows the draw.
// A paid ad spin opens one offer that one spin takes, and the pay-out of a spin is taken out of
// TurnReward before it runs, so neither a second ad reward nor a second completion pays twice.
#include "rewards/turn_table.h"

#include <string>

#include "ads/tgsdk_manager.h"
#include "data/const_define.h"
#include "engine/log.h"
#include "engine/prefs_store.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/tween.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "simulation/gym_scene_manager.h"
#include "ui/ad_wait_display.h"
#include "ui/press_pulse.h"

namespace {
constexpr const char* kFreeSpinKey = "NewDayForTurnTable";
constexpr const char* kPendingSpinKey = "TurnTablePendingSector";  // the draw of a spin not yet paid
}  // namespace

// ---- The wheel's rules ----

const std::array<SectorAngles, kWheelSectorCount> kWheelSectorAngles = {{
    {-385, -331}, {-331, -273}, {-273, -213}, {-213, -145}, {-145, -85}, {-85, -25},
}};

std::array<int32_t, kWheelSectorCount + 1> CumulativeThresholds(const std::array<int32_t, kWheelSectorCount>& weights) {
  std::array<int32_t, kWheelSectorCount + 1> thresholds{};
  for (int32_t i = 1; i < kWheelSectorCount; ++i) thresholds[i] = thresholds[i - 1] + weights[i - 1];
  thresholds[kWheelSectorCount] = 100;
  return thresholds;
}

int32_t SectorOfRoll(const std::array<int32_t, kWheelSectorCount + 1>& thresholds, int32_t roll) {
  for (int32_t k = 0; k < kWheelSectorCount; ++k)
    if (thresholds[k] <= roll && roll < thresholds[k + 1]) return k;
  return kWheelSectorCount - 1;  // a roll outside 0-99 is a caller's error; the last sector is the safe one
}

bool SectorPaysGold(int32_t sector) { return ConstDefine::TurnTableRewards[static_cast<size_t>(sector)][0] == 1; }

float SectorAmount(int32_t sector, float goldEarnRate) {
  const float amount = static_cast<float>(ConstDefine::TurnTableRewards[static_cast<size_t>(sector)][1]);
  return SectorPaysGold(sector) ? goldEarnRate * amount : amount;
}

// ---- The blinking rim ----

void TurntableBound::Show() {
  engine::GameObject* object = gameObject();
  engine::TweenManager& tweens = scene().tweens();
  tweens.KillOwner(object->id());
  object->SetActive(true);
  engine::Image* image = image_;
  image->color.a = 1.0f;
  auto fade = [&tweens, object, image](float alpha) {
    return tweens.TweenFloat(object->id(), [image] { return image->color.a; }, [image](float a) { image->color.a = a; },
                             alpha, 1.0f);
  };
  tweens.Sequence(object->id()).Then(fade(0.5f)).Then(fade(1.0f)).WithLoops(-1).InRealTime();
}

void TurntableBound::Hide() {
  scene().tweens().KillOwner(gameObject()->id());
  image_->color.a = 1.0f;
  gameObject()->SetActive(false);
}

// ---- The wheel ----

TurnTable::TurnTable(TurnTableScreen wheelPanel, engine::Button* openButton)
    : panel(std::move(wheelPanel)), openButton_(openButton) {}

TurnTable* AttachTurnTable(engine::Button& openButton, const TurnTableScreen& panel) {
  return openButton.gameObject()->AddComponent<TurnTable>(panel, &openButton);
}

void TurnTable::Awake() {
  instance() = this;
  probability = CumulativeThresholds(ConstDefine::TurnTableProbability);
  for (size_t k = 0; k < boundBlinks_.size() && k < panel.bounds.size(); ++k)
    boundBlinks_[k] = panel.bounds[k]->gameObject()->AddComponent<TurntableBound>(panel.bounds[k]);
  panel.panel->SetActive(false);

  auto wire = [](engine::Button* button, std::function<void()> handler) {
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(std::move(handler));
  };
  wire(openButton_, [this] { OnOpenBtn(); });
  wire(panel.FreeButton, [this] { OnFreeButton(); });
  wire(panel.adBtn, [this] { OnAdBtn(); });
  wire(panel.backBtn, [this] { OnBackBtn(); });
  panel.starBtn->onClick.RemoveAllListeners();  // only disabled and enabled with the others
}

void TurnTable::Start() {
  // After the gym's start-up (the wheel is made after the manager), so the gym can pay.
  engine::PreferencesStore& store = *scene().services().prefs;
  if (!store.HasKey(kPendingSpinKey)) return;
  const int32_t sector = store.GetInt(kPendingSpinKey, -1);
  store.DeleteKey(kPendingSpinKey);
  if (sector < 0 || sector >= kWheelSectorCount) {
    engine::log::Warn("the wheel's unfinished spin names no sector (" + std::to_string(sector) + "); nothing paid");
  } else {
    GetRewardByIndex(sector);  // its save carries the deletion
    ++spinsPaid_;
    engine::log::Info("Wheel spin paid: the unfinished spin of the last run, sector " + std::to_string(sector));
  }
  store.Flush();
}

void TurnTable::OnDestroy() {
  if (instance() == this) instance() = nullptr;
}

void TurnTable::OnOpenBtn() {
  engine::Scene& s = scene();
  PlayPressPulse(s.tweens(), openButton_);
  panel.panel->SetActive(true);
  // A spin still running keeps its face: the pay-out follows the face.
  if (!spinning_) panel.fg->localRotation = engine::QuatIdentity();
  CheckADButtonStatus();
  const engine::PreferencesStore& store = *s.services().prefs;
  if (store.GetInt(kFreeSpinKey, 1) == 1) panel.ADNotAvailableText->gameObject()->SetActive(false);
  panel.FreeButtonObject->SetActive(store.GetInt(kFreeSpinKey, 0) == 1);

  GymSceneManager* gym = GymSceneManager::Instance();
  const float earnRate = gym ? gym->CalculateGoldEarnRate(0) : 0.0f;
  RewardListNumbers.clear();
  for (int32_t k = 0; k < kWheelSectorCount; ++k) {
    const float amount = SectorAmount(k, earnRate);
    if (static_cast<size_t>(k) < panel.RewardTextList.size())
      panel.RewardTextList[static_cast<size_t>(k)]->text = GymSceneManager::GetNumberStringByValue(amount);
    RewardListNumbers[k] = amount;
  }
}

void TurnTable::OnBackBtn() {
  panel.panel->SetActive(false);
  panel.turntable->localScale = engine::Vec3(1.0f);
  HideBounds();
  if (auto* wait = panel.adBtn->gameObject()->GetComponent<AdWaitDisplay>()) wait->Stop();
}

void TurnTable::OnFreeButton() {
  if (spinning_ || scene().services().prefs->GetInt(kFreeSpinKey, 0) != 1) return;
  HideBounds();
  Spin();
}

void TurnTable::OnAdBtn() {
  if (spinning_ || !TGSDKManager::CouldShowAD("TurnTable")) return;
  HideBounds();
  if (TGSDKManager::ShowAD(TGSDKManager::TURN_TABLE)) adSpinOffer_.Open();
}

void TurnTable::CompleteAD() {
  if (spinning_ || !adSpinOffer_.Take()) return;
  Spin();
}

void TurnTable::CheckADButtonStatus() {
  AdWaitDisplay& wait = AdWaitDisplay::Of(*panel.adBtn);
  if (TGSDKManager::CouldShowAD("TurnTable")) {
    wait.Stop();
    panel.ADNotAvailableText->gameObject()->SetActive(false);
    panel.adBtn->interactable = true;
  } else {
    wait.Begin(*panel.ADNotAvailableText);
  }
}

// ---- The spin ----

void TurnTable::Spin() {
  spinning_ = true;
  SetButtonsInteractable(false);
  const int32_t angle = GetReward();
  // The draw, and the free spin it uses up, reach the disk before the face turns: a game that
  // ends mid-spin pays this draw at its next start instead of drawing again for the same spin.
  engine::PreferencesStore& store = *scene().services().prefs;
  store.SetInt(kPendingSpinKey, drawnSector_);
  spinUsesFreeSpin_ = store.GetInt(kFreeSpinKey, 0) == 1;
  if (spinUsesFreeSpin_) store.SetInt(kFreeSpinKey, 0);
  store.Flush();
  engine::log::Info("Wheel spin drawn: sector " + std::to_string(drawnSector_));
  engine::TweenManager& tweens = scene().tweens();
  // The Euler angle itself moves: the shortest way would turn the face less than half a turn and
  // lose the four extra turns that make the spin.
  tweens.LocalRotate(panel.fg, engine::Vec3(0.0f, 0.0f, static_cast<float>(angle)), kSpinSeconds,
                     engine::RotateMode::Beyond360)
      .InRealTime()
      .OnComplete([this] { EndSpin(); });
}

int32_t TurnTable::GetReward() {
  engine::Random& random = *scene().services().random;
  const int32_t a = random.Range(0, 100);
  const int32_t k = SectorOfRoll(probability, a);
  const SectorAngles& range = kWheelSectorAngles[static_cast<size_t>(k)];
  const int32_t d = random.Range(range.lower + offset, range.upper - offset + 1);
  drawnSector_ = k;
  TurnReward = [this, k] {
    GetRewardByIndex(k);
    if (TurntableBound* bound = boundBlinks_[static_cast<size_t>(k)]) bound->Show();
  };
  return d - kWheelExtraTurnDegrees;
}

void TurnTable::GetRewardByIndex(int32_t pRewardIndex) {
  GymSceneManager* gym = GymSceneManager::Instance();
  if (!gym) return;
  auto found = RewardListNumbers.find(pRewardIndex);
  // The amounts are set when the panel opens; a spin without an opening pays today's amount.
  const float amount = found != RewardListNumbers.end() ? found->second : SectorAmount(pRewardIndex, gym->CalculateGoldEarnRate(0));
  if (!SectorPaysGold(pRewardIndex)) {
    gym->AddGem(static_cast<int32_t>(amount));
  } else {
    gym->AddGold(amount);
    gym->ShowAddGoldEffectAtCenter(amount);
    gym->ShowAddGoldEffectAtScreenCenter();
  }
}

void TurnTable::EndSpin() {
  // Taken out before it runs: the pay-out of one spin runs once.
  std::function<void()> payOut = std::move(TurnReward);
  TurnReward = nullptr;
  spinning_ = false;
  // Any spin uses up the free spin, also one a new day opened while the face turned. The draw
  // is no longer pending once paid: the pay-out's save carries both.
  engine::PreferencesStore& store = *scene().services().prefs;
  if (spinUsesFreeSpin_ || store.GetInt(kFreeSpinKey, 0) == 1) {
    panel.FreeButtonObject->SetActive(false);
    store.SetInt(kFreeSpinKey, 0);
  }
  spinUsesFreeSpin_ = false;
  store.DeleteKey(kPendingSpinKey);
  if (payOut) {
    payOut();
    ++spinsPaid_;
  }
  store.Flush();  // nothing left to write when the pay-out's save flushed; durable either way
  if (payOut) engine::log::Info("Wheel spin paid");
  SetButtonsInteractable(true);
  CheckADButtonStatus();
  GymSceneManager* gym = GymSceneManager::Instance();
  if (gym && gym->screen.TurnTableRedPoint) gym->screen.TurnTableRedPoint->SetActive(false);
}

void TurnTable::SetButtonsInteractable(bool interactable) {
  for (engine::Button* button : {panel.FreeButton, panel.backBtn, panel.starBtn, panel.adBtn}) button->interactable = interactable;
}

void TurnTable::HideBounds() {
  for (TurntableBound* bound : boundBlinks_)
    if (bound) bound->Hide();
}

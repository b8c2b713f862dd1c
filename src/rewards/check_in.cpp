// Daily check-in. Only the day of the year is compared, not the year. A claim pays only while
// "NewDay" is 1, and the cycle index is bounded, so a damaged "CheckInDay" or a late second ad
// reward never reads past the reward table or pays a day twice; nor does the first reply of the
// time service arriving after a first launch's claim.
#include "rewards/check_in.h"

#include <optional>
#include <string>

#include "ads/tgsdk_manager.h"
#include "data/const_define.h"
#include "engine/log.h"
#include "engine/prefs_store.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/tween.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "engine/wall_clock.h"
#include "persistence/time_away.h"
#include "persistence/time_manager.h"
#include "simulation/gym_scene_manager.h"
#include "ui/ad_wait_display.h"
#include "ui/press_pulse.h"

namespace {

constexpr const char* kCheckNewDayName = "CheckNewDay";
constexpr const char* kLatestKey = "CheckInDayTick";
constexpr float kMarkPopSeconds = 0.2f;  // real seconds of a claimed mark's pop-in

void SetRedPoints(bool checkIn, bool turnTable) {
  GymSceneManager* gym = GymSceneManager::Instance();
  if (!gym) return;
  if (checkIn && gym->screen.SignInRedPoint) gym->screen.SignInRedPoint->SetActive(true);
  if (turnTable && gym->screen.TurnTableRedPoint) gym->screen.TurnTableRedPoint->SetActive(true);
}

}  // namespace

CheckIn::CheckIn(CheckInScreen checkInPanel, engine::Button* openButton)
    : panel(std::move(checkInPanel)), openButton_(openButton) {}

CheckIn* AttachCheckIn(engine::Button& openButton, const CheckInScreen& panel) {
  return openButton.gameObject()->AddComponent<CheckIn>(panel, &openButton);
}

// ---- Creation ----

void CheckIn::Awake() {
  instance() = this;
  for (size_t i = 0; i < panel.rewardText.size() && i < ConstDefine::SignInGemReward.size(); ++i)
    panel.rewardText[i]->text = std::to_string(ConstDefine::SignInGemReward[i]).insert(0, 1, 'x');
  for (engine::GameObject* mark : panel.gettedGOs) markScales_.push_back(mark->localScale);
  panel.checkInPop->SetActive(false);

  // The buttons belong to the panel, as the scene binds them.
  auto wire = [](engine::Button* button, std::function<void()> handler) {
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(std::move(handler));
  };
  wire(openButton_, [this] { OnOpenBtn(); });
  wire(panel.claimBtn, [this] { OnClaimBtn(); });
  wire(panel.adBtn, [this] { OnAdBtn(); });
  wire(panel.closeBtn, [this] { OnCloseBtn(); });

  const engine::Settings* settings = scene().services().settings;
  const std::string setting = settings ? settings->Get("checkin.day_source") : "auto";
  const bool connected = settings && settings->GetBool("server.connect");
  std::optional<DaySource> source = ParseDaySource(setting, connected);
  if (!source) {
    engine::log::Error("checkin.day_source must be service, device or auto, got '" + setting + "'; using auto");
    source = ParseDaySource("auto", connected);
  }
  daySource_ = *source;
  if (daySource_ == DaySource::Service)
    engine::log::Info("Check-in day source: the time service at " +
                      (settings ? settings->Get("time_service.url") : std::string()));
  else
    engine::log::Info("Check-in day source: the device clock");
}

void CheckIn::Start() {
  // The host reports no return from the background at start-up; the day is asked for here.
  RestartCheckNewDay();
}

void CheckIn::OnApplicationPause(bool paused) {
  if (!paused) RestartCheckNewDay();
}

void CheckIn::OnDestroy() {
  requests_.CancelAll();
  if (instance() == this) instance() = nullptr;
}

// ---- The day detection ----

void CheckIn::RestartCheckNewDay() {
  requests_.CancelAll();
  scene().routines().Stop(gameObject()->id(), kCheckNewDayName);
  CheckNewDay();
}

void CheckIn::CheckNewDay() {
  engine::Scene& s = scene();
  if (daySource_ == DaySource::Device) {
    ApplyDay(GameClockLocalTicks(*s.services().clock));
    return;
  }
  engine::HttpClient* http = s.services().http;
  if (!http) {
    if (!failureLogged_) engine::log::Warn("Check-in: no HTTP client, the day of the time service is not asked");
    failureLogged_ = true;
    return;
  }
  const std::string url = s.services().settings->Get("time_service.url") + kServicePath;
  ++serviceRequestsSent_;
  requests_.Get(*http, url, [this](const engine::HttpResponse& response) { OnServiceReply(response); });
}

void CheckIn::OnServiceReply(const engine::HttpResponse& response) {
  if (!response.ok()) {
    const std::string text = "Check-in: the time service failed (" + response.error + "); asking again in 5 s";
    if (failureLogged_) {
      engine::log::Debug(text);
    } else {
      engine::log::Warn(text);
      failureLogged_ = true;
    }
    scene().routines().StartDelayed(gameObject()->id(), kCheckNewDayName, kRetrySeconds, [this] { CheckNewDay(); },
                                    /*realTime=*/true);
    return;
  }
  std::optional<int64_t> ticks = ServiceUnixTicks(response.body);
  if (!ticks) {
    engine::log::Warn("Check-in: the time service's reply has no time: '" + response.body.substr(0, 64) + "'");
    return;
  }
  ApplyDay(LocalTicksAt(*ticks, *scene().services().clock));
}

void CheckIn::ApplyDay(int64_t localTicks) {
  engine::PreferencesStore& store = *scene().services().prefs;
  const int32_t stored = store.GetInt("DayOfYear", 0);
  // A damaged latest day counts as none: the day of the year decides once, as before any.
  const std::optional<int64_t> latest = ParseStamp(store.GetString(kLatestKey));
  store.SetString(kLatestKey, std::to_string(latest ? AdvanceStamp(*latest, localTicks) : localTicks));
  if (!OpensNewDay(latest, localTicks, stored)) return;
  // A panel open at this moment keeps showing what it showed; the next opening shows the new day.
  store.SetInt("DayOfYear", engine::CivilFromTicks(localTicks).dayOfYear);
  // The first day ever found opens only what was never stored: a claim or a spin used before the
  // first reply came was today's, and opening it again would pay the first day twice.
  if (stored == 0) {
    for (const char* key : {"NewDay", "NewDayForTurnTable"})
      if (!store.HasKey(key)) store.SetInt(key, 1);
    return;
  }
  store.SetInt("NewDay", 1);
  store.SetInt("NewDayForTurnTable", 1);
  SetRedPoints(true, true);
}

// ---- The panel ----

void CheckIn::CheckButton() {
  const bool claimable = scene().services().prefs->GetInt("NewDay", 1) > 0;
  panel.claimBtn->gameObject()->SetActive(claimable);
  panel.adBtn->gameObject()->SetActive(claimable);
  panel.tomorrow->SetActive(!claimable);
  panel.adBtn->interactable = true;
  panel.ADNotAvailableText->gameObject()->SetActive(claimable);
}

void CheckIn::OnOpenBtn() {
  engine::Scene& s = scene();
  PlayPressPulse(s.tweens(), openButton_);
  CheckButton();
  panel.checkInPop->SetActive(true);
  panel.content->localScale = engine::Vec3(1.0f);

  engine::PreferencesStore& store = *s.services().prefs;
  int32_t count = store.GetInt("CheckInDay", 0);
  if (count > 6 || count < 0) {
    store.SetInt("CheckInDay", 0);  // a new cycle (or a damaged count) shows no mark
    count = 0;
  }
  // Marks above the count are hidden too, so a cycle that wrapped during this run starts clean.
  for (size_t i = 0; i < panel.gettedGOs.size(); ++i) {
    panel.gettedGOs[i]->SetActive(static_cast<int32_t>(i) < count);
    panel.gettedGOs[i]->localScale = markScales_[i];
  }

  AdWaitDisplay& wait = AdWaitDisplay::Of(*panel.adBtn);
  if (panel.tomorrow->activeSelf()) {
    wait.Stop();
    panel.ADNotAvailableText->gameObject()->SetActive(false);
    return;
  }
  if (TGSDKManager::CouldShowAD("DoubleSignIn")) {
    wait.Stop();
    panel.ADNotAvailableText->gameObject()->SetActive(false);
    panel.adBtn->interactable = true;
  } else {
    wait.Begin(*panel.ADNotAvailableText);
  }
}

void CheckIn::OnCloseBtn() {
  panel.checkInPop->SetActive(false);
  panel.content->localScale = engine::Vec3(1.0f);
  if (auto* wait = panel.adBtn->gameObject()->GetComponent<AdWaitDisplay>()) wait->Stop();
}

void CheckIn::OnClaimBtn() { Claim(1); }

void CheckIn::OnAdBtn() {
  if (TGSDKManager::ShowAD(TGSDKManager::DOUBLE_SIGNIN)) doubleOffer_.Open();
}

void CheckIn::OnCompleteAD() {
  if (doubleOffer_.Take()) Claim(2);
}

void CheckIn::Claim(int32_t multiplier) {
  engine::Scene& s = scene();
  engine::PreferencesStore& store = *s.services().prefs;
  if (store.GetInt("NewDay", 1) != 1) return;  // today is paid already
  const int32_t i = CheckInRewardIndex(store.GetInt("CheckInDay", 0));
  store.SetInt("CheckInDay", i + 1);
  store.SetInt("NewDay", 0);
  doubleOffer_.Withdraw();
  // The day is used up before the gems' save, so the one flush carries both.
  const int32_t gems = multiplier * ConstDefine::SignInGemReward[static_cast<size_t>(i)];
  GetStar(gems);
  store.Flush();  // nothing left to write when the gems' save flushed; durable either way
  engine::log::Info("Check-in day " + std::to_string(i + 1) + " paid: " + std::to_string(gems) + " gems");

  if (static_cast<size_t>(i) < panel.gettedGOs.size()) {
    engine::GameObject* mark = panel.gettedGOs[static_cast<size_t>(i)];
    mark->SetActive(true);
    mark->localScale = engine::Vec3(0.0f);
    s.tweens().Scale(mark, markScales_[static_cast<size_t>(i)], kMarkPopSeconds).InRealTime();
  }
  panel.claimBtn->gameObject()->SetActive(false);
  panel.adBtn->gameObject()->SetActive(false);
  panel.tomorrow->SetActive(true);
  if (multiplier == 1) panel.ADNotAvailableText->gameObject()->SetActive(false);
  if (auto* wait = panel.adBtn->gameObject()->GetComponent<AdWaitDisplay>()) wait->Stop();
}

void CheckIn::GetStar(int32_t count) {
  GymSceneManager* gym = GymSceneManager::Instance();
  if (!gym) return;
  gym->AddGem(count);
  if (gym->screen.SignInRedPoint) gym->screen.SignInRedPoint->SetActive(false);
}

void CheckIn::OnDevelopmentKey() {
  scene().services().prefs->SetInt("NewDay", 1);
  engine::log::Info("Development key: NewDay set to 1");
}

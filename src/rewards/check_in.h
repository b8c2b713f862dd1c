#pragma once
// The daily check-in: once per calendar day a gem reward of the seven-day cycle, doubled by an
// ad. The day is found by CheckNewDay at start-up and at every return from the background; a new
// day opens the claim and the wheel's free spin and lights both red points on the gym screen.
//
// Keys: "NewDay" (1 claimable, default 1), "CheckInDay" (days claimed in the cycle, 0-7),
// "DayOfYear" (the last day found, 0 before any), "NewDayForTurnTable" (the wheel's free spin),
// "CheckInDayTick" (local ticks of the latest time the day was asked for, decimal text; it only
// moves forward, so a clock set back or moved back and forth opens no day: persistence/time_away.h).
// The device's day is read on the game's clock (persistence/time_manager.h).
// Lives on the check-in open button (SignInButton); main thread only.
#include <cstdint>
#include <vector>

#include "engine/http.h"
#include "engine/math.h"
#include "engine/game_context.h"
#include "engine/object.h"
#include "rewards/check_in_rules.h"
#include "rewards/reward_offer.h"
#include "ui/gym_screen.h"

namespace engine {
class Button;
}

class CheckIn : public engine::Component {
 public:
  static constexpr float kRetrySeconds = 5.0f;  // real seconds between two asks of a failing service
  static constexpr const char* kServicePath = "/cgi-bin/gts/time5a.pr?a=2";

  CheckIn(CheckInScreen panel, engine::Button* openButton);
  static CheckIn* Instance() { return instance(); }

  void Awake() override;  // labels, hidden popup, the panel's buttons, the day source (logged once)
  void Start() override;  // the day detection of the start-up
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

  void OnOpenBtn();
  void OnCloseBtn();
  void OnClaimBtn();
  void OnAdBtn();
  void OnCompleteAD();  // reward routine of "DOUBLE_SIGNIN"; pays the open offer once
  // Asks for today's day and compares it with the stored one. With the service, the reply comes
  // in a later frame; a failed request asks again after kRetrySeconds of real time.
  void CheckNewDay();
  void GetStar(int32_t count);  // pays the gems and hides the check-in red point
  // The development key (R on a keyboard): today's claim opens again, nothing else.
  void OnDevelopmentKey();

  DaySource daySource() const { return daySource_; }
  int32_t serviceRequestsSent() const { return serviceRequestsSent_; }

  CheckInScreen panel;  // the screen owns the objects

 private:
  void RestartCheckNewDay();
  void OnServiceReply(const engine::HttpResponse& response);
  void ApplyDay(int64_t localTicks);  // the local time of the source now
  void CheckButton();
  void Claim(int32_t multiplier);

  static CheckIn*& instance() { return engine::GameInstance<CheckIn>(); }
  engine::Button* openButton_ = nullptr;     // SignInButton, on this object
  std::vector<engine::Vec3> markScales_;     // normal scale of each claimed mark
  DaySource daySource_ = DaySource::Device;
  RewardOffer doubleOffer_;                  // open from the ad's request to its one payment
  engine::HttpRequestGroup requests_;        // the pending ask of the service, if any
  int32_t serviceRequestsSent_ = 0;
  bool failureLogged_ = false;               // the first failure of a run is a warning, the rest debug
};

// Adds CheckIn to the check-in open button's object.
CheckIn* AttachCheckIn(engine::Button& openButton, const CheckInScreen& panel);

#pragma once
// The wait for a rewarded ad behind a panel's ad button, shared by every panel that offers one:
// the button is not clickable, its notice shows "AD is not available" with the trailing dots
// appearing one by one (every 0.5 s), and readiness is asked again every second; once an ad is
// ready the notice hides, the button becomes clickable and the display ends.
//
// Both timers are real-time tween sequences owned by the button, so stopping the button's tweens
// (TweenManager::KillOwner(button id)) also ends the display, leaving the button as it is.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/tween.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

// Lives on the ad button's object; added on first use.
class AdWaitDisplay : public engine::Component {
 public:
  static constexpr float kDotSeconds = 0.5f;      // real seconds between two rewrites of the notice
  static constexpr float kReadySeconds = 1.0f;    // real seconds between two readiness questions
  static constexpr int32_t kTrailingDots = 3;     // characters of the notice that appear one by one
  static constexpr const char* kNoticeTerm = "AD is not available";

  // The display of this button (created if it has none yet).
  static AdWaitDisplay& Of(engine::Button& adButton);

  // Starts waiting: the button is made not interactable and the notice shows the translated term.
  // isAdReady is asked every second. A display already waiting on this button is replaced.
  // The notice must live as long as the button (both belong to the same panel).
  void Begin(engine::Text& notice, std::function<bool()> isAdReady);
  // Begin, asking the rewarded-ad router (TGSDKManager::CouldShowAD with an empty label).
  void Begin(engine::Text& notice);
  // Ends the timers and leaves the button and the notice as they are.
  void Stop();
  bool IsWaiting() const;

 private:
  void OnDotStep();
  void OnReadyCheck();

  engine::Button* button_ = nullptr;  // on this object
  engine::Text* notice_ = nullptr;    // owned by the panel
  std::string fullNotice_;            // the translated term, dots included
  int32_t dotStep_ = 0;               // rewrites made since Begin
  std::function<bool()> isAdReady_;
  engine::SequenceHandle dotTimer_;
  engine::SequenceHandle readyTimer_;
};

// How many trailing characters the notice hides at its n-th rewrite (n from 0): 3, 2, 1, 0, 3, ...
int32_t HiddenDotsAtStep(int32_t step);
// The text without its last `count` characters (UTF-8 code points); empty when it has fewer.
std::string WithoutLastCharacters(std::string_view text, int32_t count);

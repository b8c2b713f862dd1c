/*
 * Runs the wait on an ad button with two repeating timers that share the notice and the button. Of
 * must come before Begin, since it sets the button_ that Begin dereferences. Begin then starts one
 * timer that rewrites the notice and one that polls isAdReady_; the first positive answer makes
 * the button clickable again and stops both.
 */
#include "ui/ad_wait_display.h"

#include "ads/tgsdk_manager.h"
#include "engine/localization.h"
#include "engine/scene.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"

int32_t HiddenDotsAtStep(int32_t step) {
  const int32_t cycle = AdWaitDisplay::kTrailingDots + 1;
  // Adding cycle keeps the remainder non-negative for a negative step: step 5 gives 3 - 1 = 2,
  // step -1 gives 3 - 3 = 0.
  return AdWaitDisplay::kTrailingDots - ((step % cycle) + cycle) % cycle;
}

std::string WithoutLastCharacters(std::string_view text, int32_t count) {
  size_t end = text.size();
  for (int32_t removed = 0; removed < count; ++removed) {
    if (end == 0) return {};
    --end;
    // Continuation bytes (10xxxxxx) belong to the code point that starts before them.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  }
  return std::string(text.substr(0, end));
}

AdWaitDisplay& AdWaitDisplay::Of(engine::Button& adButton) {
  engine::GameObject* object = adButton.gameObject();
  AdWaitDisplay* display = object->GetComponent<AdWaitDisplay>();
  if (!display) display = object->AddComponent<AdWaitDisplay>();
  display->button_ = &adButton;
  return *display;
}

void AdWaitDisplay::Begin(engine::Text& notice) {
  Begin(notice, [] { return TGSDKManager::CouldShowAD(""); });
}

void AdWaitDisplay::Begin(engine::Text& notice, std::function<bool()> isAdReady) {
  // Ends an earlier wait first, before its handles are overwritten below.
  Stop();
  notice_ = &notice;
  isAdReady_ = std::move(isAdReady);
  dotStep_ = 0;
  const engine::Localization* localization = scene().services().localization;
  fullNotice_ = localization ? localization->Get(kNoticeTerm) : std::string(kNoticeTerm);

  button_->interactable = false;
  notice.gameObject()->SetActive(true);
  notice.text = fullNotice_;

  // Real time: the wait must go on while the game's time scale is changed.
  engine::TweenManager& tweens = scene().tweens();
  const uint64_t owner = gameObject()->id();
  dotTimer_ = tweens.Sequence(owner).ThenWait(kDotSeconds).ThenCall([this] { OnDotStep(); }).WithLoops(-1).InRealTime();
  readyTimer_ =
      tweens.Sequence(owner).ThenWait(kReadySeconds).ThenCall([this] { OnReadyCheck(); }).WithLoops(-1).InRealTime();
}

void AdWaitDisplay::Stop() {
  dotTimer_.Kill();
  readyTimer_.Kill();
}

bool AdWaitDisplay::IsWaiting() const { return dotTimer_.IsActive() || readyTimer_.IsActive(); }

void AdWaitDisplay::OnDotStep() {
  // Cuts from the full notice, not from the text shown, so hidden dots can come back.
  notice_->text = WithoutLastCharacters(fullNotice_, HiddenDotsAtStep(dotStep_));
  ++dotStep_;
}

void AdWaitDisplay::OnReadyCheck() {
  // An empty function counts as not ready, so the wait goes on.
  if (!isAdReady_ || !isAdReady_()) return;
  notice_->gameObject()->SetActive(false);
  button_->interactable = true;
  Stop();
}

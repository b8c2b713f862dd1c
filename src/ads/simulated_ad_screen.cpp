// The simulated ad screen: a full-screen ad runs on real time while the game's time stands at 0;
// the reward is earned when a rewarded ad has run its length, and the ad goes away by the
// viewer's rule or the player's close button.
#include "ads/simulated_ad_screen.h"

#include <cmath>
#include <utility>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace {

// Joins the two parts into keys such as "direct/banner", used for both the show counts and the
// visible views.
std::string ViewKey(const std::string& network, const std::string& format) { return network + "/" + format; }

engine::Text* TextOf(engine::GameObject* root, std::string_view name) {
  engine::GameObject* node = root ? root->FindDeep(name) : nullptr;
  return node ? node->GetComponent<engine::Text>() : nullptr;
}

}  // namespace

void SimulatedAdScreen::Awake() {
  // The first screen to wake becomes the shared instance; a later one does not replace it.
  if (!instance()) instance() = this;
  engine::Resources* resources = scene().services().resources;
  // Without the prefab no nodes are found, and the refresh methods test each pointer before using
  // it.
  if (!resources || !resources->Has(kAdScreenPrefab)) return;
  root_ = resources->Instantiate(scene(), kAdScreenPrefab, gameObject());
  if (!root_) return;
  fullScreen_ = root_->FindDeep("AdFullScreen");
  sourceText_ = TextOf(root_, "AdSourceText");
  countdownText_ = TextOf(root_, "AdCountdownText");
  if (engine::GameObject* close = root_->FindDeep("AdCloseButton")) {
    closeButton_ = close->GetComponent<engine::Button>();
    if (closeButton_) closeButton_->onClick.AddListener([this] { PressClose(); });
  }
  banner_ = root_->FindDeep("AdBanner");
  bannerText_ = TextOf(root_, "AdBannerText");
  mrec_ = root_->FindDeep("AdMRec");
  mrecText_ = TextOf(root_, "AdMRecText");
  RefreshFullScreen();
  RefreshViews();
}

void SimulatedAdScreen::OnDestroy() {
  // If the screen is destroyed during an ad, the game's time would otherwise stay stopped.
  if (showing_) scene().time().timeScale = timeScaleBefore_;
  if (banner_) engine::ReservedScreen(scene()).bottomPixels = 0.0f;
  if (instance() == this) instance() = nullptr;
}

bool SimulatedAdScreen::Present(FullScreenAd ad) {
  // One ad at a time: a refused ad leaves the running one untouched, and none of its callbacks
  // will run.
  if (showing_) return false;
  showing_ = true;
  ad_ = std::move(ad);
  elapsed_ = 0.0f;
  rewardGiven_ = false;
  ++shownCounts[ViewKey(ad_.network, ad_.format)];
  // Saved before the scale is set to 0, so that Close restores whatever speed the game had, not a
  // fixed 1.
  timeScaleBefore_ = scene().time().timeScale;
  scene().time().timeScale = 0.0f;
  RefreshFullScreen();
  return true;
}

// An interstitial can be closed from its first moment, a rewarded ad only once its full length has
// run.
bool SimulatedAdScreen::closable() const {
  if (!showing_) return false;
  return ad_.format != "rewarded" || elapsed_ >= settings.rewardedLength;
}

void SimulatedAdScreen::PressClose() {
  if (closable()) Close();
}

void SimulatedAdScreen::Update() {
  ReserveBannerStrip();  // the window may have changed size
  if (!showing_) return;
  // Scaled time stands still during an ad, so only the unscaled delta can move it forward.
  elapsed_ += scene().time().unscaledDeltaTime;
  const bool rewarded = ad_.format == "rewarded";
  if (rewarded && !rewardGiven_ && elapsed_ >= settings.rewardedLength) {
    // Set before the callback, so the reward is given once even though the condition stays true in
    // later frames.
    rewardGiven_ = true;
    if (ad_.onReward) ad_.onReward();
  }
  if (!playerCloses) {
    const float watchLength = rewarded ? settings.rewardedLength : settings.interstitialLength;
    // The minimum keeps an early close within the ad's length: with a length of 30 s, a closeAfter
    // of 5 closes at 5 s, and one of 40 closes at 30 s.
    const float closeAt = settings.viewer == AdViewer::Close ? std::min(settings.closeAfter, watchLength) : watchLength;
    // "close" dismisses a rewarded ad before its end, so no reward; the reward above came first
    // only when the close time is not earlier than the length.
    if (elapsed_ >= closeAt && (settings.viewer == AdViewer::Close || !rewarded || rewardGiven_)) {
      Close();
      return;
    }
  }
  RefreshFullScreen();
}

void SimulatedAdScreen::Close() {
  showing_ = false;
  scene().time().timeScale = timeScaleBefore_;
  // The callback is moved out before ad_ is cleared, and it runs last, when the screen is free
  // again: it may therefore call Present for another ad straight away.
  std::function<void()> closed = std::move(ad_.onClosed);
  ad_ = {};
  RefreshFullScreen();
  if (closed) closed();
}

std::string SimulatedAdScreen::CountdownText(bool rewarded, float remaining) {
  if (remaining > 0.0f) {
    // Rounds up, so 4.2 s left reads "5 s" and 0.3 s left reads "1 s"; a zero is not shown while
    // time remains.
    const int seconds = static_cast<int>(std::ceil(remaining));
    return (rewarded ? "Reward in " : "Ad ends in ") + std::to_string(seconds) + " s";
  }
  return rewarded ? "Reward earned - close the ad" : "Ad finished - close it";
}

void SimulatedAdScreen::RefreshFullScreen() {
  if (!fullScreen_) return;
  fullScreen_->SetActive(showing_);
  if (!showing_) return;
  const bool rewarded = ad_.format == "rewarded";
  const float length = rewarded ? settings.rewardedLength : settings.interstitialLength;
  if (sourceText_) sourceText_->text = ad_.network + " network - " + ad_.format + "\nunit " + ad_.unitId;
  // The difference can fall below zero when the player closes the ad; CountdownText then gives the
  // finished text.
  if (countdownText_) countdownText_->text = CountdownText(rewarded, length - elapsed_);
  if (closeButton_) closeButton_->interactable = closable();
}

void SimulatedAdScreen::SetViewVisible(const std::string& network, const std::string& format,
                                       const std::string& unitId, bool visible) {
  const std::string key = ViewKey(network, format);
  if (visible)
    visibleViews_[key] = unitId;
  else
    visibleViews_.erase(key);
  RefreshViews();
}

bool SimulatedAdScreen::IsViewVisible(const std::string& network, const std::string& format) const {
  return visibleViews_.count(ViewKey(network, format)) > 0;
}

void SimulatedAdScreen::RefreshViews() {
  // Both networks' banners sit in the same strip; the direct one is drawn when both show.
  auto describe = [this](const std::string& format) -> std::string {
    for (const char* network : {"direct", "mediation"}) {
      auto it = visibleViews_.find(ViewKey(network, format));
      if (it != visibleViews_.end()) return std::string("Simulated ") + network + " " + format + "\n" + it->second;
    }
    // An empty line means neither network shows this format, which switches the node off below.
    return {};
  };
  const std::string bannerLine = describe("banner");
  const std::string mrecLine = describe("mrec");
  if (banner_) banner_->SetActive(!bannerLine.empty());
  if (bannerText_) bannerText_->text = bannerLine;
  if (mrec_) mrec_->SetActive(!mrecLine.empty());
  if (mrecText_) mrecText_->text = mrecLine;
  ReserveBannerStrip();
}

// Reserves the height from the screen's bottom up to the banner's top edge, or 0 when the banner
// is not active in the hierarchy, so the space is given back once it hides.
void SimulatedAdScreen::ReserveBannerStrip() {
  float pixels = 0.0f;
  if (banner_ && banner_->activeInHierarchy())
    if (const auto* rect = banner_->GetComponent<engine::RectTransform>()) pixels = rect->ScreenRect().yMax();
  engine::ReservedScreen(scene()).bottomPixels = pixels;
}

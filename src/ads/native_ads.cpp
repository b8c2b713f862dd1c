// Native ads: one ad loaded at a time, each shown on one panel only; a panel without a fresh ad
// shows the medium rectangle instead. Loads retry every 10 s without end.
#include "ads/native_ads.h"

#include <sstream>

#include "ads/ads_manager.h"
#include "engine/log.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/ui.h"

namespace {

// The panels that carry a native ad, and the prefix of their ad's node names.
struct NativeAdPanel {
  const char* panel;
  const char* prefix;
};
constexpr NativeAdPanel kNativeAdPanels[] = {
    {"OffLineRewardPanel", "OffLine"},
    {"LevelUpPanel", "LevelUp"},
};

// Gives null when the root, the node or the component is missing, so a panel may lack parts of the
// ad layout.
template <class T>
T* Find(engine::GameObject* root, const std::string& name) {
  engine::GameObject* node = root ? root->FindDeep(name) : nullptr;
  return node ? node->GetComponent<T>() : nullptr;
}

}  // namespace

// ---- NativeAdLoader ----

void NativeAdLoader::Awake() {
  instance() = this;
  // A loader starts from clean flags, as a new game would.
  ResetState();
  NativeAds::isShowed() = false;
  if (const engine::Settings* settings = scene().services().settings)
    NativePlacementID = settings->Get("ads.native_placement_id");
  if (sdk_) sdk_->Initialize({});
  // Needs the isLoading flag cleared by ResetState, as a flag left set would make this call return
  // at once.
  LoadNewNative(true);
}

void NativeAdLoader::OnDestroy() {
  // A newer loader may have taken the slot already, and an older one ending must not clear it.
  if (instance() == this) instance() = nullptr;
}

void NativeAdLoader::ResetState() {
  nativeAd().reset();
  unifiedNativeAdLoaded() = false;
  isLoading() = false;
}

// isLoading spans both the wait and the request, so calls made in between are ignored and loads do
// not overlap.
void NativeAdLoader::LoadNewNative(bool init) {
  if (isLoading()) return;
  isLoading() = true;
  DelayLoad(init ? kFirstLoadDelay : kRetryDelay);
}

void NativeAdLoader::DelayLoad(float time) {
  scene().routines().StartDelayed(gameObject()->id(), "DelayLoad", time, [this] { RequestNativeAd(); });
}

void NativeAdLoader::RequestNativeAd() {
  if (!sdk_) return;
  sdk_->LoadNative(
      NativePlacementID, [this](std::shared_ptr<NativeAdData> ad) { HandleUnifiedNativeAdLoaded(std::move(ad)); },
      [this](const std::string& error) { HandleNativeAdFailedToLoad(error); });
}

void NativeAdLoader::HandleUnifiedNativeAdLoaded(std::shared_ptr<NativeAdData> ad) {
  nativeAd() = std::move(ad);
  unifiedNativeAdLoaded() = true;
  isLoading() = false;
}

void NativeAdLoader::HandleNativeAdFailedToLoad(const std::string& error) {
  engine::log::Info("Native ad failed to load: " + error);
  // Must be cleared before the retry, which would otherwise be taken for a load in progress and
  // dropped.
  isLoading() = false;
  LoadNewNative(false);
}

// An ad that is still loaded stays for the next panel; a new load starts only when none is left.
void NativeAdLoader::HideNativeAd() {
  if (!unifiedNativeAdLoaded()) LoadNewNative(true);
}

// ---- NativeAds ----

void NativeAds::Awake() {
  // Node names are the panel's prefix plus a fixed ending: with "LevelUp" the title is
  // "LevelUpNativeAdTitle". Parts that are not found stay null and are skipped when the ad is
  // filled in.
  engine::GameObject* panel = gameObject();
  rootTrans = panel->FindDeep(prefix_ + "NativeAds");
  img_mainAds = Find<engine::Image>(panel, prefix_ + "NativeAdMainImage");
  img_icon = Find<engine::Image>(panel, prefix_ + "NativeAdIcon");
  t_title = Find<engine::Text>(panel, prefix_ + "NativeAdTitle");
  t_des = Find<engine::Text>(panel, prefix_ + "NativeAdBody");
  t_install = Find<engine::Text>(panel, prefix_ + "NativeAdInstall");
  t_price = Find<engine::Text>(panel, prefix_ + "NativeAdPrice");
  rateImage = Find<engine::Image>(panel, prefix_ + "NativeAdRating");
  // Private copies, so that one panel's textures do not show on another's.
  if (img_mainAds) img_mainAds->MakeMaterialPrivate();
  if (img_icon) img_icon->MakeMaterialPrivate();
  if (rootTrans) rootTrans->SetActive(false);
  if (rateImage) rateMat = &rateImage->EnsureMaterial();
  if (rootTrans && !rootTrans->GetComponent<NativeAdsBoxCollider>()) rootTrans->AddComponent<NativeAdsBoxCollider>();
  isNativeAdsEnabled() = true;
}

// The banner goes at once and the ad follows after kShowDelay. OnPanelHidden stops the routine by
// the same name, so a panel closed early shows nothing.
void NativeAds::OnPanelShown() {
  if (AdsManager::instance()) AdsManager::instance()->HideBanner();
  scene().routines().StartDelayed(gameObject()->id(), "StartShowNativeAds", kShowDelay, [this] { ShowNative(); });
}

void NativeAds::ShowNative() {
  // isShowed is shared between the panels, so while one shows an ad another stops here.
  if (isShowed()) return;
  if (!NativeAdLoader::unifiedNativeAdLoaded()) {
    if (AdsManager::instance() && AdsManager::instance()->isMRecAdsLoaded()) AdsManager::instance()->ShowMRecAds();
    return;
  }
  std::shared_ptr<NativeAdData> ad = NativeAdLoader::GetNativeAdData();
  if (!ad) return;
  // Set only with an ad in hand, so an attempt without one leaves a later attempt free to show.
  isShowed() = true;
  if (rootTrans) rootTrans->SetActive(true);
  if (img_icon && !ad->iconTexture.empty()) img_icon->EnsureMaterial().mainTexture = ad->iconTexture;
  if (t_title) t_title->text = ad->headline;
  if (t_des) t_des->text = ad->body;
  if (t_install) t_install->text = ad->callToAction;
  // An ad without images is shown without a main image.
  if (img_mainAds && !ad->imageTextures.empty()) img_mainAds->EnsureMaterial().mainTexture = ad->imageTextures.front();
  const float progress = RatingProgress(ad->starRating);
  if (rateMat) rateMat->SetFloat("_ProgressValue", progress);
  if (t_price) t_price->text = ad->price;
  // Registration needs both a callback and a main image, and is given the main image's object. A
  // failure is only logged; the ad stays on screen and is still marked as used.
  const bool registered = ad->registerIconView && img_mainAds && ad->registerIconView(img_mainAds->gameObject());
  std::ostringstream line;
  line << "Native ad: advertiser " << ad->advertiser << ", body " << ad->body << ", call to action "
       << ad->callToAction << ", headline " << ad->headline << ", price " << ad->price << ", store " << ad->store
       << ", star rating " << ad->starRating << ", registered " << (registered ? "true" : "false");
  engine::log::Info(line.str());
  if (!registered) engine::log::Error("Handle failure to register ad asset.");
  NativeAdLoader::SetNativeHasUsed();
}

void NativeAds::OnPanelHidden() {
  isNativeAdsEnabled() = false;
  isShowed() = false;
  if (NativeAdLoader::instance()) NativeAdLoader::instance()->HideNativeAd();
  if (AdsManager::instance()) {
    AdsManager::instance()->HideMRecAds();
    AdsManager::instance()->ShowBanner();
  }
  // Cancels a show still waiting for its delay, which would otherwise bring the ad up on a hidden
  // panel.
  scene().routines().Stop(gameObject()->id(), "StartShowNativeAds");
  if (rootTrans) rootTrans->SetActive(false);
}

// ---- NativeAdsBoxCollider ----

void NativeAdsBoxCollider::Start() {
  isAdClick = false;
  if (auto* button = gameObject()->GetComponent<engine::Button>())
    button->onClick.AddListener([this] { isAdClick = true; });
}

// ---- NativeAdPanels ----

void NativeAdPanels::Attach(engine::GameObject* screenRoot) {
  entries_.clear();
  if (!screenRoot) return;
  for (const NativeAdPanel& row : kNativeAdPanels) {
    engine::GameObject* panel = screenRoot->FindDeep(row.panel);
    // A panel without the ad's root node gets no component and no entry, so Update ignores it.
    if (!panel || !panel->FindDeep(std::string(row.prefix) + "NativeAds")) continue;
    auto* ads = panel->AddComponent<NativeAds>(row.prefix);
    // The current state is the starting point, so a panel already open gets no OnPanelShown until
    // it is closed and opened again.
    entries_.push_back({panel, ads, panel->activeInHierarchy()});
  }
}

// Compares each panel's state with the one last seen and acts only on a change: closed, open,
// open, closed gives one OnPanelShown and one OnPanelHidden.
void NativeAdPanels::Update() {
  for (Entry& entry : entries_) {
    const bool shown = entry.panel->activeInHierarchy();
    if (shown == entry.wasShown) continue;
    entry.wasShown = shown;
    if (shown)
      entry.ads->OnPanelShown();
    else
      entry.ads->OnPanelHidden();
  }
}

// The two simulated ad networks. A load is a delayed routine of real time that fills or fails by
// a draw; a show goes to the ad screen, whose reward and close come back as notifications. Ad
// objects of the direct network keep their state in a shared block, so a notification still on
// its way after the object was destroyed finds it marked and does nothing.
#include "ads/simulated_ad_sdks.h"

#include <map>
#include <utility>

#include "ads/simulated_ad_screen.h"
#include "engine/routine.h"
#include "engine/scene.h"

// ---- shared simulation ----

void AdSimulation::SimulateLoad(std::string_view sdk, std::string_view format, const std::string& unitId,
                                const AdFormatSimulation& sim, std::function<void(bool filled)> done) {
  // The outcome is fixed at the request and only its delivery waits. While the viewer is
  // Unavailable the && skips the fill draw, so such a load uses fewer draws than one under another
  // viewer.
  const float latency = random.Range(sim.latencyMin, sim.latencyMax);
  // Drawn now, with the latency, so the history depends only on the order of the requests.
  const bool filled = settings.viewer != AdViewer::Unavailable && random.Value() < sim.fill;
  log->Append(sdk, "load", {{"format", format}, {"unit", unitId}, {"latency_s", latency}});
  // Any sdk name other than "mediation" takes the direct network's error text.
  const AdNetworkSimulation& network = sdk == "mediation" ? settings.mediation : settings.direct;
  // The routine runs after this call has returned, so sdk and format are copied from views into
  // strings of its own. The log entry is written before done runs, which keeps "loaded" ahead of
  // whatever the callback logs.
  scene->routines().StartDelayed(
      ownerId, "AdLoad", latency,
      [this, sdk = std::string(sdk), format = std::string(format), unitId, filled, error = network.errorText,
       done = std::move(done)] {
        if (filled)
          log->Append(sdk, "loaded", {{"format", format}, {"unit", unitId}});
        else
          log->Append(sdk, "load_failed", {{"format", format}, {"unit", unitId}, {"error", error}});
        done(filled);
      },
      /*realTime=*/true);
}

void AdSimulation::Notify(std::function<void()> fn) {
  // Real time matters here: a full-screen ad holds the time scale at 0, and a notification raised
  // meanwhile, such as display_failed for a second ad, must still arrive.
  scene->routines().StartDelayed(ownerId, "AdNotify", 0.0f, std::move(fn), /*realTime=*/true);
}

namespace {

// ---- mediation network ----

class SimulatedMediationSdk : public MediationSdk {
 public:
  explicit SimulatedMediationSdk(std::shared_ptr<AdSimulation> sim) : sim_(std::move(sim)) {}

  // initialized_ turns true in the notification, not in this call. Until then IsReady answers
  // false, even for a unit whose load has already filled. The log gets a fingerprint of the key
  // instead of the key.
  void Initialize(std::string_view sdkKey, std::function<void()> onInitialized) override {
    sim_->log->Append("mediation", "init", {{"key_fingerprint", SdkEventLog::KeyFingerprint(sdkKey)}});
    sim_->Notify([this, onInitialized = std::move(onInitialized)] {
      initialized_ = true;
      sim_->log->Append("mediation", "initialized");
      if (onInitialized) onInitialized();
    });
  }

  // Load and Show keep a pointer to this member and read it when the notification arrives, so
  // handlers set after a request still receive its result. The pointer is valid as long as this
  // object lives.
  void SetInterstitialHandlers(MediationFullScreenHandlers handlers) override { interHandlers_ = std::move(handlers); }
  void LoadInterstitial(const std::string& unitId) override {
    Load("interstitial", unitId, sim_->settings.mediation.interstitial, &interHandlers_);
  }
  bool IsInterstitialReady(const std::string& unitId) const override { return IsReady("interstitial", unitId); }
  void ShowInterstitial(const std::string& unitId) override { Show("interstitial", unitId, &interHandlers_); }

  void SetRewardedHandlers(MediationFullScreenHandlers handlers) override { rewardHandlers_ = std::move(handlers); }
  void LoadRewardedAd(const std::string& unitId) override {
    Load("rewarded", unitId, sim_->settings.mediation.rewarded, &rewardHandlers_);
  }
  bool IsRewardedAdReady(const std::string& unitId) const override { return IsReady("rewarded", unitId); }
  void ShowRewardedAd(const std::string& unitId) override { Show("rewarded", unitId, &rewardHandlers_); }

  // There is no failure callback for a banner: an unfilled load shows up in the log alone. View
  // loads do not touch ready_, which serves the full-screen formats.
  void CreateBanner(const std::string& unitId, std::function<void()> onLoaded) override {
    sim_->log->Append("mediation", "create_view", {{"format", "banner"}, {"unit", unitId}, {"position", "bottom_center"}});
    sim_->SimulateLoad("mediation", "banner", unitId, sim_->settings.mediation.banner,
                       [onLoaded = std::move(onLoaded)](bool filled) {
                         if (filled && onLoaded) onLoaded();
                       });
  }
  void SetBannerBackgroundColor(const std::string& unitId, std::string_view color) override {
    sim_->log->Append("mediation", "banner_background", {{"unit", unitId}, {"color", color}});
  }
  void ShowBanner(const std::string& unitId) override { SetView("banner", unitId, true); }
  void HideBanner(const std::string& unitId) override { SetView("banner", unitId, false); }
  void CreateMRec(const std::string& unitId, std::function<void()> onLoaded,
                  std::function<void(const std::string&)> onLoadFailed) override {
    sim_->log->Append("mediation", "create_view", {{"format", "mrec"}, {"unit", unitId}, {"position", "bottom_center"}});
    // Exactly one of the two callbacks applies to a load, and either may be empty. The failure
    // text is the one configured for the whole network, not for the format.
    sim_->SimulateLoad("mediation", "mrec", unitId, sim_->settings.mediation.mrec,
                       [this, onLoaded = std::move(onLoaded), onLoadFailed = std::move(onLoadFailed)](bool filled) {
                         if (filled && onLoaded) onLoaded();
                         if (!filled && onLoadFailed) onLoadFailed(sim_->settings.mediation.errorText);
                       });
  }
  void ShowMRec(const std::string& unitId) override { SetView("mrec", unitId, true); }
  void HideMRec(const std::string& unitId) override { SetView("mrec", unitId, false); }

 private:
  // Keyed by unit, unlike the screen's "network/format" keys, so two units of one format can be
  // ready independently of each other.
  std::string Key(const std::string& format, const std::string& unitId) const { return format + "/" + unitId; }
  bool IsReady(const std::string& format, const std::string& unitId) const {
    // A lookup with find adds no entry to the map, which operator[] would do and a const method
    // cannot. An unknown unit counts as not ready.
    auto it = ready_.find(Key(format, unitId));
    return initialized_ && it != ready_.end() && it->second;
  }

  void Load(const std::string& format, const std::string& unitId, const AdFormatSimulation& sim,
            MediationFullScreenHandlers* handlers) {
    // sim is read during this call for its draws and is not captured; the lambda holds copies of
    // the strings.
    sim_->SimulateLoad("mediation", format, unitId, sim, [this, format, unitId, handlers](bool filled) {
      if (filled) {
        // Marked before the handler runs, so loaded may call Show straight away and find the ad
        // ready. A failed load leaves the entry alone, so an ad that filled earlier stays ready.
        ready_[Key(format, unitId)] = true;
        if (handlers->loaded) handlers->loaded(unitId);
      } else if (handlers->loadFailed) {
        handlers->loadFailed(unitId, sim_->settings.mediation.errorText);
      }
    });
  }

  // Hands a loaded ad to the screen, which keeps the two callbacks: onReward is run by its Update
  // and onClosed by its Close. If the ad is not accepted, neither runs and the caller hears
  // through displayFailed instead.
  void Show(const std::string& format, const std::string& unitId, MediationFullScreenHandlers* handlers) {
    sim_->log->Append("mediation", "show", {{"format", format}, {"unit", unitId}});
    // Read before the next line clears the entry. The entry is cleared whatever Present answers,
    // so a new load is needed even after a failed display.
    const bool ready = IsReady(format, unitId);
    ready_[Key(format, unitId)] = false;  // an ad is shown once
    FullScreenAd ad{"mediation", format, unitId, {}, {}};
    ad.onReward = [this, format, unitId, handlers] {
      sim_->log->Append("mediation", "reward", {{"format", format}, {"unit", unitId}});
      if (handlers->rewardReceived) handlers->rewardReceived(unitId);
    };
    ad.onClosed = [this, format, unitId, handlers] {
      sim_->log->Append("mediation", "hidden", {{"format", format}, {"unit", unitId}});
      if (handlers->hidden) handlers->hidden(unitId);
    };
    // The order of the tests matters: Present is reached only with a loaded ad and a screen, so an
    // ad that was not loaded cannot cover the game or raise shownCounts.
    if (!ready || !sim_->screen || !sim_->screen->Present(std::move(ad))) {
      const std::string error = ready ? "another ad is showing" : "no ad loaded";
      // Sent through Notify because a direct call would run displayFailed inside ShowInterstitial
      // or ShowRewardedAd, before the caller has finished its own step.
      sim_->Notify([this, format, unitId, handlers, error] {
        sim_->log->Append("mediation", "display_failed", {{"format", format}, {"unit", unitId}, {"error", error}});
        if (handlers->displayFailed) handlers->displayFailed(unitId, error);
      });
    }
  }

  // The visibility goes on without a look at the load's outcome, unlike the direct banner, which
  // needs a fill. Without a screen the call leaves just its log entry.
  void SetView(const std::string& format, const std::string& unitId, bool visible) {
    sim_->log->Append("mediation", visible ? "show_view" : "hide_view", {{"format", format}, {"unit", unitId}});
    if (sim_->screen) sim_->screen->SetViewVisible("mediation", format, unitId, visible);
  }

  std::shared_ptr<AdSimulation> sim_;
  bool initialized_ = false;
  MediationFullScreenHandlers interHandlers_;
  MediationFullScreenHandlers rewardHandlers_;
  std::map<std::string, bool> ready_;  // "format/unit" -> a loaded ad waits to be shown
};

// ---- direct network ----

struct DirectAdState {
  // True from a filled load until the screen accepts the ad or a later load fails.
  bool loaded = false;
  bool loading = false;
  // Set by Destroy or by the destructor and not cleared again. Callbacks test it before they use
  // the ad object.
  bool destroyed = false;
};

// A full-screen ad that is loaded and then shown through the same object. Its callbacks capture
// this together with a weak pointer to the state, and must check the state first: after the
// destructor the pointer no longer locks, and after a plain Destroy the object still exists but
// the flag is set. Only past both tests may members be used.
class SimulatedDirectFullScreenAd : public DirectFullScreenAd {
 public:
  SimulatedDirectFullScreenAd(std::shared_ptr<AdSimulation> sim, std::string format, std::string unitId)
      : sim_(std::move(sim)), format_(std::move(format)), unitId_(std::move(unitId)),
        state_(std::make_shared<DirectAdState>()) {
    sim_->log->Append("direct", "create", {{"format", format_}, {"unit", unitId_}});
  }
  // Sets the flag without a log entry; "destroy" is logged by an explicit Destroy call.
  ~SimulatedDirectFullScreenAd() override { state_->destroyed = true; }

  void LoadAd() override {
    if (state_->destroyed) return;
    state_->loading = true;
    const AdFormatSimulation& sim = format_ == "rewarded" ? sim_->settings.direct.rewarded : sim_->settings.direct.interstitial;
    std::weak_ptr<DirectAdState> weak = state_;
    // A fill raises no callback here; the owner sees it through IsLoaded.
    sim_->SimulateLoad("direct", format_, unitId_, sim, [this, weak](bool filled) {
      auto state = weak.lock();
      if (!state || state->destroyed) return;
      state->loading = false;
      // Overwritten by either result, so a failed reload also drops an ad that had filled before.
      // The mediation network keeps the earlier one in that case.
      state->loaded = filled;
      if (!filled && onAdFailedToLoad) onAdFailedToLoad(sim_->settings.direct.errorText);
    });
  }
  bool IsLoaded() const override { return state_->loaded && !state_->destroyed; }

  void Show() override {
    sim_->log->Append("direct", "show", {{"format", format_}, {"unit", unitId_}});
    // Showing an ad that is not loaded, or showing without a screen, ends here with the "show"
    // entry logged and no callback.
    if (!IsLoaded() || !sim_->screen) return;
    std::weak_ptr<DirectAdState> weak = state_;
    FullScreenAd ad{"direct", format_, unitId_, {}, {}};
    // An ad destroyed while on the screen still runs to its end there, but its reward and close
    // are then neither logged nor reported.
    ad.onReward = [this, weak] {
      auto state = weak.lock();
      if (!state || state->destroyed) return;
      sim_->log->Append("direct", "reward", {{"format", format_}, {"unit", unitId_}});
      if (onUserEarnedReward) onUserEarnedReward();
    };
    ad.onClosed = [this, weak] {
      auto state = weak.lock();
      if (!state || state->destroyed) return;
      sim_->log->Append("direct", "closed", {{"format", format_}, {"unit", unitId_}});
      if (onAdClosed) onAdClosed();
    };
    // Cleared only when the screen accepts the ad; if another one is showing, this ad stays loaded
    // and can be shown later. Present just stores the callbacks, so the flag is already false when
    // onAdClosed runs, and a LoadAd from there starts from a clear state.
    if (sim_->screen->Present(std::move(ad))) state_->loaded = false;
  }

  // A repeated call does nothing, so "destroy" is logged at most once. The screen is not told: an
  // ad it is showing goes on until it is closed.
  void Destroy() override {
    if (state_->destroyed) return;
    state_->destroyed = true;
    sim_->log->Append("direct", "destroy", {{"format", format_}, {"unit", unitId_}});
  }

 private:
  std::shared_ptr<AdSimulation> sim_;
  std::string format_;
  std::string unitId_;
  std::shared_ptr<DirectAdState> state_;
};

class SimulatedDirectBanner : public DirectBannerView {
 public:
  SimulatedDirectBanner(std::shared_ptr<AdSimulation> sim, std::string unitId)
      : sim_(std::move(sim)), unitId_(std::move(unitId)), state_(std::make_shared<DirectAdState>()) {
    sim_->log->Append("direct", "create_view",
                      {{"format", "banner"}, {"unit", unitId_}, {"size", "standard"}, {"position", "bottom"}});
  }
  // The screen may be gone already (both go with the scene): a destroyed view touches nothing.
  ~SimulatedDirectBanner() override { state_->destroyed = true; }

  void LoadAd() override {
    std::weak_ptr<DirectAdState> weak = state_;
    // Uses the same state check as the full-screen ads before touching members. A fill does not
    // draw the banner; onAdLoaded is the owner's chance to call Show.
    sim_->SimulateLoad("direct", "banner", unitId_, sim_->settings.direct.banner, [this, weak](bool filled) {
      auto state = weak.lock();
      if (!state || state->destroyed) return;
      state->loaded = filled;
      if (filled && onAdLoaded) onAdLoaded();
      if (!filled && onAdFailedToLoad) onAdFailedToLoad(sim_->settings.direct.errorText);
    });
  }
  void Show() override { SetVisible(true); }
  void Hide() override { SetVisible(false); }

 private:
  // The loaded flag is read at the moment of the call. Show before the fill therefore passes false
  // and hides the strip's direct entry, and it takes another Show after the fill to draw it.
  void SetVisible(bool visible) {
    sim_->log->Append("direct", visible ? "show_view" : "hide_view", {{"format", "banner"}, {"unit", unitId_}});
    // A view that has not loaded has nothing to draw.
    if (sim_->screen) sim_->screen->SetViewVisible("direct", "banner", unitId_, visible && state_->loaded);
  }

  std::shared_ptr<AdSimulation> sim_;
  std::string unitId_;
  std::shared_ptr<DirectAdState> state_;
};

class SimulatedDirectAdSdk : public DirectAdSdk {
 public:
  explicit SimulatedDirectAdSdk(std::shared_ptr<AdSimulation> sim) : sim_(std::move(sim)) {}

  void Initialize(std::function<void()> onComplete) override {
    sim_->log->Append("direct", "init");
    sim_->Notify([this, onComplete = std::move(onComplete)] {
      sim_->log->Append("direct", "initialized");
      if (onComplete) onComplete();
    });
  }
  // Each ad or banner made here gets a state block of its own but shares the simulation, which
  // stays alive as long as any of them holds it.
  std::unique_ptr<DirectFullScreenAd> CreateInterstitial(const std::string& unitId) override {
    return std::make_unique<SimulatedDirectFullScreenAd>(sim_, "interstitial", unitId);
  }
  std::unique_ptr<DirectFullScreenAd> CreateRewarded(const std::string& unitId) override {
    return std::make_unique<SimulatedDirectFullScreenAd>(sim_, "rewarded", unitId);
  }
  std::unique_ptr<DirectBannerView> CreateBanner(const std::string& unitId) override {
    return std::make_unique<SimulatedDirectBanner>(sim_, unitId);
  }

  void LoadNative(const std::string& unitId, std::function<void(std::shared_ptr<NativeAdData>)> onLoaded,
                  std::function<void(const std::string&)> onFailed) override {
    sim_->SimulateLoad("direct", "native", unitId, sim_->settings.direct.native,
                       [this, unitId, onLoaded = std::move(onLoaded), onFailed = std::move(onFailed)](bool filled) {
                         // Two failures meet here: an unfilled load, and a filled one with no
                         // products to deliver, for which the log already says "loaded". The empty
                         // test also keeps the modulo below from dividing by zero.
                         if (!filled || sim_->nativeProducts.empty()) {
                           if (onFailed) onFailed(filled ? "no native ad content" : sim_->settings.direct.errorText);
                           return;
                         }
                         // With three products the loads deliver 0, 1, 2, 0 and so on; failed
                         // loads do not advance the counter. The ad is a copy, so setting its
                         // callback leaves the shared list unchanged.
                         auto ad = std::make_shared<NativeAdData>(
                             sim_->nativeProducts[nextProduct_++ % sim_->nativeProducts.size()]);
                         // Captures the headline rather than the ad: the function is stored in the
                         // ad, and a shared pointer to it in there would keep it alive forever.
                         ad->registerIconView = [this, unitId, headline = ad->headline](engine::GameObject* view) {
                           sim_->log->Append("direct", "register_view",
                                             {{"format", "native"}, {"unit", unitId}, {"headline", headline},
                                              {"ok", view != nullptr}});
                           return view != nullptr;
                         };
                         if (onLoaded) onLoaded(std::move(ad));
                       });
  }

 private:
  std::shared_ptr<AdSimulation> sim_;
  size_t nextProduct_ = 0;  // native loads deliver the products in turn
};

}  // namespace

// When both factories are given the same simulation, the networks draw from one generator and
// write to one log, so a load on either network moves the draws of the other.
std::unique_ptr<MediationSdk> MakeSimulatedMediationSdk(std::shared_ptr<AdSimulation> simulation) {
  return std::make_unique<SimulatedMediationSdk>(std::move(simulation));
}

std::unique_ptr<DirectAdSdk> MakeSimulatedDirectAdSdk(std::shared_ptr<AdSimulation> simulation) {
  return std::make_unique<SimulatedDirectAdSdk>(std::move(simulation));
}

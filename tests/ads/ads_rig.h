/*
 * Builds an ads test environment in one constructor and takes it down in the destructor. Settings
 * and the store are filled first, then the scene is created over them, then the event log,
 * analytics and the ad services. Tests advance time with Frame, RunSeconds or RunUntil and read
 * results back from the log file through Log and Calls. Setup problems are reported as test
 * expectations.
 */
#pragma once
// A bare scene with the ads services over the simulated networks, an analytics service writing
// to the same SDK event log, a memory store, a manual wall clock and settings the test chooses.
// Frames are 0.02 s, one fixed step each.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/ad_services.h"
#include "ads/analytics_manager.h"
#include "ads/anti_cheating_helper.h"
#include "ads/attribution_sdk.h"
#include "ads/sdk_ads_manager.h"
#include "ads/simulated_ad_screen.h"
#include "engine/prefs_store.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/wall_clock.h"
#include "net/date_time_forms.h"

namespace ads_test {

using nlohmann::json;

// Loads take no time and fill always, unless a test says otherwise.
inline std::vector<std::string> InstantFill() {
  // Each unit gives two rows, such as "ads.mediation.banner.fill=1" and
  // "ads.mediation.banner.latency_s=0".
  std::vector<std::string> rows;
  for (const char* unit : {"mediation.banner", "mediation.mrec", "mediation.interstitial", "mediation.rewarded",
                           "direct.banner", "direct.interstitial", "direct.rewarded", "direct.native"}) {
    rows.push_back(std::string("ads.") + unit + ".fill=1");
    rows.push_back(std::string("ads.") + unit + ".latency_s=0");
  }
  return rows;
}

struct RigOptions {
  std::vector<std::string> settings;  // "key=value", after InstantFill()
  // Runs before the scene and the services exist, so whatever they read from the store at creation
  // is already there.
  std::function<void(engine::PreferencesStore&, const engine::WallClock&)> prepareStore;
  bool withAnalytics = true;
  // Seeds the ad services only; the scene's random generator has its own fixed seed.
  uint64_t seed = 3;
};

class AdsRig {
 public:
  explicit AdsRig(RigOptions options = {}) {
    static int counter = 0;
    // The process id separates test processes running side by side, and the counter separates rigs
    // within one process.
    dir = std::filesystem::temp_directory_path() /
          ("gym-ads-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string error;
    for (const std::string& row : InstantFill()) EXPECT_TRUE(settings.Override(row, &error)) << error;
    // Applied after the defaults, so a test's row for the same key replaces the instant fill.
    for (const std::string& row : options.settings) EXPECT_TRUE(settings.Override(row, &error)) << error;
    if (options.prepareStore) options.prepareStore(*prefs, clock);
    engine::Services services;
    // The services hold plain pointers to the rig's members, which must therefore outlive the
    // scene.
    services.settings = &settings;
    services.prefs = prefs.get();
    services.clock = &clock;
    services.random = &random;
    scene = std::make_unique<engine::Scene>(services);
    log = std::make_shared<SdkEventLog>((dir / "sdk_events.jsonl").string(), &clock, &scene->time());
    // This state belongs to no instance, so it is cleared here and again in the destructor to keep
    // one test from affecting the next.
    AntiCheatingHelper::ResetState();
    if (options.withAnalytics)
      analytics = scene->CreateObject("AnalyticsManager")
                      ->AddComponent<AnalyticsManager>(MakeSimulatedAttributionSdk(log), MakeSimulatedConversionSdk(log));
    AdServicesSetup setup;
    setup.log = log;
    setup.seed = options.seed;
    setup.simulation = AdSimulationSettings::FromSettings(settings, &error);
    EXPECT_EQ(error, "");
    auto created = CreateAdServices(*scene, setup, &error);
    EXPECT_TRUE(created) << error;
    ads = *created;
  }
  ~AdsRig() {
    // Goes first, while the log, the store and the clock its components use still exist; by
    // default the log and ads members would be destroyed before the scene.
    scene.reset();
    AntiCheatingHelper::ResetState();
    std::filesystem::remove_all(dir);
  }

  SdkAdsManager& manager() { return *ads.manager; }
  SimulatedAdScreen& screen() { return *ads.screen; }
  AdSimulationSettings& simulation() { return ads.simulation->settings; }

  void Frame() { scene->Frame(0.02f); }
  void RunSeconds(double seconds) {
    // Rounding keeps a quotient just under a whole number from losing a frame; 1 second is 50
    // frames.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / 0.02)); i < n; ++i) Frame();
  }
  // Frames until done() holds, at most `seconds` of frames; true when it held.
  bool RunUntil(const std::function<bool()>& done, double seconds = 120.0) {
    // The condition is tested before each frame, so no frame runs if it already holds, and once
    // more at the end so that the last frame counts.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / 0.02)); i < n && !done(); ++i) Frame();
    return done();
  }

  std::vector<json> Log() const {
    std::vector<json> lines;
    std::ifstream in(dir / "sdk_events.jsonl");
    // The whole file is read again on each call, and a line that isn't valid JSON throws.
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
  }
  // Lines of one SDK and call, optionally of one format.
  std::vector<json> Calls(const std::string& sdk, const std::string& call, const std::string& format = "") const {
    // With a format given, lines that carry no format field are left out.
    std::vector<json> out;
    for (const json& line : Log())
      if (line["sdk"] == sdk && line["call"] == call && (format.empty() || line.value("format", "") == format))
        out.push_back(line);
    return out;
  }

  std::filesystem::path dir;
  engine::Settings settings;
  std::unique_ptr<engine::PreferencesStore> prefs = engine::MakeMemoryPreferencesStore();
  engine::ManualWallClock clock{std::chrono::sys_days{std::chrono::year{2026} / 12 / 1} + std::chrono::hours{9}};
  engine::Random random{11};
  std::unique_ptr<engine::Scene> scene;
  std::shared_ptr<SdkEventLog> log;
  // Stays null when withAnalytics is false; otherwise the scene owns it.
  AnalyticsManager* analytics = nullptr;
  AdServices ads;
};

// Stores "inst_time" as the game would have written it `ageSeconds` before the clock's now.
inline void StoreInstallAge(engine::PreferencesStore& store, const engine::WallClock& clock, double ageSeconds) {
  // An age of 86400 puts the install one day back. The parameters match prepareStore's, so this
  // can be called from there.
  const LocalDateTime then = CivilLocalNow(clock) - std::chrono::duration_cast<TickDuration>(std::chrono::duration<double>(ageSeconds));
  store.SetString("inst_time", RegionalDateFormat::ForLocale("en-US")->FormatGeneral(then));
}

}  // namespace ads_test

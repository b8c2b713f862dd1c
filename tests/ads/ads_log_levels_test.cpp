// What the ads do every day is not an error in the log: an ad network with no ad to fill, a
// medium rectangle that did not load, an interstitial skipped because none is ready, one shown.
#include <gtest/gtest.h>

#include <string>

#include "ads/sdk_ads_manager.h"
#include "ads_rig.h"
#include "engine/log.h"

namespace {

using ads_test::AdsRig;

TEST(AdsLog, NoFillAndSkippedOrShownInterstitialsAreInfo) {
  engine::log::Recorder recorder;
  AdsRig rig({{"ads.mediation.interstitial.fill=0", "ads.direct.interstitial.fill=0", "ads.mediation.mrec.fill=0",
               "ads.interstitial_length_s=1"}});
  rig.RunSeconds(3.0);
  rig.manager().ShowInterstitialAds();  // none ready: skipped
  rig.simulation().mediation.interstitial.fill = 1.0f;
  rig.RunSeconds(5.0);
  rig.manager().ShowInterstitialAds();  // shown
  ASSERT_TRUE(rig.screen().showing());

  int seen = 0;
  for (const engine::log::Record& r : recorder.records()) {
    for (const char* text : {"OnInterstitialFailedEvent No fill", "OnMRecAdLoadFailedEvent", "ShowInterstitialAd"}) {
      if (r.text.rfind(text, 0) != 0) continue;
      ++seen;
      EXPECT_EQ(r.level, engine::log::Level::Info) << r.text;
    }
    EXPECT_NE(r.level, engine::log::Level::Error) << r.text;
  }
  EXPECT_GE(seen, 4) << "a failed load of each, the skipped and the shown interstitial";
}

}  // namespace

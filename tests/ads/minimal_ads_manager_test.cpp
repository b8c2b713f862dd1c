// The stand-in ads manager on a bare scene: the delayed reward and the close after it, the
// switch, one ad at a time, and the single instance.
#include "ads/minimal_ads_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Runs whole frames while t is below the limit, so the simulated time is rounded up and can pass
// `seconds` by about a frame. Checks therefore keep some distance from the moment they test.
void RunSeconds(engine::Scene& scene, float seconds) {
  for (float t = 0.0f; t < seconds; t += kFrame) scene.Frame(kFrame);
}

TEST(MinimalAdsManager, RewardComesAQuarterSecondLaterAndTheCloseRightAfter) {
  engine::Scene scene;
  MinimalAdsManager* ads = CreateMinimalAdsManager(scene, true);
  std::vector<std::string> calls;
  ads->ShowRewardedAds([&] { calls.push_back("reward"); }, [&] { calls.push_back("close"); });
  // The two runs bracket the quarter second: after 0.2 s nothing may have run, and after about 0.3
  // s both callbacks must have, with the reward first.
  RunSeconds(scene, 0.2f);
  EXPECT_TRUE(calls.empty());
  RunSeconds(scene, 0.1f);
  EXPECT_EQ(calls, (std::vector<std::string>{"reward", "close"}));
  EXPECT_EQ(ads->rewardedShownCount, 1);
}

TEST(MinimalAdsManager, ClosedBeforeTheRewardOnlyCloses) {
  engine::Scene scene;
  MinimalAdsManager* ads = CreateMinimalAdsManager(scene, true);
  // With the flag off, the same delay ends in the close callback alone, so a caller can't take a
  // close as proof of a reward.
  ads->playerEarnsReward = false;
  std::vector<std::string> calls;
  ads->ShowRewardedAds([&] { calls.push_back("reward"); }, [&] { calls.push_back("close"); });
  RunSeconds(scene, 0.5f);
  EXPECT_EQ(calls, (std::vector<std::string>{"close"}));
}

TEST(MinimalAdsManager, NotReadyRunsNeitherCallback) {
  engine::Scene scene;
  MinimalAdsManager* ads = CreateMinimalAdsManager(scene, false);
  EXPECT_FALSE(ads->isRewardedAdsReady());
  int calls = 0;
  // Both callbacks bump one counter, so a single zero proves that neither ran. The refused request
  // must not count as a shown ad either.
  ads->ShowRewardedAds([&] { ++calls; }, [&] { ++calls; });
  RunSeconds(scene, 1.0f);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(ads->rewardedShownCount, 0);
  ads->rewardedAdReady = true;
  EXPECT_TRUE(ads->isRewardedAdsReady());
}

TEST(MinimalAdsManager, ARequestWhileAnAdPlaysTakesOverTheOneReward) {
  engine::Scene scene;
  MinimalAdsManager* ads = CreateMinimalAdsManager(scene, true);
  std::vector<std::string> calls;
  ads->ShowRewardedAds([&] { calls.push_back("first"); }, {});
  RunSeconds(scene, 0.1f);
  // At 0.1 s the first reward is still pending. The second request replaces its callback instead
  // of starting another ad, so "first" never runs and the shown count stays at 1.
  ads->ShowRewardedAds([&] { calls.push_back("second"); }, {});
  RunSeconds(scene, 1.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
  EXPECT_EQ(ads->rewardedShownCount, 1);
}

TEST(MinimalAdsManager, ACallbackMayAskForTheNextAd) {
  engine::Scene scene;
  MinimalAdsManager* ads = CreateMinimalAdsManager(scene, true);
  int rewards = 0;
  // The function captures itself by reference and asks again from inside the reward callback. That
  // request must count as a new ad, not as a takeover of the one just ending. It stops at the
  // third reward, and three waits of 0.25 s fit well within the 2 s run.
  std::function<void()> again = [&] {
    if (++rewards < 3) ads->ShowRewardedAds(again, {});
  };
  ads->ShowRewardedAds(again, {});
  RunSeconds(scene, 2.0f);
  EXPECT_EQ(rewards, 3);
}

TEST(MinimalAdsManager, OtherCallsAreOnlyRecorded) {
  engine::Scene scene;
  MinimalAdsManager* ads = CreateMinimalAdsManager(scene, true);
  ads->ShowInterstitialAds();
  ads->ShowInterstitialAds();
  ads->OnLevelSuccess(1, 5);
  ads->ShowBanner();
  ads->HideBanner();
  ads->ShowMRecAds();
  ads->HideMRecAds();
  // Interstitials are counted and levels are kept as (world, level) pairs. Asking for the medium
  // rectangle leaves it reported as not loaded.
  EXPECT_EQ(ads->interstitialRequestCount, 2);
  EXPECT_EQ(ads->levelsReported, (std::vector<std::pair<int32_t, int32_t>>{{1, 5}}));
  EXPECT_FALSE(ads->isMRecAdsLoaded());
}

TEST(MinimalAdsManager, TheFirstManagerIsTheInstanceUntilItIsDestroyed) {
  engine::Scene scene;
  // The instance is shared by the whole process, so a manager left over from an earlier test would
  // spoil the checks below. The assert stops here in that case.
  ASSERT_EQ(AdsManager::instance(), nullptr);
  MinimalAdsManager* first = CreateMinimalAdsManager(scene, true);
  MinimalAdsManager* second = CreateMinimalAdsManager(scene, false);
  EXPECT_EQ(AdsManager::instance(), static_cast<AdsManager*>(first));
  // Destroying the second manager must leave the instance alone. A teardown that cleared the
  // pointer without comparing it to itself would fail here.
  scene.Destroy(second->gameObject());
  scene.FlushDestroyed();
  EXPECT_EQ(AdsManager::instance(), static_cast<AdsManager*>(first));
  scene.Destroy(first->gameObject());
  scene.FlushDestroyed();
  EXPECT_EQ(AdsManager::instance(), nullptr);
}

TEST(MinimalAdsManager, DestroyedWhileAnAdPlaysRunsNoCallback) {
  engine::Scene scene;
  MinimalAdsManager* ads = CreateMinimalAdsManager(scene, true);
  int calls = 0;
  ads->ShowRewardedAds([&] { ++calls; }, [&] { ++calls; });
  // The ad is pending when its owner goes. No flush is called, so the frames run by RunSeconds
  // have to carry out the destruction and the pending callbacks must go with it.
  scene.Destroy(ads->gameObject());
  RunSeconds(scene, 1.0f);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(AdsManager::instance(), nullptr);
}

TEST(MinimalAdsManager, KeptAcrossSceneLoads) {
  engine::Scene scene;
  MinimalAdsManager* ads = CreateMinimalAdsManager(scene, true);
  // The frame after the unload gives a pending destruction the chance to happen, so the checks
  // would notice a manager that was merely marked.
  scene.UnloadObjects();
  scene.Frame(kFrame);
  EXPECT_EQ(AdsManager::instance(), static_cast<AdsManager*>(ads));
  EXPECT_FALSE(ads->gameObject()->isMarkedForDestroy());
}

}  // namespace

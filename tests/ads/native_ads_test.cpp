// Native ads on the game's own panels (the offline reward panel and the level-up panel): the
// first load at 3 s, the fallback to the medium rectangle, one panel per ad, the rating bar,
// the next load after a used ad, endless retries, and the banner hidden while a panel shows.
#include "ads/native_ads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/simulated_ad_screen.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"

namespace {

using testing_support::GameOptions;
using testing_support::TestGame;

// Builds options for a game where the banner, medium rectangle and native ad fill at once. The
// caller's overrides are applied last and so win: "ads.direct.native.fill=0" replaces the fill of
// 1 set just before. The list is captured by value because the callback runs after this function
// has returned.
GameOptions NativeGame(std::vector<std::string> overrides = {}) {
  GameOptions options;
  options.withAdsManager = true;
  options.prepareSettings = [overrides](engine::Settings& settings) {
    std::string error;
    // A fill of 1 and a latency of 0 take chance and network delay out of the timing, so the
    // seconds in the tests come from the game's own delays.
    for (const char* row : {"ads.mediation.mrec.fill=1", "ads.mediation.mrec.latency_s=0", "ads.direct.banner.fill=1",
                            "ads.direct.banner.latency_s=0", "ads.direct.native.fill=1", "ads.direct.native.latency_s=0"})
      settings.Override(row, &error);
    for (const std::string& row : overrides) settings.Override(row, &error);
  };
  return options;
}

// The lookup goes by name under the canvas and also finds inactive nodes, which the tests need in
// order to switch panels on and to check that ad areas stay hidden.
engine::GameObject* Panel(TestGame& game, const char* name) { return game.gym().objects.UICanvas->FindDeep(name); }
engine::GameObject* AdNode(TestGame& game, const std::string& name) { return game.gym().objects.UICanvas->FindDeep(name); }
bool MRecShown() { return SimulatedAdScreen::instance()->IsViewVisible("mediation", "mrec"); }
bool BannerShown() { return SimulatedAdScreen::instance()->IsViewVisible("direct", "banner"); }

TEST(NativeAds, APanelShownBeforeTheFirstLoadFallsBackToTheMediumRectangle) {
  TestGame game(NativeGame());
  game.RunSeconds(1.0);
  ASSERT_TRUE(BannerShown());
  Panel(game, "OffLineRewardPanel")->SetActive(true);
  game.RunSeconds(0.1);
  EXPECT_FALSE(BannerShown()) << "hidden while the panel shows";
  // The panel has now been open for 1.35 s, past its 1.25 s show delay, while the game is at 2.35
  // s and the first native load comes at 3 s. The panel has to decide with no native ad at hand.
  game.RunSeconds(1.25);
  EXPECT_FALSE(NativeAdLoader::IsNativeReady());
  EXPECT_TRUE(MRecShown());
  EXPECT_FALSE(AdNode(game, "OffLineNativeAds")->activeSelf());
  Panel(game, "OffLineRewardPanel")->SetActive(false);
  game.RunSeconds(0.1);
  EXPECT_FALSE(MRecShown());
  EXPECT_TRUE(BannerShown());
}

TEST(NativeAds, OneLoadedAdShowsOnTheFirstPanelOnlyAndTheNextLoadComesThreeSecondsAfterItsPanel) {
  TestGame game(NativeGame());
  // The 0.2 s beyond the 3 s start leaves a few frames for the load to be delivered.
  game.RunSeconds(3.2);
  ASSERT_TRUE(NativeAdLoader::IsNativeReady());

  Panel(game, "OffLineRewardPanel")->SetActive(true);
  game.RunSeconds(1.2);
  EXPECT_FALSE(AdNode(game, "OffLineNativeAds")->activeSelf()) << "shown 1.25 s after the panel";
  game.RunSeconds(0.1);
  ASSERT_TRUE(AdNode(game, "OffLineNativeAds")->activeSelf());
  EXPECT_EQ(AdNode(game, "OffLineNativeAdTitle")->GetComponent<engine::Text>()->text, "Garden Tycoon Deluxe");
  EXPECT_EQ(AdNode(game, "OffLineNativeAdInstall")->GetComponent<engine::Text>()->text, "Install");
  EXPECT_EQ(AdNode(game, "OffLineNativeAdPrice")->GetComponent<engine::Text>()->text, "Free");
  EXPECT_EQ(AdNode(game, "OffLineNativeAdIcon")->GetComponent<engine::Image>()->material->mainTexture, "club");
  EXPECT_FLOAT_EQ(AdNode(game, "OffLineNativeAdRating")->GetComponent<engine::Image>()->material->GetFloat("_ProgressValue"),
                  0.9f);  // 4.5 of 5
  EXPECT_FALSE(NativeAdLoader::IsNativeReady()) << "an ad is used once";
  EXPECT_FALSE(MRecShown());

  // The panels are swapped with no frame between them, so the second one opens right after the
  // first has used up the ad and before another can load.
  Panel(game, "OffLineRewardPanel")->SetActive(false);
  Panel(game, "LevelUpPanel")->SetActive(true);
  game.RunSeconds(1.35);
  EXPECT_FALSE(AdNode(game, "LevelUpNativeAds")->activeSelf());
  EXPECT_TRUE(MRecShown()) << "the second panel falls back";
  // The loader reports loading during the three-second wait before the next request as well, not
  // just while a request is out.
  EXPECT_TRUE(NativeAdLoader::isLoading());
  game.RunSeconds(1.5);  // 2.85 s after the first panel went away
  EXPECT_FALSE(NativeAdLoader::IsNativeReady());
  game.RunSeconds(0.3);
  // The time since the first panel closed is now 1.35 + 1.5 + 0.3 = 3.15 s, just past the
  // three-second wait.
  EXPECT_TRUE(NativeAdLoader::IsNativeReady());
  // A different headline proves that a new ad was loaded and that the used one was not made ready
  // again.
  EXPECT_EQ(NativeAdLoader::GetNativeAdData()->headline, "Ferry Fleet Manager");
}

TEST(NativeAds, HidingAPanelThatNeverUsedTheLoadedAdSchedulesNothing) {
  TestGame game(NativeGame());
  game.RunSeconds(3.2);
  ASSERT_TRUE(NativeAdLoader::IsNativeReady());
  Panel(game, "LevelUpPanel")->SetActive(true);
  // Half a second is shorter than the 1.25 s show delay, so the panel closes while its show is
  // still pending.
  game.RunSeconds(0.5);
  Panel(game, "LevelUpPanel")->SetActive(false);
  // The run goes past the moment when the show would have happened. Since the ad was not taken, it
  // stays ready and no new load may be scheduled.
  game.RunSeconds(2.0);
  EXPECT_FALSE(NativeAdLoader::isLoading());
  EXPECT_TRUE(NativeAdLoader::IsNativeReady());
  EXPECT_FALSE(AdNode(game, "LevelUpNativeAds")->activeSelf()) << "the pending show was stopped";
}

TEST(NativeAds, FailedLoadsAreLoggedAndRetriedEveryTenSeconds) {
  engine::log::Recorder recorder;
  TestGame game(NativeGame({"ads.direct.native.fill=0"}));
  // The run ends well before the fourth try at 33 s, so exactly three failures are expected.
  game.RunSeconds(24.0);  // tries at 3, 13 and 23 s
  int failures = 0;
  for (const auto& record : recorder.records())
    if (record.text.rfind("Native ad failed to load: ", 0) == 0) ++failures;
  EXPECT_EQ(failures, 3);
  EXPECT_TRUE(NativeAdLoader::isLoading()) << "the next try is scheduled";
}

TEST(NativeAds, ATapOnTheAdAreaIsRecorded) {
  TestGame game(NativeGame());
  game.RunSeconds(3.2);
  Panel(game, "OffLineRewardPanel")->SetActive(true);
  // The ad area appears 1.25 s after the panel, so 1.5 s makes sure it is there to be tapped.
  game.RunSeconds(1.5);
  auto* collider = AdNode(game, "OffLineNativeAds")->GetComponent<NativeAdsBoxCollider>();
  ASSERT_NE(collider, nullptr);
  EXPECT_FALSE(collider->isAdClick);
  // The press lands on the title, yet the flag checked is on the collider of the whole ad area, so
  // a tap on a part of the ad has to reach it.
  ASSERT_TRUE(game.session().PressControl("OffLineNativeAdTitle"));
  game.RunFrames(2);
  EXPECT_TRUE(collider->isAdClick);
}

}  // namespace

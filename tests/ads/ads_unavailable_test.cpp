// The game's ad wait displays against the simulated networks: with the viewer "unavailable"
// every panel's ad button waits and nothing is paid; when the networks fill, the wait ends.
#include <gtest/gtest.h>

#include <string>

#include "ads/sdk_ads_manager.h"
#include "engine/ui.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"

namespace {

using testing_support::TestGame;

TEST(AdsAgainstTheGame, TheAdWaitDisplaysLastAsLongAsNoAdFills) {
  // Both viewers go through the same steps, and the expectations compare against `available`. The
  // "unavailable" pass shows that the wait lasts, and the "watch" pass shows that it ends.
  for (const char* viewer : {"unavailable", "watch"}) {
    SCOPED_TRACE(viewer);
    const bool available = std::string(viewer) == "watch";
    auto options = testing_support::WithSave([](SaveData& s) {
      s.CurrentTicketCount = 1e6f;  // a level-up is due
      s.FirstLevelUpADClick = false;
    });
    options.withAdsManager = true;
    options.prepareSettings = [viewer](engine::Settings& settings) {
      std::string error;
      settings.Override(std::string("ads.viewer=") + viewer, &error);
    };
    TestGame game(options);
    GymSceneManager& gym = game.gym();
    // Two frames leave the networks no time to load, so both panels open in the waiting state even
    // in the "watch" pass.
    game.RunFrames(2);
    ASSERT_FALSE(gym.IsRewardedAdReady()) << "nothing has loaded yet";
    gym.ClickLevelUpButton();
    gym.offLineBaseReward = 100.0f;
    gym.ShowOfflineRewardPanel();
    GymScreen& s = gym.screen;
    EXPECT_TRUE(s.LevelUpADNotAvailableText->gameObject()->activeSelf());
    EXPECT_TRUE(s.OffLineADNotAvailableText->gameObject()->activeSelf());

    // A minute gives the networks time to fill. No panel is reopened, so the open panels
    // themselves have to swap the wait text for a usable button.
    game.RunSeconds(60.0);
    EXPECT_EQ(s.LevelUpADNotAvailableText->gameObject()->activeSelf(), !available);
    EXPECT_EQ(s.OffLineADNotAvailableText->gameObject()->activeSelf(), !available);
    EXPECT_EQ(s.LevelUpADButton->interactable, available);
    EXPECT_EQ(s.OffLineMulti3Button->interactable, available);

    // The press is made in both passes. With no ad, the button is not interactable, so the press
    // counts no ad and leaves the offer open.
    game.session().PressControl("OffLineMulti3Button");
    game.RunSeconds(30.0);
    EXPECT_EQ(SdkAdsManager::_totalAdsCount(), available ? 1 : 0);
    EXPECT_EQ(gym.offLineRewardOffer.IsOpen(), !available) << "the tripled offline reward is paid only after an ad";
  }
}

}  // namespace

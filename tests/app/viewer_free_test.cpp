// Skipping what only a viewer notices must not change the game: the same seed and presses give
// the same report, value for value, with and without a viewer.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/minimal_ads_manager.h"
#include "support/game_fixture.h"

namespace {

nlohmann::json PlayAndReport(bool viewerFree) {
  testing_support::GameOptions options = testing_support::WithSave([](SaveData& s) {
    s.TotalLevel = 4;
    s.EquipmentLevel = 12;
    s.TicketLevel = 8;
    s.WaitLineCapacityLevel = 6;
    s.Gold = 5000.0f;
    s.FTUE_CompleteFirstTotalLevelUp = true;
    s.FTUE_CompleteUpgradeIn15Second = true;
  });
  options.viewerFree = viewerFree;
  options.seed = 11;
  testing_support::TestGame game(options);
  CreateMinimalAdsManager(game.scene(), true);
  // Upgrades, the part switch they lead to, the double bonus offer and its boost, the floating
  // badge: everything that has a look of its own.
  const std::vector<std::pair<double, std::string>> presses = {
      {2.0, "EquipmentButton"}, {4.0, "TicketButton"},          {11.0, "ADDoubleBonusButton"},
      {12.0, "RewardPanelWatchADButton"}, {30.0, "SpeedButton"}, {60.0, "EquipmentButton"},
  };
  size_t next = 0;
  for (int frame = 0; frame < 60 * 240; ++frame) {
    const double now = frame / 60.0;
    while (next < presses.size() && presses[next].first <= now) game.session().PressControl(presses[next++].second);
    game.RunFrames(1);
  }
  return game.session().Report();
}

TEST(ViewerFree, TheGameIsTheSameWithAndWithoutAViewer) {
  const nlohmann::json watched = PlayAndReport(false);
  const nlohmann::json unwatched = PlayAndReport(true);
  EXPECT_EQ(watched.dump(1), unwatched.dump(1));
  EXPECT_GT(watched["trainingsFinished"].get<int64_t>(), 100) << "the run should have played a while";
}

}  // namespace

// A new game played to total level 12 by a simple player: collect every level-up at once (the
// plain reward), otherwise buy the cheapest upgrade that can be bought. On the way every unlock
// of the total level is checked when it comes, and not a level earlier.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ads/minimal_ads_manager.h"
#include "data/db_manager.h"
#include "engine/localization.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"
#include "ui/tutorial_mask.h"

namespace {

using testing_support::TestGame;

struct Upgrade {
  const char* name;
  engine::Button* button;
  std::function<float(const SaveData&)> price;
  void (GymSceneManager::*click)();
};

std::vector<Upgrade> UpgradesOf(GymSceneManager& gym) {
  GymScreen& s = gym.screen;
  using D = DBManager;
  return {
      {"ticket", s.TicketButton, [](const SaveData& d) { return D::TicketTable.at(d.TicketLevel).Upgrade(); },
       &GymSceneManager::ClickTicketButton},
      {"speed", s.SpeedButton, [](const SaveData& d) { return D::SpeedTable.at(d.SpeedLevel).Upgrade(); },
       &GymSceneManager::ClickSpeedButton},
      {"equipment", s.EquipmentButton,
       [](const SaveData& d) { return D::EquipmentTable.at(d.EquipmentLevel).Upgrade(); },
       &GymSceneManager::ClickEquipmentButton},
      {"new-comers", s.NewComeFrequencyButton,
       [](const SaveData& d) { return D::NewComeFrequencyTable.at(d.NewComeFrequencyLevel).Upgrade(); },
       &GymSceneManager::ClickNewComeFrequencyButton},
      {"waiting line", s.WaitLineCapacityButton,
       [](const SaveData& d) { return D::WaitLineCapacityTable.at(d.WaitLineCapacityLevel).Upgrade(); },
       &GymSceneManager::ClickWaitLineCapacityButton},
      {"energy drink", s.EnergyDrinkButton,
       [](const SaveData& d) { return D::EnergyDrinkTable.at(d.EnergyDrinkLevel).Upgrade(); },
       &GymSceneManager::ClickEnergyDrinkButton},
      {"air condition", s.AirConditionButton,
       [](const SaveData& d) { return D::AirConditionTable.at(d.AirConditionLevel).Upgrade(); },
       &GymSceneManager::ClickAirConditionButton},
      {"bathroom", s.BathRoomButton,
       [](const SaveData& d) { return D::BathRoomTable.at(d.BathRoomLevel).Upgrade(); },
       &GymSceneManager::ClickBathRoomButton},
  };
}

// The player taps the screen until the tutorial mask goes (five presses), as anyone would.
void DismissMask(TestGame& game) {
  FTUEMaskPanelController* mask = game.gym().ftueMaskPanelController;
  for (int press = 0; mask && mask->IsMaskVisible() && press < 10; ++press) {
    game.scene().input().PointerDown(engine::Vec2(270, 480));
    game.RunFrames(1);
    game.scene().input().PointerUp(engine::Vec2(270, 480));
    game.RunFrames(1);
  }
}

// Presses a control by name as a finger would and tells whether the shop came up.
bool ShopOpensFrom(TestGame& game, const std::string& button) {
  DismissMask(game);
  engine::GameObject* shop = game.gym().screen.ShopPanel;
  shop->SetActive(false);
  if (!game.session().PressControl(button)) throw std::runtime_error(button + " is not on screen");
  game.RunFrames(2);
  const bool opened = shop->activeSelf();
  shop->SetActive(false);
  return opened;
}

TEST(LevelUpScenario, NewGameToTotalLevelTwelve) {
  TestGame game;
  GymSceneManager& gym = game.gym();
  if (!gym.ftueMaskPanelController)
    gym.ftueMaskPanelController = AttachFTUEMaskPanelController(game.scene(), gym.screen.tutorialMask);
  if (!AdsManager::instance()) CreateMinimalAdsManager(game.scene(), true);
  auto* ads = dynamic_cast<MinimalAdsManager*>(AdsManager::instance());
  ASSERT_NE(ads, nullptr);
  ads->rewardedAdReady = true;  // so that only the total level holds the free upgrades back

  game.RunFrames(1);
  const SaveData& save = *gym.saveData;
  GymScreen& screen = gym.screen;
  const engine::Localization& localization = *game.scene().services().localization;
  const std::string lv = localization.Get("Lv");
  std::vector<Upgrade> upgrades = UpgradesOf(gym);

  EXPECT_FALSE(ShopOpensFrom(game, "ShopButton")) << "the shop answers at total level 1";
  EXPECT_FALSE(ShopOpensFrom(game, "OpenFitnessPanelButton")) << "the fitness panel answers at total level 1";

  std::vector<std::pair<int32_t, int32_t>> levelsWanted;
  // The first price label found wrong (checked every half second; one message is enough).
  std::string labelFault;
  auto NoteLabel = [&](const engine::Text* label, const std::string& want, int32_t level) {
    if (labelFault.empty() && label->text != want)
      labelFault = label->gameObject()->name + " reads \"" + label->text + "\" at total level " +
                   std::to_string(level) + ", not \"" + want + "\"";
  };
  bool energyDrinkBuyable = false;
  const double kGiveUpSeconds = 4 * 3600;
  for (double played = 0; save.TotalLevel < 12; played += 0.5) {
    ASSERT_LT(played, kGiveUpSeconds) << "stuck at total level " << save.TotalLevel;
    game.RunSeconds(0.5);
    const int32_t level = save.TotalLevel;
    const float need = DBManager::TotalLevelTable.at(level).upgrade_ticket;

    // Plain customers add 1 per training and the bar stops at full.
    ASSERT_LE(save.CurrentTicketCount, need) << "level " << level;
    // Held back below their levels, whatever the gold.
    if (level < 10) {
      ASSERT_FALSE(screen.FreeTicketButton->gameObject()->activeSelf()) << "level " << level;
      ASSERT_FALSE(screen.AirConditionButton->interactable) << "level " << level;
      NoteLabel(screen.AirConditionGoldCostText, lv + "10", level);
    } else if (level == 10 && save.AirConditionLevel == 0) {
      EXPECT_NE(screen.AirConditionGoldCostText->text, lv + "10");
      EXPECT_EQ(screen.AirConditionGoldCostText->text,
                GymSceneManager::GetNumberStringByValue(DBManager::AirConditionTable.at(0).Upgrade()));
    }
    if (level < 5) {
      ASSERT_FALSE(screen.EnergyDrinkButton->interactable) << "level " << level;
      NoteLabel(screen.EnergyDrinkGoldCostText, lv + "5", level);
      ASSERT_FALSE(screen.FitnessPanelPointer->activeSelf()) << "level " << level;
    }
    if (level >= 5 && screen.EnergyDrinkButton->interactable) energyDrinkBuyable = true;

    if (save.CurrentTicketCount >= need) {
      ASSERT_TRUE(gym.levelUpButtonIsShaking);
      ASSERT_TRUE(screen.LevelUpButton->interactable) << "level " << level;
      gym.ClickLevelUpButton();
      ASSERT_TRUE(screen.LevelUpPanel->activeSelf());
      gym.ClickLevelUpCollectButton();
      const int32_t now = save.TotalLevel;
      ASSERT_EQ(now, level + 1);
      levelsWanted.emplace_back(1, now);

      EXPECT_EQ(ads->interstitialRequestCount, std::max(0, now - 2)) << "interstitials at level " << now;
      EXPECT_EQ(screen.RatingPanel->activeSelf(), now == 6) << "rating panel at level " << now;
      if (now == 6) {
        // The prompt must let the player go on: "Later" closes it, and later purchases are
        // presses on the screen, which a panel left open would swallow.
        DismissMask(game);
        ASSERT_TRUE(game.session().PressControl("RatingPanelNoButton"));
        game.RunFrames(2);
        ASSERT_FALSE(screen.RatingPanel->activeSelf()) << "the rating prompt stays over the screen";
      }
      if (now == 2) {
        EXPECT_TRUE(ShopOpensFrom(game, "ShopButton")) << "the shop does not open at total level 2";
        EXPECT_TRUE(ShopOpensFrom(game, "OpenFitnessPanelButton")) << "nor the fitness panel";
      }
      if (now == 5) {
        EXPECT_TRUE(screen.FitnessPanelPointer->activeSelf());
        EXPECT_TRUE(save.FTUE_CompleteClickFitnessPanel);
        EXPECT_NE(screen.EnergyDrinkGoldCostText->text, lv + "5");
      }
      continue;
    }

    // The cheapest upgrade the player can buy now, again while there is one.
    for (int bought = 0; bought < 50; ++bought) {
      const Upgrade* cheapest = nullptr;
      float cheapestPrice = std::numeric_limits<float>::max();
      for (const Upgrade& u : upgrades) {
        if (!u.button->interactable) continue;
        const float price = u.price(save);
        ASSERT_GE(save.Gold, price) << u.name << " offered without the gold for it";
        if (price < cheapestPrice) {
          cheapest = &u;
          cheapestPrice = price;
        }
      }
      if (!cheapest) break;
      if (level >= 6) {
        DismissMask(game);
        ASSERT_TRUE(game.session().PressControl(cheapest->button->gameObject()->name)) << cheapest->name;
        game.RunFrames(2);
        ASSERT_NE(cheapest->price(save), cheapestPrice) << cheapest->name << " not bought by its press at level " << level;
        continue;
      }
      const float gold = save.Gold;
      const int64_t trainings = gym.trainingsFinished;
      (gym.*(cheapest->click))();
      // The equipment's part switch pays every training customer on the spot.
      if (gym.trainingsFinished == trainings)
        ASSERT_FLOAT_EQ(save.Gold, gold - cheapestPrice) << cheapest->name;
      else
        ASSERT_GT(save.Gold, gold - cheapestPrice) << cheapest->name;
    }
  }

  EXPECT_EQ(labelFault, "");
  EXPECT_TRUE(energyDrinkBuyable) << "the energy drink never became buyable from level 5";
  EXPECT_EQ(ads->levelsReported, levelsWanted);

  // From 10 the free upgrades are offered at the next decision of the fixed step (within its 10 s),
  // once the player has been short of gold.
  bool freeOffered = false;
  for (int second = 0; second < 30 && !freeOffered; ++second) {
    game.RunSeconds(1.0);
    freeOffered = screen.FreeTicketButton->gameObject()->activeSelf();
  }
  EXPECT_TRUE(freeOffered) << "no free upgrade offered from total level 10";
  if (freeOffered) {
    EXPECT_TRUE(screen.FreeSpeedButton->gameObject()->activeSelf());
    EXPECT_TRUE(screen.FreeEquipmentButton->gameObject()->activeSelf());
  }
  // Air condition becomes buyable with its gold.
  gym.saveData->Gold = DBManager::AirConditionTable.at(save.AirConditionLevel).Upgrade();
  gym.RefreshButtonStatus();
  EXPECT_TRUE(screen.AirConditionButton->interactable);
}

}  // namespace

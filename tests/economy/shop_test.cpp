// The shop as a player meets it: when it opens and on which tab, the manager's hire and top level,
// a customer type's unlock and upgrades with their labels, a type locked by its world, that an
// owned type joins the arrivals at once, and the club card.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/localization.h"
#include "engine/prefs_store.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "rewards/reward_rules.h"
#include "simulation/customer_controller.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"

namespace {

using testing_support::GameOptions;
using testing_support::TestGame;

// The save a shop test starts from. The defaults give total level 2, the first at which the shop
// buttons answer, with no gems and no manager, so a test names only what it changes. Designated
// initializers must keep the order of the fields.
struct ShopState {
  int32_t totalLevel = 2;
  int32_t gem = 0;
  int32_t managerLevel = 0;
};

// Captures the state by value, so the seeding does not depend on how long the caller's argument
// lives.
GameOptions WithShop(ShopState state) {
  return testing_support::WithSave([state](SaveData& seed) {
    seed.TotalLevel = state.totalLevel;
    seed.Gem = state.gem;
    seed.ManagerLevel = state.managerLevel;
    // With these hints marked as done, no tutorial mask for the upgrade hint or the first full bar
    // comes up during a test and takes the presses meant for the shop.
    seed.FTUE_CompleteUpgradeIn15Second = true;
    seed.FTUE_CompleteFirstTotalLevelUp = true;
    seed.FTUE_CompleteClickFitnessPanel = true;
  });
}

// Runs the start-up and the opening fade, whose mask takes every press while it is up.
void Start(TestGame& game) { game.RunSeconds(0.6); }

// Goes through the screen rather than calling the click method, then runs two frames so that the
// caller reads the result of the press. A failed ASSERT leaves only this helper; the calling test
// goes on.
void Press(TestGame& game, const std::string& control) {
  ASSERT_TRUE(game.session().PressControl(control)) << control << " is not on screen";
  game.RunFrames(2);
}

std::string Text(TestGame& game, const std::string& term) { return game.scene().services().localization->Get(term); }

TEST(Shop, ButtonsOpenTheirTabFromTotalLevelTwo) {
  struct Case {
    int32_t totalLevel;
    const char* button;
    bool opens;
    int32_t tab;  // 1 manager, 3 club
  };
  const Case cases[] = {{1, "ShopButton", false, 0}, {1, "OpenFitnessPanelButton", false, 0},
                        {2, "ShopButton", true, 1}, {2, "OpenFitnessPanelButton", true, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " at level " + std::to_string(c.totalLevel));
    TestGame game(WithShop({.totalLevel = c.totalLevel}));
    Start(game);
    GymSceneManager& gym = game.gym();
    Press(game, c.button);
    ASSERT_EQ(gym.screen.ShopPanel->activeSelf(), c.opens);
    // Below level 2 the press must leave the panel closed, so there is no tab to check.
    if (!c.opens) continue;
    EXPECT_EQ(gym.screen.ManagerTabContent->activeSelf(), c.tab == 1);
    EXPECT_EQ(gym.screen.ClubTabContent->activeSelf(), c.tab == 3);
    EXPECT_FALSE(gym.screen.CustomerTabContent->activeSelf());
    engine::Text* active = c.tab == 1 ? gym.screen.ManagerTabText : gym.screen.ClubTabText;
    EXPECT_EQ(active->color, gym.ShopTabActiveColor);
    // The customer tab is the inactive one in both opening cases, so its label must keep plain
    // white whichever button was used.
    EXPECT_EQ(gym.screen.CustomerTabText->color, engine::Color(1.0f));
    Press(game, "CustomerTabButton");
    EXPECT_TRUE(gym.screen.CustomerTabContent->activeSelf());
    EXPECT_EQ(gym.screen.CustomerTabButton->gameObject()->GetComponent<engine::Image>()->sprite, gym.screen.TabSelectSprite);
    Press(game, "CloseFitnessPanelButton");
    EXPECT_FALSE(gym.screen.ShopPanel->activeSelf());
  }
}

TEST(Shop, TheManagerIsHiredAtAHundredGemsAndTopsOutAtTwelve) {
  struct Case {
    int32_t level, gem;
    bool buys;
    int32_t levelAfter;
    int32_t hours, minutes;  // of the description after the press
    bool topMarker;
  };
  // Each case holds exactly the price or one gem less: 100 for the hire, and 5 * 11 + 5 = 60 for
  // the step from 11 to 12. The offline time is one hour plus ten minutes a level: level 11 gives
  // 60 + 110 = 170 minutes, shown as 2 and 50, and level 12 gives 3 and 0.
  const Case cases[] = {
      {0, 99, false, 0, 1, 0, false},
      {0, 100, true, 1, 1, 10, false},
      {11, 60, true, 12, 3, 0, true},
      {11, 59, false, 11, 2, 50, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " with " + std::to_string(c.gem) + " gems");
    TestGame game(WithShop({.gem = c.gem, .managerLevel = c.level}));
    Start(game);
    GymSceneManager& gym = game.gym();
    gym.OpenShopPanel(1);
    EXPECT_EQ(gym.screen.ManagerButton->interactable, c.buys);
    // Called directly, even where the button is disabled, so the method itself has to refuse a
    // purchase that cannot be paid.
    gym.ClickManagerButton();
    EXPECT_EQ(gym.saveData->ManagerLevel, c.levelAfter);
    EXPECT_EQ(gym.saveData->Gem, c.buys ? 0 : c.gem);
    EXPECT_EQ(game.store().GetInt("ManagerLevel"), c.levelAfter);  // saved at once
    EXPECT_EQ(gym.screen.ManagerDescriptionText->text,
              game.scene().services().localization->Format(
                  "ManagerDescription", {std::to_string(c.hours), std::to_string(c.minutes)}));
    // At the top level the marker takes the place of the price label, so exactly one of the two is
    // active.
    EXPECT_EQ(gym.screen.ManagerTopLevelObject->activeSelf(), c.topMarker);
    EXPECT_EQ(gym.screen.ManagerMultiText->gameObject()->activeSelf(), !c.topMarker);
    EXPECT_FALSE(gym.screen.ManagerButton->interactable);  // no gems left, or nothing to buy
  }
}

TEST(Shop, TheHireShowsTheManagerInTheGymAndARestartKeepsHim) {
  TestGame game(WithShop({.gem = 100}));
  Start(game);
  engine::GameObject* figure = game.gym().gameObject()->FindDeep("ManagerFigure");
  ASSERT_NE(figure, nullptr);
  EXPECT_FALSE(figure->activeSelf());
  game.gym().ClickManagerButton();
  EXPECT_TRUE(figure->activeSelf());

  // The restart is played by a second game whose save already has manager level 1; the figure must
  // show from the start-up alone, without a click.
  TestGame again(WithShop({.managerLevel = 1}));

  Start(again);
  EXPECT_TRUE(again.gym().gameObject()->FindDeep("ManagerFigure")->activeSelf());
}

TEST(Shop, ACustomerTypeUnlocksThenUpgradesFiveGemsDearerEachTime) {
  // The unlock and three upgrades cost 50 gems together, so the fourth press leaves nothing and
  // the disabled state can be checked afterwards.
  TestGame game(WithShop({.gem = 20 + 5 + 10 + 15}));
  Start(game);
  GymSceneManager& gym = game.gym();
  gym.OpenShopPanel(2);
  const auto& s = gym.screen;
  auto property = [&](int percent) {
    return game.scene().services().localization->Format("CustomerPropertyExtraGold", {std::to_string(percent)});
  };
  // Entry 0 is type 4, a gold type with a base rate of 0.1.
  EXPECT_EQ(s.CustomerGemMultiTextList[0]->text, "20");
  // A type not yet owned shows the rate it will have at level 1, which is why the first purchase
  // leaves the label at 10 percent.
  EXPECT_EQ(s.CustomerPropertyTextList[0]->text, property(10));
  EXPECT_EQ(s.CustomerUpgradeOrUnlockTextList[0]->text, Text(game, "Unlock"));
  EXPECT_EQ(s.CustomerFrameImageList[0]->sprite, s.CustomerNeedUnlockFrameSprite);
  EXPECT_FALSE(s.CustomerLevelBGList[0]->activeSelf());
  struct Step {
    int32_t price;  // of the press
    int32_t levelAfter, nextPrice, percentAfter;
  };
  // After each press the next price is 5 times the new level and the percent 10 times it: at level
  // 3 that is 15 gems and 30 percent.
  const Step steps[] = {{20, 1, 5, 10}, {5, 2, 10, 20}, {10, 3, 15, 30}, {15, 4, 20, 40}};
  for (const Step& step : steps) {
    SCOPED_TRACE("buying level " + std::to_string(step.levelAfter));
    const int32_t gem = gym.saveData->Gem;
    ASSERT_TRUE(s.CustomerButtonList[0]->interactable);
    // The control's name counts entries from 0, while the save and ClickCustomerButton use the
    // type: entry 0 is type 4.
    Press(game, "CustomerButton0");
    EXPECT_EQ(gym.saveData->Gem, gem - step.price);
    EXPECT_EQ(gym.saveData->GetCustomerLevel(4), step.levelAfter);
    EXPECT_EQ(game.store().GetInt("CustomerLevel4"), step.levelAfter);
    EXPECT_EQ(s.CustomerGemMultiTextList[0]->text, std::to_string(step.nextPrice));
    EXPECT_EQ(s.CustomerPropertyTextList[0]->text, property(step.percentAfter));
    EXPECT_EQ(s.CustomerLevelTextList[0]->text, Text(game, "Lv") + std::to_string(step.levelAfter));
    EXPECT_EQ(s.CustomerFrameImageList[0]->sprite, s.CustomerOwnFrameSprite);
  }
  // Out of gems: the next upgrade is shown disabled and a press does nothing.
  EXPECT_FALSE(s.CustomerButtonList[0]->interactable);
  EXPECT_EQ(s.CustomerButtonList[0]->gameObject()->GetComponent<engine::Image>()->sprite, s.CustomerButtonSpriteOwnDisable);
  gym.ClickCustomerButton(4);
  EXPECT_EQ(gym.saveData->GetCustomerLevel(4), 4);
  // An unlock that cannot be paid shows its own disabled sprite.
  EXPECT_EQ(s.CustomerButtonList[1]->gameObject()->GetComponent<engine::Image>()->sprite,
            s.CustomerButtonSpriteNeedUnlockDisable);
}

TEST(Shop, ATypeOfAClosedWorldStaysLockedUntilTheWorldOpens) {
  // One level short of the 40 that opens world 2, and with far more gems than the unlock costs, so
  // only the closed world can hold the purchase back.
  TestGame game(WithShop({.totalLevel = 39, .gem = 500}));
  Start(game);
  GymSceneManager& gym = game.gym();
  gym.OpenShopPanel(2);
  const auto& s = gym.screen;
  // Entry 2 is type 6, opened by world 2.
  EXPECT_EQ(s.CustomerNameTextList[2]->text, Text(game, "QuestionMark"));
  EXPECT_EQ(s.CustomerPropertyTextList[2]->text, Text(game, "World2Name") + Text(game, "Unlock"));
  EXPECT_EQ(s.CustomerImageList[2]->sprite, s.CustomerLockSprite);
  EXPECT_TRUE(s.CustomerLockNoteList[2]->activeSelf());
  EXPECT_FALSE(s.CustomerButtonList[2]->interactable);
  EXPECT_FALSE(s.CustomerGemMultiTextList[2]->gameObject()->activeSelf());
  // The click method must refuse by itself too, taking no gems and leaving the type at level 0.
  gym.ClickCustomerButton(6);
  EXPECT_EQ(gym.saveData->GetCustomerLevel(6), 0);
  EXPECT_EQ(gym.saveData->Gem, 500);

  // World 1 reaches level 40: the entry opens at the next refresh.
  gym.saveData->TotalLevel = 40;
  gym.saveData->Save();
  // Clicking the tab again redraws the entries while the shop stays open.
  gym.ClickCustomerTabButton();
  EXPECT_EQ(s.CustomerNameTextList[2]->text, Text(game, "Customer6Name"));
  EXPECT_EQ(s.CustomerGemMultiTextList[2]->text, "40");
  EXPECT_FALSE(s.CustomerLockNoteList[2]->activeSelf());
  // The same call that was refused above now buys: 500 - 40 = 460 gems.
  gym.ClickCustomerButton(6);
  EXPECT_EQ(gym.saveData->GetCustomerLevel(6), 1);
  EXPECT_EQ(gym.saveData->Gem, 460);
}

TEST(Shop, AnOwnedTypeJoinsTheArrivalsAtOnce) {
  TestGame game(WithShop({.gem = 20}));
  Start(game);
  GymSceneManager& gym = game.gym();
  // Generates 200 customers and counts them by type. Each is destroyed as soon as its type is
  // read, so the sample does not pile up in the gym.
  auto arrivals = [&] {
    std::map<int32_t, int> seen;
    for (int i = 0; i < 200; ++i) {
      CustomerController* customer = gym.GenerateNewCustomer();
      ++seen[customer->CustomerIndex];
      game.scene().Destroy(customer->gameObject());
    }
    game.RunFrames(1);
    return seen;
  };
  EXPECT_EQ(arrivals().count(4), 0u);
  gym.ClickCustomerButton(4);
  const std::map<int32_t, int> seen = arrivals();
  ASSERT_EQ(seen.size(), 4u);  // types 1-3 and 4, each about a quarter
  // An even share is 200 / 4 = 50. The bound of 25 is about four standard deviations lower, so
  // chance alone hardly ever fails it, while a type that is rarely picked does.
  for (auto [type, count] : seen) EXPECT_GT(count, 25) << "type " << type;
  EXPECT_FLOAT_EQ(gym.saveData->GetExtraGoldRate(4), 0.1f);
}

TEST(Shop, TheClubCardSumsUpEachWorldAndWhatTheyShare) {
  TestGame game(WithShop({.totalLevel = 7, .gem = 130, .managerLevel = 2}));
  Start(game);
  GymSceneManager& gym = game.gym();
  // With the opening 0.6 s this comes to a little over two minutes, and the card is expected to
  // read as it does for 120 s.
  game.RunSeconds(120.5);
  // Without a finished training the counts below would compare zero with zero and prove nothing.
  ASSERT_GT(gym.trainingsFinished, 0);
  gym.OpenShopPanel(3);
  const engine::Localization& texts = *game.scene().services().localization;
  const auto& s = gym.screen;
  // No frame runs between opening the panel and these checks, so gold and trainings still have the
  // values the card was drawn from.
  EXPECT_EQ(s.ClubWorldStatsTextList[0]->text,
            texts.Format("ClubWorldStats", {"7", GymSceneManager::GetNumberStringByValue(gym.saveData->Gold)}));
  EXPECT_EQ(s.ClubWorldPlayTextList[0]->text,
            texts.Format("ClubWorldPlay", {std::to_string(gym.trainingsFinished), FormatAwayTime(texts, 120.0f)}));
  EXPECT_EQ(s.ClubWorldStatsTextList[1]->text, texts.Format("ClubWorldLocked", {"40"}));
  EXPECT_EQ(s.ClubGemText->text, texts.Format("ClubGems", {"130"}));
  EXPECT_EQ(s.ClubManagerText->text, texts.Format("ClubManager", {"2"}));
  // Only the three types that arrive from the start are owned here, out of eleven.
  EXPECT_EQ(s.ClubMembersText->text, texts.Format("ClubMembers", {"3", "11"}));
  // The count reaches the disk with the save of the training that made it.
  EXPECT_EQ(game.store().GetInt("ClubTrainings1"), gym.trainingsFinished);
}

}  // namespace

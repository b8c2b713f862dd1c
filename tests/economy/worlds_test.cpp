// The worlds as a player meets them: the selection panel's entries, a locked world's button, the
// faded switch and what ChangeWorld leaves behind (stamps, an empty or filled gym, the offline
// offer, the boosts ended, nobody paid), and a second choice while a switch runs.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ads/anti_cheating_helper.h"
#include "ads/minimal_ads_manager.h"
#include "data/db_manager.h"
#include "engine/localization.h"
#include "engine/prefs_store.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"

namespace {

using namespace std::chrono;
using testing_support::GameOptions;
using testing_support::TestGame;

constexpr double kSwitchSeconds = 1.2;  // the whole fade, with a frame to spare

// A started world 1 at total level `level`, its tutorial done; `more` writes further keys.
GameOptions World1At(int32_t level, std::function<void(engine::PreferencesStore&)> more = nullptr) {
  // The tutorial flags are set so that its steps do not get in the way of the presses and waits in
  // these tests.
  GameOptions options = testing_support::WithSave([level](SaveData& seed) {
    seed.TotalLevel = level;
    seed.FTUE_CompleteUpgradeIn15Second = true;
    seed.FTUE_CompleteFirstTotalLevelUp = true;
    seed.FTUE_CompleteClickFitnessPanel = true;
  });
  // An empty function must not be wrapped, since calling it would throw.
  if (more) {
    // The capture copies the earlier prepareStore before the assignment replaces it. It runs
    // first, so keys written by `more` win over those of the seed save, and the flush comes after
    // both.
    options.prepareStore = [first = options.prepareStore, more](engine::PreferencesStore& store) {
      first(store);
      more(store);
      store.Flush();
    };
  }
  return options;
}

// Runs the start-up and the opening fade, whose mask takes every press while it is up.
void Start(TestGame& game) { game.RunSeconds(0.6); }

void Press(TestGame& game, const std::string& control) {
  // A failed ASSERT leaves only this helper, not the calling test, so the checks after a Press
  // still run and may fail as a consequence.
  ASSERT_TRUE(game.session().PressControl(control)) << control << " is not on screen";
  game.RunFrames(2);
}

TEST(Worlds, TheSecondWorldOpensAtItsLevelUnderEitherDifficulty) {
  struct Case {
    bool easy;
    int32_t level;
    bool opens;
    int32_t lockLevel;
  };
  // Each difficulty is tried one level below its limit and exactly at it: 39 and 40 for normal, 9
  // and 10 for easy.
  const Case cases[] = {{false, 39, false, 40}, {false, 40, true, 0}, {true, 9, false, 10}, {true, 10, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE((c.easy ? "easy, level " : "normal, level ") + std::to_string(c.level));
    TestGame game(World1At(c.level));
    // Set after the game is built but before its first frames, so the start-up already runs under
    // the chosen difficulty.
    AntiCheatingHelper::isSimple() = c.easy;  // as the login reply of this game would set it
    Start(game);
    GymSceneManager& gym = game.gym();
    Press(game, "OpenWorldSelectionPanelButton");
    ASSERT_TRUE(gym.screen.WorldSelectionPanel->activeSelf());
    const engine::Localization& texts = *game.scene().services().localization;
    EXPECT_EQ(gym.screen.WorldLockList[1]->activeSelf(), !c.opens);
    EXPECT_EQ(gym.screen.WorldLevelTextList[1]->gameObject()->activeSelf(), c.opens);
    if (!c.opens) {
      EXPECT_EQ(gym.screen.WorldLockTextList[1]->text, texts.Get("Lv") + std::to_string(c.lockLevel));
      EXPECT_EQ(gym.screen.WorldDescriptionTextList[1]->text, texts.Get("UnlockByWorld1"));
    }
    // Button names and the screen lists count from 0, worlds from 1: ChooseWorldButton1 is world
    // 2.
    Press(game, "ChooseWorldButton1");
    // The full wait is also made for a locked world, to show that no switch starts late.
    game.RunSeconds(kSwitchSeconds);
    EXPECT_EQ(gym.CurrentWorldIndex, c.opens ? 2 : 1);
    EXPECT_EQ(gym.screen.WorldSelectionPanel->activeSelf(), !c.opens);  // a locked world keeps it open
  }
}

TEST(Worlds, TheOtherWorldsShowWhatWasLastSavedForThem) {
  // Keys carry the world's number at the end. Level 45 in world 1 is past the 40 that world 2
  // needs, so its entry shows the saved level and gold instead of a lock.
  TestGame game(World1At(45, [](engine::PreferencesStore& store) {
    store.SetInt("TotalLevel2", 12);
    store.SetFloat("Gold2", 35000.0f);
  }));
  Start(game);
  GymSceneManager& gym = game.gym();
  Press(game, "OpenWorldSelectionPanelButton");
  const engine::Localization& texts = *game.scene().services().localization;
  EXPECT_TRUE(gym.screen.WorldClickGoList[0]->activeSelf());
  EXPECT_FALSE(gym.screen.WorldClickGoList[1]->activeSelf());
  EXPECT_EQ(gym.screen.WorldDescriptionTextList[0]->text, texts.Get("CurrentWorld"));
  EXPECT_EQ(gym.screen.WorldLevelTextList[1]->text, texts.Get("Lv") + "12");
  EXPECT_EQ(gym.screen.WorldGoldTextList[1]->text, "35.0K");
  EXPECT_FALSE(gym.screen.WorldDescriptionTextList[1]->gameObject()->activeSelf());
  EXPECT_EQ(gym.screen.ChooseWorldButtonList[0]->gameObject()->GetComponent<engine::Image>()->sprite, gym.screen.CurrentWorldBG);
  EXPECT_EQ(gym.screen.ChooseWorldButtonList[1]->gameObject()->GetComponent<engine::Image>()->sprite, gym.screen.OtherWorldBG);
}

TEST(Worlds, ChoosingTheCurrentWorldOnlyClosesThePanel) {
  TestGame game(World1At(40));
  Start(game);
  GymSceneManager& gym = game.gym();
  game.RunSeconds(5.0);
  // Customers may go on arriving during the wait, so the later check accepts a longer queue and
  // fails only on a shorter one.
  const size_t queued = gym.queueCustomerList.size();
  Press(game, "OpenWorldSelectionPanelButton");
  Press(game, "ChooseWorldButton0");
  EXPECT_FALSE(gym.screen.WorldSelectionPanel->activeSelf());
  EXPECT_FALSE(gym.screen.ChangeWorldMaskImage->gameObject()->activeSelf());
  game.RunSeconds(kSwitchSeconds);
  EXPECT_EQ(gym.CurrentWorldIndex, 1);
  EXPECT_GE(gym.queueCustomerList.size(), queued);  // the gym was not rebuilt
  // Leaving a world writes its time stamp, so a missing key shows that ChangeWorld did not run.
  EXPECT_FALSE(game.store().HasKey("OffLineTimeTick1"));
}

TEST(Worlds, TheSwitchFadesToBlackRebuildsThenFadesBack) {
  TestGame game(World1At(40));
  Start(game);
  GymSceneManager& gym = game.gym();
  game.RunSeconds(1.0);  // past the opening fade
  // Called directly, without the panel, so the fade starts at this point and the times below count
  // from here.
  gym.SwitchWorld(2);
  engine::Image* mask = gym.screen.ChangeWorldMaskImage;
  EXPECT_TRUE(mask->gameObject()->activeSelf());
  EXPECT_TRUE(gym.screen.ChangeWorldIconImage->gameObject()->activeSelf());
  // A quarter of a second in, the mask is about half black. The wide range of 0.3 to 0.7 leaves
  // room for the length of a frame.
  game.RunSeconds(0.25);
  EXPECT_GT(mask->color.a, 0.3f);
  EXPECT_LT(mask->color.a, 0.7f);
  // The world must not change while the player can still see it, so the index stays 1 until the
  // mask is black.
  EXPECT_EQ(gym.CurrentWorldIndex, 1);
  game.RunSeconds(0.35);  // 0.6 s: black, rebuilt
  EXPECT_FLOAT_EQ(mask->color.a, 1.0f);
  EXPECT_EQ(gym.CurrentWorldIndex, 2);
  game.RunSeconds(0.6);   // 1.2 s: faded back
  EXPECT_FALSE(mask->gameObject()->activeSelf());
  EXPECT_FALSE(gym.screen.ChangeWorldIconImage->gameObject()->activeSelf());
  // The flag has to be cleared at the end of the fade, otherwise later choices would be ignored.
  EXPECT_FALSE(gym.isSwitchingWorld);
}

TEST(Worlds, FirstVisitStartsEmptyAndLeavesTheOldWorldStampedAndUnpaid) {
  TestGame game(World1At(40));
  Start(game);
  GymSceneManager& gym = game.gym();
  // Made before the change of world, so that the interstitial it asks for is counted here.
  auto& ads = *CreateMinimalAdsManager(game.scene(), true);
  game.RunSeconds(20.0);
  // Without customers in the gym there would be no training to cut short, and the unpaid check at
  // the end would prove nothing.
  ASSERT_FALSE(gym.gymCustomerList.empty());
  // Started so that the check of isDoublingGold after the change has a boost to see ended.
  gym.StartDoublingEffect(ADType::DoubleGold);
  // Read from the store right before the change, with no frame between, so a later difference can
  // only come from the change itself or from the frames after it.
  const float world1Gold = game.store().GetFloat("Gold1");
  const int32_t interstitials = ads.interstitialRequestCount;

  // Skips the fade and does its work within the call, so the checks below need no frame in
  // between.
  gym.ChangeWorld(2);
  EXPECT_EQ(gym.CurrentWorldIndex, 2);
  EXPECT_FLOAT_EQ(gym.saveData->Gold, 10000.0f);
  EXPECT_TRUE(gym.queueCustomerList.empty());
  EXPECT_TRUE(gym.gymCustomerList.empty());
  EXPECT_TRUE(gym.outGymCustomerList.empty());
  EXPECT_FALSE(gym.screen.OffLineRewardPanel->activeSelf());
  EXPECT_FALSE(gym.isDoublingGold);
  EXPECT_FALSE(gym.IsFloatShowing);
  EXPECT_EQ(ads.interstitialRequestCount, interstitials + 1);
  EXPECT_EQ(game.store().GetInt("CurrentWorldIndex"), 2);
  // The ticks are stored as text and read back as a 64-bit number. They match the clock exactly
  // because no frame has run since the stamp.
  EXPECT_EQ(std::stoll(game.store().GetString("OffLineTimeTick1")), game.clock().LocalTicks());
  // Gives a payment or save still pending from world 1 the chance to land before its gold is read
  // again.
  game.RunFrames(2);
  // The trainings cut short paid nothing, and world 1's record was not written under world 2.
  EXPECT_FLOAT_EQ(game.store().GetFloat("Gold1"), world1Gold);
  // The new world has its own level 1, while world 1 keeps 40. A save under the wrong number would
  // mix the two.
  EXPECT_EQ(game.store().GetInt("TotalLevel2"), 1);
  EXPECT_EQ(game.store().GetInt("TotalLevel1"), 40);
}

TEST(Worlds, AWorldLeftBeforeComesBackFullAndOffersItsOfflineReward) {
  TestGame game(World1At(40));
  Start(game);
  GymSceneManager& gym = game.gym();
  // Stamps world 1 on leaving. The stamp is what makes the return below a second visit, with a
  // filled gym instead of an empty one.
  gym.ChangeWorld(2);
  game.RunSeconds(2.0);
  gym.ChangeWorld(1);
  // World 1 was left a moment ago: full at once, but too soon for an offer.
  EXPECT_EQ(gym.queueCustomerList.size(), static_cast<size_t>(gym.queueCustomerCapacity));
  EXPECT_EQ(gym.gymCustomerList.size(), static_cast<size_t>(gym.gymCustomerCapacity));
  EXPECT_FALSE(gym.screen.OffLineRewardPanel->activeSelf());

  // World 2 was stamped by the change just above and no frame runs in between, so the time away is
  // exactly 10 * 60 = 600 seconds, the value passed to CalculateOffLineBaseReward below.
  game.clock().Advance(minutes(10));
  gym.ChangeWorld(2);
  EXPECT_EQ(gym.queueCustomerList.size(), static_cast<size_t>(gym.queueCustomerCapacity));
  EXPECT_EQ(gym.gymCustomerList.size(), static_cast<size_t>(gym.gymCustomerCapacity));
  ASSERT_TRUE(gym.screen.OffLineRewardPanel->activeSelf());
  EXPECT_FLOAT_EQ(gym.offLineBaseReward, gym.CalculateOffLineBaseReward(600.0f, 2));
  // Keeps the comparison above from passing as 0 against 0.
  EXPECT_GT(gym.offLineBaseReward, 0.0f);
}

TEST(Worlds, ASecondChoiceDuringTheSwitchIsIgnored) {
  // Level 80 in world 2 opens world 3, so the second tap is refused because of the running switch
  // and not because of a lock.
  TestGame game(World1At(120, [](engine::PreferencesStore& store) { store.SetInt("TotalLevel2", 80); }));
  Start(game);
  GymSceneManager& gym = game.gym();
  auto& ads = *CreateMinimalAdsManager(game.scene(), true);
  game.RunSeconds(1.0);
  // Takes the world's number counted from 1, unlike the button names.
  gym.ClickChooseWorldButton(2);
  game.RunSeconds(0.3);
  gym.ClickChooseWorldButton(3);  // the mask covers the panel; a second tap in any way is ignored
  // 0.3 + 0.5 = 0.8 s after the first tap: the current world is already 2, but the fade back has
  // not ended.
  game.RunSeconds(0.5);
  gym.ClickChooseWorldButton(3);  // at full black, right after the rebuild
  // Long enough both for the first fade to end and for a wrongly accepted second switch to show.
  game.RunSeconds(kSwitchSeconds);
  EXPECT_EQ(gym.CurrentWorldIndex, 2);
  // Each change of world asks for one interstitial, so a second one would give away a second
  // switch. A stamp for world 2 would do the same.
  EXPECT_EQ(ads.interstitialRequestCount, 1);
  EXPECT_FALSE(game.store().HasKey("OffLineTimeTick2"));
  // Once the fade is over the next choice works.
  gym.ClickChooseWorldButton(3);
  game.RunSeconds(kSwitchSeconds);
  EXPECT_EQ(gym.CurrentWorldIndex, 3);
}

TEST(Worlds, MoneyScalesByEachWorldsGoldRate) {
  TestGame game(World1At(120, [](engine::PreferencesStore& store) {
    store.SetInt("TotalLevel2", 80);
    store.SetInt("TotalLevel3", 120);
  }));
  Start(game);
  GymSceneManager& gym = game.gym();
  struct Probe {
    const char* what;
    // A plain function pointer, so the probes cannot capture anything. Each call reads the table
    // again under the world that is current then.
    float (*value)();
  };
  const Probe probes[] = {
      {"ticket upgrade at 5", [] { return DBManager::TicketTable.at(5).Upgrade(); }},
      {"equipment upgrade at 30", [] { return DBManager::EquipmentTable.at(30).Upgrade(); }},
      {"ticket fee at 12", [] { return DBManager::TicketTable.at(12).Fee(); }},
      {"level-up bonus at 20", [] { return DBManager::TotalLevelTable.at(20).Bonus(); }},
  };
  // The base values are taken before the first change, while world 1 with its rate of 1 is
  // current.
  std::vector<float> world1;
  for (const Probe& p : probes) world1.push_back(p.value());
  // The rates are relative to world 1 and do not build on each other: world 3 gives 10 times the
  // base, not 5 * 10.
  const std::pair<int32_t, float> worlds[] = {{2, 5.0f}, {3, 10.0f}, {4, 100.0f}};
  for (auto [world, rate] : worlds) {
    gym.ChangeWorld(world);
    for (size_t i = 0; i < std::size(probes); ++i)
      EXPECT_FLOAT_EQ(probes[i].value(), rate * world1[i]) << probes[i].what << " in world " << world;
  }
}

}  // namespace

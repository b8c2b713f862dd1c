// One game, one context: two games in one process keep their own single instances and flags,
// stepped in turn on one thread or side by side on two, and each plays as it would alone.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "ads/anti_cheating_helper.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"

namespace {

using testing_support::TestGame;

testing_support::GameOptions BusyGym(uint64_t seed) {
  testing_support::GameOptions options = testing_support::WithSave([](SaveData& s) {
    s.EquipmentLevel = 12;
    s.TicketLevel = 6;
  });
  options.seed = seed;
  return options;
}

nlohmann::json PlayAlone(uint64_t seed, double seconds) {
  TestGame game(BusyGym(seed));
  game.RunSeconds(seconds);
  return game.session().Report();
}

TEST(GameContext, TwoGamesSteppedInTurnKeepTheirOwnInstancesAndFlags) {
  TestGame a(BusyGym(1));
  TestGame b(BusyGym(2));
  a.RunFrames(1);
  EXPECT_EQ(GymSceneManager::Instance(), &a.gym());
  AntiCheatingHelper::isSimple() = true;  // a's login reply said easy
  b.RunFrames(1);
  EXPECT_EQ(GymSceneManager::Instance(), &b.gym());
  EXPECT_FALSE(AntiCheatingHelper::isSimple()) << "b saw a's difficulty";
  a.RunFrames(1);
  EXPECT_TRUE(AntiCheatingHelper::isSimple());

  for (int i = 0; i < 60 * 30; ++i) {
    a.RunFrames(1);
    b.RunFrames(1);
  }
  EXPECT_EQ(a.session().Report().dump(), [] {
    // The same game played on its own, with the same difficulty set after its first frame.
    TestGame alone(BusyGym(1));
    alone.RunFrames(1);
    AntiCheatingHelper::isSimple() = true;
    alone.RunFrames(1 + 60 * 30);
    return alone.session().Report().dump();
  }());
}

TEST(GameContext, GamesOnTwoThreadsPlayAsEachWouldAlone) {
  const nlohmann::json first = PlayAlone(3, 60.0);
  const nlohmann::json second = PlayAlone(4, 60.0);
  nlohmann::json onThread1, onThread2;
  std::thread t1([&] { onThread1 = PlayAlone(3, 60.0); });
  std::thread t2([&] { onThread2 = PlayAlone(4, 60.0); });
  t1.join();
  t2.join();
  EXPECT_EQ(onThread1.dump(), first.dump());
  EXPECT_EQ(onThread2.dump(), second.dump());
}

}  // namespace

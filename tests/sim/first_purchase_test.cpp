// The first time-to-reach figure of `cheapest`, worked out by hand. A new game starts with 0 gold
// in world 1; the first finished training pays the level-1 ticket fee, 50 (piece level 1, no
// bathroom, types 1-3 add nothing). The cheapest level-1 prices are speed 20, equipment 30 and
// ticket 50, so the moment gold first reaches 20 the policy presses the speed button: the press
// goes down before the next frame and clicks in the one after, two frames later. Then the 30 left
// buys equipment two frames on.
#include <gtest/gtest.h>

#include <chrono>

#include "app/host/game_session.h"
#include "engine/settings.h"
#include "engine/wall_clock.h"
#include "sim/run.h"
#include "simulation/gym_scene_manager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Frames played until the game's gold first reaches pGold, without a press.
int64_t FramesUntilGold(float pGold) {
  engine::Settings settings;
  settings.Set("ads.viewer", "watch");
  engine::ManualWallClock clock(std::chrono::sys_days{std::chrono::January / 4 / 2027}, "UTC");
  SessionOptions options;
  options.contentDir = GYM_CONTENT_DIR;
  options.seed = 1;
  options.inMemoryStore = true;
  options.clock = &clock;
  options.viewerFree = true;
  std::string error;
  auto session = GameSession::Create(options, settings, &error);
  EXPECT_TRUE(session) << error;
  if (!session) return -1;
  for (int64_t frames = 1; frames < 60 * 120; ++frames) {
    session->Frame(static_cast<float>(kFrame));
    if (session->gym().saveData->Gold >= pGold) return frames;
  }
  return -1;
}

TEST(FirstPurchase, CheapestBuysSpeedTwoFramesAfterItsPriceIsFirstAffordable) {
  const int64_t affordable = FramesUntilGold(20.0f);
  ASSERT_GT(affordable, 0);
  RunPlan plan;
  plan.policy = "cheapest";
  plan.seed = 1;
  plan.hours = 60.0 / 3600.0;
  plan.contentDir = GYM_CONTENT_DIR;
  RunResult result;
  std::string error;
  ASSERT_TRUE(RunOne(plan, &result, &error)) << error;
  ASSERT_GE(result.purchases.size(), 2u);
  const Purchase& first = result.purchases[0];
  EXPECT_EQ(first.item, "speed");
  EXPECT_DOUBLE_EQ(first.price, 20.0);
  EXPECT_NEAR(first.hours * 3600.0, static_cast<double>(affordable + 2) * kFrame, 1e-6);
  EXPECT_EQ(result.purchases[1].item, "equipment");
  EXPECT_DOUBLE_EQ(result.purchases[1].price, 30.0);
  EXPECT_NEAR((result.purchases[1].hours - first.hours) * 3600.0, 2 * kFrame, 1e-6);
}

}  // namespace

// The coins of the gold rain, as the content spawns them on the gym screen's effect layer: they
// rain for as long as NeedReBorn holds and each leaves after its current fall once it is cleared.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"
#include "ui/coin_falling_on_ui.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCoins = 5;

std::vector<CoinFallingOnUI*> CoinsOn(engine::GameObject* layer) {
  std::vector<CoinFallingOnUI*> coins;
  layer->GetComponentsInChildren(coins);
  return coins;
}

TEST(CoinFallingOnUI, RainsWhileNeedReBornThenEachCoinLeavesAfterItsFall) {
  testing_support::TestGame game;
  game.RunFrames(2);
  engine::GameObject* layer = game.gym().screen.ScreenEffectPanelTransform;
  for (int i = 0; i < kCoins; ++i)
    ASSERT_NE(game.scene().services().resources->Instantiate(game.scene(), "Prefabs/Effect/CoinOnUI", layer), nullptr);
  game.RunFrames(1);
  std::vector<CoinFallingOnUI*> coins = CoinsOn(layer);
  ASSERT_EQ(coins.size(), static_cast<size_t>(kCoins));

  const float W = coins[0]->screenWidth, H = coins[0]->screenHeight, half = coins[0]->iconHeight / 2.0f;
  ASSERT_GT(W, 0.0f);
  std::map<CoinFallingOnUI*, int> reborn;
  std::map<CoinFallingOnUI*, float> lastY;
  for (CoinFallingOnUI* coin : coins) {
    EXPECT_TRUE(coin->NeedReBorn);
    EXPECT_GE(coin->speed, 0.25f * H * 0.8f);
    EXPECT_LE(coin->speed, 0.25f * H * 1.2f);
    lastY[coin] = coin->rectTransform->anchoredPosition().y;
  }
  // Long enough for every coin to fall several times, the slowest included.
  const int rainFrames = static_cast<int>(4.0f * (H + 2.0f * half) / (0.25f * H * 0.8f) / kFrame);
  for (int frame = 0; frame < rainFrames; ++frame) {
    game.RunFrames(1);
    ASSERT_EQ(CoinsOn(layer).size(), static_cast<size_t>(kCoins)) << "frame " << frame;
    for (CoinFallingOnUI* coin : coins) {
      const engine::Vec2 p = coin->rectTransform->anchoredPosition();
      ASSERT_GE(p.x, coin->iconWidth / 2.0f);
      ASSERT_LE(p.x, W - coin->iconWidth / 2.0f);
      ASSERT_GE(p.y, -half - coin->speed * kFrame);
      ASSERT_LE(p.y, H + half);
      if (p.y > lastY[coin]) {
        EXPECT_FLOAT_EQ(p.y, H + half);  // re-entered just above the top
        ++reborn[coin];
      }
      lastY[coin] = p.y;
    }
  }
  for (CoinFallingOnUI* coin : coins) EXPECT_GE(reborn[coin], 3);
  EXPECT_TRUE(game.scene().tweens().IsTweening(coins[0]->gameObject()->id()));  // spinning

  for (CoinFallingOnUI* coin : coins) coin->NeedReBorn = false;
  std::map<CoinFallingOnUI*, float> lastStep;  // fall of its last frame
  for (CoinFallingOnUI* coin : coins) lastStep[coin] = coin->speed * kFrame;
  const int fallFrames = static_cast<int>((H + 2.0f * half) / (0.25f * H * 0.8f) / kFrame) + 2;
  for (int frame = 0; frame < fallFrames && !CoinsOn(layer).empty(); ++frame) {
    game.RunFrames(1);
    std::vector<CoinFallingOnUI*> alive = CoinsOn(layer);
    for (CoinFallingOnUI* coin : coins) {
      if (!lastY.count(coin)) continue;  // gone already
      if (std::find(alive.begin(), alive.end(), coin) == alive.end()) {
        // Removed at the end of its fall, never before and never re-entered.
        EXPECT_LT(lastY[coin] - lastStep[coin], -half);
        lastY.erase(coin);
      } else {
        const float y = coin->rectTransform->anchoredPosition().y;
        ASSERT_LE(y, lastY[coin]) << "re-entered after NeedReBorn was cleared";
        lastY[coin] = y;
      }
    }
  }
  EXPECT_TRUE(CoinsOn(layer).empty());
  EXPECT_TRUE(lastY.empty());
}

}  // namespace

// Gain texts that would start on top of each other: spread up a short column, then merged.
#include "ui/gain_texts.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"

namespace {

using engine::Rect;
using testing_support::TestGame;

TEST(GainTextColumn, TakesTheFirstFreePlaceAboveTheWanted) {
  const Rect wanted{100, 100, 80, 50};
  struct Case {
    std::vector<Rect> live;
    int place;
  };
  const Case cases[] = {
      {{}, 0},
      {{{300, 100, 80, 50}}, 0},                       // beside it: free
      {{{150, 120, 80, 50}}, 2},                       // over places 0 and 1
      {{{100, 100, 80, 50}, {100, 150, 80, 50}}, 2},   // the two lowest taken
      {{{100, 100, 80, 50}, {100, 150, 80, 50}, {100, 200, 80, 50}, {100, 250, 80, 50}}, -1},
      {{{100, 150, 80, 50}}, 0},                       // touching edges do not overlap
  };
  for (const Case& c : cases) EXPECT_EQ(FreePlaceInColumn(wanted, c.live, 4), c.place) << c.live.size();
}

std::vector<engine::GameObject*> Texts(engine::GameObject* layer) {
  std::vector<engine::GameObject*> found;
  for (const auto& child : layer->children())
    if (!child->isMarkedForDestroy() && child->GetComponent<engine::Text>()) found.push_back(child.get());
  return found;
}

TEST(GainTexts, APaymentBurstSpreadsThenMerges) {
  TestGame game;
  game.RunFrames(1);
  GymSceneManager& gym = game.gym();
  engine::GameObject* layer = gym.screen.ScreenEffectPanelTransform;
  const engine::Vec2 customer(270, 400);  // screen pixels
  for (int i = 0; i < 6; ++i) gym.ShowAddGoldEffect(customer, 100.0f, 1.0f);
  std::vector<engine::GameObject*> shown = Texts(layer);
  ASSERT_EQ(shown.size(), 4u) << "a column of four, the last two payments joined in";
  float total = 0.0f;
  for (size_t i = 0; i < shown.size(); ++i) {
    const std::string text = shown[i]->GetComponent<engine::Text>()->text;
    total += std::stof(text.substr(1));
    for (size_t j = 0; j < i; ++j) {
      const Rect a = shown[i]->GetComponent<engine::RectTransform>()->ScreenRect();
      const Rect b = shown[j]->GetComponent<engine::RectTransform>()->ScreenRect();
      EXPECT_TRUE(a.yMin() >= b.yMax() - 0.5f || b.yMin() >= a.yMax() - 0.5f) << "texts " << i << " and " << j << " overlap";
    }
  }
  EXPECT_EQ(total, 600.0f) << "no payment is lost from view";

  // Once they have risen and gone, the next one starts at its own place again.
  game.RunSeconds(1.1);
  EXPECT_TRUE(Texts(layer).empty());
  gym.ShowAddGoldEffect(customer, 5.0f, 1.0f);
  ASSERT_EQ(Texts(layer).size(), 1u);
  EXPECT_NEAR(Texts(layer)[0]->GetComponent<engine::RectTransform>()->ScreenRect().center().y, 400.0f + 0.06f * 540.0f,
              0.5f);
}

}  // namespace

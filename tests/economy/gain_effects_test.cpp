// The floating texts and coin bursts that show a gain: where they appear, where they go, and that
// they clean up after themselves.
#include <gtest/gtest.h>

#include <vector>

#include "engine/camera.h"
#include "engine/effects.h"
#include "engine/ui.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"

namespace {

using testing_support::TestGame;

// Half a screen pixel of slack for positions that pass through layout or camera projection, so
// rounding does not fail a test while a wrong offset still does.
constexpr float kPixel = 0.5f;

// The newest gain text on a layer.
engine::GameObject* NewestChild(engine::GameObject* layer) {
  // Takes the last child as the newest, so call it right after the effect is shown, before
  // anything else joins the layer. An empty layer gives null, which callers must assert against
  // before using the result.
  return layer->childCount() ? layer->GetChild(layer->childCount() - 1) : nullptr;
}

// Looks an effect up by id rather than by pointer, because the object may already be destroyed
// when the question is asked. A child still in the list but marked for destruction counts as gone.
bool HasChildWithId(engine::GameObject* layer, uint64_t id) {
  for (const auto& child : layer->children())
    if (child->id() == id && !child->isMarkedForDestroy()) return true;
  return false;
}

engine::Vec2 ScreenCentre(engine::GameObject* effect) {
  return effect->GetComponent<engine::RectTransform>()->ScreenRect().center();
}

std::vector<engine::GameObject*> MoneyBursts(engine::Scene& scene) {
  // Only root objects are searched, and the pointers stay owned by the scene. Ask again after
  // running frames instead of keeping an old result, since a burst may have been destroyed in
  // between.
  std::vector<engine::GameObject*> found;
  for (const auto& root : scene.roots())
    if (root->name == "Money_double" && !root->isMarkedForDestroy()) found.push_back(root.get());
  return found;
}

class GainEffects : public ::testing::Test {
 protected:
  void SetUp() override { game.RunFrames(1); }
  // Must stay declared before gym, whose initializer calls into it; members are built in
  // declaration order.
  TestGame game;
  GymSceneManager& gym = game.gym();
};

TEST_F(GainEffects, GoldTextRisesFromAboveThePointAndIsGoneAfterASecond) {
  engine::GameObject* layer = gym.screen.ScreenEffectPanelTransform;
  const float w = 540.0f;
  const engine::Vec2 point(200.0f, 300.0f);
  gym.ShowAddGoldEffect(point, 1234.0f, 0.8f);
  engine::GameObject* effect = NewestChild(layer);
  ASSERT_NE(effect, nullptr);
  // Saved while the effect is alive, so its disappearance can be checked later without touching
  // the dead object.
  const uint64_t id = effect->id();
  EXPECT_EQ(effect->GetComponent<engine::Text>()->text, "+1.2K");
  EXPECT_FLOAT_EQ(effect->localScale.x, 0.8f);
  EXPECT_FLOAT_EQ(effect->localScale.y, 0.8f);
  engine::Vec2 start = ScreenCentre(effect);
  EXPECT_NEAR(start.x, point.x, kPixel);
  // Offsets are shares of the screen width, even vertically: the text starts at 300 + 0.06 * 540 =
  // 332.4 and ends at 300 + 0.14 * 540 = 375.6.
  EXPECT_NEAR(start.y, point.y + 0.06f * w, kPixel);

  game.RunFrames(43);  // past 0.7 s
  // An assertion rather than an expectation, because the next line reads through the raw pointer.
  ASSERT_TRUE(HasChildWithId(layer, id));
  engine::Vec2 arrived = ScreenCentre(effect);
  EXPECT_NEAR(arrived.x, point.x, kPixel);
  EXPECT_NEAR(arrived.y, point.y + 0.14f * w, kPixel);

  // Between 0.7 s and 1 s the text has arrived but must still exist; 43 + 12 frames reach 0.92 s,
  // and seven more make 62 frames, about 1.03 s.
  game.RunFrames(12);  // 0.92 s
  EXPECT_TRUE(HasChildWithId(layer, id));
  game.RunFrames(7);   // past 1 s
  EXPECT_FALSE(HasChildWithId(layer, id));
}

TEST_F(GainEffects, CentreTextSitsHigherOnATallScreen) {
  struct Case {
    int width, height;
    float heightShare;
  };
  // The same width with two heights isolates the effect of the aspect ratio. The expected starts
  // are 0.83 * 960 + 32.4 = 829.2 and 0.80 * 1200 + 32.4 = 992.4, where 32.4 is 0.06 of the
  // unchanged width.
  for (Case c : {Case{540, 960, 0.83f}, Case{540, 1200, 0.80f}}) {
    game.scene().input().SetScreenSize(c.width, c.height);
    gym.ShowAddGoldEffectAtCenter(52.0f);
    engine::GameObject* effect = NewestChild(gym.screen.ScreenEffectPanelTransform);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetComponent<engine::Text>()->text, "+52");
    EXPECT_FLOAT_EQ(effect->localScale.x, 1.5f);
    engine::Vec2 start = ScreenCentre(effect);
    EXPECT_NEAR(start.x, 0.5f * c.width, kPixel) << c.height;
    EXPECT_NEAR(start.y, c.heightShare * c.height + 0.06f * c.width, kPixel) << c.height;
    game.RunSeconds(1.1);  // gone, so the next one has its place
  }
}

TEST_F(GainEffects, GemTextIsBlueInFrontOfEveryPanelAndRises) {
  engine::GameObject* layer = gym.screen.ScreenEffectFrontTransform;
  gym.ShowAddGemEffect(15.0f);
  engine::GameObject* effect = NewestChild(layer);
  ASSERT_NE(effect, nullptr);
  const engine::Text* label = effect->GetComponent<engine::Text>();
  EXPECT_EQ(label->text, "+15");
  const engine::Color blue = engine::Color32(17, 138, 243, 255);
  EXPECT_FLOAT_EQ(label->color.r, blue.r);
  EXPECT_FLOAT_EQ(label->color.g, blue.g);
  EXPECT_FLOAT_EQ(label->color.b, blue.b);
  EXPECT_FLOAT_EQ(effect->localScale.x, 1.2f);
  engine::Vec2 start = ScreenCentre(effect);
  EXPECT_NEAR(start.x, 0.2f * 540.0f, kPixel);
  // Unlike the gold text, this one starts exactly at its anchor, without the 0.06 width offset. It
  // climbs from 835.2 to 835.2 + 75.6 = 910.8.
  EXPECT_NEAR(start.y, 0.87f * 960.0f, kPixel);
  game.RunFrames(43);
  EXPECT_NEAR(ScreenCentre(effect).y, 0.87f * 960.0f + 0.14f * 540.0f, kPixel);
}

TEST_F(GainEffects, ScreenCentreBurstsLandOnTheClickPlaneTwiceAndEachLastsFourSeconds) {
  ASSERT_TRUE(MoneyBursts(game.scene()).empty());
  gym.ShowAddGoldEffectAtScreenCenter();
  auto bursts = MoneyBursts(game.scene());
  ASSERT_EQ(bursts.size(), 1u);
  // Height 10 is the plane the burst has to lie on. Projecting the position back through the main
  // camera then shows that it is also under the middle of the 540 by 960 screen.
  EXPECT_NEAR(bursts[0]->position().y, 10.0f, 1e-3f);
  engine::Vec3 onScreen = engine::Camera::Main(game.scene())->WorldToScreenPoint(bursts[0]->position());
  EXPECT_NEAR(onScreen.x, 270.0f, kPixel);
  EXPECT_NEAR(onScreen.y, 480.0f, kPixel);
  EXPECT_NE(bursts[0]->GetComponent<engine::ParticleSystem>(), nullptr);

  game.RunFrames(11);  // 0.18 s
  EXPECT_EQ(MoneyBursts(game.scene()).size(), 1u);
  game.RunFrames(2);   // past 0.2 s
  EXPECT_EQ(MoneyBursts(game.scene()).size(), 2u);
  // The two lifetimes overlap: the first burst ends at 4 s and the second, born at about 0.2 s,
  // ends near 4.2 s. This step reaches about 4.02 s, where only the second is left, and the next
  // reaches about 4.27 s, where none is.
  game.RunSeconds(3.8);  // past 4 s for the first
  EXPECT_EQ(MoneyBursts(game.scene()).size(), 1u);
  game.RunSeconds(0.25);
  EXPECT_TRUE(MoneyBursts(game.scene()).empty());
}

}  // namespace

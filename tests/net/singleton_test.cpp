// The single-instance base of the request handlers.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/singleton.h"

namespace {

// Counts how often it woke as the accepted instance, which tells the kept component from a
// rejected duplicate.
class Probe : public Singleton<Probe> {
 public:
  explicit Probe(bool persistent = false) : Singleton(persistent) {}
  void Awake() override {
    // The base call has to come first, because it settles which component is the instance and
    // IsInstance relies on that.
    Singleton::Awake();
    if (IsInstance()) ++awakened;
  }
  int awakened = 0;
};

TEST(SingletonTest, TheFirstIsTheInstanceAndASecondIsDestroyedAtCreation) {
  engine::log::Recorder log;
  {
    engine::Scene scene;
    Probe* first = scene.CreateObject("first")->AddComponent<Probe>();
    EXPECT_EQ(Probe::Instance, first);
    EXPECT_TRUE(log.Contains("Singleton (anonymous namespace)::Probe"));
    engine::GameObject* secondObject = scene.CreateObject("second");
    Probe* second = secondObject->AddComponent<Probe>();
    // The duplicate is only marked so far, so its pointer stays usable until the next frame
    // removes the object.
    EXPECT_EQ(second->awakened, 0);
    EXPECT_TRUE(secondObject->isMarkedForDestroy());
    scene.Frame(0.02f);
    EXPECT_EQ(scene.Find("second"), nullptr);
    EXPECT_EQ(Probe::Instance, first);  // the thrown-away duplicate did not clear it
    EXPECT_EQ(first->awakened, 1);
  }
  EXPECT_EQ(Probe::Instance, nullptr);  // no dangling instance once its scene is gone
}

TEST(SingletonTest, APersistentInstanceOutlivesASceneLoad) {
  engine::Scene scene;
  engine::GameObject* root = scene.CreateObject("services");
  // The persistent component sits on a child, so surviving the unload has to cover its parent too;
  // the lookup by path below checks both.
  Probe* kept = scene.CreateObject("probe", root)->AddComponent<Probe>(true);
  scene.CreateObject("level");
  scene.UnloadObjects();
  EXPECT_NE(scene.Find("services/probe"), nullptr);
  EXPECT_EQ(scene.Find("level"), nullptr);
  EXPECT_EQ(Probe::Instance, kept);
}

TEST(SingletonTest, ANonPersistentInstanceEndsWithItsScene) {
  engine::Scene scene;
  scene.CreateObject("probe")->AddComponent<Probe>();
  // Without the persistent flag the unload ends the probe and clears the instance, leaving the
  // place free for the next one.
  scene.UnloadObjects();
  EXPECT_EQ(Probe::Instance, nullptr);
  Probe* next = scene.CreateObject("probe again")->AddComponent<Probe>();
  EXPECT_EQ(Probe::Instance, next);
}

TEST(SingletonTest, InstanceAwakeFindsTheFirstOneInTheScene) {
  engine::Scene scene;
  Probe* probe = scene.CreateObject("probe")->AddComponent<Probe>();
  Probe::Instance = nullptr;  // as before its creation step ran
  // With the static pointer empty, the lookup must search the scene and also store what it finds.
  EXPECT_EQ(Probe::InstanceAwake(scene), probe);
  EXPECT_EQ(Probe::Instance, probe);
}

}  // namespace

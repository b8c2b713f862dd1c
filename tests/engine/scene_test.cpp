// The scene's contract: creation order is call order, Start before the first frame, fixed steps
// from accumulated time, deferred destruction that is safe from inside callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene.h"

namespace {

struct Recording : engine::Component {
  Recording(std::vector<std::string>* log, std::string tag) : log(log), tag(std::move(tag)) {}
  void Awake() override { log->push_back(tag + ".Awake"); }
  void Start() override { log->push_back(tag + ".Start"); }
  void Update() override { log->push_back(tag + ".Update"); }
  void FixedUpdate() override { log->push_back(tag + ".Fixed"); }
  void OnDestroy() override { log->push_back(tag + ".OnDestroy"); }
  void OnApplicationPause(bool p) override { log->push_back(tag + (p ? ".Pause" : ".Resume")); }
  void OnApplicationQuit() override { log->push_back(tag + ".Quit"); }
  std::vector<std::string>* log;
  std::string tag;
};

TEST(Scene, LifecycleRunsInCreationOrder) {
  std::vector<std::string> log;
  engine::Scene scene;
  scene.CreateObject("a")->AddComponent<Recording>(&log, "a");
  scene.CreateObject("b")->AddComponent<Recording>(&log, "b");
  scene.time().fixedDeltaTime = 0.02f;
  scene.Frame(0.02f);
  std::vector<std::string> expected = {"a.Awake", "b.Awake", "a.Start", "b.Start",
                                       "a.Fixed", "b.Fixed", "a.Update", "b.Update"};
  EXPECT_EQ(log, expected);
  log.clear();
  scene.Pause(true);
  scene.Pause(false);
  scene.Quit();
  EXPECT_EQ(log, (std::vector<std::string>{"a.Pause", "b.Pause", "a.Resume", "b.Resume", "a.Quit", "b.Quit"}));
}

// A component that starts late (its object was inactive) still runs in creation order, before
// those created after it that started long ago.
TEST(Scene, LateStartKeepsCreationOrder) {
  std::vector<std::string> log;
  engine::Scene scene;
  engine::GameObject* late = scene.CreateObject("a");
  late->SetActive(false);
  late->AddComponent<Recording>(&log, "a");
  scene.CreateObject("b")->AddComponent<Recording>(&log, "b");
  scene.time().fixedDeltaTime = 0.02f;
  scene.Frame(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "b.Awake", "b.Start", "b.Fixed", "b.Update"}));
  log.clear();
  late->SetActive(true);
  scene.Frame(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"a.Start", "a.Fixed", "b.Fixed", "a.Update", "b.Update"}));
}

TEST(Scene, FixedStepsAccumulateFromFrameTime) {
  struct Counter : engine::Component {
    void FixedUpdate() override { ++steps; }
    int steps = 0;
  };
  struct Case {
    float frame;
    int frames;
    int expectedSteps;
  };
  // 60 frames a second against a 0.02 s step: 50 steps a second; a long frame is clamped.
  for (Case c : {Case{1.0f / 60.0f, 60, 50}, Case{0.05f, 4, 10}, Case{0.01f, 3, 1}, Case{5.0f, 1, 16}}) {
    engine::Scene scene;
    auto* counter = scene.CreateObject("c")->AddComponent<Counter>();
    for (int i = 0; i < c.frames; ++i) scene.Frame(c.frame);
    EXPECT_EQ(counter->steps, c.expectedSteps) << "frame " << c.frame;
  }
}

TEST(Scene, TimeScaleSlowsGameTimeNotRealTime) {
  engine::Scene scene;
  scene.time().timeScale = 0.5f;
  scene.Frame(0.1f);
  EXPECT_FLOAT_EQ(scene.time().deltaTime, 0.05f);
  EXPECT_FLOAT_EQ(scene.time().unscaledDeltaTime, 0.1f);
  EXPECT_FLOAT_EQ(scene.time().time, 0.05f);
  EXPECT_FLOAT_EQ(scene.time().unscaledTime, 0.1f);
}

TEST(Scene, DestructionIsDeferredToTheEndOfTheFrame) {
  std::vector<std::string> log;
  engine::Scene scene;
  engine::GameObject* victim = scene.CreateObject("victim");
  victim->AddComponent<Recording>(&log, "v");
  struct Killer : engine::Component {
    engine::GameObject* target = nullptr;
    bool sawTargetAlive = false;
    void Update() override {
      scene().Destroy(target);
      scene().Destroy(target);  // twice is harmless
      sawTargetAlive = scene().Find("victim") != nullptr;
    }
  };
  auto* killer = scene.CreateObject("killer")->AddComponent<Killer>();
  killer->target = victim;
  scene.Frame(0.016f);
  EXPECT_TRUE(killer->sawTargetAlive);
  EXPECT_EQ(scene.Find("victim"), nullptr);
  EXPECT_EQ(std::count(log.begin(), log.end(), "v.OnDestroy"), 1);
}

TEST(Scene, DestroyingAParentFreesChildrenAndTheirComponents) {
  std::vector<std::string> log;
  engine::Scene scene;
  engine::GameObject* parent = scene.CreateObject("parent");
  engine::GameObject* child = scene.CreateObject("child", parent);
  child->AddComponent<Recording>(&log, "child");
  scene.Destroy(child);   // queued first
  scene.Destroy(parent);  // then its parent: the child must not be freed twice
  scene.Frame(0.016f);
  EXPECT_TRUE(scene.roots().empty());
  EXPECT_EQ(std::count(log.begin(), log.end(), "child.OnDestroy"), 1);
}

TEST(Scene, ComponentsAddedDuringAFrameStartInTheNextFrame) {
  std::vector<std::string> log;
  engine::Scene scene;
  struct Spawner : engine::Component {
    std::vector<std::string>* log = nullptr;
    bool spawned = false;
    void Update() override {
      if (spawned) return;
      spawned = true;
      scene().CreateObject("late")->AddComponent<Recording>(log, "late");
    }
  };
  scene.CreateObject("spawner")->AddComponent<Spawner>()->log = &log;
  scene.Frame(0.016f);
  EXPECT_EQ(log, (std::vector<std::string>{"late.Awake"}));
  scene.Frame(0.016f);
  EXPECT_EQ(log, (std::vector<std::string>{"late.Awake", "late.Start", "late.Fixed", "late.Update"}));
}

TEST(Scene, InactiveObjectsAreNotUpdated) {
  std::vector<std::string> log;
  engine::Scene scene;
  engine::GameObject* parent = scene.CreateObject("parent");
  scene.CreateObject("child", parent)->AddComponent<Recording>(&log, "c");
  parent->SetActive(false);
  scene.Frame(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"c.Awake"}));
  parent->SetActive(true);
  scene.Frame(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"c.Awake", "c.Start", "c.Fixed", "c.Update"}));
}

TEST(Scene, UnloadKeepsObjectsMarkedToStay) {
  engine::Scene scene;
  engine::GameObject* kept = scene.CreateObject("services");
  scene.KeepAcrossLoads(kept);
  scene.CreateObject("gym");
  scene.UnloadObjects();
  ASSERT_EQ(scene.roots().size(), 1u);
  EXPECT_EQ(scene.roots()[0]->name, "services");
}

}  // namespace

// The scene's contract: creation order is call order, Start before the first frame, fixed steps
// from accumulated time, deferred destruction that is safe from inside callbacks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene.h"

namespace {

// Runs scenes through short, hand-picked frames and checks which component callbacks fire and in
// what order. Recording appends its tag and the callback's name to a vector the test owns, so one
// expected list covers both the calls and their order across objects. The frame length matters:
// 0.02 s makes one fixed step fall due, while a first frame of 0.016 s is too short for one.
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
  // Components keep a raw pointer to the log, so it is declared before the scene and outlives it.
  std::vector<std::string> log;
  engine::Scene scene;
  scene.CreateObject("a")->AddComponent<Recording>(&log, "a");
  scene.CreateObject("b")->AddComponent<Recording>(&log, "b");
  scene.time().fixedDeltaTime = 0.02f;
  scene.Frame(0.02f);
  // Each phase finishes for all components before the next begins: both Starts come before the
  // first Fixed, and both Fixed before the first Update.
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
  // Switched off before the component is added, so it cannot start in the first frame; its Awake
  // runs all the same.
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

// Frame time is added up and spent in whole fixed steps, with the rest kept for later frames.
// Three frames of 0.01 s make 0.03 s: one step of 0.02 s, and 0.01 s left over.
TEST(Scene, FixedStepsAccumulateFromFrameTime) {
  struct Counter : engine::Component {
    void FixedUpdate() override { ++steps; }
    int steps = 0;
  };
  struct Case {
    float frame;
    int frames;
    // For the 5 s frame, 16 steps cover 0.32 s; without the clamp it would take 250.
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

// An object destroyed from inside an Update can still be found right after the call, so other code
// in that frame does not lose it midway; it is gone once Frame returns.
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
  // Two Destroy calls, one OnDestroy: a repeated request must not free the object again.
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
      // Update runs every frame; without this guard the second frame would add another object and
      // a second late.Awake.
      if (spawned) return;
      spawned = true;
      scene().CreateObject("late")->AddComponent<Recording>(log, "late");
    }
  };
  scene.CreateObject("spawner")->AddComponent<Spawner>()->log = &log;
  scene.Frame(0.016f);
  EXPECT_EQ(log, (std::vector<std::string>{"late.Awake"}));
  scene.Frame(0.016f);
  // There is one Fixed entry because the two frames add up to 0.032 s, enough for a single 0.02 s
  // step; the first frame alone gave none.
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
  // The child was inactive through its parent, which held back its Start too, so that comes first
  // now. The fixed step that passed while it was hidden is not made up for: one Fixed, not two.
  scene.Frame(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"c.Awake", "c.Start", "c.Fixed", "c.Update"}));
}

TEST(Scene, UnloadKeepsObjectsMarkedToStay) {
  engine::Scene scene;
  engine::GameObject* kept = scene.CreateObject("services");
  scene.KeepAcrossLoads(kept);
  scene.CreateObject("gym");
  // No Frame is needed afterwards: unmarked objects have left the roots by the time this returns.
  scene.UnloadObjects();
  ASSERT_EQ(scene.roots().size(), 1u);
  EXPECT_EQ(scene.roots()[0]->name, "services");
}

// Components that could not start yet (inactive object, disabled) start at the first check after
// what held them back is gone, in creation order, while the others keep waiting.
TEST(Scene, WaitingComponentsStartOnceWhatHeldThemBackIsGone) {
  struct Case {
    const char* name;
    // Builds "old" (held back), lets a frame pass, then changes the scene; "new" may be added.
    std::function<void(engine::Scene&, std::vector<std::string>*)> change;
    // A component that should go on waiting shows by its absence, such as "disabled" in the cases
    // that never enable it.
    std::vector<std::string> startedAfter;  // Start calls in the frame after the change
  };
  auto addNew = [](engine::Scene& scene, std::vector<std::string>* log) {
    scene.CreateObject("new")->AddComponent<Recording>(log, "new");
  };
  const Case cases[] = {
      {"a new component alone does not start one on an inactive object",
       [&](engine::Scene& scene, std::vector<std::string>* log) { addNew(scene, log); },
       {"new.Start"}},
      {"activating its object starts it with a new one, the older first",
       [&](engine::Scene& scene, std::vector<std::string>* log) {
         scene.Find("hidden")->SetActive(true);
         addNew(scene, log);
       },
       {"old.Start", "new.Start"}},
      {"moving it below an active object starts it at the next check",
       [&](engine::Scene& scene, std::vector<std::string>* log) {
         // The holder itself was active all along and only its parent held it back, so a new
         // parent is enough.
         scene.Find("hidden/holder")->SetParent(scene.Find("shown"));
         addNew(scene, log);
       },
       {"old.Start", "new.Start"}},
      {"enabling one on an active object starts it at the next check",
       [&](engine::Scene& scene, std::vector<std::string>* log) {
         scene.Find("shown/disabled")->GetComponent<Recording>()->enabled = true;
         addNew(scene, log);
       },
       {"disabled.Start", "new.Start"}},
      {"one destroyed while it waits never starts",
       [&](engine::Scene& scene, std::vector<std::string>* log) {
         scene.Destroy(scene.Find("hidden/holder"));
         // Flushed now, not at the end of the frame, so the component is already gone when
         // "hidden" is activated. If it were still listed as waiting, Start would be called on
         // freed memory.
         scene.FlushDestroyed();
         scene.Find("hidden")->SetActive(true);
         addNew(scene, log);
       },
       {"new.Start"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    engine::Scene scene;
    engine::GameObject* hidden = scene.CreateObject("hidden");
    scene.CreateObject("holder", hidden)->AddComponent<Recording>(&log, "old");
    hidden->SetActive(false);
    engine::GameObject* shown = scene.CreateObject("shown");
    scene.CreateObject("disabled", shown)->AddComponent<Recording>(&log, "disabled")->enabled = false;
    scene.Frame(0.02f);
    scene.Frame(0.02f);
    c.change(scene, &log);
    // Cleared after the change, which logs new.Awake, so the log holds only the frame that
    // follows.
    log.clear();
    scene.Frame(0.02f);
    std::vector<std::string> started;
    // Started components also log Fixed or Update here; only the Start entries are compared, in
    // the order they came.
    for (const std::string& entry : log)
      if (entry.ends_with(".Start")) started.push_back(entry);
    EXPECT_EQ(started, c.startedAfter) << c.name;
  }
}

}  // namespace

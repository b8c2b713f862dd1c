/*
 * Checks that JSON prefab files under a content folder are read, validated and turned into object
 * trees in a Scene. The fixture gives each test a temporary folder and a fresh Resources with the
 * component types registered. A test then typically writes files, calls LoadAll, and either reads
 * the error text or instantiates a prefab and walks the result. Types must be registered before
 * LoadAll, because loading already rejects unknown component types and bad fields. Instantiate
 * works from what the last successful LoadAll left, so files written later count only after
 * another load.
 */
#include "engine/resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/visual.h"

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Resources;
using engine::Scene;

namespace {

// Records what it saw when it woke: how many objects its prefab's tree held by then.
class Probe : public engine::Component {
 public:
  std::string tag;
  // Stays -1 if Awake never ran; CountTree cannot return less than 1, so the two cases can't be
  // confused.
  int treeSizeAtAwake = -1;
  void Awake() override { treeSizeAtAwake = CountTree(*Root(gameObject())); }

  // Climbs past the prefab's own root to the topmost ancestor, so a parent given to Instantiate is
  // counted too. An object without a parent is its own root.
  static GameObject* Root(GameObject* o) {
    while (o->parent()) o = o->parent();
    return o;
  }
  // Counts the object itself plus its descendants, so a leaf gives 1.
  static int CountTree(const GameObject& o) {
    int n = 1;
    for (auto& c : o.children()) n += CountTree(*c);
    return n;
  }
};

// A content folder of its own per test, removed afterwards.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Test name and process id keep parallel runs out of each other's folders. The last folder
    // must be called "content", since the expected error messages and FileOf results begin with
    // that name.
    root_ = fs::temp_directory_path() /
            ("gym_resources_" + std::string(info->name()) + "_" + std::to_string(::getpid())) / "content";
    // Clears the folder one level above root_, in case an earlier run with the same name and
    // process id ended before TearDown.
    fs::remove_all(root_.parent_path());
    fs::create_directories(root_);
    resources_ = std::make_unique<Resources>(root_.string());
    engine::RegisterVisualComponentType(*resources_);
    // The loader adds the component first and then fills it from the JSON entry. Returning false
    // with *error set rejects the entry, and LoadAll reports that text with the file and position
    // in front, without the test instantiating anything.
    resources_->RegisterComponentType(
        "Probe", [](GameObject& target, const nlohmann::json& fields, std::string* error) {
          auto* probe = target.AddComponent<Probe>();
          for (auto it = fields.begin(); it != fields.end(); ++it) {
            // The entry arrives whole, with the "type" key that selected this loader, so that key
            // must be passed over or each Probe would be refused.
            if (it.key() == "type") continue;
            // A "tag" that isn't a string falls through to the error below instead of being
            // ignored.
            if (it.key() == "tag" && it->is_string()) {
              probe->tag = it->get<std::string>();
              continue;
            }
            *error = "Probe." + it.key() + ": unknown field";
            return false;
          }
          return true;
        });
  }
  void TearDown() override { fs::remove_all(root_.parent_path()); }

  // Creates missing folders and replaces an existing file, which lets a test change a prefab
  // between two loads. The stream is a temporary, so the text is flushed and closed before Write
  // returns.
  void Write(const std::string& relative, const std::string& text) {
    fs::path file = root_ / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }

  fs::path root_;
  std::unique_ptr<Resources> resources_;
};

TEST_F(ResourcesTest, BuildsTheTreeWithTransformsAndComponents) {
  // Covers both forms of scale: the single number 2 becomes (2, 2, 2) on the root, while Arm gives
  // three separate values.
  Write("Prefabs/Thing.json", R"({
    "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
    "components": [{"type": "Probe", "tag": "root"}],
    "children": [
      {"name": "Arm", "scale": [1, 2, 3], "active": false,
       "components": [{"type": "Visual", "shape": "capsule", "size": [0.1, 0.6, 0.1],
                       "offset": [0, -0.3, 0], "color": "#FF8000", "part": "arm_l"}]},
      {"name": "Leg", "children": [{"name": "Foot"}]}
    ]})");
  std::string error;
  ASSERT_TRUE(resources_->LoadAll(&error)) << error;
  EXPECT_TRUE(resources_->Has("Prefabs/Thing"));
  EXPECT_FALSE(resources_->Has("Prefabs/Other"));

  Scene scene;
  GameObject* holder = scene.CreateObject("Holder");
  GameObject* thing = resources_->Instantiate(scene, "Prefabs/Thing", holder);
  ASSERT_NE(thing, nullptr);
  EXPECT_EQ(thing->parent(), holder);
  EXPECT_EQ(thing->name, "Thing");  // the file's stem when the root has no name
  EXPECT_EQ(thing->localPosition, engine::Vec3(1, 2, 3));
  EXPECT_EQ(thing->localScale, engine::Vec3(2));
  // The dot product of two equal unit quaternions is 1, which allows for rounding where comparing
  // the components exactly would not.
  EXPECT_NEAR(glm::dot(thing->localRotation, engine::QuatFromEuler({0, 90, 0})), 1.0f, 1e-5f);

  GameObject* arm = thing->Find("Arm");
  ASSERT_NE(arm, nullptr);
  EXPECT_FALSE(arm->activeSelf());
  EXPECT_EQ(arm->localScale, engine::Vec3(1, 2, 3));
  auto* visual = arm->GetComponent<engine::Visual>();
  ASSERT_NE(visual, nullptr);
  EXPECT_EQ(visual->shape, engine::VisualShape::Capsule);
  EXPECT_EQ(visual->size, engine::Vec3(0.1f, 0.6f, 0.1f));
  EXPECT_EQ(visual->offset, engine::Vec3(0, -0.3f, 0));
  // The green byte of #FF8000 is hex 80, or 128, so the channel is 128 / 255, about 0.502.
  EXPECT_NEAR(visual->color.g, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(visual->part, "arm_l");
  EXPECT_NE(thing->Find("Leg/Foot"), nullptr);

  // The whole tree existed before the first component woke.
  auto* probe = thing->GetComponent<Probe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->tag, "root");
  // Thing, Arm, Leg and Foot make 4, and the probe also climbs to Holder, so it must have seen 5.
  // A smaller number would mean Awake ran before the children were built or before the parent was
  // attached.
  EXPECT_EQ(probe->treeSizeAtAwake, 1 + Probe::CountTree(*thing));
}

TEST_F(ResourcesTest, PartsOnlyEverDrawnAreLeftOutWhereNobodyWatches) {
  Write("Prefabs/Figure.json", R"({"components": [{"type": "Probe", "tag": "root"}],
    "children": [
      {"name": "Body", "drawnOnly": true, "children": [{"name": "Head"}],
       "components": [{"type": "Visual", "shape": "box", "size": [1, 1, 1], "color": "#FFFFFF"}]},
      {"name": "Hand"}
    ]})");
  std::string error;
  ASSERT_TRUE(resources_->LoadAll(&error)) << error;
  // One LoadAll serves both scenes: drawn-only parts are dropped while instantiating, not while
  // loading.
  for (bool viewerFree : {false, true}) {
    SCOPED_TRACE(viewerFree ? "nobody watching" : "watched");
    Scene scene;
    // Has to come before Instantiate, which decides by this setting what to build.
    scene.SetViewerFree(viewerFree);
    GameObject* figure = resources_->Instantiate(scene, "Prefabs/Figure", nullptr);
    ASSERT_NE(figure, nullptr);
    // Head carries no flag of its own; it goes missing because its parent Body is left out along
    // with everything beneath it.
    EXPECT_EQ(figure->Find("Body/Head") != nullptr, !viewerFree);
    EXPECT_NE(figure->Find("Hand"), nullptr);
    EXPECT_NE(figure->GetComponent<Probe>(), nullptr);
  }
  // Replaces the valid file with one whose flag is a string. Only a boolean will do, and the
  // message points at the exact entry.
  Write("Prefabs/Figure.json", R"({"children": [{"name": "Body", "drawnOnly": "yes"}]})");
  EXPECT_FALSE(resources_->LoadAll(&error));
  EXPECT_NE(error.find("/children/0/drawnOnly"), std::string::npos) << error;
}

TEST_F(ResourcesTest, NestedPrefabTakesOverridesAndAddsToTheTree) {
  Write("Prefabs/Base.json", R"({"name": "BaseRoot", "position": [5, 5, 5], "scale": 3,
    "components": [{"type": "Probe", "tag": "base"}],
    "children": [{"name": "Inner"}]})");
  // Sets position but not scale, so the checks can tell an overridden value from an inherited one.
  // It has no name either, which matters for the last check.
  Write("Prefabs/Middle.json", R"({"prefab": "Prefabs/Base", "position": [1, 0, 0],
    "components": [{"type": "Probe", "tag": "middle"}], "children": [{"name": "Extra"}]})");
  Write("Scenes/Top.json", R"({"name": "Top", "children": [
    {"prefab": "Prefabs/Middle", "name": "Renamed", "active": false},
    {"prefab": "Prefabs/Base"}]})");
  std::string error;
  ASSERT_TRUE(resources_->LoadAll(&error)) << error;

  Scene scene;
  GameObject* top = resources_->Instantiate(scene, "Scenes/Top");
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(top->childCount(), 2u);

  GameObject* renamed = top->GetChild(0);
  EXPECT_EQ(renamed->name, "Renamed");
  EXPECT_FALSE(renamed->activeSelf());
  EXPECT_EQ(renamed->localPosition, engine::Vec3(1, 0, 0));  // Middle's override
  EXPECT_EQ(renamed->localScale, engine::Vec3(3));           // Base's, not overridden
  ASSERT_EQ(renamed->childCount(), 2u);
  EXPECT_EQ(renamed->GetChild(0)->name, "Inner");  // the nested prefab's children come first
  EXPECT_EQ(renamed->GetChild(1)->name, "Extra");
  std::vector<Probe*> probes;
  renamed->GetComponentsInChildren(probes);
  // Components of the nesting node are added after those of the nested prefab and don't replace
  // them, even when the type is the same. They are found although the object is inactive.
  ASSERT_EQ(probes.size(), 2u);
  EXPECT_EQ(probes[0]->tag, "base");
  EXPECT_EQ(probes[1]->tag, "middle");

  // A nested root with no name of its own keeps its prefab's root name; a prefab file whose
  // root nests another is named after its file.
  EXPECT_EQ(top->GetChild(1)->name, "BaseRoot");
  // Middle's position override belongs to Middle alone; nesting Base directly still gives Base's
  // own values.
  EXPECT_EQ(top->GetChild(1)->localPosition, engine::Vec3(5));
  GameObject* middle = resources_->Instantiate(scene, "Prefabs/Middle");
  EXPECT_EQ(middle->name, "Middle");
}

TEST_F(ResourcesTest, ErrorsNameTheFileAndTheEntry) {
  struct Case {
    const char* what;
    const char* file;
    const char* text;
    const char* expected;  // a part of the message
  };
  // Expected texts are fragments to be found anywhere in the message. The part after the file name
  // is the path to the entry, with children and components counted from 0, so /children/0/colour
  // is the key "colour" in the first child.
  const Case cases[] = {
      {"unknown key", "Prefabs/A.json", R"({"children": [{"name": "x", "colour": 1}]})",
       "content/Prefabs/A.json: /children/0/colour: unknown key"},
      {"wrong type", "Prefabs/A.json", R"({"position": [1, 2]})", "content/Prefabs/A.json: /position: expected [x, y, z]"},
      {"child without a name", "Prefabs/A.json", R"({"children": [{}]})", "content/Prefabs/A.json: /children/0: a node needs"},
      {"unknown component", "UI/A.json", R"({"children": [{"name": "x", "components": [{"type": "Nope"}]}]})",
       "content/UI/A.json: /children/0/components/0: unknown component type \"Nope\""},
      {"component without type", "Prefabs/A.json", R"({"components": [{"shape": "box"}]})",
       "content/Prefabs/A.json: /components/0: a component needs a \"type\""},
      {"bad compiled field", "Prefabs/A.json", R"({"components": [{"type": "Visual", "shape": "cube"}]})",
       "content/Prefabs/A.json: /components/0: Visual: Visual.shape"},
      {"unknown model", "Prefabs/A.json", R"({"components": [{"type": "Visual", "shape": "model", "model": "x"}]})",
       "Visual.model: names no built-in model"},
      {"bad loader field", "Prefabs/A.json", R"({"children": [{"name": "Kid", "components": [{"type": "Probe", "tagg": 1}]}]})",
       "content/Prefabs/A.json: /children/0/components/0 (A/Kid, Probe): Probe.tagg: unknown field"},
      {"missing nested prefab", "Prefabs/A.json", R"({"children": [{"prefab": "Prefabs/Gone"}]})",
       "content/Prefabs/A.json: /children/0/prefab: no prefab \"Prefabs/Gone\" (no file content/Prefabs/Gone.json)"},
      {"empty file", "UI/A.json", " \n", "content/UI/A.json: empty"},
      {"nesting itself", "Prefabs/A.json", R"({"children": [{"prefab": "Prefabs/A"}]})",
       "nesting cycle Prefabs/A -> Prefabs/A"},
      {"not JSON", "Scenes/A.json", R"({"name": )", "content/Scenes/A.json: not valid JSON"},
      // Found by fuzzing: a number past every type's range threw past the loader.
      {"number out of range", "Prefabs/A.json", R"({"position": [1e99999, 0, 0]})",
       "content/Prefabs/A.json: not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cases reuse the same file names in different folders, so the content is wiped each time; a
    // bad file left from an earlier case could otherwise cause the failure.
    fs::remove_all(root_);
    fs::create_directories(root_);
    Write(c.file, c.text);
    std::string error;
    EXPECT_FALSE(resources_->LoadAll(&error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

// What the game may look up in an instance, known without building one: the same answers as
// Find and FindDeep on an instance in a scene nobody watches.
TEST_F(ResourcesTest, LooksUpObjectsAsAnInstanceNobodyWatchesWouldHaveThem) {
  Write("Prefabs/Slot.json", R"({"name": "SlotRoot", "children": [{"name": "Model"}, {"name": "Mark"}]})");
  // List holds two copies of Slot, one renamed "0" with an added child and one keeping the name
  // SlotRoot. Decor is drawn only, and two siblings share the name Twin, so lookups by path meet
  // an ambiguous step.
  Write("Scenes/Room.json", R"({"children": [
    {"name": "List", "children": [{"prefab": "Prefabs/Slot", "name": "0", "children": [{"name": "Extra"}]},
                                  {"prefab": "Prefabs/Slot"}]},
    {"name": "Decor", "drawnOnly": true, "children": [{"name": "Lamp"}, {"name": "Mark"}]},
    {"name": "Twin", "children": [{"name": "A"}]}, {"name": "Twin", "children": [{"name": "B"}]},
    {"name": "Door"}]})");
  std::string error;
  ASSERT_TRUE(resources_->LoadAll(&error)) << error;
  Scene scene;
  // Leaves Decor and its children out of the instance, which is the state HasObject and
  // FindObjectDeep must answer for.
  scene.SetViewerFree(true);
  GameObject* room = resources_->Instantiate(scene, "Scenes/Room");
  ASSERT_NE(room, nullptr);

  // No expected answers are written down: the instance supplies them. The list includes the empty
  // path, a trailing slash, an index used as a name (List/1) and children of both Twins.
  for (const char* path : {"", "List", "List/0", "List/0/Model", "List/0/Extra", "List/SlotRoot/Mark", "List/1",
                           "Decor", "Decor/Lamp", "Twin/A", "Twin/B", "Door", "Door/", "Nothing"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(resources_->HasObject("Scenes/Room", path), room->Find(path) != nullptr);
  }
  for (const char* name : {"Model", "Mark", "Extra", "SlotRoot", "Lamp", "B", "Door", "Nothing"}) {
    SCOPED_TRACE(name);
    GameObject* found = room->FindDeep(name);
    std::optional<std::string> path = resources_->FindObjectDeep("Scenes/Room", name);
    // Stops here on a mismatch, so the optional below is never read while empty.
    ASSERT_EQ(path.has_value(), found != nullptr);
    if (found) {
      // FindObjectDeep leaves out the root's name while Path includes it: "List/0/Mark" against
      // "Room/List/0/Mark".
      EXPECT_EQ(room->name + "/" + *path, found->Path());
    }
  }
  // Three objects are called Mark in the files; the one in the first slot wins over the second
  // slot's and over Decor's.
  EXPECT_EQ(resources_->FindObjectDeep("Scenes/Room", "Mark"), "List/0/Mark");  // not the drawn one
  // An unknown prefab has no objects, not even for the empty path that stands for a root.
  EXPECT_FALSE(resources_->HasObject("Scenes/Gone", ""));
  EXPECT_FALSE(resources_->FindObjectDeep("Scenes/Gone", "Door"));
  // The file name is worked out from the prefab path, so it is available for a prefab that doesn't
  // exist.
  EXPECT_EQ(resources_->FileOf("Scenes/Gone"), "content/Scenes/Gone.json");
}

TEST_F(ResourcesTest, CycleThroughSeveralFilesIsReported) {
  Write("Prefabs/A.json", R"({"children": [{"prefab": "Prefabs/B"}]})");
  Write("Prefabs/B.json", R"({"children": [{"name": "x", "children": [{"prefab": "Prefabs/A"}]}]})");
  std::string error;
  EXPECT_FALSE(resources_->LoadAll(&error));
  // The error is placed at the entry that closes the loop, in B, and the chain is listed from A,
  // where the walk began.
  EXPECT_NE(error.find("content/Prefabs/B.json: /children/0/children/0/prefab: nesting cycle "
                       "Prefabs/A -> Prefabs/B -> Prefabs/A"),
            std::string::npos)
      << error;
}

TEST_F(ResourcesTest, NestingHasABoundedDepth) {
  // P1 is P0, P2 is P1, ...: each level nests the one below as its root.
  Write("Prefabs/P0.json", R"({"name": "Bottom"})");
  // P16 reaches P0 through 16 nestings, exactly the limit, so this load must still succeed.
  for (int i = 1; i <= 16; ++i)
    Write("Prefabs/P" + std::to_string(i) + ".json", "{\"prefab\": \"Prefabs/P" + std::to_string(i - 1) + "\"}");
  std::string error;
  ASSERT_TRUE(resources_->LoadAll(&error)) << error;
  Scene scene;
  // The name comes from the outermost file, not from "Bottom" sixteen levels down.
  EXPECT_EQ(resources_->Instantiate(scene, "Prefabs/P16")->name, "P16");

  // Adds the seventeenth nesting, one past the limit.
  Write("Prefabs/P17.json", R"({"prefab": "Prefabs/P16"})");
  EXPECT_FALSE(resources_->LoadAll(&error));
  EXPECT_NE(error.find("content/Prefabs/P17.json: /prefab: prefabs nested more than 16 deep"), std::string::npos)
      << error;
}

// A load takes effect as a whole or not at all: one bad file fails it, and the set from the
// earlier load stays usable.
TEST_F(ResourcesTest, FailedLoadKeepsThePreviousPrefabs) {
  Write("Prefabs/Good.json", R"({"name": "Good"})");
  std::string error;
  ASSERT_TRUE(resources_->LoadAll(&error)) << error;
  Write("Prefabs/Bad.json", R"({"nope": 1})");
  EXPECT_FALSE(resources_->LoadAll(&error));
  EXPECT_TRUE(resources_->Has("Prefabs/Good"));
  EXPECT_FALSE(resources_->Has("Prefabs/Bad"));
}

TEST_F(ResourcesTest, OnlyThePrefabFoldersAreRead) {
  // An empty object is a valid prefab. Its path keeps the subfolders and drops the extension.
  Write("Prefabs/Deep/Er/Thing.json", R"({})");
  // "Lv" is no prefab key, so reading this file as a prefab would make LoadAll fail.
  Write("localization/en.json", R"({"Lv": "Lv."})");
  Write("Prefabs/notes.txt", "not a prefab");
  std::string error;
  ASSERT_TRUE(resources_->LoadAll(&error)) << error;
  EXPECT_EQ(resources_->PrefabPaths(), std::vector<std::string>{"Prefabs/Deep/Er/Thing"});
}

TEST_F(ResourcesTest, UnknownPathLogsAndGivesNothing) {
  std::string error;
  // A content folder with no prefabs in it loads successfully.
  ASSERT_TRUE(resources_->LoadAll(&error)) << error;
  engine::log::Recorder recorder;
  Scene scene;
  EXPECT_EQ(resources_->Instantiate(scene, "Prefabs/Missing"), nullptr);
  EXPECT_TRUE(recorder.Contains("Prefabs/Missing"));
  // A failed Instantiate must not leave a partly built object in the scene.
  EXPECT_TRUE(scene.roots().empty());
}

TEST_F(ResourcesTest, InstancesAreIndependent) {
  Write("Prefabs/Car.json", R"({"children": [{"name": "Body",
    "components": [{"type": "Visual", "color": [1, 0, 0]}]}]})");
  std::string error;
  ASSERT_TRUE(resources_->LoadAll(&error)) << error;
  Scene scene;
  GameObject* a = resources_->Instantiate(scene, "Prefabs/Car");
  GameObject* b = resources_->Instantiate(scene, "Prefabs/Car");
  // Both pointers are checked before the lines below dereference them.
  ASSERT_TRUE(a && b);
  a->Find("Body")->GetComponent<engine::Visual>()->color = engine::Color(0, 0, 1, 1);
  a->Find("Body")->localPosition = engine::Vec3(9);
  // Changing one instance must not reach the other or the loaded prefab. The three-number colour
  // in the file gets an alpha of 1.
  EXPECT_EQ(b->Find("Body")->GetComponent<engine::Visual>()->color, engine::Color(1, 0, 0, 1));
  EXPECT_EQ(b->Find("Body")->localPosition, engine::Vec3(0));
}

}  // namespace

// The start-up check of what the gym instantiates: the shipped content passes it, and a copy of
// it with one file or one looked-up object gone fails it with the file named.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/resources.h"
#include "simulation/game_component_types.h"
#include "simulation/gym_content.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Each call builds its own Resources for the given folder, so nothing loaded for one case carries
// over to the next. Both sets of component types are registered before LoadAll runs. A failed load
// ends the && early, so the error then comes from LoadAll and the gym check never runs.
bool LoadAndCheck(const std::string& contentDir, std::string* error) {
  engine::Resources resources(contentDir);
  engine::RegisterBuiltinComponentTypes(resources);
  RegisterGameComponentTypes(resources);
  return resources.LoadAll(error) && CheckGymContent(resources, error);
}

// The node at a slash path of names, as a file spells it.
json* NodeAt(json& node, const std::string& path) {
  json* at = &node;
  // For "EquipmentList/5" start goes 0, 14, 16: the first step finds the slash at 13, the second
  // finds none and takes the rest, and 16 is past the size of 15. An empty path returns the node
  // itself.
  for (size_t start = 0; start < path.size();) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string name = path.substr(start, end - start);
    json* next = nullptr;
    // The loop runs on after a match, so among children of the same name the last one wins. A node
    // without children gives an empty loop and so a null result.
    for (json& child : (*at)["children"])
      if (child.value("name", "") == name) next = &child;
    if (!next) return nullptr;
    at = next;
    start = end + 1;
  }
  return at;
}

TEST(GymContent, TheShippedContentHasEverythingTheGymInstantiates) {
  std::string error;
  EXPECT_TRUE(LoadAndCheck(GYM_CONTENT_DIR, &error)) << error;
}

TEST(GymContent, WhatIsMissingIsNamedWithItsFile) {
  const fs::path shipped = GYM_CONTENT_DIR;
  // The process id keeps test runs that go on at the same time out of each other's folder.
  const fs::path work = fs::temp_directory_path() / ("gym_content_check_" + std::to_string(::getpid()));
  struct Case {
    const char* what;
    const char* file;  // below the content folder
    std::function<void(const fs::path& file)> spoil;
    // Looked for anywhere inside the error, so a case may give just the start of the message.
    const char* expected;
  };
  auto remove = [](const fs::path& file) { fs::remove(file); };
  // Renames the object at `path` in the file, so the game's name for it finds nothing.
  auto rename = [](const char* path, bool drawnOnly = false) {
    // The path is captured as a pointer, which is enough for the string literals used below.
    // ASSERT_NE leaves only this lambda, not the test, so a wrong path is reported and the case
    // goes on with an unspoiled file.
    return [path, drawnOnly](const fs::path& file) {
      json document = json::parse(std::ifstream(file));
      json* node = NodeAt(document, path);
      ASSERT_NE(node, nullptr) << path;
      // The object keeps its name and place here, so only the flag can make the check miss it.
      if (drawnOnly) (*node)["drawnOnly"] = true;
      else (*node)["name"] = "Renamed";
      std::ofstream(file) << document.dump();
    };
  };
  const Case cases[] = {
      {"a customer type bought with gems", "Prefabs/Customer/Customer11.json", remove,
       "content/Prefabs/Customer/Customer11.json: missing (the gym instantiates Prefabs/Customer/Customer11)"},
      {"a level-3 model", "Prefabs/Equipment/yogamat_3.json", remove,
       "content/Prefabs/Equipment/yogamat_3.json: missing"},
      {"a car", "Prefabs/car/car11.json", remove, "content/Prefabs/car/car11.json: missing"},
      {"an effect", "Prefabs/Effect/Money_double.json", remove, "content/Prefabs/Effect/Money_double.json: missing"},
      {"the ad screen", "UI/AdScreen.json", remove, "content/UI/AdScreen.json: missing"},
      {"the last part of the last world", "Prefabs/Scene/world4_part3.json", remove,
       "content/Prefabs/Scene/world4_part3.json: missing"},
      {"a slot of a part", "Prefabs/Scene/world4_part0.json", rename("EquipmentList/5"),
       "content/Prefabs/Scene/world4_part0.json: no object \"EquipmentList/5\""},
      // Headless runs never build what is only drawn: the slots would be missing there.
      {"slots only drawn", "Prefabs/Scene/world2_part1.json", rename("EquipmentList", true),
       "content/Prefabs/Scene/world2_part1.json: no object \"EquipmentList/0\""},
      {"a root of the gym scene", "Scenes/Gym.json", rename("CustomerRoot"),
       "content/Scenes/Gym.json: no object named \"CustomerRoot\""},
      {"a shared path point", "Scenes/Gym.json", rename("PathPointRoot/WaitingLine/NewBorn"),
       "content/Scenes/Gym.json: no path point marker \"PathPointRoot/WaitingLine/NewBorn\""},
      {"a path point of a part", "Scenes/Gym.json", rename("PathPointRoot/part2/21"),
       "content/Scenes/Gym.json: no path point marker \"PathPointRoot/part2/21\""},
      {"a slot marker", "Scenes/Gym.json", rename("PathPointRoot/part3/e23"),
       "content/Scenes/Gym.json: no path point marker \"PathPointRoot/part3/e23\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from a complete copy, so its one damage is the only reason for the failure
    // and an earlier case can't cause the error.
    fs::remove_all(work);
    fs::create_directories(work);
    fs::copy(shipped, work / "content", fs::copy_options::recursive);
    c.spoil(work / "content" / c.file);
    std::string error;
    EXPECT_FALSE(LoadAndCheck((work / "content").string(), &error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
  // The checks in the loop are EXPECTs, which don't end the test, so the copy is removed even
  // after a mismatch.
  fs::remove_all(work);
}

}  // namespace

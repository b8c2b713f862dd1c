// The game finds its content beside the program, in the build tree and installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/host/content_location.h"

namespace {

namespace fs = std::filesystem;

// Each test works in an empty directory named after itself, so content left by another test cannot
// be found by mistake.
class ContentLocation : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("gym-content-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }
  void MakeContent(const fs::path& dir) {
    // The folders must exist first, since opening a file for writing does not create them. An
    // empty JSON object will do: the search needs the scene file to be there, not a playable
    // scene.
    fs::create_directories(dir / "Scenes");
    std::ofstream(dir / "Scenes" / "Gym.json") << "{}";
  }
  fs::path root;
};

TEST_F(ContentLocation, InstalledAndBuildTreeLayoutsAreFound) {
  struct Case {
    const char* name;
    const char* executable;
    const char* content;
  };
  const Case cases[] = {
      {"installed", "prefix/bin/gym", "prefix/share/gym"},
      {"build tree", "build/src/app/gym", "build/src/app/content"},
      {"per-configuration folder", "build/src/app/Release/gym", "build/src/app/content"},
  };
  for (const Case& c : cases) {
    // Starting afresh leaves one layout at a time; otherwise content from an earlier case could
    // satisfy a later one.
    fs::remove_all(root);
    MakeContent(root / c.content);
    std::string error;
    // The program file itself is not created: the search works from its path alone.
    EXPECT_EQ(FindContentNextTo(root / c.executable, &error), (root / c.content).lexically_normal().string())
        << c.name << ": " << error;
  }
}

TEST_F(ContentLocation, TheInstalledCopyWinsOverAStrayContentFolder) {
  MakeContent(root / "share" / "gym");
  // This is where the build-tree layout would look, directly beside the program, so both layouts
  // match and the order of the search decides.
  MakeContent(root / "bin" / "content");
  std::string error;
  EXPECT_EQ(FindContentNextTo(root / "bin" / "gym", &error), (root / "share" / "gym").string());
}

TEST_F(ContentLocation, NoContentNamesTheFoldersTriedAndTheWayOut) {
  fs::create_directories(root / "share" / "gym");  // a folder without the gym scene is not content
  std::string error;
  EXPECT_EQ(FindContentNextTo(root / "bin" / "gym", &error), "");
  EXPECT_NE(error.find((root / "share" / "gym").string()), std::string::npos) << error;
  EXPECT_NE(error.find((root / "bin" / "content").string()), std::string::npos) << error;
  EXPECT_NE(error.find("--content"), std::string::npos) << error;
}

}  // namespace

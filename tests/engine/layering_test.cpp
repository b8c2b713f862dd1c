// The layers hold: the engine includes nothing of the game, and no game folder includes a host.
// Read from the sources, so a stray include fails here rather than in a later reshaping.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kGameFolders = {"data", "persistence", "simulation", "economy", "rewards",
                                               "ui",   "ads",         "net",        "coaster"};  // the simulator (src/sim) drives a game as a host does

// Every `#include "folder/..."` of the files below dir whose folder is one of `banned`, as
// "file: include".
std::vector<std::string> IncludesOf(const fs::path& dir, const std::vector<std::string>& banned) {
  std::vector<std::string> found;
  if (!fs::exists(dir)) return found;
  const std::regex include(R"re(^\s*#\s*include\s*"([a-z_]+)/)re");
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      for (const std::string& folder : banned)
        if (m[1] == folder) found.push_back(entry.path().lexically_relative(dir).string() + ": " + line);
    }
  }
  return found;
}

TEST(Layering, TheEngineIncludesNoGameFolderAndNoHost) {
  std::vector<std::string> banned = kGameFolders;
  banned.push_back("app");
  const std::vector<std::string> found = IncludesOf(fs::path(GYM_SOURCE_DIR) / "src" / "engine", banned);
  EXPECT_TRUE(found.empty()) << found.size() << " includes, the first: " << found.front();
}

TEST(Layering, NoGameFolderIncludesAHost) {
  for (const std::string& folder : kGameFolders) {
    const std::vector<std::string> found = IncludesOf(fs::path(GYM_SOURCE_DIR) / "src" / folder, {"app"});
    EXPECT_TRUE(found.empty()) << "src/" << folder << " includes a host: " << found.front();
  }
}

}  // namespace

// The headless game against the reference server on loopback: the start-up login sets the
// difficulty flags that the report shows, and an unusable one is kept out of the game.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/prefs_store.h"
#include "engine/wall_clock.h"
#include "server/game_server.h"

namespace {

nlohmann::json RunGymAgainst(const std::string& url, const std::filesystem::path& dataDir,
                             const std::string& play = "--seconds 1") {
  std::string command = std::string(GYM_TEST_BINARY_DIR) + "/src/app/gym --headless " + play + " --report json" +
                        " --data-dir " + dataDir.string() + " --server " + url + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  std::array<char, 4096> buffer{};
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  int status = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  return nlohmann::json::parse(out);
}

TEST(HeadlessServer, LoginReplySetsTheDifficultyFlags) {
  struct Case {
    int32_t difficulty;
    float ratio;
    bool simple;
  };
  for (Case c : {Case{1, 0.0f, true}, Case{0, 0.5f, false}}) {
    auto root = std::filesystem::temp_directory_path() / ("gym-headless-server-" + std::to_string(c.difficulty));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "server");
    auto clock = engine::MakeSystemWallClock();
    ServerConfig config;
    config.port = 0;
    config.dataDir = (root / "server").string();
    config.difficulty = c.difficulty;
    config.difRatio = c.ratio;
    GameServer server(config, *clock);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    nlohmann::json report = RunGymAgainst(server.baseUrl(), root / "game");
    EXPECT_EQ(report["isServerController"], true);
    EXPECT_EQ(report["isSimple"], c.simple);
    EXPECT_FLOAT_EQ(report["difRatioa"].get<float>(), c.ratio);
    server.Stop();
    std::filesystem::remove_all(root);
  }
}

// A server (or someone in the middle) answering a difRatio that no experience formula survives:
// the game ignores it, its save stays finite and the world keeps levelling up, also offline later.
TEST(HeadlessServer, UnusableDifRatiosNeverReachTheSave) {
  // The first bar is full after about two minutes; the first level-up is taken through its ad.
  const std::string play = "--seconds 130 --click LevelUpButton@120 --click LevelUpADButton@122";
  const float ratios[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f,
                          -1e9f};
  for (float ratio : ratios) {
    SCOPED_TRACE(ratio);
    auto root = std::filesystem::temp_directory_path() / "gym-headless-hostile-ratio";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "server");
    auto clock = engine::MakeSystemWallClock();
    ServerConfig config;
    config.port = 0;
    config.dataDir = (root / "server").string();
    config.difRatio = ratio;
    GameServer server(config, *clock);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    nlohmann::json report = RunGymAgainst(server.baseUrl(), root / "game", play);
    server.Stop();
    EXPECT_EQ(report["isServerController"], true);
    EXPECT_EQ(report["difRatioa"], 0.0);
    EXPECT_EQ(report["TotalLevel"], 2);
    ASSERT_TRUE(report["CurrentTicketCount"].is_number());
    {
      auto store = engine::OpenSqlitePreferencesStore((root / "game" / "prefs.sqlite").string());
      for (const char* key : {"Gold1", "CurrentTicketCount1"})
        EXPECT_TRUE(std::isfinite(store->GetFloat(key))) << key << " = " << store->GetFloat(key);
    }
    // Offline afterwards, experience keeps growing from what was saved.
    nlohmann::json offline = RunGymAgainst("http://127.0.0.1:9/", root / "game", "--seconds 60");
    EXPECT_GT(offline["CurrentTicketCount"].get<double>(), report["CurrentTicketCount"].get<double>());
    std::filesystem::remove_all(root);
  }
}

TEST(HeadlessServer, NoServerRunningLeavesTheGameOffline) {
  auto dir = std::filesystem::temp_directory_path() / "gym-headless-no-server";
  std::filesystem::remove_all(dir);
  // Port 9 on loopback: nothing listens there, the connection is refused at once.
  nlohmann::json report = RunGymAgainst("http://127.0.0.1:9/", dir);
  EXPECT_EQ(report["isServerController"], false);
  EXPECT_EQ(report["world"], 1);
  std::filesystem::remove_all(dir);
}

}  // namespace

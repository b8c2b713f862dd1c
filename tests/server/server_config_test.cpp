// The server's settings file and its event rule.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "server/server_config.h"

namespace {

class ConfigFile {
 public:
  explicit ConfigFile(const std::string& content) {
    std::string pattern = (std::filesystem::temp_directory_path() / "gym-config-XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    close(fd);
    path_ = pattern;
    std::ofstream(path_) << content;
  }
  ~ConfigFile() { std::filesystem::remove(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST(ServerConfigTest, ReadsEveryKey) {
  ConfigFile file(R"({"bind":"0.0.0.0","port":9000,"data_dir":"/srv/gym","message_key":"k",
                      "difficulty":1,"dif_ratio":0.5,"allowed_events":["total_reward"],"max_body_bytes":4096})");
  ServerConfig config;
  std::string error;
  ASSERT_TRUE(LoadServerConfigFile(file.path(), config, &error)) << error;
  EXPECT_EQ(config.bindAddress, "0.0.0.0");
  EXPECT_EQ(config.port, 9000);
  EXPECT_EQ(config.dataDir, "/srv/gym");
  EXPECT_EQ(config.messageKey, "k");
  EXPECT_EQ(config.difficulty, 1);
  EXPECT_EQ(config.difRatio, 0.5f);
  EXPECT_EQ(config.allowedEvents, std::vector<std::string>{"total_reward"});
  EXPECT_EQ(config.maxBodyBytes, 4096u);
}

TEST(ServerConfigTest, BadFilesNameTheKey) {
  struct Case {
    const char* content;
    const char* errorEnd;
  };
  const Case cases[] = {
      {R"({"prot":1})", ": key \"prot\": unknown setting"},
      {R"({"port":"8080"})", ": key \"port\": wrong type of value"},
      {R"({"allowed_events":[1]})", ": key \"allowed_events\": every entry must be a text"},
      {R"([1,2])", ": not a JSON object"},
      {"{", ": not a JSON object"},
  };
  for (const Case& c : cases) {
    ConfigFile file(c.content);
    ServerConfig config;
    std::string error;
    EXPECT_FALSE(LoadServerConfigFile(file.path(), config, &error)) << c.content;
    EXPECT_EQ(error, file.path() + c.errorEnd);
  }
  ServerConfig config;
  std::string error;
  EXPECT_FALSE(LoadServerConfigFile("/nonexistent.json", config, &error));
  EXPECT_EQ(error, "/nonexistent.json: cannot be read");
}

TEST(ServerConfigTest, EventPatterns) {
  ServerConfig config;
  config.allowedEvents = {"total_reward", "WORLD1_*"};
  struct Case {
    const char* name;
    bool allowed;
  };
  for (const Case& c : {Case{"total_reward", true}, Case{"WORLD1_Level10", true}, Case{"WORLD1_", true},
                        Case{"WORLD10_Level10", false}, Case{"WORLD2_Level10", false}, Case{"total", false}})
    EXPECT_EQ(IsEventAllowed(config, c.name), c.allowed) << c.name;
  EXPECT_TRUE(IsEventAllowed(ServerConfig(), "anything"));  // "*" by default
  config.allowedEvents.clear();
  EXPECT_FALSE(IsEventAllowed(config, "total_reward"));
}

}  // namespace

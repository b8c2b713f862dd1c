// The server's settings file and its event rule.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>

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
                      "difficulty":1,"dif_ratio":0.5,"allowed_events":["total_reward"],"max_body_bytes":4096,
                      "read_timeout_ms":700,"idle_timeout_ms":800,"max_connections":64,
                      "max_clients":1000,"max_events":2000})");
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
  EXPECT_EQ(config.readTimeoutMs, 700);
  EXPECT_EQ(config.idleTimeoutMs, 800);
  EXPECT_EQ(config.maxConnections, 64);
  EXPECT_EQ(config.maxClients, 1000);
  EXPECT_EQ(config.maxEvents, 2000);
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
      {R"({"read_timeout_ms":0})", ": key \"read_timeout_ms\": must be a whole number within its range (see docs/server.md)"},
      {R"({"idle_timeout_ms":1.5})", ": key \"idle_timeout_ms\": must be a whole number within its range (see docs/server.md)"},
      {R"({"max_connections":-1})", ": key \"max_connections\": must be a whole number within its range (see docs/server.md)"},
      {R"({"max_events":1e300})", ": key \"max_events\": must be a whole number within its range (see docs/server.md)"},
      // Numbers the setting cannot hold are refused, never wrapped into one it can (4294967376 is 80 + 2^32).
      {R"({"port":4294967376})", ": key \"port\": must be a whole number within its range (see docs/server.md)"},
      {R"({"difficulty":-4294967295})", ": key \"difficulty\": must be a whole number within its range (see docs/server.md)"},
      {R"({"difficulty":18446744073709551615})", ": key \"difficulty\": must be a whole number within its range (see docs/server.md)"},
      {R"({"dif_ratio":1e300})", ": key \"dif_ratio\": must be a number within the range of a 32-bit float"},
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

TEST(ServerConfigTest, LimitsOutOfRangeAreRefused) {
  struct Case {
    void (*set)(ServerConfig&);
    const char* error;
  };
  const Case cases[] = {
      {[](ServerConfig& c) { c.readTimeoutMs = 0; }, "read_timeout_ms: must be 1 to 3600000"},
      {[](ServerConfig& c) { c.idleTimeoutMs = 3'600'001; }, "idle_timeout_ms: must be 1 to 3600000"},
      {[](ServerConfig& c) { c.maxConnections = 0; }, "max_connections: must be 1 to 100000"},
      {[](ServerConfig& c) { c.maxClients = 0; }, "max_clients: must be 1 to 1000000000"},
      {[](ServerConfig& c) { c.maxEvents = -5; }, "max_events: must be 1 to 1000000000"},
  };
  for (const Case& c : cases) {
    ServerConfig config;
    c.set(config);
    std::string error;
    EXPECT_FALSE(ValidateServerConfig(config, &error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

// Restores one environment variable when it ends.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ServerConfigTest, TheDefaultDataDirIsInTheXdgDataFolder) {
  ScopedEnv home("HOME", "/home/player");
  struct Case {
    const char* xdgDataHome;  // null: unset
    const char* dir;
  };
  for (const Case& c : {Case{"/data", "/data/gym-server"}, Case{nullptr, "/home/player/.local/share/gym-server"},
                        Case{"relative/path", "/home/player/.local/share/gym-server"},
                        Case{"", "/home/player/.local/share/gym-server"}}) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
    EXPECT_EQ(DefaultServerDataDir(), c.dir) << (c.xdgDataHome ? c.xdgDataHome : "unset");
  }
  EXPECT_TRUE(ServerConfig().dataDir.empty());  // the default, not the working directory
}

}  // namespace

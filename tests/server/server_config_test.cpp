// The server's settings file and its event rule.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "server/server_config.h"
#include "support/scoped_env.h"

namespace {

// Holds a settings text in a temporary file for as long as the object lives, since the loader
// takes a path and not a text. The random part of the name keeps parallel test runs apart.
class ConfigFile {
 public:
  explicit ConfigFile(const std::string& content) {
    std::string pattern = (std::filesystem::temp_directory_path() / "gym-config-XXXXXX").string();
    // mkstemp writes the chosen name over the X's, so it needs the string's own writable buffer.
    // It also creates the file, which reserves the name; the descriptor itself isn't needed.
    const int fd = mkstemp(pattern.data());
    close(fd);
    path_ = pattern;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes it,
    // so the content is in the file before a test loads it.
    std::ofstream(path_) << content;
  }
  ~ConfigFile() { std::filesystem::remove(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST(ServerConfigTest, ReadsEveryKey) {
  // The line breaks inside the raw string are plain whitespace to JSON.
  ConfigFile file(R"({"bind":"0.0.0.0","port":9000,"data_dir":"/srv/gym","message_key":"k",
                      "difficulty":1,"dif_ratio":0.5,"allowed_events":["total_reward"],"max_body_bytes":4096,
                      "read_timeout_ms":700,"idle_timeout_ms":800,"max_connections":64,
                      "max_connections_per_address":8,"max_clients":1000,"max_events":2000})");
  ServerConfig config;
  std::string error;
  ASSERT_TRUE(LoadServerConfigFile(file.path(), config, &error)) << error;
  EXPECT_EQ(config.bindAddress, "0.0.0.0");
  EXPECT_EQ(config.port, 9000);
  EXPECT_EQ(config.dataDir, "/srv/gym");
  EXPECT_EQ(config.messageKey, "k");
  EXPECT_EQ(config.difficulty, 1);
  // 0.5 has an exact binary form, so comparing with == is sound here.
  EXPECT_EQ(config.difRatio, 0.5f);
  EXPECT_EQ(config.allowedEvents, std::vector<std::string>{"total_reward"});
  EXPECT_EQ(config.maxBodyBytes, 4096u);
  EXPECT_EQ(config.readTimeoutMs, 700);
  EXPECT_EQ(config.idleTimeoutMs, 800);
  EXPECT_EQ(config.maxConnections, 64);
  EXPECT_EQ(config.maxConnectionsPerAddress, 8);
  EXPECT_EQ(config.maxClients, 1000);
  EXPECT_EQ(config.maxEvents, 2000);
}

// Compares the whole message, so both the key and the allowed range in it are fixed by the test. A
// change to a limit or to the wording has to be made here too.
TEST(ServerConfigTest, BadFilesNameTheKey) {
  struct Case {
    const char* content;
    const char* errorEnd;
  };
  // Besides wrong types and misspelt keys, the cases try values that a careless conversion would
  // let through. For difficulty, 2147483648 is one past the largest int, -4294967295 would wrap to
  // 1 in 32 bits, and 18446744073709551615 (2^64 - 1) would become -1. Port 65536 would turn into
  // 0 in 16 bits.
  const Case cases[] = {
      {R"({"prot":1})", ": key \"prot\": unknown setting"},
      {R"({"port":"8080"})", ": key \"port\": must be a whole number from 0 to 65535"},
      {R"({"bind":1})", ": key \"bind\": wrong type of value"},
      {R"({"allowed_events":[1]})", ": key \"allowed_events\": every entry must be a text"},
      {R"([1,2])", ": not a JSON object"},
      {"{", ": not a JSON object"},
      {R"({"read_timeout_ms":0})", ": key \"read_timeout_ms\": must be a whole number from 1 to 3600000"},
      {R"({"idle_timeout_ms":1.5})", ": key \"idle_timeout_ms\": must be a whole number from 1 to 3600000"},
      {R"({"max_connections":-1})", ": key \"max_connections\": must be a whole number from 1 to 100000"},
      {R"({"max_connections_per_address":0})",
       ": key \"max_connections_per_address\": must be a whole number from 1 to 100000"},
      {R"({"max_events":1e300})", ": key \"max_events\": must be a whole number from 1 to 1000000000"},
      // A number past the type's range must not wrap into a valid one (4294975376 is 8080 mod 2^32).
      {R"({"port":4294975376})", ": key \"port\": must be a whole number from 0 to 65535"},
      {R"({"port":65536})", ": key \"port\": must be a whole number from 0 to 65535"},
      {R"({"difficulty":2147483648})", ": key \"difficulty\": must be a whole number from -2147483648 to 2147483647"},
      {R"({"difficulty":-4294967295})", ": key \"difficulty\": must be a whole number from -2147483648 to 2147483647"},
      {R"({"difficulty":18446744073709551615})",
       ": key \"difficulty\": must be a whole number from -2147483648 to 2147483647"},
      {R"({"max_body_bytes":18446744073709551615})", ": key \"max_body_bytes\": must be a whole number from 256 to 1048576"},
      {R"({"max_body_bytes":100})", ": key \"max_body_bytes\": must be a whole number from 256 to 1048576"},
      {R"({"dif_ratio":-0.5})", ": key \"dif_ratio\": must be a number from 0 to 100"},
      {R"({"dif_ratio":1e300})", ": key \"dif_ratio\": must be a number from 0 to 100"},
      {R"({"dif_ratio":100.5})", ": key \"dif_ratio\": must be a number from 0 to 100"},
      {R"({"dif_ratio":"0.5"})", ": key \"dif_ratio\": must be a number from 0 to 100"},
      {R"({"message_key":""})", ": key \"message_key\": must be a non-empty ASCII text"},
      {R"({"message_key":"\u00e9"})", ": key \"message_key\": must be a non-empty ASCII text"},
      {R"({"bind":"localhost"})", ": key \"bind\": \"localhost\" is not an IP address"},
  };
  for (const Case& c : cases) {
    ConfigFile file(c.content);
    // A new config for each case, so that nothing read from one file can carry over into the next.
    ServerConfig config;
    std::string error;
    EXPECT_FALSE(LoadServerConfigFile(file.path(), config, &error)) << c.content;
    // The file name differs from run to run, so the expected message is put together here from the
    // path and the fixed end.
    EXPECT_EQ(error, file.path() + c.errorEnd);
  }
  ServerConfig config;
  std::string error;
  // A file that can't be opened has no key to name, so its message is just the path and the
  // reason.
  EXPECT_FALSE(LoadServerConfigFile("/nonexistent.json", config, &error));
  EXPECT_EQ(error, "/nonexistent.json: cannot be read");
}

// Both ends of the range, 0 and 100, are allowed, and the whole text must be the number: "0.5x", a
// leading space and an empty text give no value. NaN needs a case of its own because it compares
// false with both bounds, so a test for "below 0 or above 100" alone would let it in. 1e40 is
// beyond what a float can hold.
TEST(ServerConfigTest, TheDifRatioOfACommandLineText) {
  struct Case {
    const char* text;
    std::optional<float> ratio;
  };
  for (const Case& c : {Case{"0", 0.0f}, Case{"0.25", 0.25f}, Case{"100", 100.0f}, Case{"1e-3", 0.001f},
                        Case{"nan", std::nullopt}, Case{"inf", std::nullopt}, Case{"-inf", std::nullopt},
                        Case{"-0.5", std::nullopt}, Case{"100.01", std::nullopt}, Case{"1e40", std::nullopt},
                        Case{"", std::nullopt}, Case{"0.5x", std::nullopt}, Case{" 1", std::nullopt}})
    EXPECT_EQ(ParseDifRatio(c.text), c.ratio) << c.text;
}

// A trailing * stands for any rest, even an empty one, so "WORLD1_" itself matches. The underscore
// before it is what keeps WORLD10_Level10 out. A pattern without * must equal the whole name, so
// "total" does not pass for "total_reward".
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
  // An empty list allows nothing; it does not fall back to the default that allows everything.
  config.allowedEvents.clear();
  EXPECT_FALSE(IsEventAllowed(config, "total_reward"));
}

// Checks the struct directly, without a file, so the messages start with the setting's name and
// carry neither a path nor the word key.
TEST(ServerConfigTest, LimitsOutOfRangeAreRefused) {
  struct Case {
    // A plain function pointer is enough because the lambdas capture nothing. Each one spoils a
    // single field of a default config, so the expected error can be pinned to that field.
    void (*set)(ServerConfig&);
    const char* error;
  };
  const Case cases[] = {
      {[](ServerConfig& c) { c.readTimeoutMs = 0; }, "read_timeout_ms: must be 1 to 3600000"},
      {[](ServerConfig& c) { c.idleTimeoutMs = 3'600'001; }, "idle_timeout_ms: must be 1 to 3600000"},
      {[](ServerConfig& c) { c.maxConnections = 0; }, "max_connections: must be 1 to 100000"},
      {[](ServerConfig& c) { c.maxClients = 0; }, "max_clients: must be 1 to 1000000000"},
      {[](ServerConfig& c) { c.maxEvents = -5; }, "max_events: must be 1 to 1000000000"},
      {[](ServerConfig& c) { c.maxConnectionsPerAddress = 0; }, "max_connections_per_address: must be 1 to 100000"},
      {[](ServerConfig& c) { c.port = 65536; }, "port: must be 0 to 65535"},
      {[](ServerConfig& c) { c.bindAddress = "127.0.0"; }, "bind: \"127.0.0\" is not an IP address"},
  };
  for (const Case& c : cases) {
    ServerConfig config;
    c.set(config);
    std::string error;
    EXPECT_FALSE(ValidateServerConfig(config, &error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

using testing_support::ScopedEnv;

// Only an absolute XDG_DATA_HOME counts. Unset, empty and relative values all fall back to
// .local/share under HOME, so the data folder can't depend on the directory the server was started
// from. HOME is set to a fixed value first, which makes the expected paths the same on every
// machine.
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

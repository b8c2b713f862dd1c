// Where gym-server keeps its records when not told, and what it says about itself.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <optional>
#include <string>

#include "server/server_config.h"

namespace {

// Sets (or, with nullopt, clears) an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    // An empty string still sets the variable; only nullopt removes it. The cases below need both
    // states.
    if (value) setenv(name, value->c_str(), 1);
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

// Both variables are set for each case, so the result does not depend on the environment the tests
// run in.
TEST(ServerDefaultsTest, RecordsGoToTheUsersDataFolderNotTheWorkingDirectory) {
  struct Case {
    std::optional<std::string> xdgDataHome, home;
    std::string expected;
  };
  const Case cases[] = {
      {"/data/xdg", "/home/pat", "/data/xdg/gym-server"},
      {"", "/home/pat", "/home/pat/.local/share/gym-server"},
      {std::nullopt, "/home/pat", "/home/pat/.local/share/gym-server"},
      {"relative/xdg", "/home/pat", "/home/pat/.local/share/gym-server"},  // a relative XDG_DATA_HOME is ignored
  };
  for (const Case& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(DefaultServerDataDir(), c.expected) << c.xdgDataHome.value_or("(unset)") << ", " << c.home.value_or("(unset)");
  }
}

TEST(ServerDefaultsTest, VersionNamesTheProgram) {
  // GYM_BIN_DIR, when set, takes the place of the build folder compiled into the test, so the same
  // test can run against a binary elsewhere.
  const char* dir = std::getenv("GYM_BIN_DIR");
  const std::string binary = std::string(dir ? dir : GYM_TEST_BINARY_DIR) + "/server/gym-server";
  FILE* out = popen((binary + " --version").c_str(), "r");
  ASSERT_NE(out, nullptr);
  char buffer[256] = {};
  // fgets returns null when the program prints nothing, and text is then empty and fails the
  // prefix check. Only the first line is read.
  std::string text = fgets(buffer, sizeof buffer, out) ? buffer : "";
  // pclose waits for the program and returns its status; 0 means it ended normally with exit code
  // 0.
  EXPECT_EQ(pclose(out), 0);
  EXPECT_EQ(text.rfind("gym-server ", 0), 0u) << text;
  // Being longer than the name, a space and a newline shows that something follows the name,
  // without fixing which version it is.
  EXPECT_GT(text.size(), std::string("gym-server \n").size()) << text;
}

}  // namespace

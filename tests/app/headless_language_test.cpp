// The language of a real run: the system locale of the environment, the player's choice with
// the settings panel's button kept in the save, and the setting over both.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

#include "support/gym_process.h"
#include "support/scoped_env.h"

namespace {

using testing_support::ScopedEnv;

// Four launches share one data directory, so their order matters: the first saves a choice that
// the second must find again and the third must override.
TEST(HeadlessLanguage, TheLocaleThenThePlayersChoiceThenTheSetting) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("gym-language-" + std::to_string(::getpid()));
  // A failed ASSERT returns before the removal at the end, so an earlier process with the same pid
  // may have left a saved choice here.
  std::filesystem::remove_all(dir);
  // LC_ALL and LC_MESSAGES outrank LANG, so values from the caller's shell would hide the Japanese
  // locale.
  ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), list("LANGUAGE", nullptr);
  ScopedEnv lang("LANG", "ja_JP.UTF-8");
  const std::string run = "--headless --seconds 1 --data-dir " + dir.string();

  // The log still names ja although the button is pressed at 0.8 s; the press shows in the next
  // launch.
  testing_support::GymRun first =
      testing_support::RunGym(run + " --click OpenSettingPanelButton@0.6 --click LanguageButton@0.8", "2>&1");
  ASSERT_EQ(first.exitCode, 0) << first.out;
  EXPECT_NE(first.out.find("Language: ja (the system locale ja_JP.UTF-8)"), std::string::npos) << first.out;

  // Without a click and with LANG unchanged, zh-Hans can only come from the save.
  testing_support::GymRun second = testing_support::RunGym(run, "2>&1");
  ASSERT_EQ(second.exitCode, 0) << second.out;
  EXPECT_NE(second.out.find("Language: zh-Hans (chosen in the settings panel)"), std::string::npos) << second.out;

  testing_support::GymRun third = testing_support::RunGym(run + " --set ui.language=de", "2>&1");
  ASSERT_EQ(third.exitCode, 0) << third.out;
  EXPECT_NE(third.out.find("Language: de (the setting ui.language)"), std::string::npos) << third.out;

  testing_support::GymRun bad = testing_support::RunGym(run + " --set ui.language=fr", "2>&1");
  EXPECT_EQ(bad.exitCode, 2) << bad.out;
  EXPECT_NE(bad.out.find("ui.language"), std::string::npos) << bad.out;
  std::filesystem::remove_all(dir);
}

}  // namespace

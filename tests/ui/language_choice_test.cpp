// Which language a game starts in: the setting, the player's saved choice, the system locale.
#include "ui/language_choice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/prefs_store.h"

namespace {

TEST(StartLanguage, TheSettingThenTheSavedChoiceThenTheSystemLocale) {
  struct Case {
    const char* setting;
    const char* stored;  // nullptr: no key
    std::vector<std::string> locales;
    const char* language;
    // Whether the choice logs a warning. A stored code that is refused expects one; a key that was
    // never written falls through to the locales silently.
    bool warns;
  } cases[] = {
      {"de", "ja", {"es_ES.UTF-8"}, "de", false},
      {"auto", "ja", {"es_ES.UTF-8"}, "ja", false},
      {"auto", nullptr, {"es_ES.UTF-8"}, "es", false},
      {"auto", nullptr, {"fr_FR.UTF-8", "pt_PT.UTF-8"}, "pt-BR", false},
      {"auto", nullptr, {"zh_TW.UTF-8"}, "en", false},
      {"auto", nullptr, {}, "en", false},
      // A hand-edited or a newer build's code is not a language of this game.
      {"auto", "fr", {"de_DE.UTF-8"}, "de", true},
      {"auto", "", {}, "en", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " / " + (c.stored ? c.stored : "(none)"));
    std::unique_ptr<engine::PreferencesStore> store = engine::MakeMemoryPreferencesStore();
    // Rows with nullptr leave the key unwritten, which is a different case from a stored value
    // that matches no language.
    if (c.stored) store->SetString(kLanguageKey, c.stored);
    // Made before the call so that it is listening when the choice is made, and anew for each row
    // so that the rows are judged apart.
    engine::log::Recorder recorder;
    EXPECT_EQ(ChooseStartLanguage(c.setting, store.get(), c.locales).language, c.language);
    EXPECT_EQ(recorder.Contains("no language of the game"), c.warns);
  }
  EXPECT_EQ(ChooseStartLanguage("auto", nullptr, {"ja_JP.UTF-8"}).language, "ja") << "the coaster keeps no store";
}

TEST(StartLanguage, ThePanelCyclesEveryLanguageInItsOrder) {
  std::vector<std::string> seen = {"en"};
  // Six steps from "en" give seven entries: the five other languages, then "en" again, which shows
  // that the cycle closes.
  for (int i = 0; i < 6; ++i) seen.push_back(NextLanguage(seen.back()));
  EXPECT_EQ(seen, (std::vector<std::string>{"en", "es", "pt-BR", "de", "ja", "zh-Hans", "en"}));
  // A code outside the cycle has no successor, so it leads to the first language.
  EXPECT_EQ(NextLanguage("xx"), "en");
}

}  // namespace

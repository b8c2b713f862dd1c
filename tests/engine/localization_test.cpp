/*
 * Tests the text tables from loading to display, and the translation files under
 * content/localization themselves. The fixture writes small JSON files to a directory of its own,
 * loads them into one Localization and looks terms up, while a log recorder counts the warnings.
 * The parameterized suite skips that class and reads the shipped JSON directly, comparing each
 * translation with the English file term by term. The last tests load all shipped languages
 * together and exercise the placeholder syntax of FormatText alone.
 */
#include "engine/localization.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/language.h"
#include "engine/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh Localization and a directory named after the process id, so test
// processes running side by side do not delete each other's files. The destructor removes the
// directory with all that was written to it.
class LocalizationTest : public ::testing::Test {
 protected:
  LocalizationTest() : dir(fs::temp_directory_path() / ("gym_l10n_test_" + std::to_string(::getpid()))) {
    fs::create_directories(dir);
  }
  ~LocalizationTest() override { fs::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& text) {
    fs::path path = dir / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before a test loads it.
    std::ofstream(path) << text;
    return path.string();
  }

  fs::path dir;
  Localization localization;
};

TEST_F(LocalizationTest, LoadsTermsFromAJsonObject) {
  std::string error;
  ASSERT_TRUE(localization.Load(
      Write("en.json", R"({"Lv": "Lv.", "ManagerDescription": "Earns {0} every {1}", "Shop": "Shop"})"), &error))
      << error;
  EXPECT_EQ(localization.language(), "en");
  EXPECT_EQ(localization.Get("Lv"), "Lv.");
  EXPECT_EQ(localization.Format("ManagerDescription", {"1.5K", "1 h 10 min"}), "Earns 1.5K every 1 h 10 min");
  EXPECT_TRUE(localization.Has("Shop"));
  EXPECT_FALSE(localization.Has("shop"));  // terms are case-sensitive
}

TEST_F(LocalizationTest, MissingTermShowsTheTermAndIsLoggedOnce) {
  log::Recorder recorder;
  EXPECT_EQ(localization.Get("AD is not available"), "AD is not available");
  EXPECT_EQ(localization.Get("AD is not available"), "AD is not available");
  EXPECT_EQ(localization.Format("{0} gold", {"12"}), "12 gold");  // the term itself as the format
  auto records = recorder.records();
  // Three lookups but two records: the repeated Get adds none, and the unknown format string given
  // to Format counts as a missing term of its own.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].level, log::Level::Warn);
  EXPECT_TRUE(recorder.Contains("AD is not available"));
  EXPECT_TRUE(recorder.Contains("{0} gold"));
}

TEST_F(LocalizationTest, BadFilesAreRejectedByNameAndKeepTheOldTable) {
  // Puts a known text in the table first, so that each failed load below can be shown to have left
  // it there.
  localization.Set("Lv", "Lv.");
  struct Case {
    const char* file;
    const char* contents;  // nullptr: the file does not exist
    const char* mentions;
  } cases[] = {
      {"absent.json", nullptr, "absent.json: cannot be read"},
      {"broken.json", R"({"Lv": "Lv.",)", "broken.json: is not valid JSON"},
      {"list.json", R"(["Lv"])", "list.json: expected an object"},
      {"number.json", R"({"Lv": "Lv.", "MaxLevel": 5})", "number.json: term \"MaxLevel\": expected a text"},
  };
  for (const Case& c : cases) {
    // A case without contents only gets a path, so the load meets a file that is not there.
    std::string path = c.contents ? Write(c.file, c.contents) : (dir / c.file).string();
    std::string error;
    EXPECT_FALSE(localization.Load(path, &error)) << c.file;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    EXPECT_EQ(localization.Get("Lv"), "Lv.");
  }
}

TEST_F(LocalizationTest, ATermMissingInALanguageIsShownInEnglishAndLoggedOncePerLanguage) {
  Write("en.json", R"({"Shop": "Shop", "Sound": "Sound", "Lv": "Lv."})");
  Write("de.json", R"({"Shop": "Laden"})");
  Write("ja.json", R"({"Shop": "ショップ"})");
  std::string error;
  ASSERT_TRUE(localization.LoadLanguages(dir.string(), {"en", "de", "ja"}, &error)) << error;
  EXPECT_EQ(localization.language(), "en") << "the fallback is where a game starts";
  ASSERT_TRUE(localization.SetLanguage("de"));
  // Recording starts after the load and the switch to German, so the count below covers lookups
  // and the switch to Japanese only.
  log::Recorder recorder;
  EXPECT_EQ(localization.Get("Shop"), "Laden");
  EXPECT_EQ(localization.Get("Sound"), "Sound");
  EXPECT_EQ(localization.Get("Sound"), "Sound");
  EXPECT_EQ(localization.Get("Nothing"), "Nothing");
  ASSERT_TRUE(localization.SetLanguage("ja"));
  EXPECT_EQ(localization.Get("Sound"), "Sound");
  // The three are "Sound" in de, "Nothing" in de and "Sound" in ja. The second German lookup of
  // "Sound" adds nothing, but changing the language makes the same term worth a new warning.
  ASSERT_EQ(recorder.records().size(), 3u) << "once per language and term";
  EXPECT_TRUE(recorder.Contains("no de text for \"Sound\", shown in en"));
  EXPECT_TRUE(recorder.Contains("missing term \"Nothing\""));
  EXPECT_TRUE(recorder.Contains("no ja text for \"Sound\""));
  EXPECT_FALSE(localization.Has("Sound")) << "Has asks the current language only";

  EXPECT_FALSE(localization.SetLanguage("fr"));
  EXPECT_EQ(localization.language(), "ja") << "an unknown language changes nothing";
}

TEST_F(LocalizationTest, ABadFileOfAnyLanguageStopsTheLoadAndNamesIt) {
  Write("en.json", R"({"Shop": "Shop"})");
  Write("de.json", R"({"Shop": 3})");
  // Loads English alone first, so there is an old table that the two failing loads must keep.
  ASSERT_TRUE(localization.Load((dir / "en.json").string(), nullptr));
  std::string error;
  EXPECT_FALSE(localization.LoadLanguages(dir.string(), {"en", "de"}, &error));
  EXPECT_NE(error.find("de.json: term \"Shop\": expected a text"), std::string::npos) << error;
  // No es.json was written, so this load fails on a missing file where the one before failed on a
  // wrong value. In both, English is listed first and is good, yet nothing of the new set may be
  // taken over.
  EXPECT_FALSE(localization.LoadLanguages(dir.string(), {"en", "es"}, &error));
  EXPECT_NE(error.find("es.json: cannot be read"), std::string::npos) << error;
  EXPECT_EQ(localization.Get("Shop"), "Shop");
  EXPECT_FALSE(localization.HasLanguage("de")) << "the old tables are kept whole";
}

// The shipped translations, as a translator hands them in.
class ShippedTranslations : public ::testing::TestWithParam<std::string> {
 protected:
  static nlohmann::json Read(const std::string& language) {
    std::ifstream in(std::string(GYM_SOURCE_DIR) + "/content/localization/" + language + ".json");
    // With exceptions off, a file that is missing or is not JSON gives a discarded value. Its
    // is_object() is false, so the test fails with a message instead of throwing.
    return nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  }
  // Every "{n}" of the text.
  static std::multiset<std::string> Placeholders(const std::string& text) {
    // A multiset, because a translation may reorder its placeholders but must use each as often as
    // English does: "{1} {0}" matches "{0} {1}", while "{0}" does not match "{0} {0}".
    std::multiset<std::string> found;
    for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
      // Finds the first character after the brace that is not a digit. In "{12}" the brace is at 0
      // and this gives 3, a closing brace, so four characters are taken. In "{}" or "{x}" it gives
      // 1, which means no digits, and the brace is passed over.
      const size_t close = text.find_first_not_of("0123456789", open + 1);
      if (close != std::string::npos && close > open + 1 && text[close] == '}')
        found.insert(text.substr(open, close - open + 1));
    }
    return found;
  }
};

TEST_P(ShippedTranslations, EveryTermIsTranslatedWithItsPlaceholders) {
  // Texts that read the same in every language: multipliers, a sign, the game's name and
  // version, and the level's short form games use everywhere.
  const std::set<std::string> kSameEverywhere = {"ClaimDouble", "Multi3", "QuestionMark", "VersionLabel", "Lv"};
  const nlohmann::json english = Read(std::string(kFallbackLanguage));
  const nlohmann::json translated = Read(GetParam());
  ASSERT_TRUE(english.is_object());
  ASSERT_TRUE(translated.is_object()) << GetParam() << ".json is not a JSON object";
  for (const auto& [term, text] : english.items()) {
    SCOPED_TRACE(term);
    ASSERT_TRUE(translated.contains(term)) << "no " << GetParam() << " text";
    // Must come before the conversion to std::string below, which throws for any other JSON type.
    ASSERT_TRUE(translated[term].is_string());
    const std::string mine = translated[term];
    EXPECT_FALSE(mine.empty());
    if (!kSameEverywhere.count(term)) {
      EXPECT_NE(mine, text.get<std::string>()) << "left in English";
    }
    EXPECT_EQ(Placeholders(mine), Placeholders(text)) << mine;
  }
  // The other direction: a term that English lacks, such as a misspelt or dropped one, would never
  // be reached by the loop above.
  for (const auto& [term, text] : translated.items()) EXPECT_TRUE(english.contains(term)) << term << ": not a term";
  // The ad wait display takes the last three characters away one by one: they are the dots.
  const std::string wait = translated["AD is not available"];
  EXPECT_EQ(wait.substr(wait.size() - 3), "...");
}

std::vector<std::string> Translations() {
  // Skipping the first entry relies on English leading the list, which
  // EveryShippedLanguageHasItsFile checks. Both iterators must come from the same container, so
  // ShippedLanguages has to keep handing out one list.
  return std::vector<std::string>(ShippedLanguages().begin() + 1, ShippedLanguages().end());  // but English
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedTranslations, ::testing::ValuesIn(Translations()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so the hyphen is dropped: "pt-BR" becomes "ptBR". Two
                           // languages that differ only by hyphens would clash.
                           std::string name;
                           for (char c : info.param)
                             if (c != '-') name += c;
                           return name;
                         });

TEST(ShippedLanguagesTest, EveryShippedLanguageHasItsFile) {
  Localization localization;
  std::string error;
  EXPECT_TRUE(localization.LoadLanguages(std::string(GYM_SOURCE_DIR) + "/content/localization", ShippedLanguages(),
                                         &error))
      << error;
  EXPECT_EQ(ShippedLanguages().front(), kFallbackLanguage);
}

// A brace pair counts only if it holds the number of an argument that was passed; anything else
// stays as written. The number is read whole, so "{10}" is the eleventh argument and not "{1}"
// followed by a zero.
TEST(FormatTextTest, ReplacesNumberedPlaceholders) {
  struct Case {
    const char* pattern;
    std::vector<std::string> args;
    const char* expected;
  } cases[] = {
      {"{0} / {1}", {"3", "10"}, "3 / 10"},
      {"{1} before {0}", {"a", "b"}, "b before a"},
      {"{0}{0}", {"x"}, "xx"},
      {"{0} and {2}", {"a", "b"}, "a and {2}"},       // no argument: left as written
      {"{}, {x}, {-1}, {", {"a"}, "{}, {x}, {-1}, {"},
      {"{0}", {"{1}"}, "{1}"},                        // arguments are not expanded again
      {"{10}", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
      {"héllo {0} ✓", {"wörld"}, "héllo wörld ✓"},
      {"no placeholders", {}, "no placeholders"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatText(c.pattern, c.args), c.expected) << c.pattern;
}

}  // namespace
}  // namespace engine

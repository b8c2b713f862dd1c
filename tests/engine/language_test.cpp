/*
 * Checks how the system's locale settings lead to one of the shipped languages. Single locale
 * names go to LanguageOfLocale, where an empty optional means that no shipped language fits.
 * Made-up environments go through LocalesOfEnvironment, and the list it returns is passed on to
 * LanguageOfLocales, which settles on "en" when no entry fits.
 */
#include "engine/language.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

TEST(LanguageOfLocaleTest, APosixNameOrATagPicksAShippedLanguage) {
  struct Case {
    const char* locale;
    // Empty where nothing shipped fits. For Chinese the script decides before the region: zh_TW
    // and zh_HK give nothing, yet zh-Hans-HK gives zh-Hans. Portuguese of any region listed here
    // gives pt-BR.
    std::optional<std::string> language;
  } cases[] = {
      {"de_DE.UTF-8", "de"},      {"de_AT", "de"},          {"es_MX.utf8", "es"},       {"es", "es"},
      {"en_GB.UTF-8", "en"},      {"ja_JP.eucJP", "ja"},    {"pt_BR.UTF-8", "pt-BR"},   {"pt-BR", "pt-BR"},
      {"pt_PT@euro", "pt-BR"},    {"zh_CN.GB2312", "zh-Hans"}, {"zh_SG", "zh-Hans"},    {"zh", "zh-Hans"},
      {"zh-Hans-HK", "zh-Hans"},  {"zh_TW.UTF-8", {}},      {"zh_HK", {}},              {"zh-Hant", {}},
      {"DE_de", "de"},            {"fr_FR.UTF-8", {}},      {"C", {}},                  {"C.UTF-8", {}},
      {"POSIX", {}},              {"", {}},                 {"_DE", {}},                {"d1_DE", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(LanguageOfLocale(c.locale), c.language) << "\"" << c.locale << "\"";
}

TEST(LocalesOfEnvironmentTest, ReadsTheVariablesAsGettextDoes) {
  using Env = std::map<std::string, std::string>;
  struct Case {
    Env env;
    std::vector<std::string> locales;
    std::string language;
  } cases[] = {
      {{}, {}, "en"},
      {{{"LANG", "de_DE.UTF-8"}}, {"de_DE.UTF-8"}, "de"},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, {"ja_JP.UTF-8"}, "ja"},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}, {"LC_ALL", "es_ES.UTF-8"}}, {"es_ES.UTF-8"}, "es"},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", ""}}, {"de_DE.UTF-8"}, "de"},  // set but empty: not set
      // LANGUAGE comes first, entry by entry; an entry without texts passes to the next.
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr:pt_BR::en"}}, {"fr", "pt_BR", "en", "de_DE.UTF-8"}, "pt-BR"},
      // ... unless the locale is C, which is English whatever LANGUAGE says.
      {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "C"}, {"LANGUAGE", "ja"}}, {"C"}, "en"},
      {{{"LANGUAGE", "ja"}}, {}, "en"},
      {{{"LANG", "fr_FR.UTF-8"}}, {"fr_FR.UTF-8"}, "en"},
  };
  for (const Case& c : cases) {
    // Stands in for getenv: null means unset, while a variable set to nothing gives "", so the
    // LC_ALL case can tell the two apart. The pointer stays valid because c.env outlives the call.
    const auto locales = LocalesOfEnvironment([&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    });
    std::string described;
    for (const auto& [k, v] : c.env) described += k + "=" + v + " ";
    EXPECT_EQ(locales, c.locales) << described;
    EXPECT_EQ(LanguageOfLocales(locales), c.language) << described;
  }
}

}  // namespace
}  // namespace engine

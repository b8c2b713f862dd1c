#pragma once
// The languages the game ships and how a player's locale picks one. A language is named by its
// file stem under content/localization ("pt-BR" reads pt-BR.json); English is the fallback of
// every other language and the language of a locale the game has no texts for.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr std::string_view kFallbackLanguage = "en";

// English first, then the order the settings panel offers them in.
const std::vector<std::string>& ShippedLanguages();
bool IsShippedLanguage(std::string_view code);

// The shipped language a locale asks for: a POSIX locale name ("de_DE.UTF-8", "pt_BR",
// "zh_CN.GB2312", "sr_RS@latin") or a BCP 47 tag ("pt-BR", "zh-Hans-CN", "ja"). None for the C
// locale, an empty name, a language not shipped, and Chinese in the traditional script
// (zh-Hant, or Taiwan, Hong Kong and Macao without a script), which a simplified text does not
// serve.
std::optional<std::string> LanguageOfLocale(std::string_view locale);

// The locales the environment asks for texts in, most wanted first, as gettext reads them: the
// first set of LC_ALL, LC_MESSAGES and LANG; before it the colon-separated list of LANGUAGE,
// unless that locale is C (then LANGUAGE is ignored). Empty when none is set.
using EnvironmentReader = std::function<const char*(const char* name)>;
std::vector<std::string> LocalesOfEnvironment(const EnvironmentReader& getenv);

// The first shipped language of the locales, else English.
std::string LanguageOfLocales(const std::vector<std::string>& locales);

}  // namespace engine

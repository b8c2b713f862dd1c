/*
 * Turns the locale names a player's system reports into one of the shipped language codes.
 * LocalesOfEnvironment lists the candidates by preference, LanguageOfLocales tries them in turn,
 * and LanguageOfLocale splits a name into subtags and matches the first, with a separate rule for
 * Chinese. The only shared state is the constant list of codes.
 */
#include "engine/language.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // std::tolower is undefined for negative values other than EOF, and a plain char may be negative
  // for non-ASCII bytes, hence the cast.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool AllAlpha(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

// "de_DE.UTF-8@euro" → {"de", "DE"}; "zh-Hans-CN" → {"zh", "Hans", "CN"}.
std::vector<std::string_view> Subtags(std::string_view locale) {
  // The parts returned are views into the caller's text, which must outlive them.
  locale = locale.substr(0, locale.find_first_of(".@"));
  std::vector<std::string_view> parts;
  while (!locale.empty()) {
    const size_t end = locale.find_first_of("_-");
    parts.push_back(locale.substr(0, end));
    if (end == std::string_view::npos) break;
    locale.remove_prefix(end + 1);
  }
  return parts;
}

std::optional<std::string> Chinese(const std::vector<std::string_view>& parts) {
  // Every subtag is checked for a script before any region counts, so "zh-Hans-HK" gives zh-Hans
  // although "zh-HK" gives none.
  for (size_t i = 1; i < parts.size(); ++i) {
    const std::string part = Lower(parts[i]);
    if (part == "hans") return "zh-Hans";
    if (part == "hant") return std::nullopt;
  }
  // Without a script the region says which: these write the traditional characters.
  for (size_t i = 1; i < parts.size(); ++i) {
    const std::string part = Lower(parts[i]);
    if (part == "tw" || part == "hk" || part == "mo") return std::nullopt;
  }
  return "zh-Hans";
}

}  // namespace

const std::vector<std::string>& ShippedLanguages() {
  static const std::vector<std::string> kLanguages = {"en", "es", "pt-BR", "de", "ja", "zh-Hans"};
  return kLanguages;
}

// The match is exact, case included: "pt-BR" is found, "pt-br" is not.
bool IsShippedLanguage(std::string_view code) {
  const auto& all = ShippedLanguages();
  return std::find(all.begin(), all.end(), code) != all.end();
}

std::optional<std::string> LanguageOfLocale(std::string_view locale) {
  const std::vector<std::string_view> parts = Subtags(locale);
  if (parts.empty() || !AllAlpha(parts[0])) return std::nullopt;
  const std::string language = Lower(parts[0]);
  if (language == "zh") return Chinese(parts);
  // Portugal's Portuguese reads Brazil's well: the nearest the game has.
  if (language == "pt") return "pt-BR";
  if (language == "en" || language == "es" || language == "de" || language == "ja") return language;
  return std::nullopt;  // "c", "posix", and every language the game has no texts for
}

std::vector<std::string> LocalesOfEnvironment(const EnvironmentReader& getenv) {
  // An unset variable reads as empty, so both cases fall through to the next name.
  auto value = [&](const char* name) -> std::string {
    const char* v = getenv(name);
    return v ? std::string(v) : std::string();
  };
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = value(name);
    if (!locale.empty()) break;
  }
  std::vector<std::string> locales;
  // Dropping the suffix makes "C.UTF-8" count as C too.
  const std::string base = locale.substr(0, locale.find_first_of(".@"));
  if (!locale.empty() && base != "C" && base != "POSIX") {
    const std::string list = value("LANGUAGE");
    std::string_view rest = list;
    while (!rest.empty()) {
      const size_t colon = rest.find(':');
      if (std::string_view entry = rest.substr(0, colon); !entry.empty()) locales.emplace_back(entry);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  // With LANG=de_DE.UTF-8 and LANGUAGE=pt_BR::es the result is pt_BR, es, de_DE.UTF-8; the empty
  // entry is skipped.
  if (!locale.empty()) locales.push_back(locale);
  return locales;
}

std::string LanguageOfLocales(const std::vector<std::string>& locales) {
  // Locales without a shipped language are passed over: fr_FR, then de_DE gives "de".
  for (const std::string& locale : locales)
    if (std::optional<std::string> language = LanguageOfLocale(locale)) return *language;
  return std::string(kFallbackLanguage);
}

}  // namespace engine

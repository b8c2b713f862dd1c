/*
 * Picks the language at start, steps to the next one, and rewrites the labels of an existing
 * object tree. ApplyStartLanguage passes the code it gets from ChooseStartLanguage to the
 * Localization object, which TranslateTermLabels later reads. Nothing here writes the store or
 * refreshes labels on a switch, so a caller must set the new language first and run
 * TranslateTermLabels after it.
 */
#include "ui/language_choice.h"

#include <algorithm>

#include "engine/language.h"
#include "engine/localization.h"
#include "engine/log.h"
#include "engine/prefs_store.h"
#include "engine/scene.h"
#include "engine/ui_text.h"

StartLanguage ChooseStartLanguage(std::string_view setting, const engine::PreferencesStore* store,
                                  const std::vector<std::string>& systemLocales) {
  // A value that is not a shipped code, "auto" included, falls through without a log line.
  if (engine::IsShippedLanguage(setting)) return {std::string(setting), "the setting ui.language"};
  if (store && store->HasKey(kLanguageKey)) {
    const std::string stored = store->GetString(kLanguageKey);
    if (engine::IsShippedLanguage(stored)) return {stored, "chosen in the settings panel"};
    engine::log::Warn("save data: \"" + std::string(kLanguageKey) + "\" is \"" + stored +
                      "\", no language of the game; the system locale's is used");
  }
  // List order is preference: the first locale that maps to a language wins.
  for (const std::string& locale : systemLocales)
    if (std::optional<std::string> language = engine::LanguageOfLocale(locale))
      return {*language, "the system locale " + locale};
  return {std::string(engine::kFallbackLanguage),
          systemLocales.empty() ? "no system locale set" : "no language of the game in the system locale"};
}

void ApplyStartLanguage(engine::Localization& localization, std::string_view setting,
                        const engine::PreferencesStore* store, const std::vector<std::string>& systemLocales) {
  StartLanguage start = ChooseStartLanguage(setting, store, systemLocales);
  if (!localization.SetLanguage(start.language)) {
    engine::log::Warn("Language " + start.language + " has no texts loaded; using " + localization.language());
    return;
  }
  engine::log::Info("Language: " + start.language + " (" + start.reason + ")");
}

std::string NextLanguage(std::string_view code) {
  const std::vector<std::string>& all = engine::ShippedLanguages();
  auto it = std::find(all.begin(), all.end(), code);
  // The increment runs only when the code was found, since moving past end() is undefined. With
  // three languages, index 2 steps to end() and wraps to the first, as an unknown code does.
  if (it == all.end() || ++it == all.end()) return all.front();
  return *it;
}

void TranslateTermLabels(engine::GameObject& root, const engine::Localization& localization) {
  // Labels without a term keep their text.
  if (auto* label = root.GetComponent<engine::Text>(); label && !label->term.empty())
    label->text = localization.Get(label->term);
  for (const auto& child : root.children()) TranslateTermLabels(*child, localization);
}

void TranslateTermLabels(engine::Scene& scene) {
  const engine::Localization* localization = scene.services().localization;
  if (!localization) return;
  for (const auto& root : scene.roots()) TranslateTermLabels(*root, *localization);
}

#pragma once
// The language the game's texts are shown in. At start: the setting ui.language when it names a
// language; else the player's choice in the settings panel, saved under kLanguageKey; else the
// system locale's language (English when the game has none for it). The panel switches it
// during play, and every label follows at once.
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
class Localization;
class PreferencesStore;
class Scene;
}  // namespace engine

inline constexpr const char* kLanguageKey = "Language";  // text: a shipped language's code

struct StartLanguage {
  std::string language;  // a shipped language's code
  std::string reason;    // for the log: where it came from
};

// `setting` is ui.language ("auto" or a code); `store` may be null (the coaster keeps none). A
// stored code the game does not ship is ignored with a warning.
StartLanguage ChooseStartLanguage(std::string_view setting, const engine::PreferencesStore* store,
                                  const std::vector<std::string>& systemLocales);
// ChooseStartLanguage, made the current language of `localization`, and logged.
void ApplyStartLanguage(engine::Localization& localization, std::string_view setting,
                        const engine::PreferencesStore* store, const std::vector<std::string>& systemLocales);

// The shipped language after `code` in the panel's order, the first after the last.
std::string NextLanguage(std::string_view code);

// Every label below `root` that shows a term (shown or hidden) rewritten in the current language.
void TranslateTermLabels(engine::GameObject& root, const engine::Localization& localization);
// TranslateTermLabels over every tree of the scene.
void TranslateTermLabels(engine::Scene& scene);

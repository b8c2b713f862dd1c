/*
 * Each Update adds unscaled time toward the next backup request, then compares the store's save
 * problem with the one last shown and touches the banner only when the problem or the language has
 * changed.
 */
#include "persistence/save_guard.h"

#include "engine/localization.h"
#include "engine/prefs_store.h"
#include "engine/scene.h"
#include "engine/ui_text.h"

void SaveGuard::Bind(engine::GameObject* banner, engine::Text* text) {
  banner_ = banner;
  text_ = text;
}

void SaveGuard::Update() {
  const engine::Services& services = scene().services();
  if (services.prefs == nullptr) return;

  secondsSinceBackup_ += scene().time().unscaledDeltaTime;
  if (secondsSinceBackup_ >= kBackupIntervalSeconds) {
    secondsSinceBackup_ = 0.0f;
    services.prefs->RequestBackup();
  }

  // Checked after the backup timer, so backups go on without a bound banner.
  if (banner_ == nullptr || text_ == nullptr) return;
  const std::string problem = services.prefs->SaveProblem();
  const std::string language = services.localization ? services.localization->language() : std::string();
  if (problem == shownProblem_ && language == shownLanguage_) return;
  shownProblem_ = problem;
  shownLanguage_ = language;
  if (!problem.empty()) {
    text_->text = services.localization ? services.localization->Format("SaveProblem", {problem})
                                        : "Progress cannot be saved: " + problem;
  }
  banner_->SetActive(!problem.empty());
}

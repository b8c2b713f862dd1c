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

  if (banner_ == nullptr || text_ == nullptr) return;
  // A problem saving now outranks the note about the start.
  std::string note;
  if (const std::string problem = services.prefs->SaveProblem(); !problem.empty()) {
    note = services.localization ? services.localization->Format("SaveProblem", {problem})
                                 : "Progress cannot be saved: " + problem;
  } else if (const std::string when = services.prefs->RestoredBackupTime(); !when.empty()) {
    restoredNoteSeconds_ = restoredNoteSeconds_ < 0.0f ? 0.0f : restoredNoteSeconds_ + scene().time().unscaledDeltaTime;
    if (restoredNoteSeconds_ < kRestoredNoteSeconds) {
      note = services.localization ? services.localization->Format("SaveRestored", {when})
                                   : "Save restored from backup: " + when;
    }
  }
  if (note == shownNote_) return;
  shownNote_ = note;
  if (!note.empty()) text_->text = note;
  banner_->SetActive(!note.empty());
}

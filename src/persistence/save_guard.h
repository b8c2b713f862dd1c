#pragma once
// Keeps the player's save safe during play: while progress cannot be saved the screen says so
// and why (a full disk, a read-only save), and the note goes once saves reach the disk again;
// every hour of play the store makes a rolling backup.
#include <string>

#include "engine/object.h"

namespace engine {
class Text;
}

class SaveGuard : public engine::Component {
 public:
  static constexpr float kBackupIntervalSeconds = 3600.0f;  // of real play time

  // The banner to show and its text; both owned by the screen, which outlives this component.
  void Bind(engine::GameObject* banner, engine::Text* text);
  void Update() override;

 private:
  engine::GameObject* banner_ = nullptr;
  engine::Text* text_ = nullptr;
  std::string shownProblem_;        // what the banner says now; empty while hidden
  std::string shownLanguage_;       // the language the banner says it in
  float secondsSinceBackup_ = 0.0f;  // real play time since the last backup request
};

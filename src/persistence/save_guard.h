#pragma once
// Keeps the player's save safe during play: while progress cannot be saved the screen says so
// and why (a full disk, a read-only save), and the note goes once saves reach the disk again;
// a save that had to be restored from a backup at start says so for a while, so the lost
// progress is no mystery; every hour of play the store makes a rolling backup.
#include <string>

#include "engine/object.h"

namespace engine {
class Text;
}

class SaveGuard : public engine::Component {
 public:
  static constexpr float kBackupIntervalSeconds = 3600.0f;  // of real play time
  static constexpr float kRestoredNoteSeconds = 8.0f;       // of real time, from the first frame

  // The banner to show and its text; both owned by the screen, which outlives this component.
  void Bind(engine::GameObject* banner, engine::Text* text);
  void Update() override;

 private:
  engine::GameObject* banner_ = nullptr;
  engine::Text* text_ = nullptr;
  std::string shownNote_;           // what the banner says now; empty while hidden
  float secondsSinceBackup_ = 0.0f;  // real play time since the last backup request
  float restoredNoteSeconds_ = -1.0f;  // real time the restore note has shown; -1 before the first frame
};

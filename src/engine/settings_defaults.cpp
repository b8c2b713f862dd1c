// The engine's settings. Keep docs/settings.md in step with this table (a test checks that every
// key is documented there).
#include "engine/settings.h"

namespace engine {

namespace {

// Holds the engine's own rows and joins them with the ad and server-link rows into the one table
// the program reads. The engine rows stay private to this file, while the other two tables come in
// through their functions. Each table is built on its first call and kept, so none depends on the
// order in which source files are initialised.
const std::vector<SettingDefault>& EngineSettingDefaults() {
  // A row that stops after the secret flag has kind Text, which accepts anything. The two timeouts
  // are TimeoutSeconds, so "0" is refused there, while window.idle_after_s is Seconds because 0
  // has a meaning of its own: never.
  static const std::vector<SettingDefault> kRows = {
      {"app.id", "com.gym.idle", "application id, as the app store and the attribution log know it", false},
      {"app.version", "1.0.0", "version text the game reports to its server and the app store", false},
      {"http.connect_timeout_s", "10", "seconds an HTTP request may take to connect", false,
       SettingKind::TimeoutSeconds},
      {"http.total_timeout_s", "30", "seconds an HTTP request may take in all", false, SettingKind::TimeoutSeconds},
      {"headless.network_wait_s", "5", "seconds the headless host waits for outstanding requests before it ends", false,
       SettingKind::Seconds},
      {"headless.viewer_free", "true",
       "headless runs skip what only a viewer sees or hears (poses, particles, effects, sounds); the game plays the same",
       false, SettingKind::Flag},
      {"window.frame_rate", "60", "frames a second the window draws at most while the game is played: 60 or 30", false,
       SettingKind::Choice, "60|30"},
      {"window.idle_after_s", "30",
       "seconds without a tap, click, key or pointer move after which the window draws 30 frames a second until the "
       "next input; 0: never",
       false, SettingKind::Seconds},
      {"ui.language", "auto",
       "language of the texts: auto (the one chosen in the settings panel, else the system locale's: LANGUAGE, "
       "LC_ALL, LC_MESSAGES, LANG; English when the game has none for it), or en, es, pt-BR, de, ja or zh-Hans over "
       "both",
       false, SettingKind::Choice, "auto|en|es|pt-BR|de|ja|zh-Hans"},
      {"store.page_prefix", "market://details?id=", "app store page address; the app id is appended", false},
      {"log.level", "info", "lowest level written to stderr: debug, info, warn or error", false},
  };
  return kRows;
}

}  // namespace

const std::vector<SettingDefault>& SettingDefaults() {
  // The lambda runs once, on the first call. Its order of joining is the table order that the
  // reference table and Describe follow.
  static const std::vector<SettingDefault> kAll = [] {
    // A copy, so the appends below leave the engine's own table as it was.
    std::vector<SettingDefault> rows = EngineSettingDefaults();
    const std::vector<SettingDefault>& ads = AdSimulationSettingDefaults();
    rows.insert(rows.end(), ads.begin(), ads.end());
    const std::vector<SettingDefault>& net = NetSettingDefaults();
    rows.insert(rows.end(), net.begin(), net.end());
    return rows;
  }();
  return kAll;
}

}  // namespace engine

// The simulated ad networks: how often each format fills, how long a load takes, what a failed
// load says, how long an ad runs and what the simulated viewer does. One row per key.
#include "engine/settings.h"

namespace engine {

// Describes the simulated ad networks as data: one group of rows sets the viewer and the ad
// lengths, another the error texts, and the rest pair a fill probability with a load time for each
// network and format. SettingDefaults copies these rows in after the engine's and before the
// server link's. None of them is secret, so each can be changed from the command line as well as
// from a settings file.
const std::vector<SettingDefault>& AdSimulationSettingDefaults() {
  // The kind decides which values pass Validate. A latency is a SecondsRange: "0.5-1.5" reads as
  // the pair 0.5 and 1.5, a lone "2" would read as 2 to 2, and "3-1" is refused because MIN is
  // above MAX. The lengths work together with ads.viewer: by default "close" dismisses an ad after
  // 3 seconds, which is 12 seconds before a rewarded ad of 15 seconds earns its reward. The error
  // texts give no kind and so may be any text.
  static const std::vector<SettingDefault> kRows = {
      {"ads.viewer", "watch",
       "what the simulated viewer does with a full-screen ad: watch (to the end), close (early) or unavailable "
       "(no ad ever fills); in the desktop window the player closes ads unless --ads is given",
       false, SettingKind::Choice, "watch|close|unavailable"},
      {"ads.rewarded_length_s", "15", "seconds a simulated rewarded ad runs before its reward is earned",
       false, SettingKind::Seconds},
      {"ads.interstitial_length_s", "5", "seconds the simulated viewer watches an interstitial",
       false, SettingKind::Seconds},
      {"ads.close_after_s", "3", "seconds after which the viewer 'close' dismisses a full-screen ad",
       false, SettingKind::Seconds},
      {"ads.mediation.error_text", "No fill", "error description of a failed mediation load", false},
      {"ads.direct.error_text", "Request Error: No ad to show.", "error text of a failed direct load", false},
      // fill: probability 0..1 that a load fills; latency_s: MIN-MAX seconds (real time) a load takes
      {"ads.mediation.banner.fill", "1", "mediation banner fill rate (0..1)", false, SettingKind::Fraction},
      {"ads.mediation.banner.latency_s", "0.5-1.5", "mediation banner load time, MIN-MAX seconds", false,
       SettingKind::SecondsRange},
      {"ads.mediation.mrec.fill", "1", "mediation medium rectangle fill rate (0..1)", false, SettingKind::Fraction},
      {"ads.mediation.mrec.latency_s", "0.5-1.5", "mediation medium rectangle load time, MIN-MAX seconds", false,
       SettingKind::SecondsRange},
      {"ads.mediation.interstitial.fill", "0.8", "mediation interstitial fill rate (0..1)", false,
       SettingKind::Fraction},
      {"ads.mediation.interstitial.latency_s", "1-3", "mediation interstitial load time, MIN-MAX seconds", false,
       SettingKind::SecondsRange},
      {"ads.mediation.rewarded.fill", "0.8", "mediation rewarded fill rate (0..1)", false, SettingKind::Fraction},
      {"ads.mediation.rewarded.latency_s", "1-3", "mediation rewarded load time, MIN-MAX seconds", false,
       SettingKind::SecondsRange},
      {"ads.direct.banner.fill", "0.5", "direct banner fill rate (0..1)", false, SettingKind::Fraction},
      {"ads.direct.banner.latency_s", "0.5-2", "direct banner load time, MIN-MAX seconds", false,
       SettingKind::SecondsRange},
      {"ads.direct.interstitial.fill", "0.6", "direct interstitial fill rate (0..1)", false, SettingKind::Fraction},
      {"ads.direct.interstitial.latency_s", "1-4", "direct interstitial load time, MIN-MAX seconds", false,
       SettingKind::SecondsRange},
      {"ads.direct.rewarded.fill", "0.6", "direct rewarded fill rate (0..1)", false, SettingKind::Fraction},
      {"ads.direct.rewarded.latency_s", "1-4", "direct rewarded load time, MIN-MAX seconds", false,
       SettingKind::SecondsRange},
      {"ads.direct.native.fill", "0.7", "direct native ad fill rate (0..1)", false, SettingKind::Fraction},
      {"ads.direct.native.latency_s", "0.5-2", "direct native ad load time, MIN-MAX seconds", false,
       SettingKind::SecondsRange},
  };
  // The rows hold pointers to string literals, which last as long as the program, so copies of a
  // row stay valid too.
  return kRows;
}

}  // namespace engine

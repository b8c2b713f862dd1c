// The server-link settings: addresses, keys and ad unit ids. One row per key.
// The ids and keys of the ad and attribution SDKs are placeholders in each SDK's usual form;
// the simulated SDKs accept any value, a deployment puts its own here.
#include "engine/settings.h"

namespace engine {

// Describes the server link as data: where the servers are, which keys the messages and stored
// preferences use, and which ids the ad and attribution SDKs are given. SettingDefaults appends
// these rows last, so they end the table. Rows marked secret are refused by Override and masked by
// Describe and the reference table, which leaves the settings file as the way for a user to change
// them.
const std::vector<SettingDefault>& NetSettingDefaults() {
  // The slash at the end of a base address matters: by the doc lines, a base ending in "8080/"
  // plus "api/sendMessage" gives "8080/api/sendMessage", whereas time_service.url has no closing
  // slash because its path starts with one. HexBlock wants exactly 16 upper-case digits, two for
  // each of the 8 bytes of a cipher block. Choices match exactly, so "en-us" is refused for
  // device.locale. With server.connect "false", the day source "auto" means the device's clock.
  static const std::vector<SettingDefault> kRows = {
      // ---- game server ----
      {"server.connect", "false",
       "send the start-up login and the events to server.url (gym --server URL turns it on)", false,
       SettingKind::Flag},
      {"server.url", "http://127.0.0.1:8080/",
       "base address of the game server; messages go to <base>api/sendMessage", false,
       SettingKind::HttpAddress},
      {"server.message_key", "K4827_tavro_secretwork",
       "shared RC4 key of every message, both directions; must match the server; ASCII only", true,
       SettingKind::AsciiText},
      {"server.des_iv", "3C915E07B268D41F",
       "initialisation vector of the DES string cipher, 16 upper-case hex digits", true,
       SettingKind::HexBlock},
      {"server.time_page_url", "http://127.0.0.1:8080/",
       "base address of the game's time server; the time page is <base>gettime.php", false,
       SettingKind::HttpAddress},
      {"time_service.url", "http://127.0.0.1:8080",
       "public time service (scheme and host); read at /cgi-bin/gts/time5a.pr?a=2", false,
       SettingKind::HttpAddress},
      {"checkin.day_source", "auto",
       "where the check-in's day comes from: service (the time service only), device (the local clock) or auto "
       "(service when server.connect is on, else device)", false, SettingKind::Choice, "service|device|auto"},
      {"device.locale", "en-US",
       "regional date-and-time forms: en-US, en-GB, de-DE, fr-FR, ja-JP or zh-CN", false, SettingKind::Choice,
       "en-US|en-GB|de-DE|fr-FR|ja-JP|zh-CN"},
      // ---- attribution SDKs ----
      {"attribution.api_key", "SIMULATEDATTRIBUTIONKEY000000000",
       "attribution SDK API key, 32 upper-case letters and digits", true},
      {"conversion.dev_key", "SimConversionDevKey000",
       "conversion SDK developer key, 22 letters and digits", true},
      // ---- ad SDKs ----
      {"ads.mediation_sdk_key",
       "SimulatedMediationSdkKey00000000000000000000000000000000000000000000000000000000000000",
       "mediation SDK key, 86 letters and digits", true},
      {"ads.mediation_reward_id", "sim-mediation-rewarded", "mediation SDK rewarded ad unit", false},
      {"ads.mediation_interstitial_id", "sim-mediation-interstitial",
       "mediation SDK interstitial ad unit", false},
      {"ads.mediation_banner_id", "sim-mediation-banner", "mediation SDK banner ad unit", false},
      {"ads.mediation_native_id", "sim-mediation-mrec",
       "mediation SDK medium rectangle ad unit (stands in for native ads)", false},
      {"ads.direct_reward_id", "pub-00000000000000000000000/0000000002",
       "direct ad SDK rewarded ad unit", false},
      {"ads.direct_interstitial_id", "pub-00000000000000000000000/0000000003",
       "direct ad SDK interstitial ad unit", false},
      {"ads.direct_banner_id", "pub-00000000000000000000000/0000000004",
       "direct ad SDK banner ad unit", false},
      {"ads.native_placement_id", "pub-00000000000000000000000/0000000001",
       "direct ad SDK native ad unit (publisher id, a slash, a 10-digit unit number)", false},
      // ---- encrypted preference serializer ----
      {"prefs.serializer_key", "R5T8W2KA41HXB7Q9V3S6PZ",
       "key of the encrypted preference serializer, 22 ASCII characters", true},
  };
  // The same table is returned on every call, and being const it cannot be changed through this
  // reference; a user's values are kept in Settings instead.
  return kRows;
}

}  // namespace engine

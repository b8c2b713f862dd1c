#pragma once
// Deployment settings: server and time-service addresses, message and store keys, ad unit ids,
// SDK keys, store page prefix, app id and version, HTTP timeouts. Every key has a documented
// default (settings_defaults.cpp); a settings file and then the command line override them.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// What a setting's value must read as; checked for every setting at start (Settings::Validate).
enum class SettingKind {
  Text,            // anything
  Flag,            // true/false/1/0
  Seconds,         // a number of seconds, 0 to kMaxSettingSeconds
  TimeoutSeconds,  // a number of seconds, more than 0 up to kMaxSettingSeconds (0 would mean never)
  SecondsRange,    // SECONDS or MIN-MAX, each a Seconds value, MIN not above MAX (ReadSecondsRange)
  Fraction,        // a number from 0 to 1: a probability
  Choice,          // one of the row's choices, exactly
  HttpAddress,     // an http:// or https:// address with a host (IsHttpAddress)
  AsciiText,       // at least one character, ASCII only
  HexBlock,        // 16 upper-case hex digits: one 8-byte cipher block
};
inline constexpr double kMaxSettingSeconds = 3600.0;

// One row of the table: adding a setting is adding one row.
struct SettingDefault {
  const char* key;    // dotted lower case, "http.connect_timeout_s"; unique over the whole table
  const char* value;  // the default, as text
  const char* doc;    // one line for docs/settings.md
  bool secret;        // never logged or printed, never taken from the command line
  SettingKind kind = SettingKind::Text;
  const char* choices = nullptr;  // Choice: the allowed values, "|" between them ("service|device|auto")
};

// "MIN-MAX" or one number (MIN = MAX) of seconds, each from 0 to kMaxSettingSeconds, MIN not
// above MAX; nullopt for anything else ("3-1", "nan", "1-", "").
std::optional<std::pair<double, double>> ReadSecondsRange(std::string_view text);

// "http://host..." or "https://host...", the only schemes the game's client speaks, with a host
// and no blank or control character anywhere.
bool IsHttpAddress(std::string_view url);

// The documented defaults, one table for the whole program: the engine's rows, then
// AdSimulationSettingDefaults(), then NetSettingDefaults().
const std::vector<SettingDefault>& SettingDefaults();

// The server-link rows (server address, message key, ad unit ids, SDK keys, serializer key);
// defined in settings_defaults_net.cpp.
const std::vector<SettingDefault>& NetSettingDefaults();

// The simulated ad networks' rows (fill, latency, errors, ad lengths, the simulated viewer);
// defined in settings_defaults_ads.cpp.
const std::vector<SettingDefault>& AdSimulationSettingDefaults();

// The reference table of docs/settings.md, in Markdown: one row per key in table order with its
// default (secrets shown as "*(secret)*") and its doc line.
std::string SettingsReferenceTable();

// Values are texts; the typed getters read them. Everything a user gives (file, command line) is
// checked for known keys before any of it is applied, so a bad file changes nothing.
class Settings {
 public:
  Settings();  // the defaults
  // Reads a JSON object of key -> string/number/bool. Unknown keys and bad values are errors:
  // returns false with a message naming the file and the key, and applies nothing.
  bool LoadFile(const std::string& path, std::string* error);
  // "key=value" (the value may be empty or hold '='); false with a message for an unknown key,
  // a missing '=' or a secret key (a command line is seen by every user of the machine). The
  // value is checked by Validate, once everything is applied.
  bool Override(std::string_view assignment, std::string* error);
  // Whether every value reads as its setting's kind; false with a message naming the first
  // that does not (a secret's value is not shown).
  bool Validate(std::string* error) const;
  void Set(std::string_view key, std::string value);  // asserts the key is declared
  bool IsDeclared(std::string_view key) const;

  const std::string& Get(std::string_view key) const;  // asserts the key is declared
  // A value that does not read as the type logs an error naming the key and reads as the
  // key's default instead (0 / false when the default does not read either).
  int GetInt(std::string_view key) const;
  double GetDouble(std::string_view key) const;
  bool GetBool(std::string_view key) const;  // "true"/"1" or "false"/"0"
  // Every key with its value, secrets masked, for --print-settings and the log: one
  // "key = value" line per key in table order, a secret's value shown as "***".
  std::string Describe() const;

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace engine

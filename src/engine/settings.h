#pragma once
// Deployment settings: server and time-service addresses, message and store keys, ad unit ids,
// SDK keys, store page prefix, app id and version, HTTP timeouts. Every key has a documented
// default (settings_defaults.cpp); a settings file and then the command line override them.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SettingDefault {
  const char* key;
  const char* value;
  const char* doc;
  bool secret;  // never logged or printed
};

// The documented defaults, one table for the whole program.
const std::vector<SettingDefault>& SettingDefaults();

class Settings {
 public:
  Settings();  // the defaults
  // Reads a JSON object of key -> string/number/bool. Unknown keys and bad values are errors:
  // returns false with a message naming the file and the key.
  bool LoadFile(const std::string& path, std::string* error);
  // "key=value"; false with a message for an unknown key or a missing '='.
  bool Override(std::string_view assignment, std::string* error);
  void Set(std::string_view key, std::string value);

  const std::string& Get(std::string_view key) const;  // asserts the key is declared
  int GetInt(std::string_view key) const;
  double GetDouble(std::string_view key) const;
  bool GetBool(std::string_view key) const;
  // Every key with its value, secrets masked, for --print-settings and the log.
  std::string Describe() const;

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace engine

/*
 * Keeps the settings as text in one map and turns them into numbers or flags only when they are
 * read. The constructor fills the map from the defaults table. LoadFile and Override replace
 * values in place, so the set of keys stays as the table declared it. Validate is a separate pass
 * to run once the overrides are in, because neither of them tests a value against its kind. The
 * printing functions walk the table rather than the map, which gives them the table's order and
 * its secret flags.
 */
#include "engine/settings.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/text_file.h"

namespace engine {

namespace {

// Linear scan comparing the characters, not the pointers. The returned row lives in a static
// table, so the pointer stays valid; nullptr means no such key.
const SettingDefault* FindDefault(std::string_view key) {
  for (const SettingDefault& row : SettingDefaults()) {
    if (key == row.key) return &row;
  }
  return nullptr;
}

// The whole text must be consumed: "2.5" stops at the dot and "12 " at the space, so both give
// nullopt, as does a number too large for int.
std::optional<int> ReadInt(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// from_chars ignores the locale, so the decimal sign is always a dot. It also accepts "inf" and
// "nan", which callers must rule out themselves.
std::optional<double> ReadDouble(std::string_view text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<bool> ReadBool(std::string_view text) {
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  return std::nullopt;
}

// A typed read that falls back to the key's default, saying so.
template <typename T, typename Reader>
T ReadOrDefault(std::string_view key, const std::string& value, Reader read, const char* typeName) {
  // With http.total_timeout_s set to "2.5", GetInt fails here, logs the error, then reads the
  // default "30" and returns 30.
  if (std::optional<T> parsed = read(value)) return *parsed;
  const SettingDefault* row = FindDefault(key);
  const bool secret = row != nullptr && row->secret;
  log::Error("setting " + std::string(key) + " = " + (secret ? std::string("***") : "\"" + value + "\"") +
             " is not " + typeName + "; using its default");
  if (row != nullptr) {
    if (std::optional<T> fallback = read(row->value)) return *fallback;
  }
  return T{};
}

// The text form of a scalar JSON value; nullopt for null, arrays and objects.
std::optional<std::string> ScalarText(const nlohmann::json& value) {
  // Taken directly because dump() would wrap the string in quotes.
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  if (value.is_number_integer() || value.is_number_unsigned() || value.is_number_float()) return value.dump();
  return std::nullopt;
}

}  // namespace

Settings::Settings() {
  for (const SettingDefault& row : SettingDefaults()) {
    // emplace keeps the first value when a key repeats, so the assertion is what reveals a
    // duplicate row.
    [[maybe_unused]] const bool added = values_.emplace(row.key, row.value).second;
    assert(added && "a setting key is declared twice");
  }
}

bool Settings::LoadFile(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& message) {
    if (error != nullptr) *error = message;
    return false;
  };
  std::string text;
  std::string readError;
  if (!ReadWholeFile(path, &text, &readError)) return fail("settings file " + path + ": " + readError);
  // With exceptions off, a syntax error comes back as a discarded value, tested next.
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) return fail("settings file " + path + ": not valid JSON");
  if (!document.is_object()) return fail("settings file " + path + ": must hold a JSON object");

  // Values wait here until every key has passed; calling Set inside the loop would leave a
  // half-applied file after an error.
  std::vector<std::pair<std::string, std::string>> accepted;
  for (const auto& [key, value] : document.items()) {
    if (!IsDeclared(key)) return fail("settings file " + path + ": unknown key \"" + key + "\"");
    std::optional<std::string> text = ScalarText(value);
    if (!text) return fail("settings file " + path + ": key \"" + key + "\" must be a string, number or boolean");
    accepted.emplace_back(key, std::move(*text));
  }
  for (auto& [key, text] : accepted) Set(key, std::move(text));
  return true;
}

bool Settings::Override(std::string_view assignment, std::string* error) {
  auto fail = [&](const std::string& message) {
    if (error != nullptr) *error = message;
    return false;
  };
  const size_t equals = assignment.find('=');
  if (equals == std::string_view::npos) {
    return fail("setting \"" + std::string(assignment) + "\": expected key=value");
  }
  const std::string_view key = assignment.substr(0, equals);
  // Must come before the secret test: map keys come only from the table, so a declared key
  // guarantees that FindDefault returns a row to dereference.
  if (!IsDeclared(key)) return fail("unknown setting \"" + std::string(key) + "\"");
  if (FindDefault(key)->secret) {
    return fail("setting \"" + std::string(key) +
                "\" is secret and is not taken from the command line, where other users of the machine can see it; "
                "put it in a settings file (--settings FILE)");
  }
  Set(key, std::string(assignment.substr(equals + 1)));
  return true;
}

bool Settings::Validate(std::string* error) const {
  for (const SettingDefault& row : SettingDefaults()) {
    const std::string& value = Get(row.key);
    std::string need;
    switch (row.kind) {
      case SettingKind::Text:
        break;
      case SettingKind::Flag:
        if (!ReadBool(value)) need = "true or false";
        break;
      case SettingKind::FrameRate:
        // Compared as text, so "60.0" is refused although it equals 60.
        if (value != "60" && value != "30") need = "60 or 30";
        break;
      case SettingKind::Seconds:
      case SettingKind::TimeoutSeconds: {
        const std::optional<double> seconds = ReadDouble(value);
        // min() is the smallest positive normal double, which turns the inclusive comparison below
        // into "above 0" for timeouts.
        const double lowest = row.kind == SettingKind::Seconds ? 0.0 : std::numeric_limits<double>::min();
        // isfinite is needed for "nan", since both range comparisons are false for it. 3600 itself
        // passes.
        if (!seconds || !std::isfinite(*seconds) || *seconds < lowest || *seconds > kMaxSettingSeconds) {
          need = std::string("a number of seconds ") + (row.kind == SettingKind::Seconds ? "from 0" : "above 0") +
                 " up to " + std::to_string(static_cast<int>(kMaxSettingSeconds));
        }
        break;
      }
    }
    if (need.empty()) continue;
    if (error != nullptr) {
      *error = "setting " + std::string(row.key) + " = " + (row.secret ? std::string("***") : "\"" + value + "\"") +
               " must be " + need;
    }
    return false;
  }
  return true;
}

// Replaces a value but never adds a key; with assertions compiled out, an undeclared key is
// ignored.
void Settings::Set(std::string_view key, std::string value) {
  auto it = values_.find(key);
  assert(it != values_.end() && "setting key not declared in the defaults table");
  if (it != values_.end()) it->second = std::move(value);
}

bool Settings::IsDeclared(std::string_view key) const { return values_.find(key) != values_.end(); }

const std::string& Settings::Get(std::string_view key) const {
  auto it = values_.find(key);
  assert(it != values_.end() && "setting key not declared in the defaults table");
  if (it == values_.end()) {
    // Static, so the returned reference outlives the call.
    static const std::string kEmpty;
    return kEmpty;
  }
  return it->second;
}

int Settings::GetInt(std::string_view key) const { return ReadOrDefault<int>(key, Get(key), ReadInt, "an integer"); }

double Settings::GetDouble(std::string_view key) const {
  return ReadOrDefault<double>(key, Get(key), ReadDouble, "a number");
}

bool Settings::GetBool(std::string_view key) const {
  return ReadOrDefault<bool>(key, Get(key), ReadBool, "true or false");
}

std::string SettingsReferenceTable() {
  auto cell = [](std::string_view text) {
    std::string escaped;
    for (char c : text) {
      // A doc holding "<base>gettime.php" comes out as "\<base>gettime.php".
      if (c == '|' || c == '<') escaped += '\\';  // a cell border; the start of an HTML tag
      escaped += c;
    }
    return escaped;
  };
  std::string table = "| key | default | meaning |\n|---|---|---|\n";
  for (const SettingDefault& row : SettingDefaults()) {
    table.append("| `").append(row.key).append("` | ");
    // Tested before the empty case, so a secret's cell never tells whether its default is empty.
    if (row.secret) {
      table.append("*(secret)*");
    } else if (*row.value == '\0') {
      table.append("(empty)");
    } else {
      table.append("`").append(cell(row.value)).append("`");
    }
    table.append(" | ").append(cell(row.doc)).append(" |\n");
  }
  return table;
}

std::string Settings::Describe() const {
  std::ostringstream out;
  for (const SettingDefault& row : SettingDefaults()) {
    // Prints the current value, overrides included, unlike the reference table, which shows
    // defaults.
    out << row.key << " = " << (row.secret ? std::string("***") : Get(row.key)) << '\n';
  }
  return out.str();
}

}  // namespace engine

/*
 * Keeps every setting as text under its declared key, seeded from the table that SettingDefaults
 * returns, and turns it into a number or flag again at each typed read. A JSON file or a key=value
 * assignment replaces the text of declared keys, so the later call wins. Neither of them looks at
 * a row's kind: Validate does that, and belongs after the last change. A typed read that meets
 * unreadable text logs it and falls back to the row's default. Rows marked secret are masked
 * wherever a value is logged, reported or listed.
 */
#include "engine/settings.h"

#include <algorithm>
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

const char* const kKeyListHint = " (--print-settings lists every key)";

// A linear walk of the table; nullptr means the key is not declared.
const SettingDefault* FindDefault(std::string_view key) {
  for (const SettingDefault& row : SettingDefaults()) {
    if (key == row.key) return &row;
  }
  return nullptr;
}

std::optional<int> ReadInt(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that does not fit, so the end check is what refuses
  // "12px". Leading spaces and a leading '+' are refused too, and a number too large for int comes
  // back as an error in ec.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<double> ReadDouble(std::string_view text) {
  double value = 0;
  // This form also takes "1e3", "inf" and "nan", so a caller that needs a bounded number has to
  // check the result itself, as IsSeconds does.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Exact, lower-case words only: "True" and "yes" count as unreadable.
std::optional<bool> ReadBool(std::string_view text) {
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  return std::nullopt;
}

// A typed read that falls back to the key's default, saying so.
template <typename T, typename Reader>
T ReadOrDefault(std::string_view key, const std::string& value, Reader read, const char* typeName) {
  if (std::optional<T> parsed = read(value)) return *parsed;
  const SettingDefault* row = FindDefault(key);
  const bool secret = row != nullptr && row->secret;
  // Nothing is remembered between reads, so a bad value is logged again each time it is read.
  log::Error("setting " + std::string(key) + " = " + (secret ? std::string("***") : "\"" + value + "\"") +
             " is not " + typeName + "; using its default");
  if (row != nullptr) {
    // The default goes through the same reader. If it does not parse as T either, or the key has
    // no row, the result is T{}: 0 or false.
    if (std::optional<T> fallback = read(row->value)) return *fallback;
  }
  return T{};
}

// Both ends are inclusive. An empty optional, an infinity or a NaN is not a valid number of
// seconds.
bool IsSeconds(std::optional<double> seconds, double lowest) {
  return seconds && std::isfinite(*seconds) && *seconds >= lowest && *seconds <= kMaxSettingSeconds;
}

// The words of a Choice row's "a|b|c".
std::vector<std::string_view> Choices(std::string_view choices) {
  std::vector<std::string_view> words;
  // The test is <= so that the piece after the last bar is kept: "a|b" gives a, then b from start
  // 2, and ends with start at 4. "a|" gives a and an empty word. The words are views into the
  // caller's text and must not outlive it.
  for (size_t start = 0; start <= choices.size();) {
    const size_t bar = std::min(choices.find('|', start), choices.size());
    words.push_back(choices.substr(start, bar - start));
    start = bar + 1;
  }
  return words;
}

// "a, b or c".
std::string ChoiceList(const std::vector<std::string_view>& words) {
  std::string list;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) list += i + 1 == words.size() ? " or " : ", ";
    list.append(words[i]);
  }
  return list;
}

// What the row's kind allows, when the value is not that; empty when it is.
std::string WhatValueNeeds(const SettingDefault& row, std::string_view value) {
  // The phrases returned below complete the sentence "setting ... must be ..." that Validate
  // builds.
  const std::string upTo = " up to " + std::to_string(static_cast<int>(kMaxSettingSeconds));
  switch (row.kind) {
    case SettingKind::Text:
      return {};
    case SettingKind::Flag:
      return ReadBool(value) ? std::string() : "true or false";
    case SettingKind::Seconds:
      return IsSeconds(ReadDouble(value), 0.0) ? std::string() : "a number of seconds from 0" + upTo;
    case SettingKind::TimeoutSeconds:
      // min() is the smallest positive normal double, so the inclusive lower bound of IsSeconds
      // works here as "above 0".
      return IsSeconds(ReadDouble(value), std::numeric_limits<double>::min()) ? std::string()
                                                                             : "a number of seconds above 0" + upTo;
    case SettingKind::SecondsRange:
      return ReadSecondsRange(value) ? std::string()
                                     : "SECONDS or MIN-MAX seconds, each from 0" + upTo + ", MIN <= MAX";
    case SettingKind::Fraction: {
      const std::optional<double> fraction = ReadDouble(value);
      // A NaN fails both comparisons and is refused with the rest.
      return fraction && *fraction >= 0.0 && *fraction <= 1.0 ? std::string() : "a number from 0 to 1";
    }
    case SettingKind::Choice: {
      assert(row.choices != nullptr && "a Choice setting lists its choices");
      const std::vector<std::string_view> words = Choices(row.choices);
      return std::find(words.begin(), words.end(), value) != words.end() ? std::string() : ChoiceList(words);
    }
    case SettingKind::HttpAddress:
      return IsHttpAddress(value) ? std::string() : "an http:// or https:// address with a host";
    case SettingKind::AsciiText: {
      const bool ascii = std::all_of(value.begin(), value.end(), [](char c) { return (c & 0x80) == 0; });
      return !value.empty() && ascii ? std::string() : "a non-empty ASCII text";
    }
    case SettingKind::HexBlock: {
      const bool hex = std::all_of(value.begin(), value.end(),
                                   [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
      return value.size() == 16 && hex ? std::string() : "16 upper-case hex digits";
    }
  }
  return {};
}

// The text form of a scalar JSON value; nullopt for null, arrays and objects.
std::optional<std::string> ScalarText(const nlohmann::json& value) {
  // A string is taken as it is, because dump() would put quotes around it. Numbers keep their JSON
  // spelling: 30 becomes "30", while 1.0 becomes "1.0", which ReadInt does not accept.
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  if (value.is_number_integer() || value.is_number_unsigned() || value.is_number_float()) return value.dump();
  return std::nullopt;
}

}  // namespace

// Splits at the first dash: "2-5" gives (2, 5), and "3" gives (3, 3) because the low end is
// reused. "5-2" is refused for its order, "-1" because the part before the dash is empty, and
// "1e-3" because its exponent's dash splits it.
std::optional<std::pair<double, double>> ReadSecondsRange(std::string_view text) {
  const size_t dash = text.find('-');
  const std::optional<double> low = ReadDouble(text.substr(0, dash));
  const std::optional<double> high = dash == std::string_view::npos ? low : ReadDouble(text.substr(dash + 1));
  if (!IsSeconds(low, 0.0) || !IsSeconds(high, 0.0) || *low > *high) return std::nullopt;
  return std::make_pair(*low, *high);
}

bool IsHttpAddress(std::string_view url) {
  const bool printable = std::all_of(url.begin(), url.end(), [](char c) {
    // Where char is signed, bytes from 0x80 up would be negative and fail the comparison; the cast
    // lets UTF-8 bytes through while spaces and control characters are refused.
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte != 0x7f;
  });
  if (!printable) return false;
  for (std::string_view scheme : {"http://", "https://"}) {
    // The scheme must be in lower case and be followed by at least one character that is not a
    // slash. Nothing more of the host is examined.
    if (url.starts_with(scheme) && url.size() > scheme.size() && url[scheme.size()] != '/') return true;
  }
  return false;
}

Settings::Settings() {
  for (const SettingDefault& row : SettingDefaults()) {
    // emplace keeps the first value of a repeated key. The result is read only by the assert,
    // hence maybe_unused for builds that compile asserts out.
    [[maybe_unused]] const bool added = values_.emplace(row.key, row.value).second;
    assert(added && "a setting key is declared twice");
  }
}

// All or nothing: the values are collected first and stored only once the whole file has passed,
// so a failure at any key leaves the settings as they were. error may be null.
bool Settings::LoadFile(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& message) {
    if (error != nullptr) *error = message;
    return false;
  };
  std::string text;
  std::string readError;
  if (!ReadWholeFile(path, &text, &readError)) return fail("settings file " + path + ": " + readError);
  // With exceptions off, a syntax error yields a discarded value, which the next line tests.
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) return fail("settings file " + path + ": not valid JSON");
  if (!document.is_object()) return fail("settings file " + path + ": must hold a JSON object");

  std::vector<std::pair<std::string, std::string>> accepted;
  for (const auto& [key, value] : document.items()) {
    if (!IsDeclared(key)) return fail("settings file " + path + ": unknown key \"" + key + "\"" + kKeyListHint);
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
  // Only the first '=' separates: "k=a=b" sets k to "a=b", and "k=" sets it to the empty text.
  const std::string_view key = assignment.substr(0, equals);
  if (!IsDeclared(key)) return fail("unknown setting \"" + std::string(key) + "\"" + kKeyListHint);
  // The IsDeclared check has to come first: the stored keys are those of the table, so FindDefault
  // cannot return nullptr here.
  if (FindDefault(key)->secret) {
    return fail("setting \"" + std::string(key) +
                "\" is secret and is not taken from the command line, where other users of the machine can see it; "
                "put it in a settings file (--settings FILE)");
  }
  Set(key, std::string(assignment.substr(equals + 1)));
  return true;
}

// Stops at the first failing row in table order, so one call reports one problem.
bool Settings::Validate(std::string* error) const {
  for (const SettingDefault& row : SettingDefaults()) {
    const std::string& value = Get(row.key);
    const std::string need = WhatValueNeeds(row, value);
    if (need.empty()) continue;
    if (error != nullptr) {
      *error = "setting " + std::string(row.key) + " = " + (row.secret ? std::string("***") : "\"" + value + "\"") +
               " must be " + need;
    }
    return false;
  }
  return true;
}

// Replaces the value of a declared key and never adds one. The text is not checked against the
// row's kind. With asserts compiled out, an undeclared key is ignored.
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
    // Static, so the reference returned for an undeclared key stays valid after the call.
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

// Builds a Markdown table from the declared defaults, not from the values a Settings object holds
// now.
std::string SettingsReferenceTable() {
  auto cell = [](std::string_view text) {
    std::string escaped;
    for (char c : text) {
      if (c == '|' || c == '<') escaped += '\\';  // a cell border; the start of an HTML tag
      escaped += c;
    }
    return escaped;
  };
  std::string table = "| key | default | meaning |\n|---|---|---|\n";
  for (const SettingDefault& row : SettingDefaults()) {
    table.append("| `").append(row.key).append("` | ");
    // Tested before the empty case, so a secret row does not show whether its default is empty.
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

// Lists the current values in table order, one "key = value" per line; a secret shows as *** even
// when it is empty.
std::string Settings::Describe() const {
  std::ostringstream out;
  for (const SettingDefault& row : SettingDefaults()) {
    out << row.key << " = " << (row.secret ? std::string("***") : Get(row.key)) << '\n';
  }
  return out.str();
}

}  // namespace engine

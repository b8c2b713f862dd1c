/*
 * Reads typed fields from a component's JSON object, keeping the first error met. The readers go
 * through Take, which notes each field found, and Finish compares those notes with the object to
 * report a field nobody asked for. It therefore has to be called after the last read. A missing or
 * ill-typed field leaves the caller's value as it was, so defaults are set before reading.
 */
#include "engine/ui_loader_fields.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine {

namespace {

// Expects two digits, which ParseColor ensures by checking the length: "8F" gives 8 * 16 + 15 =
// 143, and 143 / 255 is about 0.56.
bool ParseHexByte(std::string_view two, float* out) {
  int value = 0;
  for (char c : two) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return false;
    value = value * 16 + digit;
  }
  *out = value / 255.0f;
  return true;
}

// May have written some of out before it fails, so callers pass a local array and copy it only on
// success.
bool ParseNumbers(const nlohmann::json& value, size_t count, float* out) {
  if (!value.is_array() || value.size() != count) return false;
  for (size_t i = 0; i < count; ++i) {
    if (!value[i].is_number()) return false;
    out[i] = value[i].get<float>();
    if (!std::isfinite(out[i])) return false;
  }
  return true;
}

}  // namespace

bool ParseColor(const nlohmann::json& value, Color* out) {
  if (value.is_string()) {
    std::string_view text = value.get_ref<const std::string&>();
    if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) return false;
    Color c{1.0f};
    // Seven characters give i = 0 to 2 and leave alpha at 1; nine also give i = 3. Parsing into a
    // local keeps *out unchanged on a bad digit.
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i)
      if (!ParseHexByte(text.substr(1 + i * 2, 2), &c[static_cast<int>(i)])) return false;
    *out = c;
    return true;
  }
  float numbers[4] = {0, 0, 0, 1};
  // Three numbers leave the fourth at its preset alpha of 1. Anything else goes to the second
  // call, which rejects non-arrays and other lengths.
  bool parsed = (value.is_array() && value.size() == 3) ? ParseNumbers(value, 3, numbers)
                                                        : ParseNumbers(value, 4, numbers);
  if (!parsed) return false;
  for (float n : numbers)
    if (n < 0.0f || n > 1.0f) return false;
  *out = Color(numbers[0], numbers[1], numbers[2], numbers[3]);
  return true;
}

// With anything but an object the error is set here and Take returns nullptr from then on, so the
// readers do nothing and Finish reports this error.
ComponentFields::ComponentFields(const nlohmann::json& fields, std::string type)
    : fields_(fields), type_(std::move(type)) {
  if (!fields_.is_object()) {
    error_ = type_ + ": expected an object of fields";
    return;
  }
  read_.reserve(fields_.size());
  // Marks "type" as read, or Finish would call it an unknown field.
  Take("type");
}

// Does not mark the field as read; asking here alone still lets Finish report it.
bool ComponentFields::Has(std::string_view key) const {
  return fields_.is_object() && fields_.contains(key);
}

const nlohmann::json* ComponentFields::Take(std::string_view key) {
  if (!fields_.is_object()) return nullptr;
  auto it = fields_.find(key);
  if (it == fields_.end()) return nullptr;
  const nlohmann::json* value = &*it;
  // Fields are told apart by address, so the JSON must stay unaltered while this object is in use.
  // Each is noted once because Finish compares counts: with three fields, reading one twice and
  // another once would otherwise count as three and hide the unread one.
  if (std::find(read_.begin(), read_.end(), value) == read_.end()) read_.push_back(value);
  return value;
}

const nlohmann::json* ComponentFields::Raw(std::string_view key) { return Take(key); }

// Later errors are dropped, so the message names the first problem.
void ComponentFields::Fail(std::string_view key, std::string_view what) {
  if (error_.empty()) error_ = type_ + "." + std::string(key) + ": " + std::string(what);
}

void ComponentFields::Float(std::string_view key, float* out) {
  const nlohmann::json* value = Take(key);
  if (!value) return;
  if (!value->is_number() || !std::isfinite(value->get<double>())) return Fail(key, "expected a number");
  *out = value->get<float>();
}

void ComponentFields::Int(std::string_view key, int* out) {
  const nlohmann::json* value = Take(key);
  if (!value) return;
  // A number written as 3.0 is refused too.
  if (!value->is_number_integer()) return Fail(key, "expected an integer");
  *out = value->get<int>();
}

void ComponentFields::Bool(std::string_view key, bool* out) {
  const nlohmann::json* value = Take(key);
  if (!value) return;
  if (!value->is_boolean()) return Fail(key, "expected true or false");
  *out = value->get<bool>();
}

void ComponentFields::String(std::string_view key, std::string* out) {
  const nlohmann::json* value = Take(key);
  if (!value) return;
  if (!value->is_string()) return Fail(key, "expected a text");
  *out = value->get<std::string>();
}

void ComponentFields::Vector2(std::string_view key, Vec2* out) {
  const nlohmann::json* value = Take(key);
  if (!value) return;
  float n[2];
  if (!ParseNumbers(*value, 2, n)) return Fail(key, "expected [x, y]");
  *out = Vec2(n[0], n[1]);
}

void ComponentFields::Vector3(std::string_view key, Vec3* out) {
  const nlohmann::json* value = Take(key);
  if (!value) return;
  float n[3];
  if (!ParseNumbers(*value, 3, n)) return Fail(key, "expected [x, y, z]");
  *out = Vec3(n[0], n[1], n[2]);
}

void ComponentFields::ColorValue(std::string_view key, Color* out) {
  const nlohmann::json* value = Take(key);
  if (!value) return;
  if (!ParseColor(*value, out))
    Fail(key, "expected a colour: [r, g, b] or [r, g, b, a] in 0..1, or \"#RRGGBB\" / \"#RRGGBBAA\"");
}

void ComponentFields::Absorb(ComponentFields& inner) {
  std::string innerError;
  // Finish runs first in the condition, so the inner fields are checked even when an error is
  // already held here.
  if (!inner.Finish(&innerError) && error_.empty()) error_ = innerError;
}

bool ComponentFields::Finish(std::string* error) {
  // As read_ has no duplicates, equal sizes prove that every field was read; the search for the
  // culprit runs only when they differ.
  if (error_.empty() && fields_.is_object() && read_.size() != fields_.size()) {
    for (auto it = fields_.begin(); it != fields_.end(); ++it) {
      if (std::find(read_.begin(), read_.end(), &*it) == read_.end()) {
        error_ = type_ + "." + it.key() + ": unknown field";
        break;
      }
    }
  }
  // error may be null, and is written only on failure.
  if (!error_.empty() && error) *error = error_;
  return error_.empty();
}

}  // namespace engine

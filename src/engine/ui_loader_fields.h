#pragma once
// Reading a component's JSON fields with checks: each reader leaves the target unchanged when
// the field is absent, and records the first error, naming "<Type>.<field>". Finish() also
// rejects fields nobody read, so a misspelt field is an error rather than silently ignored.
//
// Value forms: numbers; booleans; texts; vectors as arrays of numbers ([x, y], [x, y, z]);
// colours as [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math.h"

namespace engine {

class ComponentFields {
 public:
  ComponentFields(const nlohmann::json& fields, std::string type);

  bool Has(std::string_view key) const;
  void Float(std::string_view key, float* out);
  void Int(std::string_view key, int* out);
  void Bool(std::string_view key, bool* out);
  void String(std::string_view key, std::string* out);
  void Vector2(std::string_view key, Vec2* out);
  void Vector3(std::string_view key, Vec3* out);
  void ColorValue(std::string_view key, Color* out);
  // A text that must be one of the names; *out becomes the matching value.
  template <class E>
  void Enum(std::string_view key, std::initializer_list<std::pair<const char*, E>> names, E* out);
  // The raw value (for nested forms the caller reads itself); nullptr when absent.
  const nlohmann::json* Raw(std::string_view key);

  // The caller's own check failed: records "<Type>.<key>: <what>" unless an error is recorded.
  void Fail(std::string_view key, std::string_view what);
  // Finishes a nested object's reader (its type names the path, "Animator.states[2]") and keeps
  // its error as this reader's error.
  void Absorb(ComponentFields& inner);
  // Checks for unread fields; true when no error was recorded. The message goes to *error.
  bool Finish(std::string* error);
  bool ok() const { return error_.empty(); }

 private:
  const nlohmann::json* Take(std::string_view key);

  const nlohmann::json& fields_;
  std::string type_;
  std::vector<const nlohmann::json*> read_;  // the fields taken, each once (they are few)
  std::string error_;
};

// Parses a colour value in one of the forms above.
bool ParseColor(const nlohmann::json& value, Color* out);

template <class E>
void ComponentFields::Enum(std::string_view key, std::initializer_list<std::pair<const char*, E>> names,
                           E* out) {
  const nlohmann::json* value = Take(key);
  if (!value) return;
  std::string choices;
  if (value->is_string()) {
    for (auto& [name, e] : names) {
      if (*value == name) {
        *out = e;
        return;
      }
    }
  }
  for (auto& [name, e] : names) choices += (choices.empty() ? "" : ", ") + std::string(name);
  Fail(key, "expected one of " + choices);
}

}  // namespace engine

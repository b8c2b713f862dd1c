#pragma once
// Localization: term → text in the player's language, from a JSON file of one object mapping
// each term to its text (content/localization/<language>.json). A missing term is logged once
// (warning) and shown as the term itself.
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Localization {
 public:
  // Replaces the table with the file's terms. On any error (unreadable, not JSON, not an object
  // of texts) returns false with a message naming the file (and the term), keeping the old table.
  bool Load(const std::string& path, std::string* error);
  void Set(std::string term, std::string text);
  bool Has(std::string_view term) const;

  // The text of a term; the term itself when missing.
  std::string Get(std::string_view term) const;
  // The term's text with {0}, {1}, ... replaced by args (FormatText).
  std::string Format(std::string_view term, const std::vector<std::string>& args) const;

  const std::string& language() const { return language_; }  // file stem of the last Load ("en")

 private:
  std::unordered_map<std::string, std::string> texts_;
  std::string language_;
  mutable std::set<std::string, std::less<>> reportedMissing_;
};

// Replaces each {i} in pattern by args[i]; a placeholder without an argument stays as written.
std::string FormatText(std::string_view pattern, const std::vector<std::string>& args);

}  // namespace engine

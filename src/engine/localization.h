#pragma once
// Localization: term → text in the player's language, from JSON files of one object mapping
// each term to its text (content/localization/<language>.json). Every language is read at start,
// so a switch during play reads no file. A term the current language lacks is shown in the
// fallback language (the first loaded, English), a term no language has as the term itself;
// either is logged once (warning).
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Localization {
 public:
  // Replaces every table with the files <folder>/<code>.json, the first code's the fallback of
  // the others; the current language is the fallback. On any error (unreadable, not JSON, not
  // an object of texts) returns false with a message naming the file (and the term), keeping
  // the old tables.
  bool LoadLanguages(const std::string& folder, const std::vector<std::string>& codes, std::string* error);
  // One file as the only language (named by the file's stem), as LoadLanguages.
  bool Load(const std::string& path, std::string* error);

  // False, changing nothing, for a language that was not loaded.
  bool SetLanguage(std::string_view code);
  bool HasLanguage(std::string_view code) const { return tables_.find(code) != tables_.end(); }
  const std::string& language() const { return language_; }  // the current language ("en", "pt-BR")

  // A term's text in the current language.
  void Set(std::string term, std::string text);
  bool Has(std::string_view term) const;

  // The text of a term; the fallback's, else the term itself, when missing.
  std::string Get(std::string_view term) const;
  // The term's text with {0}, {1}, ... replaced by args (FormatText).
  std::string Format(std::string_view term, const std::vector<std::string>& args) const;

 private:
  using Table = std::unordered_map<std::string, std::string>;
  const Table* Find(std::string_view code) const;

  std::map<std::string, Table, std::less<>> tables_;  // by language
  std::string language_;
  std::string fallback_;
  mutable std::set<std::string, std::less<>> reportedMissing_;  // language + '\x1f' + term
};

// Replaces each {i} in pattern by args[i]; a placeholder without an argument stays as written.
std::string FormatText(std::string_view pattern, const std::vector<std::string>& args);

}  // namespace engine

/*
 * Keeps one table of texts per language and answers look-ups from the current one, then the
 * fallback's. Loading fills fresh tables and installs them only once every file has been read,
 * while switching language just changes which table later look-ups use. Get also remembers which
 * gaps it has logged, so even a const look-up can change the object.
 */
#include "engine/localization.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/text_file.h"

namespace engine {

namespace {

// The terms of one file; false with a message naming it.
bool ReadTable(const std::string& path, std::unordered_map<std::string, std::string>* texts, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = path + ": " + what;
    return false;
  };
  std::string text;
  std::string readError;
  if (!ReadWholeFile(path, &text, &readError)) return fail(readError);
  // With exceptions off, a syntax error yields a discarded value, which the next check turns into
  // a message.
  nlohmann::json document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) return fail("is not valid JSON");
  if (!document.is_object()) return fail("expected an object of term: text");
  for (auto it = document.begin(); it != document.end(); ++it) {
    // Terms read before a bad one stay in texts; both callers fill a local table and drop it on
    // failure.
    if (!it->is_string()) return fail("term \"" + it.key() + "\": expected a text");
    texts->emplace(it.key(), it->get<std::string>());
  }
  return true;
}

}  // namespace

bool Localization::LoadLanguages(const std::string& folder, const std::vector<std::string>& codes,
                                 std::string* error) {
  std::map<std::string, Table, std::less<>> tables;
  for (const std::string& code : codes)
    if (!ReadTable(folder + "/" + code + ".json", &tables[code], error)) return false;
  tables_ = std::move(tables);
  // An empty list of codes succeeds and leaves no tables and an empty language name.
  fallback_ = language_ = codes.empty() ? std::string() : codes.front();
  reportedMissing_.clear();
  return true;
}

bool Localization::Load(const std::string& path, std::string* error) {
  Table texts;
  if (!ReadTable(path, &texts, error)) return false;
  tables_.clear();
  // A path ending in "pt-BR.json" makes "pt-BR" both the current and the fallback language.
  fallback_ = language_ = std::filesystem::path(path).stem().string();
  tables_[language_] = std::move(texts);
  reportedMissing_.clear();
  return true;
}

bool Localization::SetLanguage(std::string_view code) {
  if (!HasLanguage(code)) return false;
  language_ = std::string(code);
  return true;
}

const Localization::Table* Localization::Find(std::string_view code) const {
  auto it = tables_.find(code);
  return it == tables_.end() ? nullptr : &it->second;
}

// Creates the current language's table if there is none yet, and overwrites an existing text.
void Localization::Set(std::string term, std::string text) { tables_[language_][std::move(term)] = std::move(text); }

// The fallback is not consulted, so this can be false for a term that Get still finds a text for.
bool Localization::Has(std::string_view term) const {
  const Table* table = Find(language_);
  return table && table->count(std::string(term)) != 0;
}

std::string Localization::Get(std::string_view term) const {
  const std::string key(term);
  if (const Table* table = Find(language_))
    if (auto it = table->find(key); it != table->end()) return it->second;
  const std::string* shown = nullptr;  // the fallback's text
  // When the current language is itself the fallback, a second search of the same table is
  // skipped.
  if (const Table* fallback = language_ != fallback_ ? Find(fallback_) : nullptr)
    if (auto it = fallback->find(key); it != fallback->end()) shown = &it->second;
  // insert reports true only for a new entry; as the language is part of it, a term can be logged
  // again after a switch.
  if (reportedMissing_.insert(language_ + '\x1f' + key).second) {
    if (shown)
      log::Warn("Localization: no " + language_ + " text for \"" + key + "\", shown in " + fallback_);
    else
      log::Warn("Localization: missing term \"" + key + "\"");
  }
  return shown ? *shown : key;
}

std::string Localization::Format(std::string_view term, const std::vector<std::string>& args) const {
  return FormatText(Get(term), args);
}

std::string FormatText(std::string_view pattern, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(pattern.size());
  size_t i = 0;
  while (i < pattern.size()) {
    if (pattern[i] == '{') {
      size_t close = pattern.find('}', i + 1);
      // Rejects "{}" and allows at most nine digits, so std::stoul below cannot overflow: the
      // largest index is 999999999.
      if (close != std::string_view::npos && close > i + 1 && close - i <= 10) {
        std::string_view digits = pattern.substr(i + 1, close - i - 1);
        bool allDigits = true;
        for (char c : digits) allDigits = allDigits && c >= '0' && c <= '9';
        if (allDigits) {
          size_t index = std::stoul(std::string(digits));
          if (index < args.size()) {
            // Scanning resumes after the placeholder, so a "{1}" inside an argument is not
            // replaced in turn.
            out += args[index];
            i = close + 1;
            continue;
          }
        }
      }
    }
    // Only one character is copied before the next try, so "{{0}" with the argument "a" gives
    // "{a".
    out += pattern[i++];
  }
  return out;
}

}  // namespace engine

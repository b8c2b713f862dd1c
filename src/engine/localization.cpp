/*
 * Keeps the texts of one language, read from a flat JSON object, and fills numbered placeholders
 * in them. Load replaces the whole table, dropping earlier Set changes, or leaves everything as it
 * was on failure. A missing term comes back as its own text, so Format always has a pattern to
 * fill.
 */
#include "engine/localization.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/text_file.h"

namespace engine {

bool Localization::Load(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = path + ": " + what;
    return false;
  };
  std::string text;
  std::string readError;
  if (!ReadWholeFile(path, &text, &readError)) return fail(readError);
  nlohmann::json document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) return fail("is not valid JSON");
  if (!document.is_object()) return fail("expected an object of term: text");
  std::unordered_map<std::string, std::string> texts;
  for (auto it = document.begin(); it != document.end(); ++it) {
    if (!it->is_string()) return fail("term \"" + it.key() + "\": expected a text");
    texts.emplace(it.key(), it->get<std::string>());
  }
  texts_ = std::move(texts);
  // The file name gives the language: "texts/en.json" yields "en".
  language_ = std::filesystem::path(path).stem().string();
  reportedMissing_.clear();
  return true;
}

void Localization::Set(std::string term, std::string text) { texts_[std::move(term)] = std::move(text); }

bool Localization::Has(std::string_view term) const { return texts_.count(std::string(term)) != 0; }

std::string Localization::Get(std::string_view term) const {
  if (auto it = texts_.find(std::string(term)); it != texts_.end()) return it->second;
  // The insert succeeds only the first time, so each missing term is logged once until the next
  // Load.
  if (reportedMissing_.insert(std::string(term)).second)
    log::Warn("Localization: missing term \"" + std::string(term) + "\"");
  return std::string(term);
}

std::string Localization::Format(std::string_view term, const std::vector<std::string>& args) const {
  return FormatText(Get(term), args);
}

// Works in one pass and doesn't rescan inserted arguments. With the single argument "3", "{0} of
// {1}" becomes "3 of {1}", as an index without an argument stays literal.
std::string FormatText(std::string_view pattern, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(pattern.size());
  size_t i = 0;
  while (i < pattern.size()) {
    if (pattern[i] == '{') {
      size_t close = pattern.find('}', i + 1);
      // Allows one to nine digits, so stoul can neither fail nor overflow.
      if (close != std::string_view::npos && close > i + 1 && close - i <= 10) {
        std::string_view digits = pattern.substr(i + 1, close - i - 1);
        bool allDigits = true;
        for (char c : digits) allDigits = allDigits && c >= '0' && c <= '9';
        if (allDigits) {
          size_t index = std::stoul(std::string(digits));
          if (index < args.size()) {
            out += args[index];
            i = close + 1;
            continue;
          }
        }
      }
    }
    out += pattern[i++];
  }
  return out;
}

}  // namespace engine

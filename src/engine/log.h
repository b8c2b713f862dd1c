#pragma once
// Logging through spdlog. The game's own log texts are passed exactly as written; secrets are
// never passed. Tests attach a recording sink to see what was said.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <spdlog/spdlog.h>

namespace engine::log {

enum class Level { Debug, Info, Warn, Error };

// The text is written as it is: braces in it are never read as a format.
void Debug(std::string_view text);
void Info(std::string_view text);
void Warn(std::string_view text);
void Error(std::string_view text);

// Sends logs to stderr at the given minimum level (the headless host keeps stdout for reports).
// Until called, the minimum is Info. Also becomes spdlog's default logger, so spdlog::info and
// friends go the same way.
void Configure(Level minimum);

// "debug", "info", "warn" (or "warning"), "error"; nullopt for anything else.
std::optional<Level> ParseLevel(std::string_view name);

struct Record {
  Level level;
  std::string text;  // the text as passed, without time or level decoration
};

// Collects every line while alive, Debug included whatever the configured minimum; for tests.
// Lines may come from any thread. Several recorders may be alive at once; each sees every line.
class Recorder {
 public:
  Recorder();
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  std::vector<Record> records() const;
  bool Contains(std::string_view text) const;  // some line contains text
  void Clear();
  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace engine::log

#pragma once
// Logging through spdlog. The game's own log texts are passed exactly as written; secrets are
// never passed. Tests attach a recording sink to see what was said.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

namespace engine::log {

enum class Level { Debug, Info, Warn, Error };

void Debug(std::string_view text);
void Info(std::string_view text);
void Warn(std::string_view text);
void Error(std::string_view text);

// Sends logs to stderr at the given minimum level (the headless host keeps stdout for reports).
void Configure(Level minimum);

struct Record {
  Level level;
  std::string text;
};

// Collects every line while alive; for tests.
class Recorder {
 public:
  Recorder();
  ~Recorder();
  std::vector<Record> records() const;
  bool Contains(std::string_view text) const;  // some line contains text
  void Clear();
  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace engine::log

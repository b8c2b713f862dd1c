/*
 * Builds the server's settings from a JSON file, checks them, and answers which event names pass.
 * LoadServerConfigFile overwrites the fields whose keys appear and leaves the others as the caller
 * had them, so defaults survive. ValidateServerConfig is a separate step for the finished struct,
 * because some values the loader accepts are still outside what it allows. Errors travel as a
 * false result plus an optional message.
 */
#include "server/server_config.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "net/text_encoding.h"

namespace {

bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

// These caps serve both the loader and the validator. The timeout and connection caps fit a 32-bit
// int, so the loader's get<int>() cannot truncate a value that passed IsIntIn.
constexpr int64_t kMaxTimeoutMs = 3'600'000;
constexpr int64_t kMaxConnections = 100'000;
constexpr int64_t kMaxRows = 1'000'000'000;

constexpr int64_t kMinInt = std::numeric_limits<int32_t>::min();
constexpr int64_t kMaxInt = std::numeric_limits<int32_t>::max();

// A whole number of the file that is itself within [low, high]: never one that only wraps into it.
bool IsIntIn(const nlohmann::json& value, int64_t low, int64_t high) {
  if (!value.is_number_integer()) return false;
  // A value above the int64_t maximum has to be refused before the signed read below:
  // 18446744073709551615 would come back as -1.
  if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
    return false;
  return value.get<int64_t>() >= low && value.get<int64_t>() <= high;
}

bool IsFloat(const nlohmann::json& value) {
  return value.is_number() && std::fabs(value.get<double>()) <= std::numeric_limits<float>::max();
}

// Consulted after the accepting branches have failed, to pick the message: a listed key gets the
// range message even when its value is a text.
bool IsIntKey(const std::string& key) {
  return key == "read_timeout_ms" || key == "idle_timeout_ms" || key == "max_connections" || key == "max_clients" ||
         key == "max_events";
}

}  // namespace

std::string DefaultServerDataDir() {
  // The first-character test also turns away an empty variable. With "/data" the result is
  // "/data/gym-server"; with neither variable usable the path starts at the working directory.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The XDG rules ignore a relative XDG_DATA_HOME.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/gym-server";
  const char* home = std::getenv("HOME");
  return std::string(home && home[0] ? home : ".") + "/.local/share/gym-server";
}

// On failure config may already hold the keys handled before the bad one, so a caller should not
// go on with it after false.
bool LoadServerConfigFile(const std::string& path, ServerConfig& config, std::string* error) {
  std::ifstream in(path);
  if (!in) return Fail(error, path + ": cannot be read");
  std::stringstream content;
  content << in.rdbuf();
  // With exceptions turned off, malformed text yields a discarded value, which is no object and so
  // meets the same error as a top-level array.
  const nlohmann::json json = nlohmann::json::parse(content.str(), nullptr, false);
  if (!json.is_object()) return Fail(error, path + ": not a JSON object");
  for (const auto& [key, value] : json.items()) {
    const std::string where = path + ": key \"" + key + "\"";
    if (key == "bind" && value.is_string()) {
      config.bindAddress = value.get<std::string>();
    } else if (key == "port" && IsIntIn(value, kMinInt, kMaxInt)) {
      // The full int range is let in here: 70000 loads and is then refused by
      // ValidateServerConfig.
      config.port = value.get<int>();
    } else if (key == "data_dir" && value.is_string()) {
      config.dataDir = value.get<std::string>();
    } else if (key == "message_key" && value.is_string()) {
      config.messageKey = value.get<std::string>();
    } else if (key == "difficulty" && IsIntIn(value, kMinInt, kMaxInt)) {
      config.difficulty = value.get<int32_t>();
    } else if (key == "dif_ratio" && IsFloat(value)) {
      config.difRatio = value.get<float>();
    } else if (key == "max_body_bytes" && value.is_number_unsigned()) {
      // A negative number is parsed as signed, so -1 misses this branch and ends as a wrong type.
      config.maxBodyBytes = value.get<size_t>();
    } else if (key == "read_timeout_ms" && IsIntIn(value, 1, kMaxTimeoutMs)) {
      config.readTimeoutMs = value.get<int>();
    } else if (key == "idle_timeout_ms" && IsIntIn(value, 1, kMaxTimeoutMs)) {
      config.idleTimeoutMs = value.get<int>();
    } else if (key == "max_connections" && IsIntIn(value, 1, kMaxConnections)) {
      config.maxConnections = value.get<int>();
    } else if (key == "max_clients" && IsIntIn(value, 1, kMaxRows)) {
      config.maxClients = value.get<int64_t>();
    } else if (key == "max_events" && IsIntIn(value, 1, kMaxRows)) {
      config.maxEvents = value.get<int64_t>();
    } else if (key == "allowed_events" && value.is_array()) {
      // The file's list replaces the default "*" instead of extending it; an empty array therefore
      // holds every event back.
      config.allowedEvents.clear();
      for (const auto& name : value) {
        if (!name.is_string()) return Fail(error, where + ": every entry must be a text");
        config.allowedEvents.push_back(name.get<std::string>());
      }
    } else if (IsIntKey(key) || ((key == "port" || key == "difficulty") && value.is_number_integer())) {
      return Fail(error, where + ": must be a whole number within its range (see docs/server.md)");
    } else if (key == "dif_ratio" && value.is_number()) {
      return Fail(error, where + ": must be a number within the range of a 32-bit float");
    } else if (key == "bind" || key == "port" || key == "data_dir" || key == "message_key" ||
               key == "difficulty" || key == "dif_ratio" || key == "max_body_bytes" ||
               key == "allowed_events") {
      return Fail(error, where + ": wrong type of value");
    } else {
      return Fail(error, where + ": unknown setting");
    }
  }
  return true;
}

// Stops at the first setting out of bounds, so error names one problem at a time.
bool ValidateServerConfig(const ServerConfig& config, std::string* error) {
  if (config.messageKey.empty() || !IsAscii(config.messageKey))
    return Fail(error, "message_key: must be a non-empty ASCII text");
  if (config.port < 0 || config.port > 65535) return Fail(error, "port: must be 0 to 65535");
  if (config.maxBodyBytes < 256) return Fail(error, "max_body_bytes: must be at least 256");
  if (config.readTimeoutMs < 1 || config.readTimeoutMs > kMaxTimeoutMs)
    return Fail(error, "read_timeout_ms: must be 1 to 3600000");
  if (config.idleTimeoutMs < 1 || config.idleTimeoutMs > kMaxTimeoutMs)
    return Fail(error, "idle_timeout_ms: must be 1 to 3600000");
  if (config.maxConnections < 1 || config.maxConnections > kMaxConnections)
    return Fail(error, "max_connections: must be 1 to 100000");
  if (config.maxClients < 1 || config.maxClients > kMaxRows) return Fail(error, "max_clients: must be 1 to 1000000000");
  if (config.maxEvents < 1 || config.maxEvents > kMaxRows) return Fail(error, "max_events: must be 1 to 1000000000");
  return true;
}

bool IsEventAllowed(const ServerConfig& config, const std::string& eventName) {
  for (const std::string& pattern : config.allowedEvents) {
    if (pattern == "*" || pattern == eventName) return true;
    // For "WORLD1_*" the first 7 characters are compared, so "WORLD1_" itself matches and the
    // shorter "WORLD" does not. The empty() test must come first, since back() on an empty string
    // is undefined. A star elsewhere in a pattern is an ordinary character.
    if (!pattern.empty() && pattern.back() == '*' &&
        eventName.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0)
      return true;
  }
  return false;
}

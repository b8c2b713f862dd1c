#include "server/server_config.h"

#include <boost/asio/ip/address.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "net/login_reply.h"
#include "net/text_encoding.h"

namespace {

bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

// A whole-number setting and the range it must lie in. Reading the file and validating a
// finished configuration both go by this table, so a value has one range wherever it is set.
struct WholeSetting {
  const char* key;
  int64_t low, high;
  int64_t (*get)(const ServerConfig&);
  void (*set)(ServerConfig&, int64_t);
};

constexpr int64_t kMaxTimeoutMs = 3'600'000;
constexpr int64_t kMaxConnections = 100'000;
constexpr int64_t kMaxRows = 1'000'000'000;
// The parser holds a whole body per connection: past this, a few hundred clients could take
// gigabytes. The game's requests are a few hundred bytes.
constexpr int64_t kMaxBodyBytes = 1 << 20;

constexpr WholeSetting kWholeSettings[] = {
    {"port", 0, 65535, [](const ServerConfig& c) -> int64_t { return c.port; },
     [](ServerConfig& c, int64_t v) { c.port = static_cast<int>(v); }},
    {"difficulty", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
     [](const ServerConfig& c) -> int64_t { return c.difficulty; },
     [](ServerConfig& c, int64_t v) { c.difficulty = static_cast<int32_t>(v); }},
    {"max_body_bytes", 256, kMaxBodyBytes, [](const ServerConfig& c) { return static_cast<int64_t>(c.maxBodyBytes); },
     [](ServerConfig& c, int64_t v) { c.maxBodyBytes = static_cast<size_t>(v); }},
    {"read_timeout_ms", 1, kMaxTimeoutMs, [](const ServerConfig& c) -> int64_t { return c.readTimeoutMs; },
     [](ServerConfig& c, int64_t v) { c.readTimeoutMs = static_cast<int>(v); }},
    {"idle_timeout_ms", 1, kMaxTimeoutMs, [](const ServerConfig& c) -> int64_t { return c.idleTimeoutMs; },
     [](ServerConfig& c, int64_t v) { c.idleTimeoutMs = static_cast<int>(v); }},
    {"max_connections", 1, kMaxConnections, [](const ServerConfig& c) -> int64_t { return c.maxConnections; },
     [](ServerConfig& c, int64_t v) { c.maxConnections = static_cast<int>(v); }},
    {"max_connections_per_address", 1, kMaxConnections,
     [](const ServerConfig& c) -> int64_t { return c.maxConnectionsPerAddress; },
     [](ServerConfig& c, int64_t v) { c.maxConnectionsPerAddress = static_cast<int>(v); }},
    {"max_clients", 1, kMaxRows, [](const ServerConfig& c) { return c.maxClients; },
     [](ServerConfig& c, int64_t v) { c.maxClients = v; }},
    {"max_events", 1, kMaxRows, [](const ServerConfig& c) { return c.maxEvents; },
     [](ServerConfig& c, int64_t v) { c.maxEvents = v; }},
};

const WholeSetting* FindWholeSetting(const std::string& key) {
  for (const WholeSetting& setting : kWholeSettings)
    if (key == setting.key) return &setting;
  return nullptr;
}

std::string RangeText(const WholeSetting& setting) {
  return std::to_string(setting.low) + " to " + std::to_string(setting.high);
}

// The range is checked on the JSON number itself: get<int>() of 4294975376 would wrap to 8080.
bool ReadWhole(const nlohmann::json& value, const WholeSetting& setting, int64_t* whole) {
  if (value.is_number_unsigned()) {
    const uint64_t number = value.get<uint64_t>();
    if (number > static_cast<uint64_t>(setting.high)) return false;  // every high is positive
    *whole = static_cast<int64_t>(number);
  } else if (value.is_number_integer()) {
    *whole = value.get<int64_t>();
  } else {
    return false;
  }
  return *whole >= setting.low && *whole <= setting.high;
}

// Checked in double before it becomes a float: converting an out-of-range double is undefined.
bool IsUsableDifRatioValue(double value) {
  return std::isfinite(value) && value >= 0.0 && value <= kMaxDifRatio && IsUsableDifRatio(static_cast<float>(value));
}

// What is wrong with a text setting, or empty.
std::string BindProblem(const std::string& address) {
  boost::system::error_code notAnAddress;
  boost::asio::ip::make_address(address, notAnAddress);
  return notAnAddress ? "\"" + address + "\" is not an IP address" : std::string();
}

std::string MessageKeyProblem(const std::string& key) {
  return key.empty() || !IsAscii(key) ? "must be a non-empty ASCII text" : std::string();
}

}  // namespace

const std::string& DifRatioRangeText() {
  static const std::string text = "must be a number from 0 to " + std::to_string(static_cast<int>(kMaxDifRatio));
  return text;
}

std::optional<float> ParseDifRatio(const std::string& text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || stop != end || text.empty() || !IsUsableDifRatioValue(value)) return std::nullopt;
  return static_cast<float>(value);
}

std::string DefaultServerDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The XDG rules ignore a relative XDG_DATA_HOME.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/gym-server";
  const char* home = std::getenv("HOME");
  return std::string(home && home[0] ? home : ".") + "/.local/share/gym-server";
}

bool LoadServerConfigFile(const std::string& path, ServerConfig& config, std::string* error) {
  std::ifstream in(path);
  if (!in) return Fail(error, path + ": cannot be read");
  std::stringstream content;
  content << in.rdbuf();
  const nlohmann::json json = nlohmann::json::parse(content.str(), nullptr, false);
  if (!json.is_object()) return Fail(error, path + ": not a JSON object");
  for (const auto& [key, value] : json.items()) {
    const std::string where = path + ": key \"" + key + "\"";
    if (const WholeSetting* setting = FindWholeSetting(key)) {
      int64_t whole = 0;
      if (!ReadWhole(value, *setting, &whole))
        return Fail(error, where + ": must be a whole number from " + RangeText(*setting));
      setting->set(config, whole);
    } else if (key == "dif_ratio") {
      if (!value.is_number() || !IsUsableDifRatioValue(value.get<double>()))
        return Fail(error, where + ": " + DifRatioRangeText());
      config.difRatio = static_cast<float>(value.get<double>());
    } else if (key == "bind" && value.is_string()) {
      config.bindAddress = value.get<std::string>();
      if (const std::string problem = BindProblem(config.bindAddress); !problem.empty())
        return Fail(error, where + ": " + problem);
    } else if (key == "data_dir" && value.is_string()) {
      config.dataDir = value.get<std::string>();
    } else if (key == "message_key" && value.is_string()) {
      config.messageKey = value.get<std::string>();
      if (const std::string problem = MessageKeyProblem(config.messageKey); !problem.empty())
        return Fail(error, where + ": " + problem);
    } else if (key == "allowed_events" && value.is_array()) {
      config.allowedEvents.clear();
      for (const auto& name : value) {
        if (!name.is_string()) return Fail(error, where + ": every entry must be a text");
        config.allowedEvents.push_back(name.get<std::string>());
      }
    } else if (key == "bind" || key == "data_dir" || key == "message_key" || key == "allowed_events") {
      return Fail(error, where + ": wrong type of value");
    } else {
      return Fail(error, where + ": unknown setting");
    }
  }
  return true;
}

bool ValidateServerConfig(const ServerConfig& config, std::string* error) {
  if (const std::string problem = MessageKeyProblem(config.messageKey); !problem.empty())
    return Fail(error, "message_key: " + problem);
  if (const std::string problem = BindProblem(config.bindAddress); !problem.empty())
    return Fail(error, "bind: " + problem);
  for (const WholeSetting& setting : kWholeSettings) {
    const int64_t value = setting.get(config);
    if (value < setting.low || value > setting.high)
      return Fail(error, std::string(setting.key) + ": must be " + RangeText(setting));
  }
  return true;
}

bool IsEventAllowed(const ServerConfig& config, const std::string& eventName) {
  for (const std::string& pattern : config.allowedEvents) {
    if (pattern == "*" || pattern == eventName) return true;
    if (!pattern.empty() && pattern.back() == '*' &&
        eventName.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0)
      return true;
  }
  return false;
}

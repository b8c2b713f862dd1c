// gym-server's settings file (--config): loaded, then checked as the server checks it before it
// starts. A file that loads must have set every key it holds to exactly the value it holds: a
// number the setting cannot hold is refused, never wrapped or rounded into another one.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "fuzz_files.h"
#include "server/server_config.h"

namespace {

bool SameInteger(const nlohmann::json& value, int64_t loaded) {
  if (value.is_number_unsigned()) return loaded >= 0 && value.get<uint64_t>() == static_cast<uint64_t>(loaded);
  return value.is_number_integer() && value.get<int64_t>() == loaded;
}

bool SameFloat(const nlohmann::json& value, float loaded) {
  const double number = value.get<double>();
  if (!(std::abs(number) <= std::numeric_limits<float>::max())) return false;
  return loaded == static_cast<float>(number);
}

// Whether config holds exactly what the file's key says.
bool Took(const std::string& key, const nlohmann::json& value, const ServerConfig& config) {
  if (key == "bind") return value == config.bindAddress;
  if (key == "port") return SameInteger(value, config.port);
  if (key == "data_dir") return value == config.dataDir;
  if (key == "message_key") return value == config.messageKey;
  if (key == "difficulty") return SameInteger(value, config.difficulty);
  if (key == "dif_ratio") return SameFloat(value, config.difRatio);
  if (key == "max_body_bytes") return value.is_number_unsigned() && value.get<uint64_t>() == config.maxBodyBytes;
  if (key == "read_timeout_ms") return SameInteger(value, config.readTimeoutMs);
  if (key == "idle_timeout_ms") return SameInteger(value, config.idleTimeoutMs);
  if (key == "max_connections") return SameInteger(value, config.maxConnections);
  if (key == "max_clients") return SameInteger(value, config.maxClients);
  if (key == "max_events") return SameInteger(value, config.maxEvents);
  if (key == "allowed_events") return value == nlohmann::json(config.allowedEvents);
  return false;  // an unknown key is refused
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::Configure(engine::log::Level::Error);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = fuzz::WriteScratch("server.json", bytes).string();
  ServerConfig config;
  std::string error;
  if (!LoadServerConfigFile(path, config, &error)) {
    if (error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  const nlohmann::json file = nlohmann::json::parse(bytes, nullptr, false);
  if (!file.is_object()) __builtin_trap();  // it loaded, so it was an object
  for (const auto& [key, value] : file.items())
    if (!Took(key, value, config)) __builtin_trap();
  if (!ValidateServerConfig(config, &error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  for (const std::string& pattern : config.allowedEvents) {
    if (!IsEventAllowed(config, pattern)) __builtin_trap();  // a pattern lets itself through
    (void)IsEventAllowed(config, pattern.substr(0, pattern.size() / 2));
  }
  return 0;
}

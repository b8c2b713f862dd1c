#pragma once
// The reference server's settings: where it listens, where it keeps its records, the shared
// message key, and what its replies decide (difficulty, ratio, which events pass).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// $XDG_DATA_HOME/gym-server, else $HOME/.local/share/gym-server, else the working directory.
std::string DefaultServerDataDir();

struct ServerConfig {
  std::string bindAddress = "127.0.0.1";  // loopback unless told otherwise
  int port = 8080;                        // 0: any free port (tests)
  std::string dataDir = DefaultServerDataDir();  // holds records.sqlite3
  std::string messageKey = "K4827_tavro_secretwork";  // secret: never logged
  int32_t difficulty = 0;                 // 1 selects the game's simple mode
  float difRatio = 0.0f;                  // experience damping ratio of the normal mode
  // Event names let through with eventStatus 1. "*" lets every event through; a trailing "*"
  // matches a prefix ("WORLD1_*"). Empty: every event is held back.
  std::vector<std::string> allowedEvents = {"*"};
  size_t maxBodyBytes = 8192;             // a longer request body is refused with 400
};

// Reads a JSON object with any of the keys "bind", "port", "data_dir", "message_key",
// "difficulty", "dif_ratio", "allowed_events" (array of texts), "max_body_bytes". Unknown keys
// and values of the wrong type are errors naming the file and the key.
bool LoadServerConfigFile(const std::string& path, ServerConfig& config, std::string* error);

// Checks what the server cannot run with; false with a message naming the setting.
bool ValidateServerConfig(const ServerConfig& config, std::string* error);

// Whether config lets an event of this name through.
bool IsEventAllowed(const ServerConfig& config, const std::string& eventName);

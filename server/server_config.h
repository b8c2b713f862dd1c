#pragma once
// The reference server's settings: where it listens, where it keeps its records, the shared
// message key, and what its replies decide (difficulty, ratio, which events pass).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ServerConfig {
  std::string bindAddress = "127.0.0.1";  // loopback unless told otherwise
  int port = 8080;                        // 0: any free port (tests)
  std::string dataDir;                    // holds records.sqlite3; empty: DefaultServerDataDir()
  std::string messageKey = "K4827_tavro_secretwork";  // secret: never logged
  int32_t difficulty = 0;                 // 1 selects the game's simple mode
  float difRatio = 0.0f;                  // experience damping ratio of the normal mode
  // Event names let through with eventStatus 1. "*" lets every event through; a trailing "*"
  // matches a prefix ("WORLD1_*"). Empty: every event is held back.
  std::vector<std::string> allowedEvents = {"*"};
  size_t maxBodyBytes = 8192;             // a longer request body is refused with 400
  int readTimeoutMs = 5000;               // a request that takes longer to arrive is dropped
  int idleTimeoutMs = 5000;               // a kept-alive connection idle this long is closed
  int maxConnections = 512;               // open at once; a newer one is closed at accept
  int maxConnectionsPerAddress = 32;      // open at once from one client address, so one client
                                          // cannot take the whole pool; more are closed at accept
  int64_t maxClients = 1'000'000;         // client rows kept; the longest unseen go first
  int64_t maxEvents = 1'000'000;          // journaled events kept; the oldest go first
};

// $XDG_DATA_HOME/gym-server, or ~/.local/share/gym-server without it (the XDG default).
std::string DefaultServerDataDir();

// Reads a JSON object with any of the keys "bind", "port", "data_dir", "message_key",
// "difficulty", "dif_ratio", "allowed_events" (array of texts), "max_body_bytes",
// "read_timeout_ms", "idle_timeout_ms", "max_connections", "max_connections_per_address",
// "max_clients", "max_events". Unknown keys, values of the wrong type and values outside their
// range are errors naming the file and the key.
bool LoadServerConfigFile(const std::string& path, ServerConfig& config, std::string* error);

// Checks what the server cannot run with (the ranges the file is read with, a bind text that is
// no IP address, a message key it cannot use); false with a message naming the setting. The
// difRatio is not among them: the command line and the file refuse an unusable one, and tests of
// the game set one on purpose to play a hostile server.
bool ValidateServerConfig(const ServerConfig& config, std::string* error);

// The difRatio of a command-line text: a decimal number from 0 to kMaxDifRatio (NaN, the
// infinities and negative ones are not); none otherwise.
std::optional<float> ParseDifRatio(const std::string& text);
const std::string& DifRatioRangeText();  // "must be a number from 0 to 100"

// Whether config lets an event of this name through.
bool IsEventAllowed(const ServerConfig& config, const std::string& eventName);

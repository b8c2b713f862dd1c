// gym-server: the reference game server. See docs/server.md.
#include <malloc.h>
#include <pthread.h>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include <CLI/CLI.hpp>
#include <google/protobuf/stubs/logging.h>

#include "engine/log.h"
#include "engine/wall_clock.h"
#include "server/game_server.h"

namespace {

// The message library writes a line to stderr for every string field of invalid UTF-8 it
// parses, so any client could write the log full at will. The request is refused and logged
// (rate-limited) anyway; the library's own account of why is detail for debugging.
void ProtobufLogToDebug(google::protobuf::LogLevel, const char*, int, const std::string& message) {
  engine::log::Debug("protobuf: " + message);
}

// Exit statuses: 0 a clean stop (or --help, --version), 1 the server could not run (its data
// folder, its records, its address), 2 the command line or the settings file was refused.
constexpr int kCannotRun = 1;
constexpr int kRefused = 2;

int Refuse(const std::string& reason) {
  std::cerr << "gym-server: " << reason << "\n";
  return kRefused;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"gym-server: the game's reference server (messages, time service, time page)"};
  app.set_version_flag("--version", "gym-server " GYM_VERSION, "Show the version and exit");
  const ServerConfig defaults;
  ServerConfig flags;  // the values given on the command line
  std::string configFile;
  std::vector<std::string> allowEvents;
  app.add_option("--config", configFile, "JSON settings file (see docs/server.md); flags override it");
  auto* bind = app.add_option("--bind", flags.bindAddress, "address to listen on")->capture_default_str();
  auto* port = app.add_option("--port", flags.port, "port to listen on (0: any free port)")
                   ->check(CLI::Range(0, 65535))
                   ->capture_default_str();
  auto* dataDir = app.add_option("--data-dir", flags.dataDir,
                                 "directory of records.sqlite3 (default: $XDG_DATA_HOME/gym-server, "
                                 "else ~/.local/share/gym-server, made when missing)");
  auto* difficulty = app.add_option("--difficulty", flags.difficulty, "difficulty of login replies (1: simple mode)")
                         ->capture_default_str();
  // Read as text: a float option would take "nan" and "inf", and convert 1e40 out of range.
  std::string difRatioText = "0";
  auto* difRatio = app.add_option("--dif-ratio", difRatioText, "experience damping ratio of login replies (0 to 100)")
                       ->type_name("FLOAT")
                       ->capture_default_str();
  auto* allow = app.add_option("--allow-event", allowEvents,
                               "event let through (repeatable; \"*\" all, a trailing \"*\" a prefix); default all");
  bool holdAllEvents = false;
  auto* holdAll = app.add_flag("--hold-all-events", holdAllEvents, "let no event through");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version end the parse too, with status 0; CLI11's own codes for the errors
    // (104, 105, 109, ...) are no business of a script that starts the server.
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(e);
    return Refuse(std::string(e.what()) + " (see --help)");
  }
  if (difRatio->count()) {
    const std::optional<float> ratio = ParseDifRatio(difRatioText);
    if (!ratio) return Refuse("--dif-ratio " + difRatioText + ": " + DifRatioRangeText());
    flags.difRatio = *ratio;
  }

  ServerConfig config = defaults;
  if (!configFile.empty()) {
    std::string error;
    if (!LoadServerConfigFile(configFile, config, &error)) return Refuse(error);
  }
  if (bind->count()) config.bindAddress = flags.bindAddress;
  if (port->count()) config.port = flags.port;
  if (dataDir->count()) config.dataDir = flags.dataDir;
  if (difficulty->count()) config.difficulty = flags.difficulty;
  if (difRatio->count()) config.difRatio = flags.difRatio;
  if (allow->count()) config.allowedEvents = allowEvents;
  if (holdAll->count()) config.allowedEvents.clear();
  if (std::string error; !ValidateServerConfig(config, &error)) return Refuse(error);
  // The default folder is the server's own to create; one that was asked for must exist.
  if (config.dataDir == defaults.dataDir) {
    std::error_code ignored;
    std::filesystem::create_directories(config.dataDir, ignored);
  }

  engine::log::Configure(engine::log::Level::Info);
  // Each request allocates and frees a few kilobytes on its thread; without a fixed trim
  // threshold the allocator hands the top of each thread's heap back to the kernel (a madvise
  // call) almost once a request.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  google::protobuf::SetLogHandler(&ProtobufLogToDebug);  // before any server thread runs
  // Signals go to this thread alone (blocked before any server thread exists, which inherit
  // the mask), so sigwait below sees them and the server stops cleanly.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  std::unique_ptr<engine::WallClock> clock = engine::MakeSystemWallClock();
  GameServer server(config, *clock);
  std::string error;
  if (!server.Start(&error)) {
    std::cerr << "gym-server: " << error << "\n";
    return kCannotRun;
  }
  int received = 0;
  sigwait(&signals, &received);
  engine::log::Info("gym-server stopping");
  server.Stop();
  return 0;
}

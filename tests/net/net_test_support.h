#pragma once
// Shared pieces of the server-link tests: a temporary directory, the reference server on an
// ephemeral loopback port, and a game-side scene with real services wired to it.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/http.h"
#include "engine/prefs_store.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/wall_clock.h"
#include "server/game_server.h"

namespace net_test {

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

std::chrono::system_clock::time_point At(int year, unsigned month, unsigned day, int hour = 0, int minute = 0,
                                         int second = 0);

// The reference server, started in-process on 127.0.0.1 and a free port.
class TestServer {
 public:
  explicit TestServer(ServerConfig config = {});
  ~TestServer();
  GameServer& server() { return *server_; }
  std::string baseUrl() const { return server_->baseUrl(); }
  engine::ManualWallClock clock{At(2024, 3, 7, 17, 5, 9)};  // the server's own time

 private:
  TempDir dataDir_;
  std::unique_ptr<GameServer> server_;
};

// The game side: settings pointed at a server, memory store, manual clock, seeded random, a
// real HTTP client with short timeouts, and a scene with those services.
class GameSide {
 public:
  explicit GameSide(const std::string& serverBaseUrl,
                    engine::HttpOptions httpOptions = {std::chrono::milliseconds(2000), std::chrono::milliseconds(4000)});
  ~GameSide();

  // One host frame: deliver finished requests, then the scene's frame.
  void Frame(float dt = 0.02f);
  // Frames until done() holds or the real-time budget ends; waits briefly on the network
  // between frames while requests are in flight. True when done() held.
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds budget = std::chrono::seconds(5),
                float dt = 0.02f);
  // Frames until no request is in flight.
  bool RunUntilIdle(std::chrono::milliseconds budget = std::chrono::seconds(5));
  // Frames worth seconds of game time.
  void RunFor(float seconds, float dt = 0.02f);

  TempDir dataDir;
  engine::Settings settings;
  std::unique_ptr<engine::PreferencesStore> prefs = engine::MakeMemoryPreferencesStore();
  engine::ManualWallClock clock{At(2024, 3, 7, 17, 5, 9)};
  engine::Random random{7};
  std::unique_ptr<engine::HttpClient> http;
  std::unique_ptr<engine::Scene> scene;
};

// A gate a server thread waits at until the test opens it (or the cap passes, so a failing
// test cannot hang).
class Gate {
 public:
  Gate() = default;
  ~Gate();  // opens, and waits until no thread is inside Wait any more
  void Wait(std::chrono::milliseconds cap = std::chrono::seconds(10));
  void Open();
  int waiting() const;  // threads waiting now

 private:
  mutable std::mutex mutex_;
  std::condition_variable opened_;
  std::condition_variable left_;
  bool open_ = false;
  int waiting_ = 0;
};

// A loopback base address ("http://127.0.0.1:<port>/") where nothing listens.
std::string DeadUrl();

// Puts every process-wide piece of the link back to its start state.
void ResetLinkState();

}  // namespace net_test

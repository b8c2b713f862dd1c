#pragma once
// A whole game for tests: the real content, an in-memory store that the test may fill before the
// game starts, a manual wall clock and a fixed seed. Frames step 1/60 s of game time.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/host/game_session.h"
#include "engine/prefs_store.h"
#include "engine/settings.h"
#include "engine/wall_clock.h"
#include "persistence/save_data.h"

class CustomerController;

namespace testing_support {

struct GameOptions {
  uint64_t seed = 7;
  std::function<void(engine::PreferencesStore&)> prepareStore;  // runs before the game loads
  bool withAdsManager = false;  // tests that need ads create the stand-in themselves
  bool viewerFree = false;      // skip what only a viewer would notice, as headless runs do
  std::function<void(engine::Settings&)> prepareSettings;  // runs before the game is created
  std::string dataDir;  // where the SDK event log goes; empty: nowhere (the store stays in memory)
  std::vector<std::string> settings;  // "key=value" overrides of the default settings
};

class TestGame {
 public:
  explicit TestGame(GameOptions options = {});
  GameSession& session() { return *session_; }
  GymSceneManager& gym() { return session_->gym(); }
  engine::Scene& scene() { return session_->scene(); }
  engine::PreferencesStore& store() { return *store_; }
  engine::ManualWallClock& clock() { return clock_; }
  // Steps whole frames of 1/60 s of game time.
  void RunSeconds(double seconds);
  void RunFrames(int frames);

 private:
  engine::ManualWallClock clock_;
  std::unique_ptr<engine::PreferencesStore> store_;
  engine::Settings settings_;
  std::unique_ptr<GameSession> session_;
};

// Options whose store holds a started save of `world` (1 by default), changed by `change`, as a
// game that got that far would have saved it.
GameOptions WithSave(std::function<void(SaveData&)> change, int32_t world = 1);
// Raises the stored total levels of the worlds before `world` to what opens the next one on the
// easy difficulty: a game only ever plays an open world, and a start moves one that is not back.
void OpenWorldsBefore(engine::PreferencesStore& store, int32_t world);

std::string ContentDir();

// A customer of the game's content (type 1) below the customer root that no list of the manager
// holds and the scene does not step: the test steps it.
CustomerController* LooseCustomer(TestGame& game);

}  // namespace testing_support

/*
 * Builds and steps a complete game session for tests. WithSave packs a save edit into options, and
 * the TestGame constructor runs it on its memory store before it creates the session over that
 * store and clock. A rejected setting or a failed start throws, so no test goes on with a
 * half-built game.
 */
#include "support/game_fixture.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/resources.h"
#include "engine/scene.h"
#include "simulation/customer_controller.h"
#include "simulation/gym_scene_manager.h"

namespace testing_support {

using namespace std::chrono;

GameOptions WithSave(std::function<void(SaveData&)> change, int32_t world) {
  GameOptions options;
  // Runs later, inside the TestGame constructor, so it owns its copies of change and world.
  options.prepareStore = [change = std::move(change), world](engine::PreferencesStore& store) {
    SaveData seed(store);
    seed.Load();
    if (seed.CurrentWorldIndex != world) {
      OpenWorldsBefore(store, world);
      store.SetInt("CurrentWorldIndex", world);
      // Load again so that seed holds the raised levels and the new world before change edits it.
      seed.Load();
    }
    change(seed);
    seed.Save();
  };
  return options;
}

void OpenWorldsBefore(engine::PreferencesStore& store, int32_t world) {
  for (int32_t w = 2; w <= world; ++w) {
    const std::string key = "TotalLevel" + std::to_string(w - 1);
    // Keeps a higher stored level. World 3 touches TotalLevel1 and TotalLevel2, world 1 nothing.
    store.SetInt(key, std::max(store.GetInt(key), WorldUnlockLevelNeeded(w, /*isSimple=*/true)));
  }
}

std::string ContentDir() { return std::string(GYM_SOURCE_DIR) + "/content"; }

TestGame::TestGame(GameOptions options)
    : clock_(sys_days{2026y / 12 / 1} + 9h, "UTC"), store_(engine::MakeMemoryPreferencesStore()) {
  if (options.prepareStore) options.prepareStore(*store_);
  for (const std::string& assignment : options.settings) {
    std::string error;
    if (!settings_.Override(assignment, &error)) throw std::runtime_error(error);
  }
  SessionOptions sessionOptions;
  sessionOptions.contentDir = ContentDir();
  sessionOptions.seed = options.seed;
  // The session gets bare pointers to store_ and clock_; both are declared before session_, so
  // they outlive it.
  sessionOptions.store = store_.get();
  sessionOptions.clock = &clock_;
  sessionOptions.withAdsManager = options.withAdsManager;
  sessionOptions.viewerFree = options.viewerFree;
  sessionOptions.dataDir = options.dataDir;
  // Comes after the key=value overrides, so it has the last word on a setting.
  if (options.prepareSettings) options.prepareSettings(settings_);
  std::string error;
  session_ = GameSession::Create(sessionOptions, settings_, &error);
  if (!session_) throw std::runtime_error("the test game did not start: " + error);
}

void TestGame::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) session_->Frame(1.0f / 60.0f);
}

// Rounds to the nearest frame, so 5.1 s gives 306 frames even if the product falls just below.
void TestGame::RunSeconds(double seconds) { RunFrames(static_cast<int>(std::lround(seconds * 60.0))); }

CustomerController* LooseCustomer(TestGame& game) {
  engine::Scene& s = game.scene();
  engine::GameObject* object =
      s.services().resources->Instantiate(s, "Prefabs/Customer/Customer1", game.gym().objects.CustomerRootTransform);
  auto* customer = object->GetComponent<CustomerController>();
  customer->enabled = false;
  customer->CustomerIndex = 1;
  return customer;
}

}  // namespace testing_support

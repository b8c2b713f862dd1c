// The real `gym --headless` killed (SIGKILL) at random moments of the recovery of a lost save:
// each round damages, empties or deletes the store of a played game that has good backups,
// starts the game on it, kills it after a seeded delay, and starts it again cleanly. The clean
// start must find the player's progress every time, never a new game, whatever step of the
// move aside, the copy or the rename the kill interrupted. Lanes of rounds run in parallel, each
// in a data directory of its own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/prefs_store.h"
#include "engine/random.h"
#include "persistence/save_data.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kLanes = 4;
constexpr int kRoundsPerLane = 100;
constexpr int32_t kTicketLevel = 7;         // the played game's; a new game's is 1
constexpr float kOldestGold = 5001.0f;      // the oldest backup's gold; the store holds more

const std::string kGym = std::string(GYM_TEST_BINARY_DIR) + "/src/app/gym";

// Starts the game on dataDir with stdout to outFd (-1: nowhere) and stderr nowhere.
pid_t StartGym(const fs::path& dataDir, const char* seconds, int outFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (outFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string dir = dataDir.string();
  const char* argv[] = {kGym.c_str(), "--headless", "--data-dir", dir.c_str(), "--seconds", seconds,
                        "--report",   "json",       nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, kGym.c_str(), &actions, nullptr, const_cast<char* const*>(argv), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

struct CleanStart {
  int exitCode = -1;
  nlohmann::json report;
};

// A start that runs a few frames (so a start-up backup is made when one is due) and reports.
CleanStart StartCleanly(const fs::path& dataDir) {
  int fds[2];
  // Not inherited by the games the other lanes start meanwhile, which would hold it open.
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  const pid_t pid = StartGym(dataDir, "0.1", fds[1]);
  close(fds[1]);
  std::string out;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return {};
  CleanStart result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.report = nlohmann::json::parse(out, nullptr, false);
  return result;
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The ways a save is found lost, one per round in turn.
struct Loss {
  const char* name;
  std::function<void(const fs::path& store, engine::Random& random)> make;
  bool movedAside;  // the recovery moves what it finds to .corrupt-<n>
};

std::string RandomBytes(engine::Random& random, int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes.push_back(static_cast<char>(random.NextU32()));
  return bytes;
}

const Loss kLosses[] = {
    {"not SQLite", [](const fs::path& store, engine::Random& random) { WriteBytes(store, RandomBytes(random, 8192)); },
     true},
    {"damaged pages",
     [](const fs::path& store, engine::Random& random) {
       std::ifstream in(store, std::ios::binary);
       std::string bytes(std::istreambuf_iterator<char>(in), {});
       for (size_t i = 100; i < bytes.size(); ++i) bytes[i] = static_cast<char>(random.NextU32());
       WriteBytes(store, bytes);
     },
     true},
    {"not SQLite, with a log and an index",
     [](const fs::path& store, engine::Random& random) {
       WriteBytes(store, RandomBytes(random, 8192));
       WriteBytes(store.string() + "-wal", RandomBytes(random, 4000));
       WriteBytes(store.string() + "-shm", RandomBytes(random, 4000));
     },
     true},
    {"empty", [](const fs::path& store, engine::Random&) { WriteBytes(store, ""); }, false},
    {"deleted", [](const fs::path& store, engine::Random&) { fs::remove(store); }, false},
};

// A played game: world 1 at ticket level 7, with three backups of it, each older one poorer.
void PlayedGameWithBackups(const fs::path& dataDir) {
  fs::create_directories(dataDir);
  const std::string path = (dataDir / "prefs.sqlite").string();
  for (float gold = kOldestGold; gold <= kOldestGold + 3.0f; gold += 1.0f) {
    auto store = engine::OpenSqlitePreferencesStore(path);
    SaveData save(*store);
    save.Load();
    save.TicketLevel = kTicketLevel;
    save.Gold = gold;
    save.Save();
    if (gold < kOldestGold + 3.0f) store->RequestBackup();  // made before the close returns
  }
}

size_t CorruptFiles(const fs::path& dataDir) {
  size_t count = 0;
  for (const auto& entry : fs::directory_iterator(dataDir))
    count += entry.path().filename().string().find(".corrupt-") != std::string::npos;
  return count;
}

// Where a kill left the recovery, from the files: not begun, in the middle, or done.
enum class Landed { Before, During, After };

Landed WhereTheKillLanded(const fs::path& dataDir, const Loss& loss, size_t corruptBefore) {
  const fs::path store = dataDir / "prefs.sqlite";
  const bool movedAside = CorruptFiles(dataDir) > corruptBefore;
  std::error_code ec;
  if (fs::exists(store.string() + ".restoring") || (movedAside && !fs::exists(store))) return Landed::During;
  if (loss.movedAside) return movedAside ? Landed::After : Landed::Before;
  return fs::file_size(store, ec) > 0 && !ec ? Landed::After : Landed::Before;
}

// When, after its start, the game begins and ends the recovery of a store that is not SQLite,
// on this machine under this load: a few recoveries watched, not killed. Microseconds.
struct Window {
  int32_t from = 0;
  int32_t to = 0;
};

Window WatchRecoveries(const fs::path& dataDir, engine::Random& random) {
  using Clock = std::chrono::steady_clock;
  const fs::path store = dataDir / "prefs.sqlite";
  const std::string scratch = store.string() + ".restoring";
  Window window{INT32_MAX, 0};
  for (int run = 0; run < 3; ++run) {
    kLosses[0].make(store, random);
    const size_t corruptBefore = CorruptFiles(dataDir);
    const Clock::time_point start = Clock::now();
    const pid_t pid = StartGym(dataDir, "0", -1);
    auto since = [&] {
      return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
    };
    bool begun = false;
    int status = 0;
    while (pid > 0 && waitpid(pid, &status, WNOHANG) == 0) {
      if (!begun && fs::exists(scratch)) {
        begun = true;
        window.from = std::min(window.from, since());
      }
      if (begun && !fs::exists(scratch) && CorruptFiles(dataDir) > corruptBefore) {
        window.to = std::max(window.to, since());
        waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  }
  if (window.from > window.to) window = {0, 100000};  // not seen: the game's whole start
  return window;
}

struct LaneFigures {
  int kills = 0;
  int landed[3] = {};
  int freshGames = 0;
  int poorerThanEveryBackup = 0;
  Window window;  // of the recoveries watched, microseconds after the start
  std::vector<std::string> failures;
};

void RunLane(const fs::path& dataDir, uint64_t seed, LaneFigures* figures) {
  engine::Random random(seed);
  const fs::path store = dataDir / "prefs.sqlite";
  // Kills from a little before the recovery begins to a little after it ends.
  const Window window = WatchRecoveries(dataDir, random);
  const int32_t margin = std::max(500, (window.to - window.from) / 4);
  figures->window = window;
  for (int round = 0; round < kRoundsPerLane; ++round) {
    const Loss& loss = kLosses[round % std::size(kLosses)];
    const std::string when = "round " + std::to_string(round) + " (" + loss.name + ")";
    loss.make(store, random);
    const size_t corruptBefore = CorruptFiles(dataDir);
    const int32_t delay = random.Range(std::max(0, window.from - margin), window.to + margin);
    const pid_t pid = StartGym(dataDir, "1000000", -1);
    if (pid < 0) {
      figures->failures.push_back(when + ": the game did not start");
      return;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
      figures->failures.push_back(when + ": the game ended before its kill, status " + std::to_string(status));
      continue;
    }
    ++figures->kills;
    ++figures->landed[static_cast<int>(WhereTheKillLanded(dataDir, loss, corruptBefore))];

    const CleanStart start = StartCleanly(dataDir);
    if (start.exitCode != 0 || !start.report.is_object()) {
      figures->failures.push_back(when + ": the clean start failed with " + std::to_string(start.exitCode));
      continue;
    }
    if (start.report["TicketLevel"] != kTicketLevel) {
      ++figures->freshGames;
      figures->failures.push_back(when + ": the clean start found a new game, " + start.report.dump());
    } else if (start.report["gold"].get<float>() < kOldestGold) {
      ++figures->poorerThanEveryBackup;
      figures->failures.push_back(when + ": the clean start found less gold than any backup held");
    }
  }
}

TEST(StoreRecoveryKill, AKillAtAnyMomentOfARecoveryNeverStartsANewGame) {
  const fs::path root = fs::temp_directory_path() / ("gym-store-recovery-kill-" + std::to_string(getpid()));
  fs::remove_all(root);
  std::vector<LaneFigures> figures(kLanes);
  std::vector<std::thread> lanes;
  for (int lane = 0; lane < kLanes; ++lane) {
    const fs::path dataDir = root / ("lane" + std::to_string(lane));
    PlayedGameWithBackups(dataDir);
    lanes.emplace_back(RunLane, dataDir, 20260101u + static_cast<uint64_t>(lane), &figures[lane]);
  }
  for (std::thread& lane : lanes) lane.join();

  LaneFigures total;
  for (const LaneFigures& lane : figures) {
    total.kills += lane.kills;
    for (int i = 0; i < 3; ++i) total.landed[i] += lane.landed[i];
    total.freshGames += lane.freshGames;
    total.poorerThanEveryBackup += lane.poorerThanEveryBackup;
    for (const std::string& failure : lane.failures) ADD_FAILURE() << failure;
    std::cout << "recoveries watched: from " << lane.window.from << " to " << lane.window.to << " us after the start\n";
  }
  std::cout << "kills: " << total.kills << " (before the recovery " << total.landed[0] << ", during it "
            << total.landed[1] << ", after it " << total.landed[2] << "); fresh games: " << total.freshGames
            << "; poorer than every backup: " << total.poorerThanEveryBackup << "\n";
  RecordProperty("kills", total.kills);
  RecordProperty("killsDuringRecovery", total.landed[1]);
  RecordProperty("freshGames", total.freshGames);
  EXPECT_GE(total.kills, 400);
  EXPECT_EQ(total.freshGames, 0);
  EXPECT_EQ(total.poorerThanEveryBackup, 0);
  if (!::testing::Test::HasFailure()) fs::remove_all(root);
}

}  // namespace

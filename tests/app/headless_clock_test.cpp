// Moving the device clock never makes a timer pay the same time twice. Each sequence below is a
// series of launches of the real headless game on one data directory; every launch runs on the
// wall clock set to an instant of the sequence (--advance-clock from the machine's clock) in the
// time zone TZ names, and what it paid is read from its JSON report. Sequences run side by side.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/wall_clock.h"
#include "server/game_server.h"
#include "support/in_parallel.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 86400;
// Ten years of 365 days: the day of the year differs, and the check-in compares only that.
constexpr int64_t kTenYears = 3650 * kDay;

// The instants the sequences move about: a plain day (11:30 UTC keeps every zone's local time
// off midnight), and Berlin's two changes of daylight saving in 2026.
const sys_seconds kPlainDay = sys_days{2026y / 6 / 15} + 11h + 30min;
const sys_seconds kSpringChange = sys_days{2026y / 3 / 29} + 1h;   // 02:00 CET -> 03:00 CEST
const sys_seconds kAutumnChange = sys_days{2026y / 10 / 25} + 1h;  // 03:00 CEST -> 02:00 CET

enum class Timer { Offline, GemPlus, CheckIn, Install };

// What each timer's launches press, and the settings they need.
const char* BaseArguments(Timer timer) {
  switch (timer) {
    case Timer::GemPlus:  // both networks fill a rewarded ad at once
      return "--set ads.mediation.rewarded.fill=1 --set ads.mediation.rewarded.latency_s=0.1-0.2"
             " --set ads.direct.rewarded.fill=1 --set ads.direct.rewarded.latency_s=0.1-0.2";
    default:
      return "";
  }
}
const char* DefaultPresses(Timer timer) {
  switch (timer) {
    case Timer::GemPlus:
      return "--click OffLineCollectButton@0.5 --click GemPlusButton@1 --click GemPlusADButton@1.5 --seconds 3";
    case Timer::CheckIn:
      return "--click OffLineCollectButton@0.5 --click SignInButton@1 --click CheckInClaimButton@1.5"
             " --click CheckInCloseButton@2 --click TurnTableButton@2.5 --click TurnTableFreeButton@3 --seconds 7";
    default:
      return "--seconds 1";  // the offline offer stays open and shows in the report
  }
}

struct Launch {
  int64_t at;                   // seconds of the wall clock from the sequence's base instant
  const char* zone = "UTC";
  const char* presses = nullptr;  // the timer's default presses when null
};

struct Sequence {
  const char* what;
  Timer timer;
  sys_seconds base;
  std::vector<Launch> launches;
  int paid;        // what the launches pay in all (offers, claims, check-ins, open level gates)
  int spins = -1;  // the check-in's: free spins of the wheel paid in all
  bool withTimeService = false;
};

struct Outcome {
  int paid = 0;
  int spins = 0;
  std::string error;  // a launch that failed or printed no report
};

// Whether a launch paid, from its report and the one before it (null for the first).
int PaidBy(Timer timer, const nlohmann::json& report, const nlohmann::json& previous) {
  auto before = [&previous](const char* key) { return previous.is_null() ? 0 : previous[key].get<int>(); };
  switch (timer) {
    case Timer::Offline:
      return report["offlineRewardOffered"].get<bool>() ? 1 : 0;
    case Timer::GemPlus:
      return report["gem"].get<int>() > before("gem") ? 1 : 0;
    case Timer::CheckIn:
      return report["CheckInDay"].get<int>() != before("CheckInDay") ? 1 : 0;
    case Timer::Install:
      return report["installAgeSeconds"].get<double>() >= 1200.0 ? 1 : 0;  // the level rule's gate
  }
  return 0;
}

// Standard output of a shell command (stderr dropped); the zone goes in as TZ=... before it.
std::string RunCommand(const std::string& command, int* exitCode) {
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return {};
  std::string out;
  std::array<char, 4096> buffer{};
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  const int status = pclose(pipe);
  *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

std::string GymBinaryDir() {
  const char* dir = std::getenv("GYM_CLOCK_TEST_BIN_DIR");  // another build's game, to compare
  return dir && *dir ? dir : GYM_TEST_BINARY_DIR;
}

Outcome Play(const Sequence& sequence, const fs::path& dataDir, const std::string& serverFlag) {
  Outcome outcome;
  nlohmann::json previous;
  for (size_t i = 0; i < sequence.launches.size(); ++i) {
    const Launch& launch = sequence.launches[i];
    const sys_seconds at = sequence.base + seconds(launch.at);
    const double advance = duration<double>(at - system_clock::now()).count();
    std::ostringstream command;
    command.precision(17);
    command << "TZ=" << launch.zone << " " << GymBinaryDir() << "/src/app/gym --headless --report json --data-dir "
            << dataDir.string() << " --advance-clock " << advance << " " << BaseArguments(sequence.timer) << " "
            << (launch.presses ? launch.presses : DefaultPresses(sequence.timer)) << serverFlag;
    int exitCode = -1;
    const std::string out = RunCommand(command.str(), &exitCode);
    nlohmann::json report = nlohmann::json::parse(out, nullptr, /*allow_exceptions=*/false);
    if (exitCode != 0 || report.is_discarded()) {
      outcome.error = "launch " + std::to_string(i) + " failed (exit " + std::to_string(exitCode) + "): " + command.str();
      return outcome;
    }
    outcome.paid += PaidBy(sequence.timer, report, previous);
    if (sequence.timer == Timer::CheckIn) outcome.spins += report["wheelSpinsPaid"].get<int>();
    previous = std::move(report);
  }
  return outcome;
}

// The reference server's time service, its clock at the plain day's instant.
class TimeServiceServer {
 public:
  explicit TimeServiceServer(const fs::path& dir)
      : system_(engine::MakeSystemWallClock()), clock_(*system_, kPlainDay - system_clock::now()) {
    fs::create_directories(dir);
    ServerConfig config;
    config.port = 0;
    config.dataDir = dir.string();
    server_ = std::make_unique<GameServer>(config, clock_);
    std::string error;
    if (!server_->Start(&error)) throw std::runtime_error(error);
  }
  std::string flag() const { return " --server " + server_->baseUrl(); }

 private:
  std::unique_ptr<engine::WallClock> system_;
  engine::OffsetWallClock clock_;
  std::unique_ptr<GameServer> server_;
};

std::vector<Launch> Alternate(int64_t a, int64_t b, int count) {
  std::vector<Launch> launches;
  for (int i = 0; i < count; ++i) launches.push_back({i % 2 == 0 ? a : b});
  return launches;
}
std::vector<Launch> AlternateZones(int count) {
  std::vector<Launch> launches;
  for (int i = 0; i < count; ++i) launches.push_back({0, i % 2 == 0 ? "Etc/GMT+12" : "Pacific/Kiritimati"});
  return launches;
}
// The service's reply comes in a later frame than the presses (delivered at the latest when the
// game quits), so each zone is a launch that finds the day and one that claims it.
std::vector<Launch> ServiceZoneLaunches() {
  std::vector<Launch> launches;
  for (const Launch& zone : AlternateZones(4)) {
    launches.push_back({0, zone.zone, "--seconds 1"});
    launches.push_back({0, zone.zone});
  }
  return launches;
}
std::vector<Launch> InZone(std::vector<Launch> launches, const char* zone) {
  for (Launch& launch : launches) launch.zone = zone;
  return launches;
}

const Sequence kSequences[] = {
    // ---- The offline reward: an offer after three minutes away ----
    {"offline: an hour forward and back, five times", Timer::Offline, kPlainDay, Alternate(0, kHour, 10), 1},
    {"offline: a day forward and back", Timer::Offline, kPlainDay, Alternate(0, kDay, 6), 1},
    {"offline: ten years forward and back", Timer::Offline, kPlainDay, Alternate(0, kTenYears, 5), 1},
    {"offline: set back an hour, then 50 minutes away: still before the latest stamp", Timer::Offline,
     kPlainDay, {{kHour}, {0}, {50 * 60}}, 0},
    {"offline: set back an hour, then 70 minutes away: the ten beyond it", Timer::Offline, kPlainDay,
     {{kHour}, {0}, {70 * 60}}, 1},
    {"offline: ten years ahead once, put right: an hour away pays after a day of play", Timer::Offline,
     kPlainDay, {{kTenYears}, {0}, {kHour}, {kHour, "UTC", "--seconds 86500"}, {2 * kHour}}, 1},
    {"offline: west and east across every zone", Timer::Offline, kPlainDay, AlternateZones(6), 1},
    {"offline: back and forth across the autumn change", Timer::Offline, kAutumnChange,
     InZone(Alternate(-30 * 60, 40 * 60, 6), "Europe/Berlin"), 1},
    {"offline: back and forth across the spring change", Timer::Offline, kSpringChange,
     InZone(Alternate(-30 * 60, 40 * 60, 6), "Europe/Berlin"), 1},
    // ---- Gem plus: one claim, then eight hours ----
    {"gem plus: nine hours forward and back", Timer::GemPlus, kPlainDay, Alternate(0, 9 * kHour, 8), 2},
    {"gem plus: a day forward and back", Timer::GemPlus, kPlainDay, Alternate(0, kDay, 6), 2},
    {"gem plus: ten years forward and back", Timer::GemPlus, kPlainDay, Alternate(0, kTenYears, 4), 2},
    {"gem plus: ten years ahead once, put right: eight hours of play", Timer::GemPlus, kPlainDay,
     {{kTenYears}, {0, "UTC", "--seconds 28810 --click GemPlusButton@28805 --click GemPlusADButton@28806"}}, 2},
    {"gem plus: west and east across every zone", Timer::GemPlus, kPlainDay, AlternateZones(4), 1},
    // ---- The check-in and the wheel's free spin: once a day ----
    {"check-in: a day forward and back", Timer::CheckIn, kPlainDay, Alternate(0, kDay, 8), 2, 2},
    {"check-in: ten years forward and back", Timer::CheckIn, kPlainDay, Alternate(0, kTenYears, 4), 2, 2},
    {"check-in: west and east across every zone", Timer::CheckIn, kPlainDay, AlternateZones(6), 2, 2},
    {"check-in: ten years ahead once, put right: a day of play opens the next day", Timer::CheckIn, kPlainDay,
     {{kTenYears}, {0, "UTC", "--seconds 86500"}, {0}}, 2, 2},
    {"check-in by the time service: west and east across every zone", Timer::CheckIn, kPlainDay,
     ServiceZoneLaunches(), 2, 2, true},
    // ---- The install age: the local level rule sends level events from 1200 s on ----
    {"install: an hour forward and back", Timer::Install, kPlainDay, Alternate(0, kHour, 4), 3},
    {"install: ten years ahead once, put right: 1300 s of play", Timer::Install, kPlainDay,
     {{kTenYears}, {0, "UTC", "--seconds 1300"}}, 1},
    {"install: a day back, 1300 s of play", Timer::Install, kPlainDay, {{0}, {-kDay, "UTC", "--seconds 1300"}}, 1},
};

class HeadlessClock : public ::testing::Test {
 protected:
  HeadlessClock() : root_(fs::temp_directory_path() / ("gym-clock-" + std::to_string(::getpid()))) {
    fs::remove_all(root_);
  }
  ~HeadlessClock() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(HeadlessClock, MovingTheClockPaysEveryTimerOnlyForTimeBeyondTheLatestStamp) {
  TimeServiceServer service(root_ / "server");
  constexpr size_t kCount = std::size(kSequences);
  std::vector<Outcome> outcomes(kCount);
  // A few launches at a time: each is one busy process.
  testing_support::InParallel(kCount, [&](size_t i) {
    const Sequence& s = kSequences[i];
    outcomes[i] = Play(s, root_ / ("sequence-" + std::to_string(i)), s.withTimeService ? service.flag() : "");
  });

  for (size_t i = 0; i < kCount; ++i) {
    const Sequence& s = kSequences[i];
    const Outcome& o = outcomes[i];
    ASSERT_TRUE(o.error.empty()) << s.what << ": " << o.error;
    EXPECT_EQ(o.paid, s.paid) << s.what;
    if (s.spins >= 0) {
      EXPECT_EQ(o.spins, s.spins) << s.what << " (free spins)";
    }
  }
}

}  // namespace

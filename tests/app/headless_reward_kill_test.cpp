// A game killed right after it paid a reward (SIGKILL: a crash, or the phone ending the app) skips
// its quit handling, so whatever the payment did not flush is lost. Each case plays the real
// headless game on one data directory: a launch that pays the reward (or, for the wheel, draws
// it) and is killed the moment its log says so, then a launch that asks for the same reward again
// and prints its report. That launch may pay only for the time since the kill, never the same
// time, day or spin again. Cases run side by side.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/const_define.h"
#include "support/in_parallel.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using nlohmann::json;

constexpr int64_t kHour = 3600;
// A plain day, 11:30 UTC: the check-in's day does not change within a case.
const sys_seconds kBase = sys_days{2026y / 6 / 15} + 11h + 30min;

// Both networks fill a rewarded ad at once.
constexpr const char* kAdsFill =
    "--set ads.mediation.rewarded.fill=1 --set ads.mediation.rewarded.latency_s=0.1-0.2"
    " --set ads.direct.rewarded.fill=1 --set ads.direct.rewarded.latency_s=0.1-0.2";
// Long enough that the kill always lands before the run would end by itself.
constexpr const char* kLongRun = "--seconds 360000";

struct Launch {
  int64_t at;                     // seconds of the wall clock from kBase
  std::string presses;
  const char* killOn = nullptr;   // killed once its log shows this; else it runs out and reports
};

// What a case's launches left: the report of each launch that was not killed, in order, and the
// log of each killed one from the line it was killed at to its end.
struct Played {
  std::vector<json> reports;
  std::vector<std::string> killLogs;
  std::string error;
};

struct Case {
  const char* what;
  std::vector<Launch> launches;
  std::function<void(const Played&)> expect;
};

std::string GymBinary() {
  const char* dir = std::getenv("GYM_CLOCK_TEST_BIN_DIR");  // another build's game, to compare
  return std::string(dir && *dir ? dir : GYM_TEST_BINARY_DIR) + "/src/app/gym";
}

std::string CommandLine(const Launch& launch, const fs::path& dataDir) {
  const double advance = duration<double>(kBase + seconds(launch.at) - system_clock::now()).count();
  std::ostringstream command;
  command.precision(17);
  command << "env TZ=UTC " << GymBinary() << " --headless --report json --data-dir " << dataDir.string()
          << " --advance-clock " << advance << " " << launch.presses;
  return command.str();
}

// Runs the command with its log (stderr) read line by line and kills it with SIGKILL at the first
// line that holds `marker`. The log from that line on (what the game wrote before the kill took
// hold included), or empty when the run ended without it.
std::string RunUntilLogLine(const std::string& command, const char* marker, std::string* error) {
  const std::string shell = "exec " + command + " >/dev/null";  // exec: the shell's pid becomes gym's
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {  // no other launch of the pool inherits it
    *error = "no pipe";
    return {};
  }
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDERR_FILENO);
    close(fds[0]);
    close(fds[1]);
    execl("/bin/sh", "sh", "-c", shell.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  FILE* log = fdopen(fds[0], "r");
  std::string found;
  char* line = nullptr;
  size_t capacity = 0;
  while (getline(&line, &capacity, log) > 0) {
    if (!found.empty()) {
      found += line;
    } else if (std::strstr(line, marker)) {
      kill(pid, SIGKILL);
      found = line;
    }
  }
  std::free(line);
  fclose(log);
  int status = 0;
  waitpid(pid, &status, 0);
  if (found.empty()) *error = "the run ended without logging '" + std::string(marker) + "': " + command;
  else if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) *error = "the run was not killed: " + command;
  return found;
}

json RunToReport(const std::string& command, std::string* error) {
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  std::string out;
  std::array<char, 4096> buffer{};
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  const int status = pclose(pipe);
  json report = json::parse(out, nullptr, /*allow_exceptions=*/false);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || report.is_discarded()) *error = "the run failed: " + command;
  return report;
}

Played Play(const Case& c, const fs::path& dataDir) {
  Played played;
  for (const Launch& launch : c.launches) {
    const std::string command = CommandLine(launch, dataDir);
    if (launch.killOn) {
      played.killLogs.push_back(RunUntilLogLine(command, launch.killOn, &played.error));
    } else {
      played.reports.push_back(RunToReport(command, &played.error));
    }
    if (!played.error.empty()) break;
  }
  return played;
}

// The first whole number of a log line after `after` ("Gem plus paid: 40 gems" -> 40).
int NumberIn(const std::string& line, const char* after) {
  const size_t at = line.find(after);
  return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + std::strlen(after));
}

// Gems a sector of the wheel pays (0 for the gold sectors); -1 for no sector.
int SectorGems(int sector) {
  if (sector < 0 || sector >= static_cast<int>(ConstDefine::TurnTableRewards.size())) return -1;
  const auto& reward = ConstDefine::TurnTableRewards[static_cast<size_t>(sector)];
  return reward[0] == 2 ? reward[1] : 0;
}

// A wheel's draw, killed mid-spin, is paid once in all; a free spin stays used.
void ExpectTheDrawPaidOnce(const Played& p, bool freeSpin) {
  const bool paidBeforeTheKill = p.killLogs[0].find("Wheel spin paid") != std::string::npos;
  EXPECT_EQ(p.reports[1]["wheelSpinsPaid"].get<int>() + (paidBeforeTheKill ? 1 : 0), 1);
  const int gems = SectorGems(NumberIn(p.killLogs[0], "Wheel spin drawn: sector "));
  EXPECT_EQ(p.reports[1]["gem"].get<int>(), p.reports[0]["gem"].get<int>() + gems);
  if (freeSpin) {
    EXPECT_EQ(p.reports[1]["NewDayForTurnTable"].get<int>(), 0);
  }
}

// Seconds of earnings an offline offer covers, from a report.
double OfferedSeconds(const json& report) {
  return report["offlineReward"].get<double>() / (report["goldEarnRate"].get<double>() * 0.05);
}

const std::string kCollect = "--click OffLineCollectButton@0.6 ";
const std::string kGemPlusClaim = std::string(kAdsFill) + " --click GemPlusButton@1 --click GemPlusADButton@1.5 ";
const std::string kCheckInClaim = "--click SignInButton@1 --click CheckInClaimButton@1.5 ";
const std::string kFreeSpin = "--click TurnTableButton@1 --click TurnTableFreeButton@1.5 ";

const Case kCases[] = {
    {"offline: collected and killed, started again at once: nothing more",
     {{0, "--seconds 1"}, {kHour, kCollect + kLongRun, "Offline reward paid"}, {kHour, "--seconds 1"}},
     [](const Played& p) { EXPECT_FALSE(p.reports[1]["offlineRewardOffered"].get<bool>()); }},
    {"offline: collected and killed, back ten minutes later: those ten minutes",
     {{0, "--seconds 1"}, {kHour, kCollect + kLongRun, "Offline reward paid"}, {kHour + 600, "--seconds 1"}},
     [](const Played& p) {
       ASSERT_TRUE(p.reports[1]["offlineRewardOffered"].get<bool>());
       EXPECT_NEAR(OfferedSeconds(p.reports[1]), 600.0, 5.0);  // the launches take real time
     }},
    {"offline: tripled by an ad and killed, started again at once: nothing more",
     {{0, "--seconds 1"},
      {kHour, std::string(kAdsFill) + " --click OffLineMulti3Button@1.5 " + kLongRun, "Offline reward paid"},
      {kHour, "--seconds 1"}},
     [](const Played& p) { EXPECT_FALSE(p.reports[1]["offlineRewardOffered"].get<bool>()); }},
    {"gem plus: claimed and killed, claimed again at once: the recovery holds",
     {{0, "--seconds 1"}, {0, kGemPlusClaim + kLongRun, "Gem plus paid"}, {0, kGemPlusClaim + "--seconds 3"}},
     [](const Played& p) {
       const int paid = NumberIn(p.killLogs[0], "Gem plus paid: ");
       EXPECT_EQ(p.reports[1]["gem"].get<int>(), p.reports[0]["gem"].get<int>() + paid);
       EXPECT_EQ(p.reports[1]["gemPlusFreeCount"].get<int>(), 0);
       EXPECT_GE(p.reports[1]["gemPlusRemainTime"].get<int>(), 28800 - 60);
     }},
    {"gem plus: claimed and killed, back three hours later: five hours to go",
     {{0, "--seconds 1"}, {0, kGemPlusClaim + kLongRun, "Gem plus paid"}, {3 * kHour, "--seconds 3"}},
     [](const Played& p) {
       EXPECT_EQ(p.reports[1]["gemPlusFreeCount"].get<int>(), 0);
       // Give or take the ad's seconds: the claim's launch started on a clock a moment behind
       // the first one's, so the game's clock ran on play time (persistence/time_away.cpp).
       EXPECT_NEAR(p.reports[1]["gemPlusRemainTime"].get<int>(), 18000, 60);
     }},
    {"check-in: claimed and killed, claimed again the same day: once",
     {{0, "--seconds 1"}, {0, kCheckInClaim + kLongRun, "Check-in day 1 paid"}, {0, kCheckInClaim + "--seconds 2"}},
     [](const Played& p) {
       EXPECT_EQ(p.reports[1]["CheckInDay"].get<int>(), 1);
       EXPECT_EQ(p.reports[1]["NewDay"].get<int>(), 0);
       EXPECT_EQ(p.reports[1]["gem"].get<int>(), p.reports[0]["gem"].get<int>() + 10);
     }},
    {"wheel: the free spin paid and killed, spun again the same day: once",
     {{0, "--seconds 1"}, {0, kFreeSpin + kLongRun, "Wheel spin paid"}, {0, kFreeSpin + "--seconds 6"}},
     [](const Played& p) {
       EXPECT_EQ(p.reports[1]["NewDayForTurnTable"].get<int>(), 0);
       EXPECT_EQ(p.reports[1]["wheelSpinsPaid"].get<int>(), 0);
     }},
    // Killed while the face turns (the 3 s of a spin take milliseconds here, so on a busy machine
    // the kill may land after its payment): the draw is paid once, by that run or the next start,
    // and nothing is drawn again for that spin.
    {"wheel: killed in the middle of the free spin: that draw, once",
     {{0, "--seconds 1"}, {0, kFreeSpin + kLongRun, "Wheel spin drawn"}, {0, "--seconds 1"}},
     [](const Played& p) { ExpectTheDrawPaidOnce(p, /*freeSpin=*/true); }},
    {"wheel: killed in the middle of a spin by ad: that draw, once",
     {{0, "--seconds 1"},
      {0, std::string(kAdsFill) + " --click TurnTableButton@1 --click TurnTableADButton@1.5 " + kLongRun,
       "Wheel spin drawn"},
      {0, "--seconds 1"}},
     [](const Played& p) { ExpectTheDrawPaidOnce(p, /*freeSpin=*/false); }},
};

TEST(HeadlessRewardKill, AKillRightAfterAPaymentNeverPaysTheSameTimeTwice) {
  const fs::path root = fs::temp_directory_path() / ("gym-reward-kill-" + std::to_string(::getpid()));
  fs::remove_all(root);
  constexpr size_t kCount = std::size(kCases);
  std::vector<Played> played(kCount);
  // A few launches at a time: each is one busy process.
  testing_support::InParallel(kCount, [&](size_t i) { played[i] = Play(kCases[i], root / ("case-" + std::to_string(i))); });

  for (size_t i = 0; i < kCount; ++i) {
    SCOPED_TRACE(kCases[i].what);
    ASSERT_TRUE(played[i].error.empty()) << played[i].error;
    kCases[i].expect(played[i]);
  }
  fs::remove_all(root);
}

}  // namespace

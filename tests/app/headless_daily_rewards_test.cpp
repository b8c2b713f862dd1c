// Gem plus, the daily check-in and the wheel's free spin over several launches of the real
// headless game, against the reference server on loopback: what one day pays, what a second
// launch on the same day does not, what the next day (by the device clock or by the server's
// time service) opens again, and how the gem plus recovery follows the clock between launches.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/wall_clock.h"
#include "server/game_server.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// Presses that claim today's check-in and spin the free spin, if they are open.
const char* kClaimAndSpin =
    " --click OffLineCollectButton@0.5 --click SignInButton@1 --click CheckInClaimButton@1.5"
    " --click CheckInCloseButton@2 --click TurnTableButton@2.5 --click TurnTableFreeButton@3 --seconds 7";
const char* kClaim =
    " --click SignInButton@1 --click CheckInClaimButton@1.5 --click CheckInCloseButton@2 --seconds 3";
// Both networks fill a rewarded ad at once, so the claim's ad is ready when the button is pressed.
const char* kClaimGemPlus =
    " --set ads.mediation.rewarded.fill=1 --set ads.mediation.rewarded.latency_s=0.1-0.2"
    " --set ads.direct.rewarded.fill=1 --set ads.direct.rewarded.latency_s=0.1-0.2"
    " --click GemPlusButton@1 --click GemPlusADButton@1.5 --seconds 3";

nlohmann::json RunGym(const fs::path& dataDir, const std::string& arguments) {
  std::string command = std::string(GYM_TEST_BINARY_DIR) + "/src/app/gym --headless --report json --data-dir " +
                        dataDir.string() + " " + arguments + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  std::array<char, 4096> buffer{};
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  int status = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << out;
  return nlohmann::json::parse(out);
}

// The reference server on a free loopback port, its clock moved by `offset` from the machine's.
class Server {
 public:
  Server(const fs::path& dir, seconds offset) : system_(engine::MakeSystemWallClock()), clock_(*system_, offset) {
    fs::create_directories(dir);
    ServerConfig config;
    config.port = 0;
    config.dataDir = dir.string();
    server_ = std::make_unique<GameServer>(config, clock_);
    std::string error;
    if (!server_->Start(&error)) throw std::runtime_error(error);
  }
  std::string flag() const { return " --server " + server_->baseUrl(); }
  int32_t dayOfYear() const {
    return engine::CivilFromTicks(clock_.LocalTicks()).dayOfYear;  // the game reads it in the same zone
  }

 private:
  std::unique_ptr<engine::WallClock> system_;
  engine::OffsetWallClock clock_;
  std::unique_ptr<GameServer> server_;
};

class HeadlessDailyRewards : public ::testing::Test {
 protected:
  HeadlessDailyRewards() : root_(fs::temp_directory_path() / ("gym-daily-" + std::to_string(::getpid()))) {
    fs::remove_all(root_);
  }
  ~HeadlessDailyRewards() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(HeadlessDailyRewards, TheServersDayOpensTheClaimAndTheFreeSpin) {
  const fs::path game = root_ / "game";
  int32_t gem = 0;
  {
    Server today(root_ / "server-today", 0s);
    // The claim may come before the first reply (a first launch may claim at once); the reply,
    // whenever it comes, records the day and reopens nothing.
    nlohmann::json first = RunGym(game, today.flag() + kClaim);
    EXPECT_EQ(first["DayOfYear"], today.dayOfYear());
    EXPECT_EQ(first["gem"], 10);
    EXPECT_EQ(first["CheckInDay"], 1);
    EXPECT_EQ(first["NewDay"], 0);
    EXPECT_EQ(first["NewDayForTurnTable"], 1);

    nlohmann::json again = RunGym(game, today.flag() + kClaimAndSpin);
    EXPECT_GE(again["gem"].get<int>(), 10);  // the spin may pay gems; the claim pays nothing
    EXPECT_EQ(again["CheckInDay"], 1);
    EXPECT_EQ(again["NewDayForTurnTable"], 0);
    gem = again["gem"];
  }
  // The server's time service says tomorrow. The reply comes while the game runs (at the latest
  // before it quits); the launch after it claims day 2.
  Server tomorrow(root_ / "server-tomorrow", 24h);
  nlohmann::json detect = RunGym(game, tomorrow.flag() + " --seconds 1");
  EXPECT_EQ(detect["DayOfYear"], tomorrow.dayOfYear());
  EXPECT_EQ(detect["NewDay"], 1);
  EXPECT_EQ(detect["NewDayForTurnTable"], 1);
  nlohmann::json second = RunGym(game, tomorrow.flag() + " --click SignInButton@1 --click CheckInClaimButton@1.5 --seconds 2");
  EXPECT_EQ(second["gem"].get<int>() - gem, 20);
  EXPECT_EQ(second["CheckInDay"], 2);
  EXPECT_EQ(second["checkInOpen"], true);
}

TEST_F(HeadlessDailyRewards, TheDeviceDayWithoutATimeService) {
  const fs::path game = root_ / "game";
  Server server(root_ / "server", 0s);
  // The login goes to the server; the day comes from the device clock.
  const std::string device = server.flag() + " --set checkin.day_source=device";
  nlohmann::json first = RunGym(game, device + kClaimAndSpin);
  EXPECT_EQ(first["CheckInDay"], 1);
  EXPECT_EQ(first["NewDayForTurnTable"], 0);
  const int gem = first["gem"];
  EXPECT_GE(gem, 10);

  nlohmann::json again = RunGym(game, device + kClaimAndSpin);
  EXPECT_EQ(again["gem"], gem);

  nlohmann::json nextDay = RunGym(game, device + " --advance-clock 86400" +
                                            " --click OffLineCollectButton@0.5 --click SignInButton@1"
                                            " --click CheckInClaimButton@1.5 --seconds 2");
  EXPECT_EQ(nextDay["gem"].get<int>() - gem, 20);
  EXPECT_EQ(nextDay["CheckInDay"], 2);
  EXPECT_EQ(nextDay["NewDayForTurnTable"], 1);
}

TEST_F(HeadlessDailyRewards, TheGemPlusRecoveryFollowsTheClockBetweenLaunches) {
  Server server(root_ / "server", 0s);
  const fs::path claimed = root_ / "claimed";
  nlohmann::json claim = RunGym(claimed, server.flag() + kClaimGemPlus);
  EXPECT_EQ(claim["gemPlusFreeCount"], 0);
  EXPECT_EQ(claim["gemPlusOpen"], true);
  EXPECT_GE(claim["gem"].get<int>(), 20);
  EXPECT_GE(claim["gemPlusRemainTime"].get<int>(), 28790);

  struct Case {
    const char* advance;
    int32_t freeCount;
    int32_t minRemain, maxRemain;
  };
  const Case cases[] = {
      {"10800", 0, 17980, 18000},    // three hours later: about five hours left
      {"32400", 1, 0, 0},            // nine hours later: the claim is open again
      {"-31536000", 0, 28780, 28800},  // the clock set back a year: never more than eight hours
  };
  for (const Case& c : cases) {
    const fs::path later = root_ / (std::string("later") + c.advance);
    fs::copy(claimed, later, fs::copy_options::recursive);
    nlohmann::json report = RunGym(later, server.flag() + " --advance-clock " + c.advance + " --seconds 1");
    EXPECT_EQ(report["gemPlusFreeCount"], c.freeCount) << c.advance;
    EXPECT_GE(report["gemPlusRemainTime"].get<int>(), c.minRemain) << c.advance;
    EXPECT_LE(report["gemPlusRemainTime"].get<int>(), c.maxRemain) << c.advance;
  }
}

TEST_F(HeadlessDailyRewards, ADownTimeServiceNeitherStopsTheGameNorOpensADay) {
  // Port 9 on loopback: nothing listens, every ask fails at once and is repeated every 5 s.
  nlohmann::json report = RunGym(root_ / "game", "--set checkin.day_source=service --set time_service.url=http://127.0.0.1:9"
                                                 " --seconds 30");
  EXPECT_NEAR(report["gameSeconds"].get<double>(), 30.0, 0.05);
  EXPECT_GT(report["trainingsFinished"].get<int>(), 0);
  EXPECT_EQ(report["DayOfYear"], 0);
  EXPECT_EQ(report["NewDay"], 1);  // a first launch may claim before any reply
}

}  // namespace

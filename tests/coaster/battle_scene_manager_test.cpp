// The roller-coaster scene, run through the headless coaster's own session: the real
// content, frames of 1/60 s, and presses of its screen controls as `--click` delivers them.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/host/coaster_session.h"
#include "coaster/battle_scene_manager.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "support/game_fixture.h"

namespace {

using engine::Vec3;

constexpr float kDt = 1.0f / 60.0f;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

class Coaster : public ::testing::Test {
 protected:
  void SetUp() override {
    CoasterOptions options;
    options.contentDir = testing_support::ContentDir();
    options.seed = 3;
    std::string error;
    session_ = CoasterSession::Create(options, engine::Settings(), &error);
    ASSERT_NE(session_, nullptr) << error;
  }

  CoasterSession& session() { return *session_; }
  BattleSceneManager& c() { return session_->coaster(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) session_->Frame(kDt);
  }
  // Frames until the condition holds (false if it never did within the limit).
  template <class Condition>
  bool RunUntil(Condition done, int limit = 60 * 600) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      session_->Frame(kDt);
    }
    return done();
  }
  // A press of the control as --click gives it: down in one frame, up in the next.
  void Click(const std::string& control) {
    ASSERT_TRUE(session_->PressControl(control)) << control;
    Frames(2);
  }
  // A tap on the ride, away from every control (the middle of the screen).
  void TapRide() {
    session_->scene().input().PointerDown(engine::Vec2(270, 520));
    session_->Frame(kDt);
    session_->scene().input().PointerUp(engine::Vec2(270, 520));
  }
  const std::string& TextOf(engine::Text* text) { return text->text; }

  std::unique_ptr<CoasterSession> session_;
};

// ---- start-up and the first frame ----

TEST_F(Coaster, StartsWithItsDefaults) {
  EXPECT_EQ(c().ticketPrice, 50);
  EXPECT_EQ(c().oneCircleTime, 10.0f);
  EXPECT_EQ(c().pickUpAndDownTime, 1.0f);
  EXPECT_EQ(c().carsCount, 1);
  EXPECT_EQ(c().queueCustomerCapacity, 5);
  EXPECT_EQ(c().stationCustomerCapacity, 5);
  EXPECT_EQ(c().totalLevel, 1);
  EXPECT_EQ(c().clickSpeedUpTime, 0.3f);
  EXPECT_EQ(c().newComeCustomerGap, 0.7f);
  EXPECT_EQ(c().enterStationGap, 1.0f);
  EXPECT_EQ(c().leaveingSpeed, 1.5f);
  EXPECT_EQ(c().seatOffSetAngle, 12.0f);
  EXPECT_EQ(c().speedRate, 1.0f);
  EXPECT_EQ(c().gold, 0);
  EXPECT_EQ(c().rollerCoasterStatus, RollerCoasterStatus::Running);
}

TEST_F(Coaster, TheFirstFramePicksUpAtOnceWithNoRiders) {
  engine::log::Recorder log;
  Frames(1);
  // Start-up filled the turn timer, so the first frame ended a turn: the ride is picking up.
  EXPECT_EQ(c().rollerCoasterStatus, RollerCoasterStatus::PickingUp);
  EXPECT_NEAR(c().rollerCoasterAccumulate, kDt, 1e-6f);
  EXPECT_TRUE(log.Contains("上车下车"));
  EXPECT_EQ(c().gold, 0);
  EXPECT_EQ(c().process, 0.0f);
  EXPECT_EQ(c().objects().LevelUpProcessImage->fillAmount, 0.0f);
  EXPECT_EQ(TextOf(c().objects().GoldText), "0");
  EXPECT_EQ(TextOf(c().objects().StationStatusText), "0/5");
  EXPECT_EQ(TextOf(c().objects().QueueStatusText), "0/5");
  EXPECT_TRUE(c().OnTrainCustomerList.empty());
  EXPECT_EQ(c().ridesCompleted, 0);

  // One second later (at speed 1) it leaves, empty.
  log.Clear();
  ASSERT_TRUE(RunUntil([&] { return c().rollerCoasterStatus == RollerCoasterStatus::Running; }, 120));
  EXPECT_TRUE(log.Contains("发车，本次过山车上共有0名乘客"));
}

TEST_F(Coaster, SeatsSitTwelveDegreesApartOnTheCircleOfRadiusFive) {
  Frames(1);
  ASSERT_EQ(c().carsTransformList.size(), 1u);
  Click("CarsButton");
  Click("CarsButton");
  ASSERT_EQ(c().carsTransformList.size(), 3u);
  EXPECT_EQ(c().carsCount, 3);
  engine::GameObject* centre = c().objects().RotateCenterTransform;
  for (size_t i = 0; i < c().carsTransformList.size(); ++i) {
    engine::GameObject* seat = c().carsTransformList[i];
    EXPECT_EQ(seat->parent(), centre);
    const Vec3 p = seat->localPosition;
    EXPECT_NEAR(glm::length(p), 5.0f, 1e-4f) << i;
    EXPECT_NEAR(p.y, 0.0f, 1e-6f);
    // Turned back by 12° per seat already placed, the point (0, 0, -5) turned about the up axis.
    const Vec3 expected =
        glm::angleAxis(glm::radians(-12.0f * static_cast<float>(i)), Vec3(0, 1, 0)) * Vec3(0, 0, -5);
    EXPECT_NEAR(glm::distance(p, expected), 0.0f, 1e-4f) << i;
  }
  const Vec3 a = c().carsTransformList[1]->localPosition, b = c().carsTransformList[2]->localPosition;
  EXPECT_NEAR(glm::degrees(std::acos(glm::dot(a, b) / 25.0f)), 12.0f, 1e-2f);
}

// ---- riding and paying ----

TEST_F(Coaster, OneRiderPerRideEarnsFiftyAndTheBarFillsAfterTenRidersAtLevelOne) {
  engine::log::Recorder log;
  std::vector<int64_t> goldAfterRide;
  std::vector<float> processAfterRide;
  for (int riders = 1; riders <= 10; ++riders) {
    ASSERT_TRUE(RunUntil([&] { return c().ridersCarried == riders; })) << riders;
    goldAfterRide.push_back(c().gold);
    processAfterRide.push_back(c().process);
  }
  EXPECT_TRUE(log.Contains("发车，本次过山车上共有1名乘客"));
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(goldAfterRide[i], 50 * (i + 1)) << "after rider " << i + 1;
    if (i < 9) {
      EXPECT_LT(processAfterRide[i], 1.0f) << "after rider " << i + 1;
    }
  }
  EXPECT_EQ(processAfterRide[9], 1.0f);
  EXPECT_EQ(c().objects().LevelUpProcessImage->fillAmount, 1.0f);
  EXPECT_EQ(TextOf(c().objects().GoldText), "500");

  // Full: more riders pay but add no progress.
  ASSERT_TRUE(RunUntil([&] { return c().ridersCarried == 11; }));
  EXPECT_EQ(c().process, 1.0f);
  EXPECT_EQ(c().gold, 550);

  // The level-up: the fill empties, totalLevel × 10000 is paid, the level shows as a bare number.
  const int64_t before = c().gold;
  Click("LevelUpButton");
  EXPECT_EQ(c().totalLevel, 2);
  EXPECT_EQ(c().process, 0.0f);
  EXPECT_EQ(c().objects().LevelUpProcessImage->fillAmount, 0.0f);
  EXPECT_EQ(c().gold, before + 10000);
  EXPECT_EQ(TextOf(c().objects().TotalLevelText), "2");
  EXPECT_EQ(TextOf(c().objects().GoldText), std::to_string(before + 10000));

  // Level 2: twenty riders fill the bar.
  const int64_t start = c().ridersCarried;
  for (int riders = 1; riders <= 20; ++riders) {
    ASSERT_TRUE(RunUntil([&] { return c().ridersCarried == start + riders; })) << riders;
    if (riders < 20) {
      EXPECT_LT(c().process, 1.0f) << "after rider " << riders << " at level 2";
    }
  }
  EXPECT_EQ(c().process, 1.0f);
}

TEST_F(Coaster, LevelUpBelowFullProgressDoesNothing) {
  ASSERT_TRUE(RunUntil([&] { return c().ridersCarried == 3; }));
  const int64_t gold = c().gold;
  const float process = c().process;
  const std::string label = TextOf(c().objects().TotalLevelText);
  ASSERT_LT(process, 1.0f);
  c().LevelUpButton();
  Click("LevelUpButton");
  EXPECT_EQ(c().totalLevel, 1);
  EXPECT_EQ(c().gold, gold);
  EXPECT_EQ(c().process, process);
  EXPECT_EQ(TextOf(c().objects().TotalLevelText), label);
}

TEST_F(Coaster, RidersTakeTheirSeatsShownAndLeaveHiddenUntilPastTheStation) {
  ASSERT_TRUE(RunUntil([&] {
    return !c().OnTrainCustomerList.empty() && c().rollerCoasterStatus == RollerCoasterStatus::Running;
  }));
  engine::GameObject* rider = c().OnTrainCustomerList.front();
  EXPECT_EQ(rider->parent(), c().carsTransformList[0]);
  EXPECT_EQ(rider->localPosition, Vec3(0, 2.5f, 0));
  EXPECT_EQ(rider->localScale, Vec3(1, 10, 1));
  EXPECT_TRUE(rider->activeSelf());
  for (engine::GameObject* waiting : c().StationCustomerList) EXPECT_FALSE(waiting->activeSelf());

  // Back at the station: detached and put at the head of the way out, (-1, 0.5, -5.5) with no
  // one else leaving; that is past -5, so the same frame's walk step shows it again.
  ASSERT_TRUE(RunUntil([&] { return c().rollerCoasterStatus == RollerCoasterStatus::PickingUp; }));
  ASSERT_EQ(c().LeaveCustomerList.size(), 1u);
  ASSERT_EQ(c().LeaveCustomerList.back(), rider);
  EXPECT_EQ(rider->parent(), session().scene().Find("Coaster"));
  EXPECT_EQ(rider->localPosition.x, -1.0f);
  EXPECT_EQ(rider->localPosition.y, 0.5f);
  EXPECT_NEAR(rider->localPosition.z, -5.5f - kDt * 1.5f, 1e-5f);
  EXPECT_TRUE(rider->activeSelf());

  // It walks -z at 1.5 units a second, shown strictly between -17 and -5, destroyed at -17.
  float lastZ = rider->localPosition.z;
  bool seenShown = false;
  while (std::find(c().LeaveCustomerList.begin(), c().LeaveCustomerList.end(), rider) != c().LeaveCustomerList.end()) {
    Frames(1);
    if (std::find(c().LeaveCustomerList.begin(), c().LeaveCustomerList.end(), rider) == c().LeaveCustomerList.end()) break;
    const float z = rider->localPosition.z;
    EXPECT_NEAR(lastZ - z, kDt * 1.5f, 1e-4f);
    lastZ = z;
    EXPECT_EQ(rider->activeSelf(), z < -5.0f) << "at z " << z;
    seenShown = seenShown || rider->activeSelf();
  }
  EXPECT_TRUE(seenShown);
  EXPECT_LE(lastZ - kDt * 1.5f, -17.0f + 1e-4f);
}

TEST_F(Coaster, RidersComingBackTogetherLineUpOneUnitApart) {
  Frames(1);
  Click("CarsButton");
  Click("CarsButton");
  ASSERT_TRUE(RunUntil([&] { return c().OnTrainCustomerList.size() == 3u; }));
  ASSERT_TRUE(RunUntil([&] { return c().ridersCarried == 3; }));
  // No one was leaving: the first at -5.5, each next one a unit behind (hidden while above -5).
  ASSERT_EQ(c().LeaveCustomerList.size(), 3u);
  const float walked = kDt * 1.5f;
  for (size_t i = 0; i < 3; ++i)
    EXPECT_NEAR(c().LeaveCustomerList[i]->localPosition.z, -5.5f + static_cast<float>(i) - walked, 1e-5f) << i;
  EXPECT_TRUE(c().LeaveCustomerList[0]->activeSelf());
  EXPECT_FALSE(c().LeaveCustomerList[1]->activeSelf());
  EXPECT_FALSE(c().LeaveCustomerList[2]->activeSelf());
}

TEST_F(Coaster, ARiderBackAfterTheLastLeaverWalkedOnStartsBehindTheRide) {
  Frames(1);
  for (int i = 0; i < 20; ++i) Click("SpeedButton");  // a turn of 10 / 3 s: the last leaver is still walking
  ASSERT_NEAR(c().speedRate, 3.0f, 1e-4f);
  ASSERT_TRUE(RunUntil([&] { return c().ridersCarried == 1; }));
  ASSERT_TRUE(RunUntil([&] { return c().ridersCarried == 2; }));
  ASSERT_EQ(c().LeaveCustomerList.size(), 2u);
  EXPECT_LT(c().LeaveCustomerList[0]->localPosition.z, -5.5f);
  // Placed at +5.5 (the rule for a last leaver below -5.5), walking hidden until -5.
  engine::GameObject* newest = c().LeaveCustomerList[1];
  EXPECT_NEAR(newest->localPosition.z, 5.5f - kDt * 1.5f, 1e-5f);
  EXPECT_FALSE(newest->activeSelf());
  ASSERT_TRUE(RunUntil([&] { return newest->localPosition.z < -5.0f; }));
  EXPECT_TRUE(newest->activeSelf());
}

// ---- the queue and the station ----

TEST_F(Coaster, ArrivalsQueueOneUnitApartAndMoveUpOnePlacePerStationGap) {
  engine::log::Recorder log;
  ASSERT_TRUE(RunUntil([&] { return c().QueueCustomerList.size() == 1u; }));
  EXPECT_TRUE(log.Contains("新增一位顾客加入等待队列"));
  engine::GameObject* first = c().QueueCustomerList.front();
  // Placed at (1, 0.5, -6.5) in its arrival frame, then moved up in the frames after.
  EXPECT_NEAR(first->localPosition.x, 1.0f, 1e-6f);
  EXPECT_NEAR(first->localPosition.y, 0.5f, 1e-6f);
  EXPECT_NEAR(first->localPosition.z, -6.5f, 1e-6f);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_EQ(TextOf(c().objects().QueueStatusText), "1/5");

  Frames(1);
  EXPECT_TRUE(c().isEnteringStation);
  EXPECT_NEAR(first->localPosition.z, -6.5f + kDt, 1e-5f);
  ASSERT_TRUE(RunUntil([&] { return c().QueueCustomerList.size() == 2u; }));
  EXPECT_NEAR(c().QueueCustomerList[1]->localPosition.z, c().QueueCustomerList[0]->localPosition.z - 1.0f, 1e-5f);

  // After a whole station gap of queueing, the front customer walks in and hides.
  log.Clear();
  ASSERT_TRUE(RunUntil([&] { return c().StationCustomerList.size() == 1u; }));
  EXPECT_TRUE(log.Contains("一位顾客从等待队列走进车站"));
  EXPECT_EQ(c().StationCustomerList.front(), first);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_EQ(TextOf(c().objects().StationStatusText), "1/5");
}

TEST_F(Coaster, AFullQueueOfFiveDiscardsArrivalsAndOwesNone) {
  // The ride takes one rider a turn while one customer a second enters the station: the station
  // and then the queue fill up.
  ASSERT_TRUE(RunUntil([&] { return c().QueueCustomerList.size() == 5u && c().StationCustomerList.size() == 5u; }));
  EXPECT_EQ(TextOf(c().objects().QueueStatusText), "5/5");
  EXPECT_FALSE(c().isEnteringStation);
  engine::log::Recorder log;
  // While it is full, nothing arrives and the arrival clock never holds a whole gap.
  while (c().StationCustomerList.size() == 5u) {
    Frames(1);
    if (c().StationCustomerList.size() != 5u) break;
    EXPECT_EQ(c().QueueCustomerList.size(), 5u);
    EXPECT_LT(c().newComeCustomerAccumulate, c().newComeCustomerGap);
  }
  EXPECT_FALSE(log.Contains("新增一位顾客加入等待队列"));

  // A place frees up: one customer comes at the next arrival, not a burst for the time waited.
  ASSERT_TRUE(RunUntil([&] { return c().QueueCustomerList.size() < 5u; }));
  size_t most = c().QueueCustomerList.size();
  for (int i = 0; i < 30; ++i) {
    const size_t before = c().QueueCustomerList.size();
    Frames(1);
    EXPECT_LE(c().QueueCustomerList.size(), before + 1) << "an arrival owed for the full time";
    most = std::max(most, c().QueueCustomerList.size());
  }
  EXPECT_LE(most, 5u);
}

// ---- taps ----

TEST_F(Coaster, ATapDoublesTheSpeedForPointThreeSecondsAndASecondTapRestartsIt) {
  Frames(1);  // the first frame's pick-up
  ASSERT_TRUE(RunUntil([&] { return c().rollerCoasterStatus == RollerCoasterStatus::Running; }, 120));
  Frames(5);
  auto turnOfAFrame = [&] {
    const float before = c().rollerCoasterAccumulate;
    Frames(1);
    return c().rollerCoasterAccumulate - before;
  };
  EXPECT_NEAR(turnOfAFrame(), kDt, 1e-5f);

  TapRide();  // the press is seen at the end of that frame
  EXPECT_TRUE(c().isClickSpeedingUp);
  EXPECT_EQ(c().clickSpeedUpAccumulate, 0.0f);
  EXPECT_NEAR(turnOfAFrame(), 2.0f * kDt, 1e-5f);
  int boosted = 1;
  while (c().isClickSpeedingUp && boosted < 100) {
    turnOfAFrame();
    ++boosted;
  }
  // 0.3 s of frames of 1/60 s (the last one ending the boost, counting float steps).
  EXPECT_GE(boosted * kDt, 0.3f - 1e-4f);
  EXPECT_LE(boosted * kDt, 0.3f + kDt + 1e-4f);
  EXPECT_NEAR(turnOfAFrame(), kDt, 1e-5f);

  // A second tap 0.2 s into a boost restarts the 0.3 s.
  TapRide();
  Frames(12);
  EXPECT_TRUE(c().isClickSpeedingUp);
  TapRide();
  EXPECT_EQ(c().clickSpeedUpAccumulate, 0.0f);
  int more = 0;
  while (c().isClickSpeedingUp && more < 100) {
    Frames(1);
    ++more;
  }
  EXPECT_GE(more * kDt, 0.3f - 1e-4f);
}

TEST_F(Coaster, TheRideTurnsThreeHundredSixtyDegreesATurnAndResetsAtTheStation) {
  Frames(1);  // the first frame's pick-up
  ASSERT_TRUE(RunUntil([&] { return c().rollerCoasterStatus == RollerCoasterStatus::Running; }, 120));
  engine::GameObject* centre = c().objects().RotateCenterTransform;
  EXPECT_EQ(centre->localRotation, engine::QuatIdentity()) << "it stood still while picking up";
  const float departedAt = c().rollerCoasterAccumulate;
  Frames(60);
  // 360° per 10 s of the turn clock, about the up axis, in the direction the seats trail from.
  const float turned = 36.0f * (c().rollerCoasterAccumulate - departedAt);
  const engine::Quat q = centre->localRotation;
  EXPECT_NEAR(glm::degrees(glm::angle(q)), turned, 0.05f);
  EXPECT_NEAR(glm::dot(glm::axis(q), Vec3(0, 1, 0)), 1.0f, 1e-4f);
  ASSERT_TRUE(RunUntil([&] { return c().rollerCoasterStatus == RollerCoasterStatus::PickingUp; }));
  EXPECT_EQ(centre->localRotation, engine::QuatIdentity());
}

// ---- the buttons ----

TEST_F(Coaster, EveryButtonLogsItsLineAndShowsItsLevel) {
  Frames(1);
  engine::log::Recorder log;
  struct Case {
    const char* control;
    const char* line;
    engine::Text* label;
  };
  const CoasterSceneObjects& o = c().objects();
  const Case cases[] = {
      {"TicketButton", "升级票价", o.TicketLevelText},
      {"SpeedButton", "升级速度", o.SpeedLevelText},
      {"CarsButton", "升级车辆", o.CarsLevelText},
      {"AddStationCapacityButton", "增加车站容量", o.StationLevelText},
      {"AddQueueCapacityButton", "增加队列长度", o.QueueLevelText},
      {"AddNewComeSpeedButton", "增加新顾客比例", o.NewCustomerFrequencyLevelText},
  };
  for (const Case& k : cases) {
    log.Clear();
    EXPECT_EQ(TextOf(k.label), "LV 1") << k.control;
    Click(k.control);
    EXPECT_TRUE(log.Contains(k.line)) << k.control;
    EXPECT_EQ(TextOf(k.label), "LV 2") << k.control;
  }
  EXPECT_EQ(c().ticketPrice, 150);
  EXPECT_EQ(c().ticketLevel, 2);
  EXPECT_NEAR(c().speedRate, 1.1f, 1e-6f);
  EXPECT_EQ(c().speedLevel, 2);
  EXPECT_EQ(c().carsCount, 2);
  EXPECT_EQ(c().carsTransformList.size(), 2u);
  EXPECT_EQ(c().carsLevel, 2);
  EXPECT_EQ(c().stationCustomerCapacity, 6);
  EXPECT_EQ(c().stationLevel, 2);
  EXPECT_EQ(c().queueCustomerCapacity, 6);
  EXPECT_EQ(c().queueLevel, 2);
  EXPECT_EQ(c().newCustomerFrequencyLevel, 2);
  // The capacities show in the status texts at once.
  EXPECT_NE(TextOf(o.StationStatusText).find("/6"), std::string::npos);
  EXPECT_NE(TextOf(o.QueueStatusText).find("/6"), std::string::npos);
  EXPECT_EQ(c().gold, 0) << "no button costs gold";
}

TEST_F(Coaster, AddNewComeSpeedTwiceDividesTheGapByOnePointTwoOne) {
  Frames(1);
  Click("AddNewComeSpeedButton");
  Click("AddNewComeSpeedButton");
  EXPECT_NEAR(c().newComeCustomerGap, 0.7f / 1.21f, 1e-6f);
  EXPECT_NEAR(c().newComeCustomerGap, 0.5785f, 1e-4f);
  EXPECT_EQ(TextOf(c().objects().NewCustomerFrequencyLevelText), "LV 3");
}

TEST_F(Coaster, ATicketUpgradeRaisesWhatEachRiderPays) {
  Frames(1);
  Click("TicketButton");
  ASSERT_TRUE(RunUntil([&] { return c().ridersCarried == 1; }));
  EXPECT_EQ(c().gold, 150);
}

// ---- a long run ----

size_t CountObjects(const engine::GameObject& o) {
  size_t n = 1;
  for (auto& child : o.children()) n += CountObjects(*child);
  return n;
}

long ResidentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * 4;  // 4 KiB pages
}

TEST_F(Coaster, TenHoursWithUpgradesKeepEveryListBoundedMemoryFlatAndGoldNonNegative) {
  engine::log::Configure(engine::log::Level::Warn);  // a quarter of a million lines otherwise
  struct Hour {
    size_t queue = 0, station = 0, riders = 0, leaving = 0, objects = 0;
    long residentKb = 0;
  };
  std::vector<Hour> hours;
  const int framesPerHour = 60 * 3600;
  int64_t lastGold = 0;
  bool goldOk = true;
  // Upgrades in the first hour: the ticket a thousand times (so gold passes 2^31), seats, speed,
  // capacities, arrivals; the level-up whenever the bar is full, all along.
  std::vector<std::string> upgrades;
  for (int i = 0; i < 1000; ++i) upgrades.push_back("TicketButton");
  for (int i = 0; i < 20; ++i) {
    upgrades.push_back("CarsButton");
    upgrades.push_back("SpeedButton");
  }
  for (int i = 0; i < 10; ++i) {
    upgrades.push_back("AddStationCapacityButton");
    upgrades.push_back("AddQueueCapacityButton");
    upgrades.push_back("AddNewComeSpeedButton");
  }
  size_t nextUpgrade = 0;
  for (int hour = 0; hour < 10; ++hour) {
    Hour h;
    for (int frame = 0; frame < framesPerHour; ++frame) {
      if (frame % 2 == 0) {
        if (nextUpgrade < upgrades.size()) session().PressControl(upgrades[nextUpgrade++]);
        else if (frame % 600 == 0 && c().process >= 1.0f) session().PressControl("LevelUpButton");
      }
      session().Frame(kDt);
      if (frame % 60 == 0) {
        h.queue = std::max(h.queue, c().QueueCustomerList.size());
        h.station = std::max(h.station, c().StationCustomerList.size());
        h.riders = std::max(h.riders, c().OnTrainCustomerList.size());
        h.leaving = std::max(h.leaving, c().LeaveCustomerList.size());
        size_t objects = 0;
        for (auto& root : session().scene().roots()) objects += CountObjects(*root);
        h.objects = std::max(h.objects, objects);
        goldOk = goldOk && c().gold >= lastGold && c().gold >= 0;
        lastGold = c().gold;
      }
    }
    h.residentKb = ResidentKilobytes();
    hours.push_back(h);
  }
  engine::log::Configure(engine::log::Level::Info);
  for (size_t i = 0; i < hours.size(); ++i)
    std::printf("hour %zu: queue %zu station %zu riders %zu leaving %zu objects %zu resident %ld KiB\n", i + 1,
                hours[i].queue, hours[i].station, hours[i].riders, hours[i].leaving, hours[i].objects,
                hours[i].residentKb);
  std::printf("gold %lld, level %d, riders carried %lld\n", static_cast<long long>(c().gold), c().totalLevel,
              static_cast<long long>(c().ridersCarried));

  EXPECT_EQ(nextUpgrade, upgrades.size());
  EXPECT_EQ(c().ticketPrice, 50 + 100 * 1000);
  EXPECT_EQ(c().carsCount, 21);
  EXPECT_TRUE(goldOk) << "gold fell or went negative";
  EXPECT_GT(c().gold, int64_t{INT32_MAX}) << "the run should earn past what 32 bits hold";
  EXPECT_EQ(std::to_string(c().gold), c().objects().GoldText->text);
  EXPECT_GT(c().totalLevel, 5);
  for (size_t i = 0; i < hours.size(); ++i) {
    const Hour& h = hours[i];
    EXPECT_LE(h.queue, static_cast<size_t>(c().queueCustomerCapacity)) << "hour " << i;
    EXPECT_LE(h.station, static_cast<size_t>(c().stationCustomerCapacity)) << "hour " << i;
    EXPECT_LE(h.riders, static_cast<size_t>(c().carsCount)) << "hour " << i;
    EXPECT_LE(h.leaving, 200u) << "hour " << i;
    if (i >= 2) {
      // Flat once the upgrades are in: no hour holds more than the second did, give or take.
      EXPECT_LE(h.leaving, hours[1].leaving + 5) << "hour " << i;
      EXPECT_LE(h.objects, hours[1].objects + 10) << "hour " << i;
      if (!kAddressSanitizer) {  // the sanitizer holds freed memory back on purpose
        EXPECT_LE(h.residentKb, hours[1].residentKb + 4096) << "hour " << i << " resident KiB";
      }
    }
  }
}

}  // namespace

// The customer flow's formulas against their worked examples: the spawn timer, the pay and the
// experience of one finished training, and the speed rates.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "simulation/customer_flow_rules.h"

namespace {

TEST(SpawnTimer, GapFourSpawnsAtFourThenAfterOnePointSixThenAfterSevenPointSix) {
  // Thresholds 2.8 and 5.2 are the two ends of a gap of 4: draws 0 and 1.
  std::vector<float> draws = {0.0f, 1.0f, 0.5f};
  size_t nextDraw = 0;
  SpawnTimer timer{0.0f, 4.0f};  // at start-up the threshold is the gap itself
  const float dt = 1.0f / 64.0f;  // exact in binary, so the spawn frames are exact too
  std::vector<float> spawnTimes;
  float t = 0.0f;
  while (spawnTimes.size() < 3) {
    t += dt;
    if (StepSpawnTimer(timer, dt, 4.0f, false, [&] { return draws.at(nextDraw++); })) {
      spawnTimes.push_back(t);
      // The timer keeps what a frame carried it past the threshold, at most one frame's time.
      if (spawnTimes.size() == 1) {
        EXPECT_FLOAT_EQ(timer.threshold, 2.8f);
        EXPECT_NEAR(timer.accumulate, 1.2f, 1e-5f);
      }
      if (spawnTimes.size() == 2) {
        EXPECT_FLOAT_EQ(timer.threshold, 5.2f);
        EXPECT_NEAR(timer.accumulate, -2.4f, dt);
      }
    }
  }
  EXPECT_FLOAT_EQ(spawnTimes[0], 4.0f);
  EXPECT_NEAR(spawnTimes[1] - spawnTimes[0], 1.6f, dt);
  EXPECT_NEAR(spawnTimes[2] - spawnTimes[1], 7.6f, dt);
  EXPECT_EQ(nextDraw, 3u) << "one draw per spawn, none in between";
}

TEST(SpawnTimer, DoubledSpeedHalvesTheNewThreshold) {
  SpawnTimer timer{0.0f, 1.0f};
  ASSERT_TRUE(StepSpawnTimer(timer, 1.0f, 4.0f, true, [] { return 0.5f; }));
  EXPECT_FLOAT_EQ(timer.threshold, 2.0f);  // 4 × 1.0 ÷ 2
  EXPECT_FLOAT_EQ(timer.accumulate, -1.0f);
}

TEST(TrainingPay, WorkedExamples) {
  struct Case {
    const char* what;
    float fee, extra, bath;
    int32_t level;
    float bonus;
    bool doubled;
    float pay;
  };
  const Case cases[] = {
      {"doubled, level 2, bonus 0.1", 10.0f, 2.5f, 0.2f, 2, 0.1f, true, 66.0f},
      {"bath 0.15 on 10 is cut to 11; the pay is not made whole", 10.0f, 0.0f, 0.15f, 2, 0.1f, false, 24.2f},
      {"world 2 at the first levels (fee 50 × 5)", 250.0f, 0.0f, 0.0f, 1, 0.0f, false, 250.0f},
      {"doubled, level 2, bonus 0.1, fee 50", 50.0f, 0.0f, 0.0f, 2, 0.1f, true, 220.0f},
      {"world 1 at the first levels", 50.0f, 0.0f, 0.0f, 1, 0.0f, false, 50.0f},
      {"52.5 is cut to 52", 50.0f, 0.0f, 0.05f, 1, 0.0f, false, 52.0f},
      {"110.25 is cut to 110 before the other factors", 105.0f, 0.0f, 0.05f, 2, 0.0f, false, 220.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FLOAT_EQ(TrainingPay(c.fee, c.extra, c.bath, c.level, c.bonus, c.doubled), c.pay);
  }
}

TEST(TrainingPay, IsCutInSinglePrecision) {
  // 0.7f lies below 0.7, and 10 × (1 + 0.7f) stays below 17 in double; in float the sum rounds
  // to 1.7 and the product to exactly 17.
  struct Case {
    float fee, bath, inFloat, inDouble;
  };
  for (Case c : {Case{10.0f, 0.7f, 17.0f, 16.0f}, Case{20.0f, 0.35f, 27.0f, 26.0f}, Case{60.0f, 0.05f, 62.0f, 63.0f}}) {
    SCOPED_TRACE(c.fee);
    ASSERT_EQ(std::trunc(static_cast<double>(c.fee) * (1.0 + static_cast<double>(c.bath))), c.inDouble);
    EXPECT_FLOAT_EQ(TrainingPay(c.fee, 0.0f, c.bath, 1, 0.0f, false), c.inFloat);
  }
}

TEST(TrainingPay, AWholePartBeyondThirtyTwoBitsStaysPositive) {
  // World 4's top ticket (69,637,950 × 100) with the full bathroom doubles past 2^31.
  const float fee = 69637950.0f * 100.0f;
  const float pay = TrainingPay(fee, 40000.0f, 1.0f, 3, 0.4f, true);
  EXPECT_GT(pay, 0.0f);
  EXPECT_FLOAT_EQ(pay, 2.0f * ((fee + 40000.0f) * 2.0f) * 3.0f * 1.4f);
}

TEST(TrainingExperience, WorkedExamples) {
  struct Case {
    const char* what;
    float extraRate;
    bool doubled, simple;
    int32_t totalLevel;
    float difRatio;
    float gain;
  };
  const Case cases[] = {
      {"no server reply: a plain customer adds 1", 0.0f, false, false, 1, 0.0f, 1.0f},
      {"normal difficulty, ratio 1, bonus 0.2", 0.2f, false, false, 12, 1.0f, 0.6f},
      {"easy difficulty at total level 40", 0.2f, false, true, 40, 1.0f, 4.8f},
      {"easy difficulty at 41 falls back to the ratio", 0.2f, false, true, 41, 1.0f, 0.6f},
      {"doubled experience", 0.0f, true, false, 3, 0.0f, 2.0f},
      {"doubled, easy, bonus 0.4", 0.4f, true, true, 5, 0.0f, 11.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FLOAT_EQ(TrainingExperience(c.extraRate, c.doubled, c.simple, c.totalLevel, c.difRatio), c.gain);
  }
}

TEST(SpeedRates, Factors) {
  EXPECT_FLOAT_EQ(GymSpeedRate(19.808f, 19.808f, 0.0f, false, false), 1.0f);
  EXPECT_FLOAT_EQ(GymSpeedRate(20.0f, 10.0f, 0.0f, false, false), 2.0f);
  EXPECT_FLOAT_EQ(GymSpeedRate(20.0f, 10.0f, 0.5f, true, true), 2.0f * 1.5f * 1.5f * 2.0f);
  EXPECT_FLOAT_EQ(OutGymSpeedRate(3.0f, 3.0f, false), 1.0f);
  EXPECT_FLOAT_EQ(OutGymSpeedRate(3.0f, 1.5f, true), 4.0f);
}

TEST(DoorLateSteps, TheLaterOfAFreeSlotAndTheHeadAtTheDoor) {
  struct Case {
    const char* what;
    int32_t slotFreedStepsLeft, headArrivedStepsLeft, late;
  };
  const Case cases[] = {
      {"no news", -1, -1, 0},
      {"a slot freed with 7 steps left, the head was waiting", 7, -1, 7},
      {"the head arrived with 3 left at a slot free before", -1, 3, 3},
      {"both: the later one, the fewer steps left", 7, 3, 3},
      {"both, the slot later", 2, 9, 2},
      {"at the frame's last step: nothing to give back", 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DoorLateSteps(c.slotFreedStepsLeft, c.headArrivedStepsLeft), c.late);
  }
}

}  // namespace

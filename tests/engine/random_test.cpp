// The seeded generator: its sequence is part of what makes runs repeatable, so it is pinned.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/random.h"

namespace {

// Seed 1's first output starts with the bytes 65 09 4A. Its top 24 bits are 6621514, the first
// step below, and its top 32 bits times 100, shifted right by 32, give 39, the first integer
// below.
TEST(Random, SequenceIsPinnedForEveryMachine) {
  // xoroshiro128** seeded through splitmix64, worked out independently of this code.
  struct Case {
    uint64_t seed;
    std::array<uint64_t, 3> first;
  };
  const Case cases[] = {
      {1, {0x65094A0AB526FA3Aull, 0xC768DA5CFFE53BAFull, 0xEA499C65B6398C2Dull}},
      {0, {0xDEC90D521E93E35Dull, 0x6D33AC6F18895E08ull, 0xAB21904EEC6FA48Aull}},
  };
  for (const Case& c : cases) {
    engine::Random random(c.seed);
    for (uint64_t expected : c.first) EXPECT_EQ(random.NextU64(), expected) << "seed " << c.seed;
  }
  // The mappings are ours too: the top 24 bits over 2^24 - 1, and multiply-and-shift.
  engine::Random values(1);
  for (uint32_t step : {6621514u, 13068506u, 15354268u}) {
    // The comparison is exact on purpose: a step below 2^24 and the divisor 16777215 both fit a
    // float without rounding.
    EXPECT_EQ(values.Value(), static_cast<float>(step) / 16777215.0f);
  }
  engine::Random ints(1);
  for (int32_t expected : {39, 77, 91, 83, 3, 67, 66, 84}) EXPECT_EQ(ints.Range(0, 100), expected);
}

TEST(Random, SameSeedSameSequenceAndSeedRestarts) {
  engine::Random a(42), b(42), other(43);
  std::vector<uint32_t> first;
  // One differing draw in a hundred is enough, since two seeds may agree on a single value by
  // chance.
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    first.push_back(a.NextU32());
    EXPECT_EQ(first.back(), b.NextU32());
    differs = differs || first.back() != other.NextU32();
  }
  EXPECT_TRUE(differs);
  // Reseeding after 100 draws has to bring back the start of the sequence, with no state left
  // over.
  a.Seed(42);
  for (uint32_t value : first) EXPECT_EQ(a.NextU32(), value);
}

TEST(Random, FloatRangeHoldsBothEndsInclusive) {
  struct Case {
    float min, max;
  };
  const Case cases[] = {{0.7f, 1.3f}, {0.2f, 0.8f}, {-5.0f, 5.0f}, {1.3f, 0.7f}, {2.5f, 2.5f}, {0.0f, 1e30f}};
  engine::Random random(7);
  for (const Case& c : cases) {
    // The fourth case gives its ends in reverse, so the bounds are sorted before the check.
    const float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
    for (int i = 0; i < 100000; ++i) {
      const float value = random.Range(c.min, c.max);
      ASSERT_GE(value, lo) << c.min << ".." << c.max;
      ASSERT_LE(value, hi) << c.min << ".." << c.max;
    }
  }
  for (int i = 0; i < 100000; ++i) {
    const float value = random.Value();
    ASSERT_GE(value, 0.0f);
    ASSERT_LE(value, 1.0f);
  }
}

TEST(Random, IntRangeExcludesMaxAndEmptyRangeGivesMin) {
  struct Case {
    int32_t min, maxExclusive;
  };
  constexpr int32_t kLow = std::numeric_limits<int32_t>::min(), kHigh = std::numeric_limits<int32_t>::max();
  // From kLow to kHigh the width is 2^32 - 1, too large for int32_t. From kHigh - 1 to kHigh only
  // one value is allowed.
  const Case cases[] = {{0, 3}, {1, 4}, {-10, -7}, {kLow, kHigh}, {kHigh - 1, kHigh}, {kLow, kLow + 2}};
  engine::Random random(11);
  for (const Case& c : cases) {
    for (int i = 0; i < 20000; ++i) {
      const int32_t value = random.Range(c.min, c.maxExclusive);
      ASSERT_GE(value, c.min);
      ASSERT_LT(value, c.maxExclusive);
    }
  }
  // Equal or reversed ends leave nothing to draw, and min comes back even when it is the larger
  // one.
  const Case empty[] = {{5, 5}, {5, 4}, {kHigh, kLow}};
  for (const Case& c : empty) EXPECT_EQ(random.Range(c.min, c.maxExclusive), c.min);
}

TEST(Random, DrawsAreRoughlyUniform) {
  constexpr int kBuckets = 10, kDraws = 200000;
  engine::Random random(2024);
  std::array<int, kBuckets> ints{}, floats{};
  for (int i = 0; i < kDraws; ++i) {
    ++ints[static_cast<size_t>(random.Range(0, kBuckets))];
    // Value() can return exactly 1, which would index bucket 10, so the index is capped at 9.
    ++floats[std::min(static_cast<size_t>(random.Value() * kBuckets), size_t{kBuckets - 1})];
  }
  // 5% of the expected 20000 per bucket is about seven standard deviations.
  for (int b = 0; b < kBuckets; ++b) {
    // The tolerance is 20000 / 20 = 1000, so a bucket may hold 19000 to 21000 draws.
    EXPECT_NEAR(ints[static_cast<size_t>(b)], kDraws / kBuckets, kDraws / kBuckets / 20) << "int bucket " << b;
    EXPECT_NEAR(floats[static_cast<size_t>(b)], kDraws / kBuckets, kDraws / kBuckets / 20) << "float bucket " << b;
  }
}

}  // namespace

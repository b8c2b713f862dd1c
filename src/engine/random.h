#pragma once
// The one seeded random generator; every random draw of the game goes through it, so a run
// with the same seed and inputs gives the same result on every machine.
#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  // Uniform float in [min, max] (both ends possible).
  float Range(float min, float max);
  // Uniform integer in [min, maxExclusive); min when the range is empty.
  int32_t Range(int32_t min, int32_t maxExclusive);
  float Value();  // uniform in [0, 1]

 private:
  uint64_t state_[2];
};

}  // namespace engine

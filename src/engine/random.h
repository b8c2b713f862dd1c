#pragma once
// The one seeded random generator; every random draw of the game goes through it, so a run
// with the same seed and inputs gives the same result on every machine.
//
// The generator is xoroshiro128** 1.0 seeded through splitmix64; the float and integer mappings
// below are our own (never the standard distributions, whose results differ between libraries).
#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  // Restarts the sequence; the same seed always gives the same sequence.
  void Seed(uint64_t seed);
  uint64_t NextU64();
  uint32_t NextU32();  // the high half of NextU64
  // Uniform float in [min, max] (both ends possible); the arguments may come in either order.
  float Range(float min, float max);
  // Uniform integer in [min, maxExclusive); min when the range is empty. Unbiased.
  int32_t Range(int32_t min, int32_t maxExclusive);
  float Value();  // uniform in [0, 1], on a grid of 2^24 - 1 steps

 private:
  uint64_t state_[2];  // never both zero
};

}  // namespace engine

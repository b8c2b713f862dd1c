#include "engine/random.h"

#include <algorithm>

namespace engine {

namespace {

constexpr uint64_t RotateLeft(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// Spreads a plain seed over the whole state; consecutive outputs are never both zero, which
// xoroshiro needs.
uint64_t SplitMix64(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

constexpr uint32_t kValueSteps = (1u << 24) - 1;  // a float holds every integer up to 2^24 exactly

}  // namespace

void Random::Seed(uint64_t seed) {
  uint64_t mix = seed;
  state_[0] = SplitMix64(mix);
  state_[1] = SplitMix64(mix);
}

uint64_t Random::NextU64() {
  const uint64_t s0 = state_[0];
  uint64_t s1 = state_[1];
  const uint64_t result = RotateLeft(s0 * 5, 7) * 9;
  s1 ^= s0;
  state_[0] = RotateLeft(s0, 24) ^ s1 ^ (s1 << 16);
  state_[1] = RotateLeft(s1, 37);
  return result;
}

uint32_t Random::NextU32() { return static_cast<uint32_t>(NextU64() >> 32); }

float Random::Value() {
  const uint32_t step = NextU32() >> 8;  // 0 .. 2^24 - 1
  return static_cast<float>(step) / static_cast<float>(kValueSteps);
}

float Random::Range(float min, float max) {
  const float t = Value();
  const float value = min + (max - min) * t;
  // Rounding of the product can step just past an end; the contract keeps both ends inclusive.
  return std::clamp(value, std::min(min, max), std::max(min, max));
}

int32_t Random::Range(int32_t min, int32_t maxExclusive) {
  if (maxExclusive <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);  // 1 .. 2^32 - 1
  // Multiply-and-shift maps 32 random bits onto the span; rejecting the few low products that
  // would favour some results keeps every result equally likely.
  uint64_t product = static_cast<uint64_t>(NextU32()) * span;
  uint64_t low = product & 0xFFFF'FFFFull;
  if (low < span) {
    const uint64_t threshold = (0x1'0000'0000ull - span) % span;
    while (low < threshold) {
      product = static_cast<uint64_t>(NextU32()) * span;
      low = product & 0xFFFF'FFFFull;
    }
  }
  return static_cast<int32_t>(min + static_cast<int64_t>(product >> 32));
}

}  // namespace engine

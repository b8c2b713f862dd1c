#pragma once
// The login reply's difRatio divides the experience of every training by (1 + difRatio). A value
// outside [0, kMaxDifRatio] (NaN, infinity, 1e30, a negative one) would make experience NaN,
// frozen or negative, and a NaN experience is saved and reloads as NaN; such a value is not used.
#include <cmath>
#include <string>

inline constexpr float kMaxDifRatio = 100.0f;  // experience at least 1/101 of the base

inline bool IsUsableDifRatio(float value) { return std::isfinite(value) && value >= 0.0f && value <= kMaxDifRatio; }

// The log line that says an unusable difRatio was ignored; who names the receiver.
std::string IgnoredDifRatioMessage(const char* who, float value);

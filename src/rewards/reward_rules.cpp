/*
 * Turns times handed in by the caller into offline gold, display text and gem-plus claims. Nothing
 * here reads a clock or keeps state between calls, so equal inputs give equal results.
 */
#include "rewards/reward_rules.h"

#include <algorithm>
#include <cmath>

#include "data/const_define.h"
#include "engine/localization.h"
#include "engine/wall_clock.h"
#include "persistence/time_away.h"

float SecondsAwayBetweenTicks(int64_t stampTicks, int64_t nowTicks) {
  return static_cast<float>(TimeAwaySince(stampTicks, nowTicks)) / static_cast<float>(engine::kTicksPerSecond);
}

float OffLineBaseReward(float seconds, float maxSeconds, float goldEarnRate) {
  if (seconds > maxSeconds) seconds = maxSeconds;
  return seconds * goldEarnRate * ConstDefine::OffLineRewardRate;
}

std::string FormatAwayTime(const engine::Localization& localization, float seconds) {
  // Zero and negative times give 0 minutes; 3725 s gives 62, shown as 1 hour and 2 minutes.
  const int64_t minutes = seconds > 0.0f ? static_cast<int64_t>(seconds / 60.0f) : 0;
  if (minutes >= 60)
    return localization.Format("HoursMinutes", {std::to_string(minutes / 60), std::to_string(minutes % 60)});
  return localization.Format("Minutes", {std::to_string(minutes)});
}

std::string CountdownText(float seconds) {
  // The sand clock never goes far below 0 or past a boost's length; clamp so a stray value
  // cannot overflow the integer.
  const double up = std::ceil(static_cast<double>(seconds));
  // 64.2 rounds up to 65 and reads "1:05"; the seconds part is padded by hand.
  const int64_t n = up < 0.0 ? 0 : up > 1e9 ? 1'000'000'000 : static_cast<int64_t>(up);
  const int64_t rest = n % 60;
  return std::to_string(n / 60) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

int32_t GemPlusFreeCountOf(int32_t remainSeconds) {
  // 0 s left gives 1 claim, while anything from 1 to 28800 gives 0.
  return 1 - static_cast<int32_t>(std::ceil(static_cast<float>(remainSeconds) / kGemPlusRecoverySeconds));
}

int32_t GemPlusRemainAfterAway(int32_t storedRemainSeconds, int32_t secondsAway) {
  // Subtracted in 64 bits so extreme inputs cannot overflow before the clamp: 30000 stored less
  // 600 away is 29400, cut to 28800.
  const int64_t remain = int64_t{storedRemainSeconds} - std::max<int64_t>(secondsAway, 0);
  return static_cast<int32_t>(std::clamp<int64_t>(remain, 0, kGemPlusRecoverySeconds));
}

#pragma once
// The rewards an ad can pay for, as the bonus offers and the saved state number them.
#include <cstdint>

enum class ADType : int32_t {
  LevelUpMulti3 = 0,
  DoubleGold = 1,
  DoubleExp = 2,
  DoubleSpeed = 3,
  RandomFloat = 4,
  OfflineRewardMulti3 = 5,
};

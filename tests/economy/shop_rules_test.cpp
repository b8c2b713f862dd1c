// The shop's prices, the hours and minutes of the manager's offline time, and the whole percent
// shown for a customer type at every level.
#include "economy/shop_rules.h"

#include <gtest/gtest.h>

#include <cmath>

#include "data/const_define.h"
#include "persistence/save_data.h"

namespace {

TEST(ShopPrices, ManagerHireThenFiveLPlusFiveUpToTheTop) {
  const std::pair<int32_t, std::optional<int32_t>> cases[] = {
      {0, 100}, {1, 10}, {2, 15}, {11, 60}, {12, std::nullopt}, {13, std::nullopt}, {-1, std::nullopt}};
  for (auto [level, price] : cases) EXPECT_EQ(ManagerPurchasePrice(level), price) << "level " << level;
}

TEST(ShopPrices, CustomerUnlockThenFiveLWithoutCap) {
  struct Case {
    int32_t level, unlockGem, price;
  };
  const Case cases[] = {{0, 20, 20}, {-1, 160, 160}, {1, 20, 5}, {2, 20, 10}, {3, 20, 15}, {100, 20, 500}};
  for (const Case& c : cases) EXPECT_EQ(CustomerPurchasePrice(c.level, c.unlockGem), c.price) << c.level;
}

TEST(ShopPrices, OfflineTimeInWholeHoursAndMinutes) {
  struct Case {
    float seconds;
    int32_t hours, minutes;
  };
  const Case cases[] = {{3600.0f, 1, 0}, {4200.0f, 1, 10}, {10800.0f, 3, 0}, {3599.9f, 0, 59}, {0.0f, 0, 0}};
  for (const Case& c : cases) {
    const HoursMinutes t = SplitHoursMinutes(c.seconds);
    EXPECT_EQ(t.hours, c.hours) << c.seconds;
    EXPECT_EQ(t.minutes, c.minutes) << c.seconds;
  }
}

TEST(ShopPrices, EveryTypeShowsItsRateAsTheIntendedWholePercent) {
  // The rate is a float sum; the shown percent takes its whole part, which must not fall one
  // short of the intended value (29 for 0.3) at any level a player can reach.
  for (int32_t t = 4; t <= 11; ++t) {
    const CustomerClass& type = ConstDefine::CustomerTable.at(t);
    const float base = type.ExtraGoldRate > 0.0f ? type.ExtraGoldRate : type.ExtraExpRate;
    for (int32_t level = 0; level <= 200; ++level) {
      const int32_t intended = static_cast<int32_t>(std::lround(100.0 * base)) + 10 * std::max(0, level - 1);
      EXPECT_EQ(RatePercent(CustomerBonusRate(base, level)), intended) << "type " << t << " level " << level;
    }
  }
}

TEST(ShopEntries, LockedNeedUnlockAndOwnedWithTheirPrices) {
  struct Case {
    bool open;
    int32_t level, unlockGem, gem;
    CustomerEntryState state;
    int32_t price;
    bool affordable;
  };
  const Case cases[] = {
      {false, 0, 40, 1000, CustomerEntryState::Locked, 0, false},
      {true, 0, 20, 19, CustomerEntryState::NeedUnlock, 20, false},
      {true, 0, 20, 20, CustomerEntryState::NeedUnlock, 20, true},
      {true, 3, 20, 14, CustomerEntryState::Owned, 15, false},
      {true, 3, 20, 15, CustomerEntryState::Owned, 15, true},
  };
  for (const Case& c : cases) {
    const CustomerEntryView view = CustomerEntryFor(c.open, c.level, c.unlockGem, c.gem);
    EXPECT_EQ(view.state, c.state) << c.level << " " << c.gem;
    EXPECT_EQ(view.price, c.price) << c.level << " " << c.gem;
    EXPECT_EQ(view.affordable, c.affordable) << c.level << " " << c.gem;
  }
}

}  // namespace

#include "economy/shop_rules.h"

#include <cmath>

#include "data/const_define.h"

std::optional<int32_t> ManagerPurchasePrice(int32_t pManagerLevel) {
  if (pManagerLevel == 0) return ConstDefine::ManagerUnlockGemCost;
  if (pManagerLevel < 1 || pManagerLevel >= ConstDefine::ManagerMaxLevel) return std::nullopt;
  return ConstDefine::ManagerFirstUpgradeGemCost + (pManagerLevel - 1) * ConstDefine::ManagerExtraGemCostPerLevel;
}

int32_t CustomerPurchasePrice(int32_t pLevel, int32_t pUnlockGem) {
  if (pLevel <= 0) return pUnlockGem;
  return ConstDefine::FirstUpgradeGemCost + (pLevel - 1) * ConstDefine::ExtraGemCostPerLevel;
}

HoursMinutes SplitHoursMinutes(float pSeconds) {
  const int32_t t = static_cast<int32_t>(pSeconds);
  return {t / 3600, (t % 3600) / 60};
}

int32_t RatePercent(float pRate) {
  // The rates are float sums of tenths (0.1f + 20 x 0.1f is 2.0999999): a plain whole part would
  // show 209 % for 210 %. A thousandth of a percent of slack takes only the sum's error back.
  return static_cast<int32_t>(std::floor(100.0 * static_cast<double>(pRate) + 1e-3));
}

CustomerEntryView CustomerEntryFor(bool pWorldOpen, int32_t pLevel, int32_t pUnlockGem, int32_t pGem) {
  CustomerEntryView view;
  if (!pWorldOpen) return view;
  view.state = pLevel <= 0 ? CustomerEntryState::NeedUnlock : CustomerEntryState::Owned;
  view.price = CustomerPurchasePrice(pLevel, pUnlockGem);
  view.affordable = pGem >= view.price;
  return view;
}

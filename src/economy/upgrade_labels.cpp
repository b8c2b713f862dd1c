// Label texts of the facility upgrades. The terms are looked up at every refresh, so a changed
// language shows at the next refresh.
#include "economy/upgrade_labels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/const_define.h"
#include "engine/localization.h"

std::string UpgradeLevelLabel(const engine::Localization& pTexts, int32_t pLevel) {
  return pTexts.Get("Lv") + std::to_string(pLevel);
}

// The level indexes the display table directly, so it must lie within it. A negative level turns
// into a huge index in the cast and fails the same bounds check as one past the end.
std::string NewComeFrequencyLabel(const engine::Localization& pTexts, int32_t pNewComeFrequencyLevel) {
  const int32_t shown = ConstDefine::WaitLineDisplayText.at(static_cast<size_t>(pNewComeFrequencyLevel));
  return pTexts.Get("NewComeIncreased") + std::to_string(shown) + "%";
}

std::string WaitLineCapacityLabel(const engine::Localization& pTexts, int32_t pCount) {
  return pTexts.Get("CurrentWaiting") + std::to_string(pCount);
}

std::string EnergyDrinkLabel(const engine::Localization& pTexts, float pExtraFee) {
  return pTexts.Get("ExtraPrice") + PlainDecimalText(pExtraFee);
}

std::string AirConditionLabel(const engine::Localization& pTexts, float pExtraSpeedRate) {
  return pTexts.Get("ExtraSpeedRate") + std::to_string(WholePercentOf(pExtraSpeedRate)) + "%";
}

std::string BathRoomLabel(const engine::Localization& pTexts, float pExtraFeeRate) {
  return pTexts.Get("ExtraPriceRate") + std::to_string(WholePercentOf(pExtraFeeRate)) + "%";
}

UpgradePriceShown UpgradePriceShownBy(const UpgradePriceState& pState) {
  // With unlockLevel 5, a totalLevel of 4 stops here even when level has reached maxLevel; a
  // totalLevel of 5 goes on to the next test.
  if (pState.unlockLevel > 0 && pState.totalLevel < pState.unlockLevel) return UpgradePriceShown::UnlockLevel;
  if (pState.level >= pState.maxLevel) return UpgradePriceShown::Max;
  return UpgradePriceShown::Price;
}

// Takes its case from UpgradePriceShownBy, so the text and the mark beside it follow one decision.
std::string UpgradePriceLabel(const engine::Localization& pTexts, const UpgradePriceState& pState) {
  switch (UpgradePriceShownBy(pState)) {
    case UpgradePriceShown::UnlockLevel: return UpgradeLevelLabel(pTexts, pState.unlockLevel);
    case UpgradePriceShown::Max: return pTexts.Get(pState.maxTerm);
    case UpgradePriceShown::Price: break;
  }
  return pState.formattedPrice;
}

int32_t WholePercentOf(float pRate) {
  const float percent = pRate * 100.0f;  // a float product: 0.01f × 100 is exactly 1 here
  // The cast cuts toward zero: 0.125 gives 12, -0.125 gives -12. The product must be finite and
  // fit an int32_t.
  return static_cast<int32_t>(percent);
}

std::string PlainDecimalText(float pValue) {
  if (!std::isfinite(pValue)) return "0";
  // Zero, of either sign, leaves before log10, which would give minus infinity.
  if (pValue == 0.0f) return "0";
  // A float carries about seven significant digits; more would show its binary noise.
  const int32_t magnitude = static_cast<int32_t>(std::floor(std::log10(std::fabs(pValue))));
  // 12.5 has magnitude 1, so five decimals: "12.50000", trimmed below to "12.5". From ten million
  // on there are none, and the whole part is printed in full.
  const int32_t decimals = std::clamp(6 - magnitude, 0, 45);
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%.*f", static_cast<int>(decimals), static_cast<double>(pValue));
  std::string text = buffer;
  // Only zeros after a point may go; without this test "20000000" would shrink to "2".
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  return text;
}

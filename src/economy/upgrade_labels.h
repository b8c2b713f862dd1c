#pragma once
// The texts of the facility upgrade buttons: a level label (a translated term followed by a
// number) and a price label (the formatted price, or a translated term below the unlock level
// and at the maximum). Pure functions of plain values and the localization table.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class Localization;
}

// ---- Level labels ----

// "Lv" + level: ticket, speed and equipment.
std::string UpgradeLevelLabel(const engine::Localization& pTexts, int32_t pLevel);
// "NewComeIncreased" + the shown increase of the level (0-20) + "%".
std::string NewComeFrequencyLabel(const engine::Localization& pTexts, int32_t pNewComeFrequencyLevel);
// "CurrentWaiting" + the places in the waiting line.
std::string WaitLineCapacityLabel(const engine::Localization& pTexts, int32_t pCount);
// "ExtraPrice" + the extra fee as plain decimal text.
std::string EnergyDrinkLabel(const engine::Localization& pTexts, float pExtraFee);
// "ExtraSpeedRate" + whole percent of the rate + "%".
std::string AirConditionLabel(const engine::Localization& pTexts, float pExtraSpeedRate);
// "ExtraPriceRate" + whole percent of the rate + "%".
std::string BathRoomLabel(const engine::Localization& pTexts, float pExtraFeeRate);

// ---- Price label ----

struct UpgradePriceState {
  std::string formattedPrice;     // the price as the number formatter writes it
  int32_t level = 0;              // current level of the upgrade
  int32_t maxLevel = 0;
  std::string_view maxTerm;       // "MaxLevel" (ticket, speed, equipment) or "Max"
  int32_t unlockLevel = 0;        // total level that unlocks it; 0: always unlocked
  int32_t totalLevel = 0;
};

// Below the unlock level "Lv" + the unlock level (checked first); at the maximum the max term;
// otherwise the formatted price.
std::string UpgradePriceLabel(const engine::Localization& pTexts, const UpgradePriceState& pState);

// What the price label shows, for the mark beside it: a coin beside a price only, so that the
// level that opens an upgrade never reads as a price.
enum class UpgradePriceShown { Price, UnlockLevel, Max };
UpgradePriceShown UpgradePriceShownBy(const UpgradePriceState& pState);

// ---- Number texts ----

// The whole part of rate × 100, taken of the single-precision product (0.005 → 0, 0.01 → 1).
int32_t WholePercentOf(float pRate);
// A float as plain decimal text: seven significant digits at most, no exponent, no trailing
// zeros, no group separators (20 → "20", 12.5 → "12.5", 0.1f × 3 → "0.3").
std::string PlainDecimalText(float pValue);

/*
 * Ties each tunable constant's name to the address of its ConstDefine variable and to the range it
 * may take. Lookup by name yields a row, and reading or setting goes through that row's pointer,
 * so a change lands in the shared variable itself and the table stays const. An assignment passes
 * through splitting, lookup, parsing and the checks before its single write, so a refused one
 * leaves the constant as it was.
 */
#include "data/named_constants.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "data/const_define.h"

namespace {

using C = ConstDefine;
// Also keeps whole constants convertible: 1e9 is below the int32_t maximum of 2147483647.
constexpr double kLarge = 1e9;

// Durations and speeds must stay positive (a zero gap spawns an offer every frame, a zero speed
// never arrives); rates and prices may be zero.
const std::array<NamedConstant, 25> kRows{{
    {"BaseRunSpeed", &C::BaseRunSpeed, nullptr, 0.01, 1000},
    {"BaseWalkSpeed", &C::BaseWalkSpeed, nullptr, 0.01, 1000},
    {"CustomerBodySize", &C::CustomerBodySize, nullptr, 0.01, 100},
    {"ClickSpeedUpTime", &C::ClickSpeedUpTime, nullptr, 0, 3600},
    {"ClickSpeedUpRate", &C::ClickSpeedUpRate, nullptr, 0.01, 100},
    {"DoubleBonusFirstADOccurTime", &C::DoubleBonusFirstADOccurTime, nullptr, 0.1, kLarge},
    {"DoubleBonusADGapTime", &C::DoubleBonusADGapTime, nullptr, 0.1, kLarge},
    {"FloatingBonusADGapTime", &C::FloatingBonusADGapTime, nullptr, 0.1, kLarge},
    {"FloatingBonusADOccurLastTime", &C::FloatingBonusADOccurLastTime, nullptr, 0.1, kLarge},
    {"DoubleExpEffectLastTime", &C::DoubleExpEffectLastTime, nullptr, 0.1, kLarge},
    {"DoubleGoldEffectLastTime", &C::DoubleGoldEffectLastTime, nullptr, 0.1, kLarge},
    {"DoubleSpeedEffectLastTime", &C::DoubleSpeedEffectLastTime, nullptr, 0.1, kLarge},
    {"FloatingBonusGoldEquipTime", &C::FloatingBonusGoldEquipTime, nullptr, 0, kLarge},
    {"MinOffLineTime", &C::MinOffLineTime, nullptr, 0, kLarge},
    {"OffLineRewardRate", &C::OffLineRewardRate, nullptr, 0, 1000},
    {"MaxOffLineTime", &C::MaxOffLineTime, nullptr, 0, kLarge},
    {"FirstUpgradeGemCost", nullptr, &C::FirstUpgradeGemCost, 0, kLarge},
    {"ExtraGemCostPerLevel", nullptr, &C::ExtraGemCostPerLevel, 0, kLarge},
    {"ExtraProfitRatePerLevel", &C::ExtraProfitRatePerLevel, nullptr, 0, 1000},
    {"MaxGemPlusFreeCount", nullptr, &C::MaxGemPlusFreeCount, 0, 1000},
    {"ManagerUnlockGemCost", nullptr, &C::ManagerUnlockGemCost, 0, kLarge},
    {"ManagerFirstUpgradeGemCost", nullptr, &C::ManagerFirstUpgradeGemCost, 0, kLarge},
    {"ManagerExtraGemCostPerLevel", nullptr, &C::ManagerExtraGemCostPerLevel, 0, kLarge},
    {"ManagerExtraOfflineTimPerLevel", &C::ManagerExtraOfflineTimPerLevel, nullptr, 0, kLarge},
    {"ManagerMaxLevel", nullptr, &C::ManagerMaxLevel, 1, 1000},
}};

// Prints both bounds without padding: std::to_string gives six decimals, so 0.01 starts as
// "0.010000" and ends as "0.01".
std::string Range(const NamedConstant& row) {
  auto text = [](double v) {
    std::string s = std::to_string(v);
    // Stripping zeros stops at the decimal point, so 1000 becomes "1000." here and keeps its own
    // zeros; the next line drops the point.
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  };
  return text(row.least) + " to " + text(row.most);
}

}  // namespace

std::span<const NamedConstant> NamedConstants() { return kRows; }

const NamedConstant* FindNamedConstant(std::string_view name) {
  for (const NamedConstant& row : kRows)
    if (name == row.name) return &row;
  return nullptr;
}

// Relies on each row setting exactly one of the two pointers; double holds either type exactly.
double NamedConstantValue(const NamedConstant& row) {
  return row.real ? static_cast<double>(*row.real) : static_cast<double>(*row.whole);
}

// error must not be null: it is written on each failure and left untouched on success.
bool ApplyNamedConstant(std::string_view assignment, std::string* error) {
  // Splits at the first '=', so "A=B=1" has the value "B=1", which the number check refuses.
  const size_t eq = assignment.find('=');
  if (eq == std::string_view::npos) {
    *error = "--const " + std::string(assignment) + ": expected NAME=VALUE";
    return false;
  }
  const std::string name(assignment.substr(0, eq));
  const std::string value(assignment.substr(eq + 1));
  const NamedConstant* row = FindNamedConstant(name);
  if (!row) {
    *error = "--const " + name + ": no such constant (gym-sim --list-constants names them)";
    return false;
  }
  // strtod reports overflow only through errno and never clears it, so an older error would reject
  // a good number.
  errno = 0;
  char* end = nullptr;
  const double number = value.empty() ? NAN : std::strtod(value.c_str(), &end);
  // The empty test must come first, because end is still null then. The *end test refuses trailing
  // text such as "600s", and isfinite refuses "inf" and "nan", which strtod accepts.
  if (value.empty() || errno != 0 || *end != '\0' || !std::isfinite(number)) {
    *error = "--const " + name + ": '" + value + "' is not a number";
    return false;
  }
  if (row->whole && number != std::floor(number)) {
    *error = "--const " + name + ": '" + value + "' is not a whole number";
    return false;
  }
  // Both bounds are allowed values.
  if (number < row->least || number > row->most) {
    *error = "--const " + name + ": " + value + " is outside " + Range(*row);
    return false;
  }
  if (row->real) *row->real = static_cast<float>(number);
  else *row->whole = static_cast<int32_t>(number);
  return true;
}

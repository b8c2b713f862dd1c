// The label format works on the decimal digits of the value, never on binary arithmetic, so each
// rounding step sees exactly the digits a reader would write down.
#include "economy/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kSignificantDigits = 7;
// Every float of magnitude 0.4 or more has at most 26 significant decimal digits, so 31 digits
// (one before the point, 30 after) are its exact expansion and no rounding sneaks in here.
constexpr int kExactFractionDigits = 30;

// Adds one to a string of decimal digits; "999" becomes "1000".
void IncrementDigits(std::string& digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

}  // namespace

std::string WholeNumberText(float value) {
  if (!std::isfinite(value)) return {};
  const double magnitude = std::fabs(static_cast<double>(value));  // exact
  if (magnitude < 0.4) return {};  // reduces below one half whatever its later digits

  std::string digits;  // the significant digits, kExactFractionDigits + 1 of them
  int exponent = 0;     // of the first one
  char buffer[64];
  if (magnitude == std::floor(magnitude) && magnitude < 1.8e19) {
    // A whole number (every balance past 2^24 is one): its digits, exactly, without the much
    // slower exact expansion of a double below.
    const auto whole = static_cast<unsigned long long>(magnitude);
    char* end = std::to_chars(buffer, buffer + sizeof buffer, whole).ptr;
    digits.assign(buffer, end);
    exponent = static_cast<int>(digits.size()) - 1;
    digits.resize(static_cast<size_t>(kExactFractionDigits) + 1, '0');
  } else {
    // The buffer holds every double at this precision, so the conversion cannot fail.
    char* end =
        std::to_chars(buffer, buffer + sizeof buffer - 1, magnitude, std::chars_format::scientific, kExactFractionDigits)
            .ptr;
    *end = '\0';
    // buffer: "d.ddd...de+XX"
    digits.assign(1, buffer[0]);
    digits.append(buffer + 2, buffer + 2 + kExactFractionDigits);
    exponent = std::atoi(buffer + 3 + kExactFractionDigits);
  }

  // Seven significant digits, a half away from zero.
  std::string kept = digits.substr(0, kSignificantDigits);
  if (digits[kSignificantDigits] >= '5') {
    IncrementDigits(kept);
    if (kept.size() > static_cast<size_t>(kSignificantDigits)) {
      kept.pop_back();
      ++exponent;
    }
  }

  // The nearest whole number of kept × 10^(exponent - 6), a half away from zero.
  std::string whole;
  if (exponent >= kSignificantDigits - 1) {
    whole = kept + std::string(static_cast<size_t>(exponent - (kSignificantDigits - 1)), '0');
  } else if (exponent >= 0) {
    whole = kept.substr(0, static_cast<size_t>(exponent) + 1);
    if (kept[static_cast<size_t>(exponent) + 1] >= '5') IncrementDigits(whole);
  } else if (exponent == -1 && kept[0] >= '5') {
    whole = "1";
  }
  if (whole.empty()) return {};
  return value < 0.0f ? "-" + whole : whole;
}

std::string ShortNumberText(float value) {
  if (!std::isfinite(value)) return "N/A";
  std::string whole = WholeNumberText(value);
  if (whole.empty()) return "0";
  const size_t n = whole.size();
  if (n < 4) return whole;
  if (n >= 28) return "N/A";
  static constexpr char kSuffixes[] = {'K', 'M', 'B', 't', 'q', 'Q', 's', 'S'};
  const size_t group = (n - 4) / 3;          // 4-6 characters: K, 7-9: M, ...
  const size_t leading = n - 3 * (group + 1);  // characters before the point
  std::string label = whole.substr(0, leading);
  label += '.';
  label += whole[leading];  // the first dropped digit, cut, never rounded
  label += kSuffixes[group];
  return label;
}

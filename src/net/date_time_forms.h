#pragma once
// The date-and-time texts of the server link and the attribution gate. Two kinds:
// - the invariant form MM/dd/yyyy HH:mm:ss, the same everywhere (the login's firstLoginTime);
// - the device's regional forms, here a setting ("device.locale", English (United States) by
//   default): its general form (short date, then long time) for the stored records, and a
//   lenient reader that takes that form, the invariant one, ISO 8601 and date-only texts.
// Every regional text of the game is written and read through this one module.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <date/date.h>

namespace engine {
class Settings;
class WallClock;
}  // namespace engine

using TickDuration = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;  // 100 ns
// A date and time as a wall clock shows it, with no zone attached.
using LocalDateTime = date::local_time<TickDuration>;

LocalDateTime MakeLocalDateTime(int year, unsigned month, unsigned day, int hour = 0, int minute = 0,
                        int second = 0);
LocalDateTime CivilUtcNow(const engine::WallClock& clock);    // UTC, as a wall in Greenwich shows it
LocalDateTime CivilLocalNow(const engine::WallClock& clock);  // in the clock's local zone

// MM/dd/yyyy HH:mm:ss with culture-free conventions ("03/07/2024 17:05:09"); fractions dropped.
std::string FormatInvariant(LocalDateTime time);

class RegionalDateFormat {
 public:
  // The supported locales: "en-US", "en-GB", "de-DE", "fr-FR", "ja-JP", "zh-CN", and "" for
  // the invariant culture. None for any other name.
  static std::optional<RegionalDateFormat> ForLocale(std::string_view locale);
  static RegionalDateFormat Invariant();
  // The locale of the setting "device.locale"; an unknown name logs a warning and gives en-US.
  static RegionalDateFormat FromSettings(const engine::Settings& settings);

  // The general form: short date and long time ("3/7/2024 5:05:09 PM" in en-US).
  std::string FormatGeneral(LocalDateTime time) const;
  // Reads the general form, the invariant form, ISO 8601 (yyyy-MM-dd[T| ]HH:mm[:ss[.f]]) and
  // any of them without the time (midnight). Day and month follow the locale's order unless
  // the year comes first. None for anything else, or for a date or time that does not exist.
  std::optional<LocalDateTime> ParseLenient(std::string_view text) const;

  const std::string& locale() const { return locale_; }

  enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

 private:
  struct Pattern {
    DateOrder order;
    char separator;
    bool padDayMonth;   // "07" rather than "7"
    bool twelveHour;    // "5:05:09 PM" rather than "17:05:09"
    bool padHour;       // "05" rather than "5" (24-hour forms)
  };
  RegionalDateFormat(std::string locale, Pattern pattern) : locale_(std::move(locale)), pattern_(pattern) {}

  std::string locale_;
  Pattern pattern_;
};

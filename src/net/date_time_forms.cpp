/*
 * Converts between LocalDateTime, a zone-free count of 100 ns ticks, and the date texts of the
 * invariant and regional forms. Writing goes through Split, which breaks a time into calendar and
 * clock fields, and then a fixed or a locale-driven layout. Reading runs a Reader once from left
 * to right: ParseLenient settles which number is the year, month and day, ReadTime takes the
 * optional clock part, and Assemble checks the date before building the result. A locale is one
 * row of a table, and the same row steers both writing and reading.
 */
#include "net/date_time_forms.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "engine/log.h"
#include "engine/settings.h"
#include "engine/wall_clock.h"

namespace {

using namespace std::chrono;

struct Fields {
  int year;
  unsigned month, day;
  int hour, minute, second;
};

// Rounds down to the day rather than toward zero, so times before 1970 split correctly: one hour
// before the epoch is 31 December 1969 at 23:00, not 1 January at minus one hour. The fraction of
// a second is dropped.
Fields Split(LocalDateTime time) {
  const auto dayPoint = date::floor<date::days>(time);
  const date::year_month_day ymd(dayPoint);
  const date::hh_mm_ss<TickDuration> clock(time - dayPoint);
  return {static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
          static_cast<unsigned>(ymd.day()), static_cast<int>(clock.hours().count()),
          static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count())};
}

// A small cursor over the text being read.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  bool AtEnd() const { return pos_ >= text_.size(); }
  // The '\0' at the end matches none of the separators asked for, so Accept can be called there
  // without a bounds check.
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  void SkipSpaces() {
    while (!AtEnd() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }
  bool Accept(char c) {
    if (Peek() != c) return false;
    ++pos_;
    return true;
  }
  // A run of 1 to maxDigits digits; digitsRead tells how many.
  bool Number(int& value, size_t maxDigits, size_t* digitsRead = nullptr) {
    size_t count = 0;
    value = 0;
    // Stops at maxDigits and leaves further digits unread, so an overlong number fails at the
    // separator expected next. The limit also keeps value from overflowing.
    while (!AtEnd() && count < maxDigits && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      value = value * 10 + (text_[pos_] - '0');
      ++pos_, ++count;
    }
    if (digitsRead) *digitsRead = count;
    return count > 0;
  }
  // Digits of a fraction of a second, as 100 ns ticks (digits past the seventh are dropped).
  int64_t FractionTicks() {
    int64_t ticks = 0;
    int scale = 0;
    while (!AtEnd() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      // scale counts the digits kept, and the loop below pads to seven: ".5" gives 5, then six
      // times ten, so 5,000,000 ticks or half a second. Digits past the seventh are still
      // consumed, so that an AM or PM after them can be read.
      if (scale < 7) ticks = ticks * 10 + (text_[pos_] - '0'), ++scale;
      ++pos_;
    }
    while (scale++ < 7) ticks *= 10;
    return ticks;
  }
  // word must be given in upper case, since only the text's side is converted. On a mismatch the
  // position stays put, so another word can be tried at the same place.
  bool AcceptWordIgnoringCase(std::string_view word) {
    if (text_.size() - pos_ < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
      if (std::toupper(static_cast<unsigned char>(text_[pos_ + i])) != word[i]) return false;
    pos_ += word.size();
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// The number of digits decides, not the value: "24" becomes 2024 and "99" becomes 1999, but "0024"
// stays the year 24.
int ExpandTwoDigitYear(int year, size_t digits) {
  if (digits > 2) return year;
  return year <= 49 ? 2000 + year : 1900 + year;  // the usual window: 00-49 is this century
}

// Reads "H:mm[:ss[.f]] [AM|PM]". The hour runs 0-23, or 1-12 with a designator.
bool ReadTime(Reader& in, int& hour, int& minute, int& second, int64_t& fraction) {
  second = 0;
  fraction = 0;
  if (!in.Number(hour, 2) || !in.Accept(':') || !in.Number(minute, 2)) return false;
  if (in.Accept(':')) {
    // A second colon commits the text to seconds, so "5:07:" is refused.
    if (!in.Number(second, 2)) return false;
    if (in.Accept('.')) fraction = in.FractionTicks();
  }
  in.SkipSpaces();
  const bool am = in.AcceptWordIgnoringCase("AM");
  const bool pm = !am && in.AcceptWordIgnoringCase("PM");
  if (am || pm) {
    if (hour < 1 || hour > 12) return false;
    // The remainder turns 12 into 0 before the half day is added: 12 AM is 0, 12 PM is 12 and 5 PM
    // is 17.
    hour = (hour % 12) + (pm ? 12 : 0);
  }
  // No lower bounds are needed, since Number cannot give a negative value. A leap second written
  // as 60 is refused.
  return hour <= 23 && minute <= 59 && second <= 59;
}

std::optional<LocalDateTime> Assemble(int year, int month, int day, int hour, int minute, int second,
                                  int64_t fraction) {
  if (month < 1 || month > 12 || day < 1) return std::nullopt;
  const date::year_month_day ymd{date::year(year), date::month(static_cast<unsigned>(month)),
                                 date::day(static_cast<unsigned>(day))};
  // Catches days the month does not have, such as 29 February 2023, which the checks above let
  // through.
  if (!ymd.ok()) return std::nullopt;
  return LocalDateTime(date::local_days(ymd)) + hours(hour) + minutes(minute) + seconds(second) +
         TickDuration(fraction);
}

}  // namespace

LocalDateTime MakeLocalDateTime(int year, unsigned month, unsigned day, int hour, int minute, int second) {
  return LocalDateTime(date::local_days(date::year(year) / date::month(month) / date::day(day))) +
         hours(hour) + minutes(minute) + seconds(second);
}

LocalDateTime CivilUtcNow(const engine::WallClock& clock) {
  const auto utc = clock.UtcNow();
  // Carries the tick count over unchanged, so the result shows UTC's own date and clock fields.
  return LocalDateTime(duration_cast<TickDuration>(utc.time_since_epoch()));
}

LocalDateTime CivilLocalNow(const engine::WallClock& clock) {
  const auto utc = clock.UtcNow();
  // The offset is asked for the same instant that is shifted, so the two agree even around a
  // daylight-saving change.
  return LocalDateTime(duration_cast<TickDuration>(utc.time_since_epoch()) +
                   seconds(clock.LocalOffsetSecondsAt(utc)));
}

std::string FormatInvariant(LocalDateTime time) {
  const Fields f = Split(time);
  char text[32];
  std::snprintf(text, sizeof text, "%02u/%02u/%04d %02d:%02d:%02d", f.month, f.day, f.year, f.hour,
                f.minute, f.second);
  return text;
}

std::optional<RegionalDateFormat> RegionalDateFormat::ForLocale(std::string_view locale) {
  using O = DateOrder;
  struct Entry {
    std::string_view name;
    Pattern pattern;
  };
  // The flags after the separator are padDayMonth, twelveHour and padHour, in that order. padHour
  // has no effect in a twelve-hour row. Names are compared exactly, including case.
  static const Entry kLocales[] = {
      {"", {O::MonthDayYear, '/', true, false, true}},
      {"en-US", {O::MonthDayYear, '/', false, true, false}},
      {"en-GB", {O::DayMonthYear, '/', true, false, true}},
      {"de-DE", {O::DayMonthYear, '.', true, false, true}},
      {"fr-FR", {O::DayMonthYear, '/', true, false, true}},
      {"ja-JP", {O::YearMonthDay, '/', true, false, false}},
      {"zh-CN", {O::YearMonthDay, '/', false, false, false}},
  };
  for (const Entry& e : kLocales)
    if (e.name == locale) return RegionalDateFormat(std::string(e.name), e.pattern);
  return std::nullopt;
}

// The dereference relies on the table's row with the empty name; FromSettings relies on the
// "en-US" row in the same way.
RegionalDateFormat RegionalDateFormat::Invariant() { return *ForLocale(""); }

RegionalDateFormat RegionalDateFormat::FromSettings(const engine::Settings& settings) {
  const std::string& name = settings.Get("device.locale");
  if (auto format = ForLocale(name)) return *format;
  engine::log::Warn("setting device.locale: unknown locale \"" + name + "\", using en-US");
  return *ForLocale("en-US");
}

std::string RegionalDateFormat::FormatGeneral(LocalDateTime time) const {
  const Fields f = Split(time);
  const char* dm = pattern_.padDayMonth ? "%02u" : "%u";
  char month[8], day[8], year[8];
  std::snprintf(month, sizeof month, dm, f.month);
  std::snprintf(day, sizeof day, dm, f.day);
  std::snprintf(year, sizeof year, "%04d", f.year);
  const std::string sep(1, pattern_.separator);
  std::string text;
  switch (pattern_.order) {
    case DateOrder::MonthDayYear: text = std::string(month) + sep + day + sep + year; break;
    case DateOrder::DayMonthYear: text = std::string(day) + sep + month + sep + year; break;
    case DateOrder::YearMonthDay: text = std::string(year) + sep + month + sep + day; break;
  }
  char clock[24];
  if (pattern_.twelveHour) {
    // Hours 0 and 12 both show as 12, and 17 shows as 5; AM or PM tells the halves apart.
    const int hour12 = f.hour % 12 == 0 ? 12 : f.hour % 12;
    std::snprintf(clock, sizeof clock, "%d:%02d:%02d %s", hour12, f.minute, f.second,
                  f.hour < 12 ? "AM" : "PM");
  } else {
    std::snprintf(clock, sizeof clock, pattern_.padHour ? "%02d:%02d:%02d" : "%d:%02d:%02d", f.hour,
                  f.minute, f.second);
  }
  return text + " " + clock;
}

// In en-US "3/7/2024 5:05:09 PM" reads a = 3, b = 7, c = 2024 and becomes 7 March at 17:05:09; in
// en-GB the same numbers give 3 July.
std::optional<LocalDateTime> RegionalDateFormat::ParseLenient(std::string_view text) const {
  Reader in(text);
  in.SkipSpaces();
  int a = 0, b = 0, c = 0;
  size_t digitsA = 0, digitsC = 0;
  if (!in.Number(a, 4, &digitsA)) return std::nullopt;
  // Remembered because the second separator must be the same: "3/7-2024" is refused.
  const char separator = in.Peek();
  if (separator != '/' && separator != '.' && separator != '-') return std::nullopt;
  in.Accept(separator);
  if (!in.Number(b, 2) || !in.Accept(separator) || !in.Number(c, 4, &digitsC)) return std::nullopt;

  int year = 0, month = 0, day = 0;
  // Three or four leading digits can only be a year, so the last number must then be a day of at
  // most two digits.
  if (digitsA > 2) {
    year = a, month = b, day = c;  // the year first, whatever the locale
    if (digitsC > 2) return std::nullopt;
  } else if (pattern_.order == DateOrder::YearMonthDay) {
    year = ExpandTwoDigitYear(a, digitsA), month = b, day = c;
  } else {
    year = ExpandTwoDigitYear(c, digitsC);
    month = pattern_.order == DateOrder::MonthDayYear ? a : b;
    day = pattern_.order == DateOrder::MonthDayYear ? b : a;
  }

  int hour = 0, minute = 0, second = 0;
  int64_t fraction = 0;
  // The T is taken only after a year-first date with dashes, and it makes the time mandatory:
  // "2024-03-07T" fails, while "2024-03-07" is midnight.
  const bool isoSeparator = digitsA > 2 && separator == '-' && (in.Peek() == 'T' || in.Peek() == 't');
  if (isoSeparator) {
    in.Accept(in.Peek());
    if (!ReadTime(in, hour, minute, second, fraction)) return std::nullopt;
  } else {
    in.SkipSpaces();
    if (!in.AtEnd() && !ReadTime(in, hour, minute, second, fraction)) return std::nullopt;
  }
  in.SkipSpaces();
  // Anything left over refuses the whole text, including a zone suffix such as "Z" or "+01:00".
  if (!in.AtEnd()) return std::nullopt;
  return Assemble(year, month, day, hour, minute, second, fraction);
}

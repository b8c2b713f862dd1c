// The invariant form and the regional forms, written and read back.
#include <gtest/gtest.h>

#include "engine/settings.h"
#include "engine/wall_clock.h"
#include "net/date_time_forms.h"

namespace {

// Checks how date-times are written and read back: one invariant form, and a general form per
// locale whose lenient reader takes more than the writer produces. Many expectations use this one
// moment. Its day and month are both below 13, so swapping them gives another valid date instead
// of an error, and the comparison catches it. The last tests take the locale from the settings and
// the current time from an injected clock.
const LocalDateTime kMarch7 = MakeLocalDateTime(2024, 3, 7, 17, 5, 9);

TEST(DateTimeFormsTest, InvariantFormIsMonthFirstWithTwoDigits) {
  EXPECT_EQ(FormatInvariant(kMarch7), "03/07/2024 17:05:09");
  EXPECT_EQ(FormatInvariant(MakeLocalDateTime(2000, 1, 1)), "01/01/2000 00:00:00");
  // The fraction is cut off, not rounded: 9.999 seconds are written as 09.
  EXPECT_EQ(FormatInvariant(kMarch7 + std::chrono::milliseconds(999)), "03/07/2024 17:05:09");
}

TEST(DateTimeFormsTest, GeneralFormPerLocale) {
  struct Case {
    const char* locale;
    const char* morning;    // 2024-03-07 05:05:09
    const char* afternoon;  // 2024-03-07 17:05:09
  };
  // Two hours are needed per locale: 5 shows whether the hour is padded, 17 whether a 12-hour
  // clock is used. Padding is decided per field, as ja-JP pads the month but not the hour.
  const Case cases[] = {
      {"en-US", "3/7/2024 5:05:09 AM", "3/7/2024 5:05:09 PM"},
      {"en-GB", "07/03/2024 05:05:09", "07/03/2024 17:05:09"},
      {"de-DE", "07.03.2024 05:05:09", "07.03.2024 17:05:09"},
      {"fr-FR", "07/03/2024 05:05:09", "07/03/2024 17:05:09"},
      {"ja-JP", "2024/03/07 5:05:09", "2024/03/07 17:05:09"},
      {"zh-CN", "2024/3/7 5:05:09", "2024/3/7 17:05:09"},
  };
  for (const Case& c : cases) {
    const auto format = RegionalDateFormat::ForLocale(c.locale);
    ASSERT_TRUE(format) << c.locale;
    EXPECT_EQ(format->FormatGeneral(MakeLocalDateTime(2024, 3, 7, 5, 5, 9)), c.morning);
    EXPECT_EQ(format->FormatGeneral(kMarch7), c.afternoon);
    EXPECT_EQ(format->ParseLenient(c.afternoon), kMarch7) << c.locale;
    EXPECT_EQ(format->ParseLenient(c.morning), MakeLocalDateTime(2024, 3, 7, 5, 5, 9)) << c.locale;
  }
  // ForLocale reports an unknown name with an empty result; falling back to en-US is left to
  // FromSettings.
  EXPECT_FALSE(RegionalDateFormat::ForLocale("xx-YY"));
}

TEST(DateTimeFormsTest, TwelveHourClockAtMidnightAndNoon) {
  const auto us = *RegionalDateFormat::ForLocale("en-US");
  // Hour 0 is written as 12 AM and hour 12 stays 12 PM, so neither may go through a plain "minus
  // 12". The reader has to undo both, and it takes the marker in lower case too.
  EXPECT_EQ(us.FormatGeneral(MakeLocalDateTime(2024, 1, 2, 0, 0, 0)), "1/2/2024 12:00:00 AM");
  EXPECT_EQ(us.FormatGeneral(MakeLocalDateTime(2024, 1, 2, 12, 30, 0)), "1/2/2024 12:30:00 PM");
  EXPECT_EQ(us.ParseLenient("1/2/2024 12:00:00 AM"), MakeLocalDateTime(2024, 1, 2, 0, 0, 0));
  EXPECT_EQ(us.ParseLenient("1/2/2024 12:30:00 pm"), MakeLocalDateTime(2024, 1, 2, 12, 30, 0));
}

TEST(DateTimeFormsTest, LenientReaderTakesTheCommonForms) {
  const auto us = *RegionalDateFormat::ForLocale("en-US");
  const auto gb = *RegionalDateFormat::ForLocale("en-GB");
  struct Case {
    const RegionalDateFormat& format;
    const char* text;
    LocalDateTime expected;
  };
  // The same text is 7 March in en-US and 3 July in en-GB, but a leading year settles the order
  // for every locale. Two-digit years split by century: 24 is read as 2024, 99 as 1999.
  const Case cases[] = {
      {us, "03/07/2024 17:05:09", kMarch7},                 // the invariant form
      {gb, "03/07/2024 17:05:09", MakeLocalDateTime(2024, 7, 3, 17, 5, 9)},  // day first there
      {us, "2024-03-07 17:05:09", kMarch7},                 // ISO, in every locale
      {gb, "2024-03-07T17:05:09", kMarch7},
      {us, "2024-03-07", MakeLocalDateTime(2024, 3, 7)},        // date only: midnight
      {us, "  3/7/2024 5:05 PM  ", MakeLocalDateTime(2024, 3, 7, 17, 5, 0)},
      {us, "3/7/24 17:05:09", kMarch7},                     // two-digit year
      {us, "3/7/99 17:05:09", MakeLocalDateTime(1999, 3, 7, 17, 5, 9)},
      {us, "2024/3/7 17:05:09", kMarch7},                   // year first, whatever the locale
  };
  for (const Case& c : cases) EXPECT_EQ(c.format.ParseLenient(c.text), c.expected) << c.text;
  // The digits after the point are a decimal fraction, so .25 is 250 ms and not 25.
  EXPECT_EQ(us.ParseLenient("2024-03-07 17:05:09.25"), kMarch7 + std::chrono::milliseconds(250));
}

TEST(DateTimeFormsTest, LenientReaderRefusesWhatIsNoDate) {
  const auto us = *RegionalDateFormat::ForLocale("en-US");
  // Fields out of range are refused rather than carried over: 30 February, 29 February in 2023,
  // hour 24, minute 60. With an AM or PM marker the hour must lie between 1 and 12, so 13 PM and 0
  // AM fail. Mixed separators and trailing text fail as well.
  const char* cases[] = {
      "",  "   ", "yesterday", "13/01/2024 00:00:00", "02/30/2024", "2/29/2023", "3/7/2024 24:00:00",
      "3/7/2024 13:00:00 PM", "3/7/2024 0:00:00 AM", "3/7/2024 5:60:00", "3/7/2024 5:05:09 XM",
      "3/7-2024", "3/7/2024 17:05:09 trailing", "1709831109",
  };
  for (const char* text : cases) EXPECT_EQ(us.ParseLenient(text), std::nullopt) << '"' << text << '"';
  EXPECT_EQ(us.ParseLenient("2/29/2024"), MakeLocalDateTime(2024, 2, 29));
}

TEST(DateTimeFormsTest, LocaleComesFromTheSettings) {
  engine::Settings settings;
  EXPECT_EQ(RegionalDateFormat::FromSettings(settings).locale(), "en-US");
  settings.Set("device.locale", "de-DE");
  EXPECT_EQ(RegionalDateFormat::FromSettings(settings).FormatGeneral(kMarch7), "07.03.2024 17:05:09");
  // An unknown locale name ends up at en-US, just as a missing setting does.
  settings.Set("device.locale", "nonsense");
  EXPECT_EQ(RegionalDateFormat::FromSettings(settings).locale(), "en-US");
}

TEST(DateTimeFormsTest, NowFromTheInjectedClock) {
  using namespace std::chrono;
  // The instant is given in UTC and the zone matters only for local time: 17:05:09 becomes
  // 18:05:09 in Berlin.
  engine::ManualWallClock clock(date::sys_days(date::year(2024) / 3 / 7) + hours(17) + minutes(5) + seconds(9),
                                "Europe/Berlin");
  EXPECT_EQ(CivilUtcNow(clock), kMarch7);
  EXPECT_EQ(CivilLocalNow(clock), kMarch7 + hours(1));  // CET in March before the change
}

}  // namespace

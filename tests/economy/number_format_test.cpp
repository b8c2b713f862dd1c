// The label format of every balance, price and reward.
#include "economy/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "simulation/gym_scene_manager.h"

namespace {

struct Case {
  float value;
  const char* text;
};

TEST(NumberFormat, LabelsOfTheExamplesAndTheSuffixBoundaries) {
  const Case cases[] = {
      // The examples of the format.
      {0.0f, "0"}, {0.4f, "0"}, {999.0f, "999"}, {999.6f, "1.0K"}, {1000.0f, "1.0K"}, {1999.0f, "1.9K"},
      {12345.0f, "12.3K"}, {123456.0f, "123.4K"}, {1234567.0f, "1.2M"}, {2.5e10f, "25.0B"},
      {1000000.0f, "1.0M"}, {1234.0f, "1.2K"},  // 1234 gems
      // Below four characters the whole number itself.
      {1.0f, "1"}, {52.5f, "53"}, {99.49f, "99"},
      // The decimal is cut, never taken to the nearest.
      {1099.0f, "1.0K"}, {999999.0f, "999.9K"}, {9999999.0f, "9.9M"},
      // Every suffix; the float nearest to 1e12 is 999999995904, which seven digits carry to 1e12.
      {1e9f, "1.0B"}, {1e12f, "1.0t"}, {1e15f, "1.0q"}, {1e18f, "1.0Q"}, {1e21f, "1.0s"}, {1e24f, "1.0S"},
      {9.999999e26f, "999.9S"},
      // From 28 characters on nothing is shown.
      {1e27f, "N/A"}, {1e30f, "N/A"}, {std::numeric_limits<float>::max(), "N/A"},
      {std::numeric_limits<float>::infinity(), "N/A"}, {std::numeric_limits<float>::quiet_NaN(), "N/A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortNumberText(c.value), c.text) << c.value;
    EXPECT_EQ(GymSceneManager::GetNumberStringByValue(c.value), c.text) << c.value;
  }
}

TEST(NumberFormat, SevenSignificantDigitsComeBeforeTheWholeNumber) {
  const Case cases[] = {
      // 19999998 is a float; kept to seven digits it is 2.000000e7, so the label is 20.0M, not 19.9M.
      {19999998.0f, "20000000"},
      {99999992.0f, "99999990"},
      // A half at the eighth digit goes away from zero (12345675 is exact in a float).
      {12345675.0f, "12345680"},
      {12345674.0f, "12345670"},
      // The float nearest 123456.78 is 123456.78125: seven digits give 123456.8, then 123457.
      {123456.78f, "123457"},
      // The float just below one half reduces to 0.5000000, which then goes up to 1.
      {0.49999997f, "1"},
      {0.4999994f, ""},
      {1e27f, "1000000000000000000000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(WholeNumberText(c.value), c.text) << c.value;
  EXPECT_EQ(ShortNumberText(19999998.0f), "20.0M");
}

TEST(NumberFormat, AHalfGoesAwayFromZero) {
  const Case cases[] = {{0.5f, "1"}, {1.5f, "2"}, {2.5f, "3"}, {-0.5f, "-1"}, {-2.5f, "-3"}, {2.49f, "2"}};
  for (const Case& c : cases) EXPECT_EQ(WholeNumberText(c.value), c.text) << c.value;
}

TEST(NumberFormat, NegativeValuesCountTheirMinusSign) {
  const Case cases[] = {
      {-0.4f, "0"}, {-12.0f, "-12"}, {-999.0f, "-.9K"}, {-1234.0f, "-1.2K"}, {-12345.0f, "-12.3K"},
      {-999999.0f, "-.9M"}, {-1e25f, "-10.0S"}, {-1e26f, "N/A"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortNumberText(c.value), c.text) << c.value;
}

}  // namespace

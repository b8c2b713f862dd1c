// The label texts of the facility upgrades: every form of the level and price labels, the
// single-precision percent and the plain decimal text of the extra fee.
#include "economy/upgrade_labels.h"

#include <gtest/gtest.h>

#include <string>

#include "data/db_manager.h"
#include "engine/localization.h"

namespace {

// Translations that differ from their terms, so a label built from the raw term shows up.
engine::Localization TestTexts() {
  engine::Localization texts;
  texts.Set("Lv", "Lv.");
  texts.Set("MaxLevel", "MAX LEVEL");
  texts.Set("Max", "MAX");
  texts.Set("NewComeIncreased", "Visitors +");
  texts.Set("CurrentWaiting", "Line: ");
  texts.Set("ExtraPrice", "Extra +");
  texts.Set("ExtraSpeedRate", "Speed +");
  texts.Set("ExtraPriceRate", "Income +");
  return texts;
}

// Labels are made while the table is filled, so the loop only compares finished texts. The suffix
// differs by label: visitors, speed and income end in a percent sign, while the waiting line and
// the energy drink show a bare number.
TEST(UpgradeLabels, LevelLabelsOfEveryUpgrade) {
  const engine::Localization texts = TestTexts();
  struct Case {
    std::string label, expected;
  };
  // The table rows index the level directly: row 7 of the bathroom gives 5 * 7 = 35 %, and row 2
  // of the air condition gives 2 / 2 = 1 %.
  const Case cases[] = {
      {UpgradeLevelLabel(texts, 1), "Lv.1"},
      {UpgradeLevelLabel(texts, 72), "Lv.72"},
      {NewComeFrequencyLabel(texts, 1), "Visitors +0%"},
      {NewComeFrequencyLabel(texts, 2), "Visitors +10%"},
      {NewComeFrequencyLabel(texts, 13), "Visitors +255%"},
      {NewComeFrequencyLabel(texts, 20), "Visitors +650%"},
      {WaitLineCapacityLabel(texts, 5), "Line: 5"},
      {EnergyDrinkLabel(texts, 0.0f), "Extra +0"},
      {EnergyDrinkLabel(texts, 20.0f), "Extra +20"},
      {EnergyDrinkLabel(texts, 12.5f), "Extra +12.5"},
      {AirConditionLabel(texts, DBManager::AirConditionTable[1].extra_speed_rate), "Speed +0%"},
      {AirConditionLabel(texts, DBManager::AirConditionTable[2].extra_speed_rate), "Speed +1%"},
      {AirConditionLabel(texts, DBManager::AirConditionTable[20].extra_speed_rate), "Speed +10%"},
      {BathRoomLabel(texts, DBManager::BathRoomTable[0].extra_fee_rate), "Income +0%"},
      {BathRoomLabel(texts, DBManager::BathRoomTable[7].extra_fee_rate), "Income +35%"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.label, c.expected);
}

TEST(UpgradeLabels, PriceLabelChecksTheUnlockBeforeTheMaximum) {
  const engine::Localization texts = TestTexts();
  struct Case {
    // Filled by position: price text, level, highest level, term for the maximum, total level
    // needed to unlock, total level reached. The four integers convert into each other silently,
    // so reordering the fields would change these cases without a compile error.
    UpgradePriceState state;
    std::string expected;
  };
  // An upgrade is locked while the reached total level is below the needed one: 4 < 5 gives
  // "Lv.5", and 5 against 5 is open. A needed level of 0 never locks.
  const Case cases[] = {
      {{"50", 1, 72, "MaxLevel", 0, 1}, "50"},
      {{"1.2M", 71, 72, "MaxLevel", 0, 1}, "1.2M"},
      {{"0", 72, 72, "MaxLevel", 0, 1}, "MAX LEVEL"},
      {{"0", 20, 20, "Max", 0, 1}, "MAX"},
      {{"2.0K", 0, 20, "Max", 5, 4}, "Lv.5"},   // energy drink at total level 4
      {{"2.0K", 0, 20, "Max", 5, 5}, "2.0K"},   // unlocked at 5
      {{"0", 20, 20, "Max", 15, 14}, "Lv.15"},  // locked wins over the maximum
      {{"0", 20, 20, "Max", 10, 10}, "MAX"},
  };
  for (const Case& c : cases) EXPECT_EQ(UpgradePriceLabel(texts, c.state), c.expected) << c.expected;
}

// The product has to stay in single precision before it is cut. 0.35f is slightly below 0.35, so
// times 100 in double it is 34.9999994 and would cut to 34, while the float product rounds to 35.
TEST(UpgradeLabels, PercentIsTheWholePartOfTheFloatProduct) {
  // Air condition: 0 % at level 1, 1 % at 2 and 3, 2 % at 4 and 5 ... 10 % at 20.
  for (int32_t level = 0; level <= 20; ++level)
    EXPECT_EQ(WholePercentOf(DBManager::AirConditionTable[level].extra_speed_rate), level / 2) << level;
  // Bathroom: 5 % steps.
  for (int32_t level = 0; level <= 20; ++level)
    EXPECT_EQ(WholePercentOf(DBManager::BathRoomTable[level].extra_fee_rate), 5 * level) << level;
  // 99.9 is cut to 99, not rounded to 100.
  EXPECT_EQ(WholePercentOf(0.999f), 99);
}

TEST(UpgradeLabels, PlainDecimalTextHasNoExponentAndNoNoise) {
  struct Case {
    float value;
    const char* expected;
  };
  // 1.1f * 3.0f lands on the float next to 3.3f, whose shortest exact text is 3.3000002, so "3.3"
  // needs rounding to fewer digits. 1234567 still needs all seven of its digits, and 9.9999999f is
  // already 10 as a float.
  const Case cases[] = {
      {0.0f, "0"},          {20.0f, "20"},         {400.0f, "400"},     {12.5f, "12.5"},
      {0.1f * 3.0f, "0.3"}, {1.1f * 3.0f, "3.3"},  {0.005f, "0.005"},   {-2.5f, "-2.5"},
      {2000.0f, "2000"},    {1234567.0f, "1234567"}, {1e8f, "100000000"}, {9.9999999f, "10"},
  };
  for (const Case& c : cases) EXPECT_EQ(PlainDecimalText(c.value), c.expected) << c.value;
}

TEST(UpgradeLabels, ShippedTranslationsHaveEveryTerm) {
  engine::Localization texts;
  std::string error;
  // Stops the test when the file does not load, since the term checks below would then just add
  // eight failures with the same cause.
  ASSERT_TRUE(texts.Load(std::string(GYM_SOURCE_DIR) + "/content/localization/en.json", &error)) << error;
  // The same eight terms that TestTexts sets. A label that uses a new term needs it in both
  // places.
  for (const char* term : {"Lv", "MaxLevel", "Max", "NewComeIncreased", "CurrentWaiting", "ExtraPrice",
                           "ExtraSpeedRate", "ExtraPriceRate"})
    EXPECT_TRUE(texts.Has(term)) << term;
}

}  // namespace

/*
 * Tests that a NAME=VALUE string can change a constant while the program runs, and that code using
 * the constant sees the change. A NamedConstants row points at a live float or int32_t and carries
 * its allowed range. These variables are shared by the whole process, so the fixture records them
 * before each case and writes them back afterwards.
 */
#include "data/named_constants.h"

#include <gtest/gtest.h>

#include "data/const_define.h"
#include "economy/shop_rules.h"
#include "engine/prefs_store.h"
#include "persistence/save_data.h"

namespace {

// Puts every constant back, whatever a case changed.
class NamedConstantsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stored by position, so TearDown must walk the rows in the same order.
    for (const NamedConstant& row : NamedConstants()) saved_.push_back(NamedConstantValue(row));
  }
  void TearDown() override {
    size_t i = 0;
    for (const NamedConstant& row : NamedConstants()) {
      // A row has one of its two pointers set, so a null real means a whole number. A double holds
      // either type exactly, and nothing is lost on the way back.
      if (row.real) *row.real = static_cast<float>(saved_[i]);
      else *row.whole = static_cast<int32_t>(saved_[i]);
      ++i;
    }
  }
  std::vector<double> saved_;
};

TEST_F(NamedConstantsTest, BadAssignmentsSayWhyAndChangeNothing) {
  struct Case {
    const char* assignment;
    const char* message;
  } cases[] = {
      {"MaxOffLineTime", "expected NAME=VALUE"},
      {"NoSuchThing=1", "no such constant"},
      {"MaxOffLineTime=", "is not a number"},
      {"MaxOffLineTime=soon", "is not a number"},
      {"MaxOffLineTime=1e999", "is not a number"},
      {"MaxOffLineTime=nan", "is not a number"},
      {"MaxOffLineTime=12x", "is not a number"},
      {"MaxOffLineTime=-1", "is outside 0 to"},
      {"BaseRunSpeed=0", "is outside 0.01 to 1000"},
      {"ManagerMaxLevel=2.5", "is not a whole number"},
      {"ManagerMaxLevel=0", "is outside 1 to 1000"},
      {"WorldCount=5", "no such constant"},  // the number of worlds shapes the tables
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ApplyNamedConstant(c.assignment, &error)) << c.assignment;
    // Looks for a fragment, so the text around it is free to change.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.assignment << ": " << error;
  }
  EXPECT_FLOAT_EQ(ConstDefine::MaxOffLineTime, 3600.0f);
  EXPECT_FLOAT_EQ(ConstDefine::BaseRunSpeed, 5.0f);
  EXPECT_EQ(ConstDefine::ManagerMaxLevel, 12);
}

// The readers see the new value: the offline cap of a save and a manager's price.
TEST_F(NamedConstantsTest, GoodAssignmentsReachTheReaders) {
  std::string error;
  ASSERT_TRUE(ApplyNamedConstant("MaxOffLineTime=7200", &error)) << error;
  ASSERT_TRUE(ApplyNamedConstant("ManagerUnlockGemCost=40", &error)) << error;
  ASSERT_TRUE(ApplyNamedConstant("DoubleGoldEffectLastTime=1.5e2", &error)) << error;
  auto store = engine::MakeMemoryPreferencesStore();
  SaveData save(*store);
  save.ManagerLevel = 2;
  // Manager level 2 adds 600 per level: 7200 + 1200 = 8400.
  EXPECT_FLOAT_EQ(save.GetMaxOfflineTime(), 7200.0f + 2 * 600.0f);
  EXPECT_EQ(ManagerPurchasePrice(0), 40);
  EXPECT_FLOAT_EQ(ConstDefine::DoubleGoldEffectLastTime, 150.0f);
}

TEST_F(NamedConstantsTest, EveryRowIsFoundByItsNameAndHoldsItsDefault) {
  for (const NamedConstant& row : NamedConstants()) {
    // Compares addresses, so two rows sharing a name would fail here: the lookup can return only
    // one of them.
    EXPECT_EQ(FindNamedConstant(row.name), &row);
    EXPECT_TRUE((row.real == nullptr) != (row.whole == nullptr)) << row.name;
    const double value = NamedConstantValue(row);
    EXPECT_TRUE(value >= row.least && value <= row.most) << row.name << " = " << value;
  }
}

}  // namespace

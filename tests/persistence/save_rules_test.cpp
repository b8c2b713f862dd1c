// The rules of the saved values: each key family against values the game cannot hold, what a
// start repairs them to, keys the game does not know, and the current world against the unlocks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "engine/log.h"
#include "engine/prefs_store.h"
#include "persistence/save_data.h"
#include "persistence/save_rules.h"
#include "rewards/reward_rules.h"

namespace {

using engine::PrefValue;
using Fix = SaveValueProblem::Fix;

static_assert(kSavedGemPlusRecoverySeconds == kGemPlusRecoverySeconds, "the saved bound follows the gem plus rule");

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

// The store of a new game, as its first start leaves it.
std::map<std::string, PrefValue> NewGame() {
  auto store = engine::MakeMemoryPreferencesStore();
  SaveData(*store).Load();
  return store->AllValues();
}

std::optional<SaveValueProblem> ProblemOf(const std::map<std::string, PrefValue>& values, const std::string& key) {
  for (const SaveValueProblem& p : FindSaveValueProblems(values))
    if (p.key == key) return p;
  return std::nullopt;
}

std::string Described(const std::vector<SaveValueProblem>& problems) {
  std::string all;
  for (const SaveValueProblem& p : problems) all += p.Describe() + "\n";
  return all;
}

bool SameValue(const PrefValue& a, const PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&a)) return *f == std::get<float>(b);
  return a == b;
}

TEST(SaveRules, ANewGameAndTheEndsOfEveryRangeHoldOnlyGoodValues) {
  EXPECT_EQ(Described(FindSaveValueProblems(NewGame())), "");
  std::map<std::string, PrefValue> values = NewGame();
  values["Gem"] = kIntMax;  // as a float it would round up past the largest int
  values["ClubTrainings1"] = kIntMax;
  values["Gold1"] = std::numeric_limits<float>::max();
  values["CurrentTicketCount1"] = -0.0f;
  values["TicketLevel1"] = 72;
  values["BathRoomLevel1"] = 20;
  values["TotalLevel1"] = 121;
  values["CustomerLevel4"] = 429496729;
  values["ManagerLevel"] = 12;
  values["OffLineTimeTick"] = std::string("529122247631452242");
  values["OffLineTimeTick1"] = std::string("713589688368547758");
  EXPECT_EQ(Described(FindSaveValueProblems(values)), "");
}

TEST(SaveRules, EachFamilyRefusesWhatTheGameCannotHoldAndNamesTheRepair) {
  // Worlds 2-4 open, so the world rule stays out of these cases.
  std::map<std::string, PrefValue> base = NewGame();
  base["TotalLevel1"] = 40;
  base["TotalLevel2"] = 80;
  base["TotalLevel3"] = 120;
  base["OffLineTimeTick2"] = std::string("638400000000000000");
  struct Case {
    const char* key;
    PrefValue bad;
    const char* allowed;  // part of the message
    Fix fix;
    PrefValue repaired;
  };
  const std::string lowTicks = "529122247631452242";
  const Case cases[] = {
      {"TicketLevel1", -1, "1 to 72", Fix::Set, 1},
      {"TicketLevel1", 73, "1 to 72", Fix::Set, 72},
      {"TicketLevel1", 100000, "1 to 72", Fix::Set, 72},
      {"TicketLevel1", kIntMin, "1 to 72", Fix::Set, 1},
      {"SpeedLevel2", 0, "1 to 72", Fix::Set, 1},
      {"EquipmentLevel3", 73, "1 to 72", Fix::Set, 72},
      {"NewComeFrequencyLevel4", 21, "1 to 20", Fix::Set, 20},
      {"WaitLineCapacityLevel1", 0, "1 to 20", Fix::Set, 1},
      {"TotalLevel4", 122, "1 to 121", Fix::Set, 121},
      {"EnergyDrinkLevel1", -1, "0 to 20", Fix::Set, 0},
      {"AirConditionLevel2", 21, "0 to 20", Fix::Set, 20},
      {"BathRoomLevel3", kIntMax, "0 to 20", Fix::Set, 20},
      {"Gold1", kNaN, "finite number of 0 or more", Fix::Set, 0.0f},
      {"Gold2", kInf, "finite number", Fix::Set, 10000.0f},  // the world's starting gold
      {"Gold3", -5.0f, "0 or more", Fix::Set, 0.0f},
      {"Gold4", -kInf, "finite number", Fix::Set, 1000000.0f},
      {"CurrentTicketCount1", kNaN, "finite number", Fix::Set, 0.0f},
      {"ClubPlaySeconds2", -1.0f, "0 or more", Fix::Set, 0.0f},
      {"ClubTrainings3", -3, "0 or more", Fix::Set, 0},
      {"Gem", -1, "0 or more", Fix::Set, 0},
      {"CustomerLevel1", 0, "must be 1", Fix::Set, 1},  // owned from the start, never sold
      {"CustomerLevel4", -1, "0 to 429496729", Fix::Set, 0},
      {"CustomerLevel11", kIntMax, "0 to 429496729", Fix::Set, 429496729},
      {"ManagerLevel", 13, "0 to 12", Fix::Set, 12},
      {"ManagerLevel", -1, "0 to 12", Fix::Set, 0},
      {"CurrentWorldIndex", 0, "1 to 4", Fix::Set, 1},
      {"NewSave", 0, "must be 1", Fix::Set, 1},
      {"IsSoundActive", 2, "0 or 1", Fix::Set, 0},  // the game read it as off
      {"FTUE_CompleteFirstTotalLevelUp", -1, "0 or 1", Fix::Set, 0},
      {"RemainTime_GemPlus", 28801, "0 to 28800", Fix::Set, 28800},
      {"RemainTime_GemPlus", -1, "0 to 28800", Fix::Set, 0},
      {"NewDay", 2, "0 to 1", Fix::Set, 1},
      {"NewDayForTurnTable", -1, "0 to 1", Fix::Set, 0},
      {"CheckInDay", 8, "0 to 7", Fix::Set, 7},
      {"DayOfYear", 367, "0 to 366", Fix::Set, 366},
      {"sum_count_", -1, "0 or more", Fix::Set, 0},
      // the other kind: its number is kept where it has one
      {"TicketLevel1", 5.5f, "an int of 1 to 72, not a float", Fix::Set, 6},
      {"TicketLevel1", kNaN, "an int of 1 to 72", Fix::Set, 1},
      {"TicketLevel1", std::string("5"), "not a text", Fix::Set, 1},
      {"Gold1", 500, "a float of 0 or more, not an int", Fix::Set, 500.0f},
      {"PID", 3, "a text", Fix::Set, std::string()},
      // stamps: one that does not read goes, one beyond the clock is brought within it
      {"OffLineTimeTick", std::string("abc"), "tick count from", Fix::Delete, 0},
      {"OffLineTimeTick", std::string(""), "tick count from", Fix::Delete, 0},
      {"OffLineTimeTick2", std::string("99999999999999999999"), "tick count from", Fix::Delete, 0},
      {"OffLineTimeTick3", std::string("-1"), "tick count from", Fix::Set, lowTicks},
      {"OffLineTimeTick4", std::string("9223372036854775807"), "tick count from", Fix::Set,
       std::string("713589688368547758")},
      {"OffLineTimeTick1", 5, "as text", Fix::Delete, 0},
      {"OfflineTime", std::string("soon"), "offline clock stamp", Fix::Delete, 0},
      // a local stamp (bit 63) of the year 1: its kind bits are kept, its ticks brought in range
      {"OfflineTime", std::string("-9223372036854775808"), "offline clock stamp", Fix::Set,
       std::to_string(static_cast<int64_t>((uint64_t{1} << 63) | 529122247631452242ull))},
      // keys of the game's families that name no world (type, level) of the game
      {"TicketLevel5", 1, "for a world of 1 to 4", Fix::Keep, 0},
      {"Gold0", 1.0f, "for a world of 1 to 4", Fix::Keep, 0},
      {"TicketLevel01", 1, "for a world of 1 to 4", Fix::Keep, 0},
      {"OffLineTimeTick7", std::string("638400000000000000"), "for a world of 1 to 4", Fix::Keep, 0},
      {"CustomerLevel12", 1, "for a customer type of 1 to 11", Fix::Keep, 0},
      {"EventLimitPlayerLv122", std::string("1/2/2027 8:05:01 PM"), "for a player level of 1 to 121", Fix::Keep, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + SavedValueText(c.bad));
    std::map<std::string, PrefValue> values = base;
    values[c.key] = c.bad;
    const std::vector<SaveValueProblem> problems = FindSaveValueProblems(values);
    ASSERT_EQ(problems.size(), 1u) << Described(problems);
    const SaveValueProblem& p = problems.front();
    EXPECT_EQ(p.key, c.key);
    if (c.fix != Fix::Keep) {
      EXPECT_EQ(p.found, SavedValueText(c.bad));
    }
    EXPECT_NE(p.Describe().find(c.allowed), std::string::npos) << p.Describe();
    EXPECT_EQ(p.fix, c.fix);
    if (c.fix == Fix::Set) {
      EXPECT_TRUE(SameValue(p.repaired, c.repaired)) << SavedValueText(p.repaired);
    }
  }
}

TEST(SaveRules, KeysTheGameDoesNotKnowAreKept) {
  // A newer build's keys, and names that only start like a family's.
  std::map<std::string, PrefValue> values = NewGame();
  values["SomeNewerFeature"] = -5;
  values["GoldRush1"] = kNaN;
  values["TicketLevel"] = std::string("x");
  values["EventLimitPlayerLv"] = 3;
  EXPECT_TRUE(FindSaveValueProblems(values).empty());
}

TEST(SaveRules, AKeyTheGameReadsAsTheStartOfATableCannotBeMissing) {
  for (const char* key : {"TicketLevel3", "TotalLevel1", "WaitLineCapacityLevel4", "CustomerLevel2"}) {
    std::map<std::string, PrefValue> values = NewGame();
    values.erase(key);
    const std::optional<SaveValueProblem> p = ProblemOf(values, key);
    ASSERT_TRUE(p) << key;
    EXPECT_EQ(p->found, "missing");
    EXPECT_TRUE(SameValue(p->repaired, 1));
  }
  // A missing value that reads as one the game can hold is no problem: 0 gold, no stamp.
  std::map<std::string, PrefValue> values = NewGame();
  for (const char* key : {"Gold2", "EnergyDrinkLevel1", "CustomerLevel4", "Gem", "OfflineTime"}) values.erase(key);
  EXPECT_TRUE(FindSaveValueProblems(values).empty());
}

TEST(SaveRules, TheCurrentWorldAndEveryWorldBeforeItMustBeOpen) {
  struct Case {
    int32_t world;
    int32_t level1, level2, level3;  // total levels of worlds 1-3
    int32_t repaired;                // 0: no problem
  };
  // The easiest difficulty's levels (10, 20, 30): a world it opened stays the player's.
  const Case cases[] = {
      {2, 10, 1, 1, 0},       {2, 9, 1, 1, 1},    {3, 10, 20, 1, 0},  {3, 10, 19, 1, 2}, {3, 9, 50, 1, 1},
      {4, 10, 20, 30, 0},     {4, 10, 20, 29, 3}, {4, 1, 1, 1, 1},
      {2, 100000, 1, 1, 0},  // judged on the repaired level, 121
      {9, 10, 20, 1, 3},     // clamped to 4 first, then to the last open world
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("world " + std::to_string(c.world) + " at " + std::to_string(c.level1) + "/" +
                 std::to_string(c.level2) + "/" + std::to_string(c.level3));
    std::map<std::string, PrefValue> values = NewGame();
    values["CurrentWorldIndex"] = c.world;
    values["TotalLevel1"] = c.level1;
    values["TotalLevel2"] = c.level2;
    values["TotalLevel3"] = c.level3;
    const std::optional<SaveValueProblem> p = ProblemOf(values, "CurrentWorldIndex");
    if (c.repaired == 0) {
      EXPECT_FALSE(p) << p->Describe();
      continue;
    }
    ASSERT_TRUE(p);
    EXPECT_EQ(p->found, std::to_string(c.world));
    EXPECT_NE(p->Describe().find("open world"), std::string::npos) << p->Describe();
    EXPECT_TRUE(SameValue(p->repaired, c.repaired)) << SavedValueText(p->repaired);
  }
}

// ---- at a start ----

TEST(SaveRepair, ALoadRepairsTheStoreLogsEachRepairAndCountsThem) {
  auto store = engine::MakeMemoryPreferencesStore();
  SaveData save(*store);
  save.Load();
  EXPECT_EQ(save.RepairedValueCount(), 0);
  store->SetInt("TicketLevel1", 100000);
  store->SetFloat("Gold1", kNaN);
  store->SetInt("CustomerLevel6", -4);
  store->SetString("OffLineTimeTick", "yesterday");
  store->SetInt("TicketLevel9", 3);  // names no world: kept, not counted
  engine::log::Recorder log;
  save.Load();
  EXPECT_EQ(save.RepairedValueCount(), 4);
  EXPECT_EQ(save.TicketLevel, 72);
  EXPECT_EQ(save.Gold, 0.0f);
  EXPECT_EQ(save.GetCustomerLevel(6), 0);
  EXPECT_EQ(store->GetInt("TicketLevel1"), 72) << "repaired in the store, not only in memory";
  EXPECT_FALSE(store->HasKey("OffLineTimeTick"));
  EXPECT_TRUE(store->HasKey("TicketLevel9"));
  EXPECT_TRUE(log.Contains("TicketLevel1 is 100000; it must be 1 to 72; repaired to 72"));
  EXPECT_TRUE(log.Contains("Gold1 is NaN"));
  EXPECT_TRUE(log.Contains("CustomerLevel6 is -4"));
  EXPECT_TRUE(log.Contains("OffLineTimeTick is \"yesterday\""));
  EXPECT_TRUE(log.Contains("TicketLevel9"));
  save.Load();
  EXPECT_EQ(save.RepairedValueCount(), 0) << "a repaired store loads cleanly";
}

TEST(SaveRepair, AStartInAWorldThatIsNotOpenGoesToTheLastOpenOne) {
  auto store = engine::MakeMemoryPreferencesStore();
  SaveData save(*store);
  save.Load();
  store->SetInt("CurrentWorldIndex", 4);
  store->SetInt("TotalLevel1", 12);
  store->SetInt("TicketLevel2", 30);
  engine::log::Recorder log;
  save.Load();
  EXPECT_EQ(save.CurrentWorldIndex, 2);
  EXPECT_EQ(save.TicketLevel, 30);
  EXPECT_TRUE(log.Contains("CurrentWorldIndex is 4"));
}

// ---- the import's check ----

TEST(SaveImportCheck, ValuesAreJudgedAfterTheMigrationsALoadWouldRun) {
  std::map<std::string, PrefValue> values = NewGame();
  // An older store: no world 4 and no customer types yet, levels in the old numbering.
  for (auto it = values.begin(); it != values.end();) {
    const std::string& key = it->first;
    const bool worldFour = key.back() == '4' && key.find("Level") != std::string::npos;
    it = worldFour || key.starts_with("CustomerLevel") || key == "NewSave" || key == "Gold4" ||
                 key == "CurrentTicketCount4"
             ? values.erase(it)
             : std::next(it);
  }
  values["NewComeFrequencyLevel1"] = 12;  // old numbering: becomes 20
  EXPECT_TRUE(SaveData::ProblemsOfValues(values).empty());
  values["TicketLevel2"] = 0;
  const std::vector<SaveValueProblem> problems = SaveData::ProblemsOfValues(values);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems.front().Describe(), "TicketLevel2 is 0; it must be 1 to 72");
}

}  // namespace

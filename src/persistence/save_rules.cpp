// The rules of the saved values: one row per key family, the key's number (world, customer type,
// player level) telling the row's instances apart. A value is judged by its row alone; the one
// rule that joins keys (the current world must be open) runs over the values as repaired.
#include "persistence/save_rules.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "data/const_define.h"
#include "data/db_manager.h"
#include "engine/wall_clock.h"
#include "persistence/save_data.h"

namespace {

using engine::PrefValue;
using Fix = SaveValueProblem::Fix;

// What the digits after a family's name count.
enum class Numbered { No, World, CustomerType, PlayerLevel };

enum class Form {
  Int,         // a whole number within bounds
  Flag,        // 0 or 1; the game reads only 1 as set
  Float,       // a finite number within bounds
  Ticks,       // text: a signed decimal tick count the wall clock can read
  PackedDate,  // text: a signed decimal whose low 62 bits are such a tick count (the offline clock)
  Text,        // text of any form
};

struct Bounds {
  double least;
  double most;
};

struct FamilyRow {
  const char* name;  // the key, or the family's name before its number
  Numbered numbered;
  Form form;
  Bounds (*bounds)(int32_t n) = nullptr;   // Int and Float; n is the key's number (0: none)
  double (*initial)(int32_t n) = nullptr;  // Int and Float: what an unreadable value becomes
};

// One key's rule, its row resolved for the key's number.
struct KeyRule {
  Form form;
  Bounds bounds{0, 0};
  double initial = 0;
};

constexpr double kMostInt = std::numeric_limits<int32_t>::max();
constexpr double kMostFloat = std::numeric_limits<float>::max();

template <class Row>
Bounds KeysOf(const LevelMap<Row>& table) {
  return {static_cast<double>(table.FirstKey()), static_cast<double>(table.LastKey())};
}

double Zero(int32_t) { return 0; }
double One(int32_t) { return 1; }
Bounds Count(int32_t) { return {0, kMostInt}; }
Bounds Amount(int32_t) { return {0, kMostFloat}; }
Bounds ZeroOrOne(int32_t) { return {0, 1}; }

// Customer levels have no maximum, but the next upgrade's gem price and the level after it must
// still fit a 32-bit count.
Bounds CustomerLevels(int32_t type) {
  const int32_t initial = InitialCustomerLevel(type);
  if (initial > 0) return {static_cast<double>(initial), static_cast<double>(initial)};  // owned from the start, never sold
  const int64_t step = std::max<int64_t>(ConstDefine::ExtraGemCostPerLevel, 1);
  const int64_t most = (std::numeric_limits<int32_t>::max() - int64_t{ConstDefine::FirstUpgradeGemCost}) / step + 1;
  return {0, static_cast<double>(std::min<int64_t>(most, std::numeric_limits<int32_t>::max() - 1))};
}

// The regional date texts ("inst_time", "InstallTime", "SecurityInstallTime", the level records)
// are kept as texts of any form: their form follows the locale of the device that wrote them,
// and every reader of them reads leniently and falls back on its own (now, or no event), so a
// form check here could only refuse a save that plays.
const FamilyRow kRows[] = {
    // ---- per world ----
    {"TicketLevel", Numbered::World, Form::Int, [](int32_t) { return KeysOf(DBManager::TicketTable); }, One},
    {"SpeedLevel", Numbered::World, Form::Int, [](int32_t) { return KeysOf(DBManager::SpeedTable); }, One},
    {"EquipmentLevel", Numbered::World, Form::Int, [](int32_t) { return KeysOf(DBManager::EquipmentTable); }, One},
    {"NewComeFrequencyLevel", Numbered::World, Form::Int,
     [](int32_t) { return KeysOf(DBManager::NewComeFrequencyTable); }, One},
    {"WaitLineCapacityLevel", Numbered::World, Form::Int,
     [](int32_t) { return KeysOf(DBManager::WaitLineCapacityTable); }, One},
    {"TotalLevel", Numbered::World, Form::Int, [](int32_t) { return KeysOf(DBManager::TotalLevelTable); }, One},
    {"EnergyDrinkLevel", Numbered::World, Form::Int, [](int32_t) { return KeysOf(DBManager::EnergyDrinkTable); }, Zero},
    {"AirConditionLevel", Numbered::World, Form::Int, [](int32_t) { return KeysOf(DBManager::AirConditionTable); }, Zero},
    {"BathRoomLevel", Numbered::World, Form::Int, [](int32_t) { return KeysOf(DBManager::BathRoomTable); }, Zero},
    {"Gold", Numbered::World, Form::Float, Amount,
     [](int32_t w) { return static_cast<double>(ConstDefine::WorldInitialGoldList[static_cast<size_t>(w - 1)]); }},
    {"CurrentTicketCount", Numbered::World, Form::Float, Amount, Zero},
    {"ClubTrainings", Numbered::World, Form::Int, Count, Zero},
    {"ClubPlaySeconds", Numbered::World, Form::Float, Amount, Zero},
    {"OffLineTimeTick", Numbered::World, Form::Ticks},
    // ---- shared by the worlds ----
    {"CurrentWorldIndex", Numbered::No, Form::Int, [](int32_t) { return Bounds{1, ConstDefine::WorldCount}; }, One},
    {"Gem", Numbered::No, Form::Int, Count, Zero},
    {"CustomerLevel", Numbered::CustomerType, Form::Int, CustomerLevels,
     [](int32_t type) { return static_cast<double>(InitialCustomerLevel(type)); }},
    {"ManagerLevel", Numbered::No, Form::Int,
     [](int32_t) { return Bounds{0, static_cast<double>(ConstDefine::ManagerMaxLevel)}; }, Zero},
    {"NewSave", Numbered::No, Form::Int, [](int32_t) { return Bounds{1, 1}; }, One},
    // ---- the other Parts' keys ----
    {"OffLineTimeTick", Numbered::No, Form::Ticks},
    {"OfflineTime", Numbered::No, Form::PackedDate},
    {"RemainTime_GemPlus", Numbered::No, Form::Int, [](int32_t) { return Bounds{0, kSavedGemPlusRecoverySeconds}; }, Zero},
    {"NewDay", Numbered::No, Form::Int, ZeroOrOne, One},
    {"CheckInDay", Numbered::No, Form::Int, [](int32_t) { return Bounds{0, 7}; }, Zero},
    {"DayOfYear", Numbered::No, Form::Int, [](int32_t) { return Bounds{0, 366}; }, Zero},
    {"NewDayForTurnTable", Numbered::No, Form::Int, ZeroOrOne, One},
    {"sum_count_", Numbered::No, Form::Int, Count, Zero},
    {"inst_time", Numbered::No, Form::Text},
    {"InstallTime", Numbered::No, Form::Text},
    {"SecurityInstallTime", Numbered::No, Form::Text},
    {"EventLimitPlayerLv", Numbered::PlayerLevel, Form::Text},
    {"PID", Numbered::No, Form::Text},
};

struct NumberRange {
  int32_t least, most;
  const char* what;  // "world", "customer type", "player level"
};

NumberRange RangeOf(Numbered numbered) {
  switch (numbered) {
    case Numbered::World: return {1, ConstDefine::WorldCount, "world"};
    case Numbered::CustomerType: return {ConstDefine::CustomerTable.FirstKey(), ConstDefine::CustomerTable.LastKey(), "customer type"};
    case Numbered::PlayerLevel: return {DBManager::TotalLevelTable.FirstKey(), DBManager::TotalLevelTable.LastKey(), "player level"};
    case Numbered::No: break;
  }
  return {0, 0, ""};
}

KeyRule Resolve(const FamilyRow& row, int32_t n) {
  KeyRule rule{row.form};
  if (row.bounds) rule.bounds = row.bounds(n);
  if (row.initial) rule.initial = row.initial(n);
  return rule;
}

// The wall clock reads ticks only within the span of the system clock (TimePointFromTicks
// saturates outside it): 1677-09-21 to 2262-04-11.
using TickSpan = std::chrono::duration<int64_t, std::ratio<1, engine::kTicksPerSecond>>;
constexpr int64_t kLeastClockTicks =
    engine::kUnixEpochTicks + std::chrono::ceil<TickSpan>(std::chrono::system_clock::duration::min()).count();
constexpr int64_t kMostClockTicks =
    engine::kUnixEpochTicks + std::chrono::floor<TickSpan>(std::chrono::system_clock::duration::max()).count();
constexpr uint64_t kPackedTicksMask = (uint64_t{1} << 62) - 1;  // below the two kind bits

std::string TicksAllowed() {
  return "a tick count from " + std::to_string(kLeastClockTicks) + " to " + std::to_string(kMostClockTicks);
}

std::string NumberText(double number) {
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, number);
  return ec == std::errc() ? std::string(text, end) : std::string("?");
}

// "1 to 72", "0 or more", "0 or 1".
std::string RangeText(const KeyRule& rule) {
  if (rule.form == Form::Flag) return "0 or 1";
  const Bounds& b = rule.bounds;
  if (b.most == kMostInt || b.most == kMostFloat) return NumberText(b.least) + " or more";
  if (b.least == b.most) return NumberText(b.least);
  return NumberText(b.least) + " to " + NumberText(b.most);
}

std::string AllowedText(const KeyRule& rule) {
  return rule.form == Form::Float ? "a finite number of " + RangeText(rule) : RangeText(rule);
}

PrefValue NumberOfForm(const KeyRule& rule, double number) {
  if (rule.form == Form::Float) return static_cast<float>(number);
  return static_cast<int32_t>(number);
}

std::optional<int64_t> ParseWhole(const std::string& text) {
  int64_t number = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return number;
}

const char* KindName(const PrefValue& value) {
  switch (value.index()) {
    case 0: return "an int";
    case 1: return "a float";
    default: return "a text";
  }
}

std::optional<SaveValueProblem> Problem(const std::string& key, const PrefValue& value, std::string allowed, Fix fix,
                                        PrefValue repaired = {}) {
  return SaveValueProblem{key, SavedValueText(value), std::move(allowed), fix, std::move(repaired)};
}

std::optional<SaveValueProblem> CheckNumber(const std::string& key, const KeyRule& rule, const PrefValue& value) {
  const bool wantsFloat = rule.form == Form::Float;
  const bool rightKind = wantsFloat == std::holds_alternative<float>(value) && !std::holds_alternative<std::string>(value);
  // A value of the other kind reads as 0 in the game; its number is kept where it has one.
  const std::string allowed = rightKind ? AllowedText(rule)
                                         : std::string(wantsFloat ? "a float of " : "an int of ") + RangeText(rule) +
                                               ", not " + KindName(value);
  if (std::holds_alternative<std::string>(value)) return Problem(key, value, allowed, Fix::Set, NumberOfForm(rule, rule.initial));
  // Each to double on its own: their common type is float, which rounds large ints.
  const double number = std::holds_alternative<float>(value) ? static_cast<double>(std::get<float>(value))
                                                             : static_cast<double>(std::get<int32_t>(value));
  if (rule.form == Form::Flag) {
    // Only a stored 1 reads as set, so anything else is repaired to what the game read: 0.
    if (rightKind && (number == 0 || number == 1)) return std::nullopt;
    return Problem(key, value, allowed, Fix::Set, int32_t{0});
  }
  if (!std::isfinite(number)) return Problem(key, value, allowed, Fix::Set, NumberOfForm(rule, rule.initial));
  const double nearest = wantsFloat ? number : std::round(number);
  const double clamped = std::clamp(nearest, rule.bounds.least, rule.bounds.most);
  if (rightKind && clamped == number) return std::nullopt;
  return Problem(key, value, allowed, Fix::Set, NumberOfForm(rule, clamped));
}

std::optional<SaveValueProblem> CheckText(const std::string& key, const KeyRule& rule, const PrefValue& value) {
  const auto* text = std::get_if<std::string>(&value);
  if (rule.form == Form::Text) {
    // A number where a text belongs reads as an empty text; the repair keeps that reading.
    if (text) return std::nullopt;
    return Problem(key, value, "a text", Fix::Set, std::string());
  }
  // A stamp that does not read offers nothing, exactly as a missing stamp.
  const std::string allowed = rule.form == Form::Ticks ? TicksAllowed() : "an offline clock stamp with " + TicksAllowed();
  if (!text) return Problem(key, value, allowed + " as text", Fix::Delete);
  const std::optional<int64_t> number = ParseWhole(*text);
  if (!number) return Problem(key, value, allowed, Fix::Delete);
  if (rule.form == Form::Ticks) {
    const int64_t clamped = std::clamp(*number, kLeastClockTicks, kMostClockTicks);
    if (clamped == *number) return std::nullopt;
    return Problem(key, value, allowed, Fix::Set, std::to_string(clamped));
  }
  const uint64_t bits = static_cast<uint64_t>(*number);
  const auto ticks = static_cast<int64_t>(bits & kPackedTicksMask);
  const int64_t clamped = std::clamp(ticks, kLeastClockTicks, kMostClockTicks);
  if (clamped == ticks) return std::nullopt;
  const auto repaired = static_cast<int64_t>((bits & ~kPackedTicksMask) | static_cast<uint64_t>(clamped));
  return Problem(key, value, allowed, Fix::Set, std::to_string(repaired));
}

std::optional<SaveValueProblem> CheckValue(const std::string& key, const KeyRule& rule, const PrefValue& value) {
  switch (rule.form) {
    case Form::Int:
    case Form::Flag:
    case Form::Float: return CheckNumber(key, rule, value);
    case Form::Ticks:
    case Form::PackedDate:
    case Form::Text: return CheckText(key, rule, value);
  }
  return std::nullopt;
}

// The row a key belongs to, with its number; outside: the key has a family's name but names no
// world (type, level) the game has.
struct Match {
  const FamilyRow* row = nullptr;
  int32_t number = 0;
  bool outside = false;
};

std::optional<Match> FindRow(std::string_view key) {
  static const FamilyRow kFlagRow{"", Numbered::No, Form::Flag};
  for (const SaveFlag& flag : SaveFlags())
    if (key == flag.key) return Match{&kFlagRow};
  for (const FamilyRow& row : kRows)
    if (row.numbered == Numbered::No && key == row.name) return Match{&row};
  for (const FamilyRow& row : kRows) {
    if (row.numbered == Numbered::No || !key.starts_with(row.name)) continue;
    const std::string_view digits = key.substr(std::string_view(row.name).size());
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;  // another name that starts alike ("GoldRush"): not this family
    const NumberRange range = RangeOf(row.numbered);
    int32_t n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // The game writes its numbers without leading zeros: "TicketLevel01" is no key of world 1.
    const bool outside = ec != std::errc() || digits.front() == '0' || n < range.least || n > range.most;
    return Match{&row, n, outside};
  }
  return std::nullopt;
}

SaveValueProblem KeyNamesNothing(const std::string& key, const Match& match) {
  const NumberRange range = RangeOf(match.row->numbered);
  const std::string digits = key.substr(std::string_view(match.row->name).size());
  // Kept at a start, since the game never reads it; refused by an import, since no export of
  // this game holds one: such a key comes from a hand edit or damage, and a file naming a world
  // the game does not have is no save this game can take over whole.
  return SaveValueProblem{key, "for " + std::string(range.what) + " " + digits,
                          "for a " + std::string(range.what) + " of " + std::to_string(range.least) + " to " +
                              std::to_string(range.most),
                          Fix::Keep, {}};
}

// Keys the game reads without asking whether they are there, whose missing reading (0) it
// cannot use: a world's levels of 1 and up, the customer types owned from the start.
void FindMissing(const std::map<std::string, PrefValue>& values, std::vector<SaveValueProblem>* problems) {
  for (const FamilyRow& row : kRows) {
    if (row.form != Form::Int || row.numbered == Numbered::PlayerLevel) continue;
    const NumberRange range = row.numbered == Numbered::No ? NumberRange{0, 0, ""} : RangeOf(row.numbered);
    for (int32_t n = range.least; n <= range.most; ++n) {
      const std::string key = row.numbered == Numbered::No ? row.name : row.name + std::to_string(n);
      const KeyRule rule = Resolve(row, n);
      if (values.contains(key) || (rule.bounds.least <= 0 && rule.bounds.most >= 0)) continue;
      problems->push_back({key, "missing", AllowedText(rule), Fix::Set, NumberOfForm(rule, rule.initial)});
    }
  }
}

int32_t IntOr(const std::map<std::string, PrefValue>& values, const std::string& key, int32_t otherwise) {
  const auto it = values.find(key);
  if (it == values.end()) return otherwise;
  const auto* number = std::get_if<int32_t>(&it->second);
  return number ? *number : otherwise;
}

// The current world must be open, and every world before it: the player entered it while it
// was, and total levels never fall. The easiest difficulty's levels apply, because the server
// may choose either at every login and a world opened under the easy one stays the player's.
void CheckWorldOpen(const std::map<std::string, PrefValue>& original, std::vector<SaveValueProblem>* problems) {
  std::map<std::string, PrefValue> repaired = original;
  for (const SaveValueProblem& p : *problems) {
    if (p.fix == Fix::Set) repaired[p.key] = p.repaired;
    if (p.fix == Fix::Delete) repaired.erase(p.key);
  }
  const int32_t world = IntOr(repaired, "CurrentWorldIndex", 1);
  int32_t open = 1;
  while (open < world &&
         IntOr(repaired, "TotalLevel" + std::to_string(open), 0) >= WorldUnlockLevelNeeded(open + 1, /*isSimple=*/true))
    ++open;
  if (open == world) return;
  const std::string previous = "TotalLevel" + std::to_string(open);
  const std::string why = "an open world: 1 to " + std::to_string(open) + " (world " + std::to_string(open + 1) +
                          " opens when " + previous + " reaches " +
                          std::to_string(WorldUnlockLevelNeeded(open + 1, true)) + "; it is " +
                          std::to_string(IntOr(repaired, previous, 0)) + ")";
  const auto same = std::find_if(problems->begin(), problems->end(),
                                 [](const SaveValueProblem& p) { return p.key == "CurrentWorldIndex"; });
  if (same != problems->end()) {
    same->allowed = why;
    same->repaired = open;
    return;
  }
  const auto it = original.find("CurrentWorldIndex");
  problems->push_back({"CurrentWorldIndex", it == original.end() ? "missing" : SavedValueText(it->second), why,
                       Fix::Set, open});
}

}  // namespace

std::string SaveValueProblem::Describe() const { return key + " is " + found + "; it must be " + allowed; }

std::string SavedValueText(const PrefValue& value) {
  if (const auto* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
  if (const auto* f = std::get_if<float>(&value)) {
    if (std::isnan(*f)) return "NaN";
    if (std::isinf(*f)) return *f > 0 ? "inf" : "-inf";
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, *f);
    return std::string(text, end);
  }
  constexpr size_t kShown = 40;
  const std::string& text = std::get<std::string>(value);
  return "\"" + (text.size() > kShown ? text.substr(0, kShown) + "..." : text) + "\"";
}

std::vector<SaveValueProblem> FindSaveValueProblems(const std::map<std::string, PrefValue>& values) {
  std::vector<SaveValueProblem> problems;
  for (const auto& [key, value] : values) {
    const std::optional<Match> match = FindRow(key);
    if (!match) continue;  // not the game's: a newer build's key is kept as it came
    if (match->outside) {
      problems.push_back(KeyNamesNothing(key, *match));
      continue;
    }
    if (auto problem = CheckValue(key, Resolve(*match->row, match->number), value)) problems.push_back(*problem);
  }
  FindMissing(values, &problems);
  CheckWorldOpen(values, &problems);
  std::sort(problems.begin(), problems.end(),
            [](const SaveValueProblem& a, const SaveValueProblem& b) { return a.key < b.key; });
  return problems;
}

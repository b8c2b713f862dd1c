/*
 * Holds the game's fixed tables as compile-time data and answers two lookups on them. The arrays
 * for each part are private here and differ in length, so the public tables reach them through
 * spans, one per part. Within a part, one slot number indexes both route tables and the layout,
 * and the purchase sequence lists those slot numbers, so all four must stay equally long.
 * GetGoldRate and GemPlusRewardForRoll turn a world or a roll into a table entry.
 */
#include "data/const_define.h"

#include <cassert>
#include <cstddef>
#include <iterator>

namespace {

// ---- Routes, by part then slot ----

constexpr PathRoute kPart0ToEquipment[] = {
    {0, 4}, {0, 5}, {0, 6}, {0, 1, 2, 7}, {0, 1, 2, 8}, {0, 1, 2, 9},
};
constexpr PathRoute kPart1ToEquipment[] = {
    {0, 4},        {0, 3},        {0, 2},         {},             {0, 1, 6, 9},   {0, 1, 6, 8},
    {0, 1, 6, 7},  {0, 1, 6, 5},  {0, 1, 11, 14}, {0, 1, 11, 13}, {0, 1, 11, 12}, {0, 1, 11, 10},
};
// Each row is a group of six slots: 0-5 branch off right after point 21, 6-11 go by 4 and 11, and
// 12-17 by 4 and 18.
constexpr PathRoute kPart2ToEquipment[] = {
    {21, 0},         {21, 1},         {21, 2},         {21, 3},         {21, 5},         {21, 6},
    {21, 4, 11, 7},  {21, 4, 11, 8},  {21, 4, 11, 9},  {21, 4, 11, 10}, {21, 4, 11, 12}, {21, 4, 11, 13},
    {21, 4, 18, 14}, {21, 4, 18, 15}, {21, 4, 18, 16}, {21, 4, 18, 17}, {21, 4, 18, 19}, {21, 4, 18, 20},
};
constexpr PathRoute kPart3ToEquipment[] = {
    {1, 2, 3, 4, 0},  {1, 6},           {1, 7},           {1, 8},           {1, 5},           {1, 6},
    {1, 7},           {1, 8},           {1, 9},           {1},              {1, 10},          {1, 2, 3, 11},
    {1, 2, 3, 12},    {1, 2, 3, 13},    {1, 2, 3, 14},    {1, 2, 3, 15},    {1, 2, 3, 16},    {1, 2, 3, 17},
    {1, 2, 3, 18},    {1, 2, 3, 4, 21}, {1, 2, 3, 4, 22}, {1, 2, 3, 4, 23}, {1, 2, 3, 4, 24}, {1, 2, 3, 4, 25},
};

constexpr PathRoute kPart0ToExit[] = {
    {7, 2, 3}, {8, 2, 3}, {9, 2, 3}, {10, 3}, {11, 3}, {9, 2, 3},
};
constexpr PathRoute kPart1ToExit[] = {
    {9, 6, 11}, {8, 6, 11}, {7, 6, 11}, {5, 6, 11}, {14, 11}, {13, 11},
    {12, 11},   {10, 11},   {14, 11},   {13, 11},   {12, 11}, {10, 11},
};
// Slots 0-5 leave through point 11; slots 6-11 and 12-17 share the same six routes through 18.
constexpr PathRoute kPart2ToExit[] = {
    {7, 11},  {8, 11},  {9, 11},  {10, 11}, {12, 11}, {13, 11},
    {14, 18}, {15, 18}, {16, 18}, {17, 18}, {19, 18}, {20, 18},
    {14, 18}, {15, 18}, {16, 18}, {17, 18}, {19, 18}, {20, 18},
};
constexpr PathRoute kPart3ToExit[] = {
    {1, 4},     {6, 2, 3, 4}, {7, 2, 3, 4}, {8, 2, 3, 4}, {12, 3, 4}, {13, 3, 4},
    {14, 3, 4}, {15, 3, 4},   {16, 3, 4},   {15, 3, 4},   {18, 3, 4}, {19, 4},
    {20, 4},    {21, 4},      {22, 4},      {23, 4},      {24, 4},    {25, 4},
    {0, 4},     {21, 4},      {22, 4},      {23, 4},      {24, 4},    {25, 4},
};

// ---- Purchase order and equipment kinds, by part ----

constexpr int32_t kPart0Sequence[] = {1, 3, 5, 0, 2, 4};
// Each sequence names every slot of its part exactly once; a repeated number would leave another
// slot never bought. Here the first three purchases are slots 0, 5 and 10, which kPart1Layout
// gives kinds 1, 3 and 2, so one of each.
constexpr int32_t kPart1Sequence[] = {0, 5, 10, 7, 2, 8, 3, 9, 4, 1, 11, 6};
constexpr int32_t kPart2Sequence[] = {0, 7, 14, 9, 4, 11, 6, 1, 8, 15, 10, 5, 12, 2, 16, 13, 3, 17};
constexpr int32_t kPart3Sequence[] = {11, 5, 17, 0, 21, 14, 10, 19, 8, 16, 9, 18,
                                      12, 22, 7, 4, 20, 23, 15, 6, 13, 1, 2, 3};

constexpr int32_t kPart0Layout[] = {1, 1, 3, 2, 2, 3};
constexpr int32_t kPart1Layout[] = {1, 1, 1, 1, 3, 3, 3, 3, 2, 2, 2, 2};
constexpr int32_t kPart2Layout[] = {1, 1, 1, 1, 1, 1, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2};
constexpr int32_t kPart3Layout[] = {2, 3, 3, 3, 1, 1, 1, 1, 1, 1, 1, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2};

// ---- Customer types, in key order 1-11 ----

constexpr CustomerClass kCustomers[] = {
    CustomerClass(1, 0.0f, 0.0f, 1, 0),    CustomerClass(2, 0.0f, 0.0f, 1, 0),
    CustomerClass(3, 0.0f, 0.0f, 1, 0),    CustomerClass(4, 0.1f, 0.0f, 1, 20),
    CustomerClass(5, 0.0f, 0.1f, 1, 30),   CustomerClass(6, 0.2f, 0.0f, 2, 40),
    CustomerClass(7, 0.0f, 0.2f, 2, 60),   CustomerClass(8, 0.3f, 0.0f, 3, 100),
    CustomerClass(9, 0.0f, 0.3f, 3, 120),  CustomerClass(10, 0.4f, 0.0f, 4, 160),
    CustomerClass(11, 0.0f, 0.4f, 4, 160),
};

// CustomerTable is keyed from 1, so a row's position must be its customer number less one. This
// runs while compiling, and a row out of order stops the build.
constexpr bool CustomersAreInKeyOrder() {
  for (std::size_t i = 0; i < std::size(kCustomers); ++i)
    if (kCustomers[i].CustomerIndex != static_cast<int32_t>(i) + 1) return false;
  return true;
}
static_assert(CustomersAreInKeyOrder(), "kCustomers[i] must be customer type i + 1");

}  // namespace

// The spans point at arrays with static storage, so they stay valid for the whole run. constinit
// guarantees that the tables are ready before any start-up code in other files reads them.
constinit const std::array<std::span<const PathRoute>, ConstDefine::PartCount> ConstDefine::PathMapToEquipment{
    kPart0ToEquipment, kPart1ToEquipment, kPart2ToEquipment, kPart3ToEquipment};
constinit const std::array<std::span<const PathRoute>, ConstDefine::PartCount> ConstDefine::PathMapToExit{
    kPart0ToExit, kPart1ToExit, kPart2ToExit, kPart3ToExit};
constinit const std::array<std::span<const int32_t>, ConstDefine::PartCount> ConstDefine::NewEquipmentSequence{
    kPart0Sequence, kPart1Sequence, kPart2Sequence, kPart3Sequence};
constinit const std::array<std::span<const int32_t>, ConstDefine::PartCount> ConstDefine::EquipmentLayout{
    kPart0Layout, kPart1Layout, kPart2Layout, kPart3Layout};

constinit const std::array<int32_t, 21> ConstDefine::WaitLineDisplayText{
    0, 0, 10, 25, 35, 55, 70, 90, 110, 135, 160, 190, 220, 255, 300, 340, 360, 445, 505, 575, 650};

// Old level 2 becomes 4, and old level 12 becomes 20, the last index of WaitLineDisplayText.
constinit const std::array<int32_t, 13> ConstDefine::NewComeFrequencyLevelTransfer{
    0, 1, 4, 5, 7, 9, 10, 12, 13, 15, 16, 18, 20};
constinit const std::array<int32_t, 5> ConstDefine::EnergyDrinkLevelTransfer{0, 1, 5, 7, 10};
constinit const std::array<int32_t, 5> ConstDefine::AirConditionLevelTransfer{0, 1, 10, 15, 20};
constinit const std::array<int32_t, 5> ConstDefine::BathRoomLevelTransfer{0, 1, 4, 6, 8};

constinit const std::array<float, 4> ConstDefine::WorldMultiRateList{1.0f, 5.0f, 10.0f, 100.0f};
constinit const std::array<float, 4> ConstDefine::WorldInitialGoldList{0.0f, 10000.0f, 200000.0f, 1000000.0f};
// Begins with world 2, as world 1 has none before it: world 2 needs total level 10 in world 1,
// world 4 needs level 30 in world 3.
constinit const std::array<int32_t, 3> ConstDefine::WorldUnlockLevelOfPrevious{10, 20, 30};

constinit const LevelMap<CustomerClass> ConstDefine::CustomerTable{kCustomers, 1};
constinit const std::array<int32_t, 7> ConstDefine::SignInGemReward{10, 20, 30, 40, 50, 60, 70};
// Paired with TurnTableRewards by index, with chances adding up to 100: segment 0 pays 100 gems at
// 1 percent, segment 5 pays 10 gems at 40 percent.
constinit const std::array<int32_t, 6> ConstDefine::TurnTableProbability{1, 20, 20, 9, 10, 40};
constinit const std::array<std::array<int32_t, 2>, 6> ConstDefine::TurnTableRewards{{
    {2, 100}, {1, 240}, {2, 20}, {2, 50}, {1, 360}, {2, 10}}};
// The chances must add up to 100 so that each roll from 0 to 99 finds a row. The average reward is
// 45.1 gems.
constinit const std::array<std::array<int32_t, 2>, 9> ConstDefine::GemPlusProbability{{
    {20, 20}, {30, 20}, {40, 15}, {50, 15}, {60, 10}, {70, 10}, {80, 5}, {90, 4}, {100, 1}}};

float ConstDefine::GetGoldRate(int32_t pWorldIndex) {
  // Checked before the index is formed, since world 0 would turn into a huge unsigned number.
  if (pWorldIndex < 1 || pWorldIndex > WorldCount) table_check::Fail("GetGoldRate: world outside 1-4");
  return WorldMultiRateList[static_cast<std::size_t>(pWorldIndex - 1)];
}

int32_t GemPlusRewardForRoll(int32_t pR) {
  assert(pR >= 0 && pR < 100 && "gem plus roll must be drawn from 0-99");
  int32_t runningSum = 0;
  for (const auto& [gems, chance] : ConstDefine::GemPlusProbability) {
    runningSum += chance;
    // Strictly greater, so a chance of 20 covers exactly 20 rolls: 0-19 pay 20 gems, 20-39 pay 30,
    // and 99 alone pays 100.
    if (runningSum > pR) return gems;
  }
  // Reached only by a roll of 100 or more when asserts are compiled out.
  return ConstDefine::GemPlusProbability.back()[0];
}

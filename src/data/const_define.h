#pragma once

// The fixed numbers of the game that are not upgrade tables: the gym layout of the four parts
// (which equipment stands in which slot, the order slots are bought in, the routes to and from
// each slot), the world rates, starting gold and unlock levels, the level transfers of old
// saves, the customer types, the reward tables and the named constants. All four worlds share
// the layout. The tables never change; the named scalar constants change only before a game
// is built (data/named_constants.h).

#include <array>
#include <cstdint>
#include <span>

#include "data/level_map.h"
#include "data/path_route.h"

class CustomerClass {
 public:
  int32_t CustomerIndex = 0;     // customer type 1-11; also picks the model resource
  float ExtraGoldRate = 0.0f;    // base bonus on the gold this type pays (fraction)
  float ExtraExpRate = 0.0f;     // base bonus on the experience this type gives (fraction)
  int32_t UnlockWorldIndex = 0;  // world that must be unlocked before the type can be bought
  int32_t UnlockGem = 0;         // gem price of the type

  constexpr CustomerClass() = default;
  constexpr CustomerClass(int32_t pCustomerIndex, float pExtraGoldRate, float pExtraExpRate,
                          int32_t pUnlockWorldIndex, int32_t pUnlockGem)
      : CustomerIndex(pCustomerIndex),
        ExtraGoldRate(pExtraGoldRate),
        ExtraExpRate(pExtraExpRate),
        UnlockWorldIndex(pUnlockWorldIndex),
        UnlockGem(pUnlockGem) {}
};

class ConstDefine {
 public:
  static constexpr int32_t PartCount = 4;  // building stages of a gym: parts 0-3

  // ---- Layout (indexed by part, then slot or purchase order; all from 0) ----

  // Path points passed from the gym door to the slot; an empty route goes straight to the slot.
  // Path point numbers stay below the part's marker count: 12, 15, 22 and 26 for parts 0-3.
  static const std::array<std::span<const PathRoute>, PartCount> PathMapToEquipment;
  // Path points passed from the slot before the fixed exit points.
  static const std::array<std::span<const PathRoute>, PartCount> PathMapToExit;
  // Purchase order → slot: with k pieces in a part, its first k entries are bought (6/12/18/24).
  static const std::array<std::span<const int32_t>, PartCount> NewEquipmentSequence;
  // Slot → equipment kind: 1 barbell, 2 running machine, 3 yoga mat (6/12/18/24 entries).
  static const std::array<std::span<const int32_t>, PartCount> EquipmentLayout;

  // New-customer frequency level 0-20 → increase shown beside its upgrade, in percent.
  static const std::array<int32_t, 21> WaitLineDisplayText;

  // ---- Old save levels (entry i: new level of old level i) ----

  static const std::array<int32_t, 13> NewComeFrequencyLevelTransfer;
  static const std::array<int32_t, 5> EnergyDrinkLevelTransfer;
  static const std::array<int32_t, 5> AirConditionLevelTransfer;
  static const std::array<int32_t, 5> BathRoomLevelTransfer;

  // ---- Worlds ----

  static const std::array<float, 4> WorldMultiRateList;          // world - 1 → gold rate
  static const std::array<float, 4> WorldInitialGoldList;        // world - 1 → starting gold
  static const std::array<int32_t, 3> WorldUnlockLevelOfPrevious;  // world - 2 → total level of world - 1

  // ---- Customers and rewards ----

  static const LevelMap<CustomerClass> CustomerTable;            // customer type 1-11 → type
  static const std::array<int32_t, 7> SignInGemReward;           // check-in day - 1 → gems
  static const std::array<int32_t, 6> TurnTableProbability;      // wheel segment → chance in percent
  // Wheel segment → {kind, amount}: kind 1 is gold worth amount seconds of the earn rate, any other
  // kind pays amount gems.
  static const std::array<std::array<int32_t, 2>, 6> TurnTableRewards;
  static const std::array<std::array<int32_t, 2>, 9> GemPlusProbability;  // {gems, chance in percent}

  // ---- Named constants (seconds, units per second, gems) ----
  // Tunable: the balance simulator's what-if runs set them once, before a game is built, through
  // the rows of data/named_constants.cpp; nothing else writes them.

  static inline float BaseRunSpeed = 5.0f;            // run to the equipment, units/s at rate 1
  static inline float BaseWalkSpeed = 2.4f;           // waiting line and way out, units/s
  static inline float CustomerBodySize = 1.7f;        // spacing in the waiting line, units
  static inline float ClickSpeedUpTime = 0.28f;       // seconds a tap speeds the gym up
  static inline float ClickSpeedUpRate = 1.5f;        // speed factor while a tap acts
  static inline float DoubleBonusFirstADOccurTime = 10.0f;   // seconds to the first doubling offer
  static inline float DoubleBonusADGapTime = 180.0f;         // seconds, base of the randomised gap
  static inline float FloatingBonusADGapTime = 100.0f;       // seconds, base of the randomised gap
  static inline float FloatingBonusADOccurLastTime = 30.0f;  // seconds a floating offer stays
  static inline float DoubleExpEffectLastTime = 90.0f;       // seconds a doubling bonus lasts
  static inline float DoubleGoldEffectLastTime = 90.0f;
  static inline float DoubleSpeedEffectLastTime = 90.0f;
  static inline float FloatingBonusGoldEquipTime = 300.0f;   // seconds of earnings it pays
  static inline float MinOffLineTime = 180.0f;      // least seconds away for an offline reward
  static inline float OffLineRewardRate = 0.05f;    // share of the earn rate paid while away
  static inline float MaxOffLineTime = 3600.0f;     // counted offline seconds at manager level 0
  static constexpr int32_t WorldCount = 4;
  static inline int32_t FirstUpgradeGemCost = 5;    // gems, first upgrade of a customer type
  static inline int32_t ExtraGemCostPerLevel = 5;   // gems added per further customer level
  static inline float ExtraProfitRatePerLevel = 0.1f;  // rate added per customer level above 1
  static inline int32_t MaxGemPlusFreeCount = 1;    // free gem plus uses
  static inline int32_t ManagerUnlockGemCost = 100;
  static inline int32_t ManagerFirstUpgradeGemCost = 10;
  static inline int32_t ManagerExtraGemCostPerLevel = 5;
  static inline float ManagerExtraOfflineTimPerLevel = 600.0f;  // offline seconds per manager level
  static inline int32_t ManagerMaxLevel = 12;

  // Gold rate of world pWorldIndex (1-4); another world is a programmer's error (aborts).
  static float GetGoldRate(int32_t pWorldIndex);

  ConstDefine() = delete;
};

// Gems paid by gem plus for a roll pR drawn uniformly from 0-99: the first row of
// GemPlusProbability at which the running sum of chances exceeds pR. A roll outside 0-99 is a
// programmer's error (asserts); in a release build such a roll pays the last row.
int32_t GemPlusRewardForRoll(int32_t pR);

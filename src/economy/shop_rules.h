#pragma once
// The shop's prices and what its entries show, as plain functions of plain values. The shop code
// (economy/shop.cpp, economy/shop_customers.cpp) reads the save and writes the screen.
#include <cstdint>
#include <optional>

// Gems for the manager's next level at pManagerLevel: the hire at 0, 5 x L + 5 for L 1-11;
// nothing at the top level (or any level outside 0-11).
std::optional<int32_t> ManagerPurchasePrice(int32_t pManagerLevel);

// Gems for a customer type at pLevel: its unlock price when not owned, then 5 x L without cap.
int32_t CustomerPurchasePrice(int32_t pLevel, int32_t pUnlockGem);

// Whole hours and the remaining whole minutes of a time in seconds.
struct HoursMinutes {
  int32_t hours;
  int32_t minutes;
};
HoursMinutes SplitHoursMinutes(float pSeconds);

// The whole percent of a bonus rate shown on a customer entry: its whole part, not rounded, but
// with the float error of the rate's sum taken back.
int32_t RatePercent(float pRate);

// What one customer entry of the shop shows.
enum class CustomerEntryState { Locked, NeedUnlock, Owned };
struct CustomerEntryView {
  CustomerEntryState state = CustomerEntryState::Locked;
  int32_t price = 0;          // gems; 0 when locked
  bool affordable = false;    // the button is interactable and shows its enabled sprite
};
CustomerEntryView CustomerEntryFor(bool pWorldOpen, int32_t pLevel, int32_t pUnlockGem, int32_t pGem);

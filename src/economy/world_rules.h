#pragma once
// The four worlds as rows, and what the world selection panel shows for one of them. Pure
// functions of plain values; the panel code (economy/worlds.cpp) reads the store and writes the
// screen.
#include <array>
#include <cstdint>
#include <string>

// One world as the panel and the switch see it.
struct WorldRow {
  int32_t index;           // 1-4
  float goldRate;          // money of this world's tables is scaled by it
  float initialGold;       // gold of a world never entered
  int32_t easyUnlockLevel; // total level of the previous world that opens it under easy difficulty; 0: always open
};

// The four worlds, entry w - 1 for world w, from the constant tables.
const std::array<WorldRow, 4>& WorldRows();

// What one entry of the world selection panel shows.
struct WorldEntryView {
  bool highlight = false;          // the current world's highlight
  bool currentBackground = false;  // CurrentWorldBG rather than OtherWorldBG
  bool descriptionShown = false;
  std::string descriptionTerm;     // localization term of the description, when shown
  bool lockShown = false;
  int32_t lockLevel = 0;           // the level on the lock label, when shown
  bool levelAndGoldShown = false;  // level label, gold icon and gold label
};

// The entry of world pWorldIndex while pCurrentWorld is played; pUnlocked is the world's unlock
// state and pNeededLevel the previous world's total level that opens it.
WorldEntryView WorldEntryFor(int32_t pWorldIndex, int32_t pCurrentWorld, bool pUnlocked, int32_t pNeededLevel);

// What a tap on world pWorldIndex's button does.
enum class WorldChoice {
  Nothing,        // locked, or a switch is running: the panel stays as it is
  ClosePanel,     // the current world: the panel closes, nothing else
  CloseAndSwitch  // another open world
};
WorldChoice ChooseWorld(int32_t pWorldIndex, int32_t pCurrentWorld, bool pUnlocked, bool pSwitchRunning);

#include "economy/world_rules.h"

#include "data/const_define.h"

const std::array<WorldRow, 4>& WorldRows() {
  static const std::array<WorldRow, 4> rows = [] {
    std::array<WorldRow, 4> out{};
    for (int32_t w = 1; w <= 4; ++w) {
      out[w - 1] = WorldRow{w, ConstDefine::WorldMultiRateList[w - 1], ConstDefine::WorldInitialGoldList[w - 1],
                            w >= 2 ? ConstDefine::WorldUnlockLevelOfPrevious[w - 2] : 0};
    }
    return out;
  }();
  return rows;
}

WorldEntryView WorldEntryFor(int32_t pWorldIndex, int32_t pCurrentWorld, bool pUnlocked, int32_t pNeededLevel) {
  WorldEntryView view;
  const bool current = pWorldIndex == pCurrentWorld;
  view.highlight = current;
  view.currentBackground = current;
  if (current) {
    view.descriptionShown = true;
    view.descriptionTerm = "CurrentWorld";
  } else if (!pUnlocked) {
    // Each locked world names the world before it.
    view.descriptionShown = true;
    view.descriptionTerm = "UnlockByWorld" + std::to_string(pWorldIndex - 1);
    view.lockShown = true;
    view.lockLevel = pNeededLevel;
  } else {
    view.levelAndGoldShown = true;
  }
  return view;
}

WorldChoice ChooseWorld(int32_t pWorldIndex, int32_t pCurrentWorld, bool pUnlocked, bool pSwitchRunning) {
  // A second choice while the gym is being rebuilt would tear it down and rebuild it again and
  // write the leave stamps out of order, so it is ignored until the fade has ended.
  if (!pUnlocked || pSwitchRunning) return WorldChoice::Nothing;
  return pWorldIndex == pCurrentWorld ? WorldChoice::ClosePanel : WorldChoice::CloseAndSwitch;
}

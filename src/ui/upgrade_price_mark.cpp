/*
 * Finds the entry holding this very label object, then sets its coin and lock from one value, so
 * the two are not shown together.
 */
#include "ui/upgrade_price_mark.h"

#include "engine/object.h"
#include "ui/gym_screen.h"

void ShowUpgradePriceMark(const GymScreen& screen, const engine::Text* costText, UpgradePriceShown shown) {
  for (const UpgradePriceMarks& marks : screen.UpgradePriceMarkList) {
    if (marks.costText != costText) continue;
    if (marks.coin) marks.coin->SetActive(shown == UpgradePriceShown::Price);
    if (marks.lock) marks.lock->SetActive(shown == UpgradePriceShown::UnlockLevel);
    return;
  }
}

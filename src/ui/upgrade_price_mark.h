#pragma once
// The mark beside an upgrade's price label: the coin beside a price, a lock beside the level that
// opens the upgrade, nothing beside its top level.
#include "economy/upgrade_labels.h"

namespace engine {
class Text;
}
struct GymScreen;

// Shows the mark for what the price label costText shows; a label without marks is left alone.
void ShowUpgradePriceMark(const GymScreen& screen, const engine::Text* costText, UpgradePriceShown shown);

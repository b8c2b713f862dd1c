#pragma once
// The moves policies are made of. Each presses at most one control and says whether it did, so a
// policy is a list of moves tried in order until one presses.
class Player;
struct UpgradeKind;

// Collects what is free and closes what is in the way: the offline reward, the level-up bonus,
// the daily check-in, the free wheel spin; closes the rating, settings, world and shop panels and
// declines offers. With takeAds, takes the x3 and the ad versions instead of closing.
bool TendScreen(Player& player, bool takeAds);
// Opens the level-up panel when the next total level is ready, and the check-in and the wheel
// when their red points say something is waiting.
bool CollectFree(Player& player);
// Buys the cheapest upgrade that can be bought now.
bool BuyCheapest(Player& player);
// The upgrade that raises gold per second most per gold spent (nullptr when none is left), and
// presses it when it can be bought; saves up otherwise.
const UpgradeKind* BestReturnUpgrade(Player& player);
bool BuyBestReturn(Player& player);
// Spends gems in the shop: the manager, then customer types, cheapest first.
bool BuyWithGems(Player& player);
// Ad offers: the doubling boosts, the floating bonus, the free upgrades, gem plus, the wheel's
// ad spin.
bool TakeAdOffers(Player& player);
// Moves to the highest open world that is not the current one.
bool MoveToNewWorld(Player& player);

// What a kind of player does, as switches over the moves above.
struct PlayStyle {
  bool buys = true;            // spends gold on upgrades and gems in the shop
  bool bestReturn = false;     // the best gold per second per gold; else the cheapest
  bool takeAds = false;        // every ad offer and the ad version of every reward
  bool switchesWorlds = false; // moves on as soon as a new world opens
};
// One decision: panels first (a press goes to the top-most control), then the free rewards, the
// ad offers, the next world and the upgrades.
void PlayTurn(Player& player, const PlayStyle& style);

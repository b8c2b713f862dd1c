/*
 * Decides what a simulated player presses in one turn. PlayTurn tries the moves in a fixed order
 * and stops at the first that presses, since a press must land before the next one. Moves that
 * need several presses, such as buying in the shop or changing world, keep no step counter: each
 * call reads from the screen how far it has come and presses the next control. What is remembered
 * between turns sits in the Player: the last control pressed, the last look at the shop and the
 * last best-return choice.
 */
#include "ads/anti_cheating_helper.h"
#include "sim/policy_moves.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "data/const_define.h"
#include "data/db_manager.h"
#include "economy/shop_rules.h"
#include "economy/upgrade_kinds.h"
#include "sim/player.h"
#include "simulation/gym_scene_manager.h"

namespace {

// The order is the preference: a control that is hidden or not interactable refuses the press and
// the next one is tried.
bool PressFirst(Player& player, std::initializer_list<const char*> controls) {
  for (const char* control : controls)
    if (player.Press(control)) return true;
  return false;
}

int32_t LevelOf(const GymSceneManager& gym, const UpgradeKind& kind) { return (*gym.saveData).*(kind.level); }

// Gold plays no part here, so an upgrade the player still has to save for counts. A kind without
// an unlock level is open from the start.
bool StillOnSale(const GymSceneManager& gym, const UpgradeKind& kind) {
  const bool unlocked = !kind.unlockLevel || gym.saveData->TotalLevel >= gym.*(kind.unlockLevel);
  return unlocked && LevelOf(gym, kind) < gym.*(kind.maxLevel);
}

// ---- The player's estimate of gold per second ----
// A player's reckoning, not the game's: every training pays ticket plus drink times the bathroom
// bonus, and the gym serves as many as its machines train or as arrive, whichever is fewer.

struct Levels {
  int32_t ticket, speed, equipment, newComers, drink, air, bath;
};

Levels LevelsOf(const SaveData& s) {
  return {s.TicketLevel, s.SpeedLevel, s.EquipmentLevel, s.NewComeFrequencyLevel,
          s.EnergyDrinkLevel, s.AirConditionLevel, s.BathRoomLevel};
}

// Pay per training times trainings per second. With a fee of 10, a drink fee of 2 and a bathroom
// rate of 0.5, a training pays 18. Four machines at 8 seconds with an air rate of 0.2 serve 0.6 a
// second, but one arrival every 2 seconds allows only 0.5, so the estimate is 9. Another machine
// would then add nothing, while a shorter arrival gap would.
double EstimatedGoldPerSecond(const Levels& l) {
  const double pay = (static_cast<double>(DBManager::TicketTable.at(l.ticket).Fee()) +
                      DBManager::EnergyDrinkTable.at(l.drink).ExtraFee()) *
                     (1.0 + DBManager::BathRoomTable.at(l.bath).extra_fee_rate);
  const double served = DBManager::EquipmentTable.at(l.equipment).count / DBManager::SpeedTable.at(l.speed).time *
                        (1.0 + DBManager::AirConditionTable.at(l.air).extra_speed_rate);
  // Level 0 is read as level 1, so raising it from 0 to 1 shows no gain in the estimate.
  const double arriving = 1.0 / DBManager::NewComeFrequencyTable.at(std::max(l.newComers, 1)).gap;
  return pay * std::min(served, arriving);
}

// The levels after one more level of `kind`; upgrades the estimate leaves out change nothing.
Levels Raised(Levels l, const UpgradeKind& kind) {
  // Kinds are told apart by address, so callers must pass the shared upgrade objects and not
  // copies of them. The levels came in by value, so the caller's own stay as they were.
  if (&kind == &kTicketUpgrade) ++l.ticket;
  else if (&kind == &kSpeedUpgrade) ++l.speed;
  else if (&kind == &kEquipmentUpgrade) ++l.equipment;
  else if (&kind == &kNewComeFrequencyUpgrade) ++l.newComers;
  else if (&kind == &kEnergyDrinkUpgrade) ++l.drink;
  else if (&kind == &kAirConditionUpgrade) ++l.air;
  else if (&kind == &kBathRoomUpgrade) ++l.bath;
  return l;
}

// ---- Gems ----

constexpr int32_t kFirstShopCustomerType = 4;  // CustomerButton0 is type 4
constexpr int32_t kLastCustomerType = 11;

struct GemBuy {
  int32_t price = 0;
  int32_t customerType = 0;  // 0: the manager
};

// Finds the lowest gem price on offer, whether or not the player can pay it; empty when there is
// no offer. The manager is entered first and only a strictly lower price replaces the best, so the
// manager wins a tie, and among customers the lower type does.
std::optional<GemBuy> CheapestGemBuy(const GymSceneManager& gym) {
  const SaveData& s = *gym.saveData;
  std::optional<GemBuy> best;
  if (auto price = ManagerPurchasePrice(s.ManagerLevel)) best = GemBuy{*price, 0};
  for (int32_t t = kFirstShopCustomerType; t <= kLastCustomerType; ++t) {
    const CustomerClass& type = ConstDefine::CustomerTable.at(t);
    if (!s.CheckUnlockWorld(type.UnlockWorldIndex, AntiCheatingHelper::isSimple())) continue;
    const int32_t price = CustomerPurchasePrice(s.GetCustomerLevel(t), type.UnlockGem);
    if (!best || price < best->price) best = GemBuy{price, t};
  }
  return best;
}

}  // namespace

// Each shown panel ends the search in its own branch, even if none of its buttons could be
// pressed, so nothing beneath it is tried. A false result therefore does not mean that the screen
// is clear.
bool TendScreen(Player& player, bool takeAds) {
  const GymSceneManager& gym = player.gym();
  // An ad button pressed last time and still there did not pay (no fill, or no reward): take the
  // plain choice rather than watch again.
  auto adPress = [&player, takeAds](const char* control) {
    return takeAds && player.lastPress() != control && player.Press(control);
  };
  // The top-most panel first: a press goes to whatever covers the control.
  if (PressFirst(player, {"RatingPanelNoButton", "RatingPanelCloseButton"})) return true;
  if (player.Shown("RewardPanelWatchADButton")) {
    if (adPress("RewardPanelWatchADButton")) return true;
    return PressFirst(player, {"RewardPanelCancelButton", "CloseRewardConfirmPanelButton"});
  }
  if (player.Shown("GemPlusCloseButton")) {
    // The ad is taken only when no remaining time is left on gem plus; otherwise the panel is just
    // closed.
    if (gym.gemPlusRemainTime == 0 && adPress("GemPlusADButton")) return true;
    return player.Press("GemPlusCloseButton");
  }
  if (player.Shown("TurnTableBackButton")) {
    // The free spin comes before the ad spin, and the way out is last, so that no spin is left
    // behind.
    if (PressFirst(player, {"TurnTableFreeButton"})) return true;
    if (adPress("TurnTableADButton")) return true;
    return player.Press("TurnTableBackButton");  // not interactable while the wheel turns
  }
  if (player.Shown("CheckInCloseButton")) return PressFirst(player, {"CheckInClaimButton", "CheckInCloseButton"});
  if (player.Shown("LevelUpCollectButton")) {
    if (adPress("LevelUpADButton")) return true;
    return PressFirst(player, {"LevelUpCollectButton", "CloseLevelUpPanelButton"});
  }
  if (player.Shown("OffLineCollectButton")) {
    if (adPress("OffLineMulti3Button")) return true;
    return PressFirst(player, {"OffLineCollectButton", "OffLineRewardCloseButton"});
  }
  return PressFirst(player, {"CloseSettingPanelButton", "CloseWorldSelectionPanelButton"});
}

bool CollectFree(Player& player) {
  const GymSceneManager& gym = player.gym();
  if (gym.levelUpButtonIsShaking && gym.saveData->TotalLevel < gym.totalLevelMaxLevel &&
      player.Press("LevelUpButton"))
    return true;
  if (gym.screen.SignInRedPoint && gym.screen.SignInRedPoint->activeInHierarchy() && player.Press("SignInButton"))
    return true;
  return gym.screen.TurnTableRedPoint && gym.screen.TurnTableRedPoint->activeInHierarchy() &&
         player.Press("TurnTableButton");
}

// Compares only what can be bought at this moment, so it never saves up. On equal prices the kind
// listed first in AllUpgradeKinds wins.
bool BuyCheapest(Player& player) {
  GymSceneManager& gym = player.gym();
  const UpgradeKind* cheapest = nullptr;
  float cheapestPrice = 0.0f;
  for (const UpgradeKind* kind : AllUpgradeKinds()) {
    if (!gym.CanBuy(*kind)) continue;
    const float price = kind->price(LevelOf(gym, *kind));
    if (!cheapest || price < cheapestPrice) {
      cheapest = kind;
      cheapestPrice = price;
    }
  }
  return cheapest && player.Press(Player::ButtonName(gym, *cheapest));
}

namespace {

// Fills the eleven slots in a fixed order: eight upgrade levels, then total level, world and part.
// A further upgrade kind needs a larger State, or at() throws.
Player::UpgradeLook::State ChoiceState(const GymSceneManager& gym) {
  Player::UpgradeLook::State state{};
  size_t i = 0;
  for (const UpgradeKind* kind : AllUpgradeKinds()) state.at(i++) = LevelOf(gym, *kind);
  for (int32_t value : {gym.saveData->TotalLevel, gym.CurrentWorldIndex, gym.CurrentPartIndex}) state.at(i++) = value;
  return state;
}

const UpgradeKind* WorkOutBestReturn(const GymSceneManager& gym);

}  // namespace

// Works the choice out again only when a level, the world or the part has changed. The made flag
// lets a null choice, with nothing left on sale, be kept like any other.
const UpgradeKind* BestReturnUpgrade(Player& player) {
  Player::UpgradeLook& look = player.upgradeLook;
  const Player::UpgradeLook::State state = ChoiceState(player.gym());
  if (!look.made || look.state != state) look = {state, WorkOutBestReturn(player.gym()), true};
  return look.choice;
}

namespace {

// Ranks upgrades by estimated gain per gold. Going from 9 to 12 gold per second for 600 is worth
// 0.005, which beats going from 9 to 10 for 250, worth 0.004.
const UpgradeKind* WorkOutBestReturn(const GymSceneManager& gym) {
  const Levels now = LevelsOf(*gym.saveData);
  const double rate = EstimatedGoldPerSecond(now);
  const UpgradeKind* best = nullptr;
  double bestValue = 0.0;
  const UpgradeKind* cheapest = nullptr;
  float cheapestPrice = 0.0f;
  for (const UpgradeKind* kind : AllUpgradeKinds()) {
    if (!StillOnSale(gym, *kind)) continue;
    const float price = kind->price(LevelOf(gym, *kind));
    if (!cheapest || price < cheapestPrice) {
      cheapest = kind;
      cheapestPrice = price;
    }
    // Keeps the division below from a zero price; such an upgrade can still be the cheapest, the
    // fallback.
    if (price <= 0.0f) continue;
    // StillOnSale has been checked above, so the raised level stays within the maximum when the
    // tables are read.
    const double value = (EstimatedGoldPerSecond(Raised(now, *kind)) - rate) / price;
    // The best value starts at zero, so an upgrade that leaves the estimate unchanged or lowers it
    // is never chosen here.
    if (value > bestValue) {
      best = kind;
      bestValue = value;
    }
  }
  // Nothing raises the estimate (the waiting line, say): the cheapest keeps the gym growing.
  return best ? best : cheapest;
}

}  // namespace

// False while the target is still too dear: the player waits for it and does not turn to a cheaper
// one.
bool BuyBestReturn(Player& player) {
  const UpgradeKind* target = BestReturnUpgrade(player);
  return target && player.gym().CanBuy(*target) && player.Press(Player::ButtonName(player.gym(), *target));
}

// One step per call: open the shop, switch to the right tab, press the buy button, and close the
// shop once the cheapest offer is out of reach. The offer is worked out anew at each step that
// gets past the unchanged check, so a purchase leads on to the next cheapest.
bool BuyWithGems(Player& player) {
  const GymSceneManager& gym = player.gym();
  // The prices change only with the gems, the world, the total level (worlds open) and what was
  // bought; the shop is looked at again only then.
  Player::GemLook& look = player.gemLook;
  const Player::GemLook now{gym.saveData->Gem, gym.CurrentWorldIndex, gym.saveData->TotalLevel,
                            gym.screen.ShopPanel->activeInHierarchy()};
  // An open shop is always carried on with, because switching a tab changes none of the compared
  // values and the purchase would stop halfway. The -1 defaults of a fresh look make the first
  // call go through.
  if (now == look && !now.shopOpen) return false;
  look = now;
  const std::optional<GemBuy> next = CheapestGemBuy(gym);
  const bool affordable = next && gym.saveData->Gem >= next->price;
  const bool open = gym.screen.ShopPanel->activeInHierarchy();
  // The shop opens from total level 2 on.
  if (!open) return affordable && gym.saveData->TotalLevel > 1 && player.Press("ShopButton");
  if (!affordable) return player.Press("CloseFitnessPanelButton");
  if (next->customerType == 0) {
    if (!gym.screen.ManagerTabContent->activeInHierarchy()) return player.Press("ManagerTabButton");
    return player.Press("ManagerButton");
  }
  if (!gym.screen.CustomerTabContent->activeInHierarchy()) return player.Press("CustomerTabButton");
  // Button numbers start at 0 for type 4, so type 11 is CustomerButton7.
  return player.Press("CustomerButton" + std::to_string(next->customerType - kFirstShopCustomerType));
}

bool TakeAdOffers(Player& player) {
  const GymSceneManager& gym = player.gym();
  // One press per offer: pressed last and still there, the ad did not fill.
  for (const char* offer : {"ADFloatingButton", "ADDoubleBonusButton"})
    if (player.lastPress() != offer && player.Press(offer)) return true;
  // The game goes on offering a free upgrade at the top level; an ad for nothing is not taken.
  struct FreeOffer {
    const char* control;
    const UpgradeKind& kind;
  };
  for (const FreeOffer& offer : {FreeOffer{"FreeEquipmentButton", kEquipmentUpgrade},
                                 FreeOffer{"FreeSpeedButton", kSpeedUpgrade}, FreeOffer{"FreeTicketButton", kTicketUpgrade}})
    if (LevelOf(gym, offer.kind) < gym.*(offer.kind.maxLevel) && player.lastPress() != offer.control &&
        player.Press(offer.control))
      return true;
  // TendScreen may have closed the gem plus panel with the last press; opening it again at once
  // would repeat open and close without end. Any other press in between lifts this.
  return gym.gemPlusRemainTime == 0 && player.lastPress() != "GemPlusCloseButton" && player.Press("GemPlusButton");
}

// Takes two presses over two turns, first to open the selection panel and then to choose. The
// search runs down from the highest world and stops above the current one, so the player never
// goes back. From world 1 with 2 and 3 open the target is 3, and its button is ChooseWorldButton2.
bool MoveToNewWorld(Player& player) {
  const GymSceneManager& gym = player.gym();
  if (gym.isSwitchingWorld) return false;
  int32_t target = 0;
  for (int32_t w = ConstDefine::WorldCount; w > gym.CurrentWorldIndex; --w)
    if (gym.saveData->CheckUnlockWorld(w, AntiCheatingHelper::isSimple())) {
      target = w;
      break;
    }
  if (target == 0) return false;
  if (!gym.screen.WorldSelectionPanel->activeInHierarchy()) return player.Press("OpenWorldSelectionPanelButton");
  return player.Press("ChooseWorldButton" + std::to_string(target - 1));
}

namespace {

// Lists the panels TendScreen deals with, so a panel added there belongs here too. The shop is
// left out on purpose: BuyWithGems works inside it and PlayTurn closes it.
bool AnyPanelOpen(const GymScreen& s) {
  for (const engine::GameObject* panel :
       {s.LevelUpPanel, s.OffLineRewardPanel, s.checkIn.checkInPop, s.turnTable.panel, s.GemPlusPanel, s.RatingPanel,
        s.WorldSelectionPanel, s.SettingPanel, s.RewardConfirmPanel})
    if (panel && panel->activeInHierarchy()) return true;
  return false;
}

}  // namespace

void PlayTurn(Player& player, const PlayStyle& style) {
  const GymSceneManager& gym = player.gym();
  if (!player.CanPress() || gym.isSwitchingWorld) return;
  // Must come before the panel check: the selection panel counts as open, and TendScreen would
  // close it before a world was chosen.
  if (style.switchesWorlds && gym.screen.WorldSelectionPanel->activeInHierarchy() && MoveToNewWorld(player)) return;
  // Every move of TendScreen is on a panel; with none open there is nothing to tend.
  if (AnyPanelOpen(gym.screen)) {
    // The turn ends here even if nothing could be pressed, since the open panel covers the
    // controls of the later moves.
    TendScreen(player, style.takeAds);
    return;
  }
  if (style.buys && BuyWithGems(player)) return;
  // Reached with the shop open when the style does not buy or BuyWithGems pressed nothing; the
  // shop is closed before the moves outside it go on.
  if (gym.screen.ShopPanel->activeInHierarchy()) {
    player.Press("CloseFitnessPanelButton");
    return;
  }
  if (CollectFree(player)) return;
  if (style.takeAds && TakeAdOffers(player)) return;
  if (style.switchesWorlds && MoveToNewWorld(player)) return;
  if (!style.buys) return;
  if (style.bestReturn) BuyBestReturn(player);
  else BuyCheapest(player);
}

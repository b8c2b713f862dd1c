/*
 * Fills a GymScreen with pointers to the objects and components below a canvas root, each found by
 * its name, and with sprite names read from images there. BuildGymScreen resets the result, takes
 * the root's own Canvas, then runs four bind functions in turn over one shared ScreenBinder. The
 * binder keeps the first failure and answers later lookups with null pointers or empty strings, so
 * the bind functions run straight through without checking, and success is asked once at the end.
 * One missing name therefore fails the whole screen and leaves the result partly filled.
 */
#include "ui/gym_screen.h"

#include <string_view>

#include "engine/ui.h"

namespace {

// The screen is laid out in this file; its errors name it, as every content error does.
std::string ScreenError(const std::string& what) { return "content/UI/GymScreen.json: " + what; }

// Looks objects up by name below the screen's root and records the first failure; later
// lookups after a failure return nullptr without overwriting the message.
class ScreenBinder {
 public:
  // The binder holds only a reference, so the root has to outlive it; BuildGymScreen keeps the
  // binder as a local for that reason.
  explicit ScreenBinder(engine::GameObject& root) : root_(root) {}

  // Every other lookup of the binder, single or list, passes through here. That makes the test on
  // its first line enough to silence them all after a failure, and no further searches of the
  // object tree are made.
  engine::GameObject* Object(std::string_view name) {
    if (!error_.empty()) return nullptr;
    engine::GameObject* found = root_.FindDeep(name);
    if (!found) error_ = ScreenError("no object \"" + std::string(name) + "\"");
    return found;
  }

  // T picks the component, while typeName serves only the error message. The compiler does not tie
  // the two together, so a new wrapper has to pass a matching pair.
  template <class T>
  T* Get(std::string_view name, const char* typeName) {
    engine::GameObject* object = Object(name);
    if (!object) return nullptr;
    T* component = object->GetComponent<T>();
    // A non-null object means no error was recorded before this call, so the assignment cannot
    // overwrite an earlier message. For ShopButton without its component the text reads:
    // content/UI/GymScreen.json: "ShopButton" has no Button.
    if (!component) error_ = ScreenError("\"" + std::string(name) + "\" has no " + typeName);
    return component;
  }

  engine::Button* Button(std::string_view name) { return Get<engine::Button>(name, "Button"); }
  engine::Text* Text(std::string_view name) { return Get<engine::Text>(name, "Text"); }
  engine::Image* Image(std::string_view name) { return Get<engine::Image>(name, "Image"); }
  engine::Slider* Slider(std::string_view name) { return Get<engine::Slider>(name, "Slider"); }
  engine::RectTransform* Rect(std::string_view name) { return Get<engine::RectTransform>(name, "RectTransform"); }

  // The sprite name held by the image of that name (the screen's "SpriteRefs").
  std::string Sprite(std::string_view name) {
    // The image serves as a carrier for a name. The caller gets a string of its own, so later
    // changes to the image do not reach the GymScreen.
    engine::Image* image = Image(name);
    if (!image) return {};
    // An image without a sprite name counts as a failure just like a missing object, so a
    // successful build leaves no sprite name empty.
    if (image->sprite.empty()) error_ = ScreenError("sprite \"" + std::string(name) + "\" names no sprite");
    return image->sprite;
  }

  // Entries prefix + "0" .. prefix + (count - 1).
  template <class T, class Lookup>
  std::vector<T> List(std::string_view prefix, int count, Lookup lookup) {
    // The list gets count entries even when a lookup fails; from the failing entry on they are
    // null or empty. Its length is therefore no sign of success, only ok() is.
    std::vector<T> list;
    // Numbering starts at 0 and the digits follow the prefix directly: prefix "CheckInGetted" with
    // count 7 asks for CheckInGetted0 to CheckInGetted6.
    for (int i = 0; i < count; ++i) list.push_back(lookup(std::string(prefix) + std::to_string(i)));
    return list;
  }
  std::vector<engine::Button*> Buttons(std::string_view prefix, int count) {
    // The element type is spelled out because it cannot be deduced from the lambda. Capturing by
    // reference is fine here, as the lambda is used only while List runs.
    return List<engine::Button*>(prefix, count, [&](const std::string& n) { return Button(n); });
  }
  std::vector<engine::Text*> Texts(std::string_view prefix, int count) {
    return List<engine::Text*>(prefix, count, [&](const std::string& n) { return Text(n); });
  }
  std::vector<engine::Image*> Images(std::string_view prefix, int count) {
    return List<engine::Image*>(prefix, count, [&](const std::string& n) { return Image(n); });
  }
  std::vector<engine::GameObject*> Objects(std::string_view prefix, int count) {
    return List<engine::GameObject*>(prefix, count, [&](const std::string& n) { return Object(n); });
  }
  std::vector<std::string> Sprites(std::string_view prefix, int count) {
    // Goes through Sprite, so each numbered object needs an Image that names a sprite, not merely
    // an Image.
    return List<std::string>(prefix, count, [&](const std::string& n) { return Sprite(n); });
  }

  // Tells about the lookups made so far, so it is true on a fresh binder and settles the whole
  // screen only after the last bind function.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  engine::GameObject& root_;
  std::string error_;
};

// These counts have to agree with the numbered objects in the layout. Too few objects fail the
// build, while surplus ones are never asked for and go unnoticed. The number in a name is the
// entry's index, so the customer entries run from 0 to 7 and not from 4 to 11.
constexpr int kShopCustomerEntries = 8;  // customer types 4..11
// Used by lists in both the shop and the world selection panel. Raising it to 5 makes the build
// ask for an entry with index 4 in each of them, such as ClubWorldStatsText4 and WorldLock4.
constexpr int kWorlds = 4;
constexpr int kCheckInDays = 7;
constexpr int kWheelSectors = 6;

void BindTopAndUpgrades(ScreenBinder& b, GymScreen& s) {
  // The strings are the contract with the layout: renaming an object there without changing its
  // string here fails the build, even if nothing else about the screen changed.
  s.GoldText = b.Text("GoldText");
  s.GemText = b.Text("GemText");
  s.LevelUpButton = b.Button("LevelUpButton");
  s.LevelUpProcessBar = b.Slider("LevelUpProcessBar");
  s.LevelUpText = b.Text("LevelUpText");
  s.GemPlusButton = b.Button("GemPlusButton");

  // One row per upgrade. The members are addresses of GymScreen fields, so the loop below can fill
  // the fields themselves. Rows are initialised by position, and level and cost have the same
  // type, so swapping those two would still compile.
  struct Upgrade {
    const char* name;
    engine::Button** button;
    engine::Text** level;
    engine::Text** cost;
  };
  // The row order is also the order of UpgradePriceMarkList: Ticket is entry 0 and BathRoom entry
  // 7. Moving a row shifts the indices of that list.
  const Upgrade upgrades[] = {
      {"Ticket", &s.TicketButton, &s.TicketLevelText, &s.TicketGoldCostText},
      {"Speed", &s.SpeedButton, &s.SpeedLevelText, &s.SpeedGoldCostText},
      {"Equipment", &s.EquipmentButton, &s.EquipmentLevelText, &s.EquipmentGoldCostText},
      {"NewComeFrequency", &s.NewComeFrequencyButton, &s.NewComeFrequencyLevelText, &s.NewComeFrequencyGoldCostText},
      {"WaitLineCapacity", &s.WaitLineCapacityButton, &s.WaitLineCapacityLevelText, &s.WaitLineCapacityGoldCostText},
      {"EnergyDrink", &s.EnergyDrinkButton, &s.EnergyDrinkLevelText, &s.EnergyDrinkGoldCostText},
      {"AirCondition", &s.AirConditionButton, &s.AirConditionLevelText, &s.AirConditionGoldCostText},
      {"BathRoom", &s.BathRoomButton, &s.BathRoomLevelText, &s.BathRoomGoldCostText},
  };
  for (const Upgrade& u : upgrades) {
    // The stem gives five object names. For Ticket they are TicketButton, TicketLevelText,
    // TicketGoldCostText, TicketCostIcon and TicketLockIcon.
    std::string name = u.name;
    *u.button = b.Button(name + "Button");
    *u.level = b.Text(name + "LevelText");
    *u.cost = b.Text(name + "GoldCostText");
    // Reads the cost text through the row, so it has to come after that field was bound. An entry
    // is added even after a failed lookup, which keeps the list at one entry per row.
    s.UpgradePriceMarkList.push_back({*u.cost, b.Object(name + "CostIcon"), b.Object(name + "LockIcon")});
  }
  // Only three of the eight upgrades have a button of this kind, so these are bound outside the
  // table; a column for them would demand objects for the other five.
  s.FreeTicketButton = b.Button("FreeTicketButton");
  s.FreeSpeedButton = b.Button("FreeSpeedButton");
  s.FreeEquipmentButton = b.Button("FreeEquipmentButton");

  s.ShopButton = b.Button("ShopButton");
  s.OpenFitnessPanelButton = b.Button("OpenFitnessPanelButton");
  s.OpenSettingPanelButton = b.Button("OpenSettingPanelButton");
  s.OpenWorldSelectionPanelButton = b.Button("OpenWorldSelectionPanelButton");
  s.SignInButton = b.Button("SignInButton");
  s.TurnTableButton = b.Button("TurnTableButton");
  s.TestButton = b.Button("TestButton");
  // Bound as plain objects, so the layout may build them from any components without failing a
  // type check.
  s.SignInRedPoint = b.Object("SignInRedPoint");
  s.TurnTableRedPoint = b.Object("TurnTableRedPoint");
  s.FitnessPanelPointer = b.Object("FitnessPanelPointer");
}

void BindShop(ScreenBinder& b, GymScreen& s) {
  s.ShopPanel = b.Object("ShopPanel");
  s.CloseFitnessPanelButton = b.Button("CloseFitnessPanelButton");
  s.ManagerTabButton = b.Button("ManagerTabButton");
  s.CustomerTabButton = b.Button("CustomerTabButton");
  s.ClubTabButton = b.Button("ClubTabButton");
  s.ManagerTabText = b.Text("ManagerTabText");
  s.CustomerTabText = b.Text("CustomerTabText");
  s.ClubTabText = b.Text("ClubTabText");
  s.ManagerTabContent = b.Object("ManagerTabContent");
  s.CustomerTabContent = b.Object("CustomerTabContent");
  s.ClubTabContent = b.Object("ClubTabContent");
  s.ManagerDescriptionText = b.Text("ManagerDescriptionText");
  s.ManagerButton = b.Button("ManagerButton");
  s.ManagerUnlockOrUpgradeText = b.Text("ManagerUnlockOrUpgradeText");
  s.ManagerMultiText = b.Text("ManagerMultiText");
  s.ManagerGemIcon = b.Object("ManagerGemIcon");
  s.ManagerTopLevelObject = b.Object("ManagerTopLevelObject");

  // The customer lists share this count and the same numbering, so one index i leads to
  // CustomerButton, CustomerNameText and the rest of the objects ending in that number.
  const int n = kShopCustomerEntries;
  s.CustomerButtonList = b.Buttons("CustomerButton", n);
  s.CustomerNameTextList = b.Texts("CustomerNameText", n);
  s.CustomerPropertyTextList = b.Texts("CustomerPropertyText", n);
  s.CustomerFrameImageList = b.Images("CustomerFrameImage", n);
  s.CustomerImageList = b.Images("CustomerImage", n);
  s.CustomerUpgradeOrUnlockTextList = b.Texts("CustomerUpgradeOrUnlockText", n);
  s.CustomerGemMultiTextList = b.Texts("CustomerGemMultiText", n);
  s.CustomerGemIconList = b.Objects("CustomerGemIcon", n);
  s.CustomerLevelBGList = b.Objects("CustomerLevelBG", n);
  s.CustomerLevelTextList = b.Texts("CustomerLevelText", n);
  s.CustomerLockNoteList = b.Objects("CustomerLockNote", n);

  // From here on some fields hold sprite names instead of pointers. The layout still needs an
  // object of each name, with an Image on it that carries the sprite.
  s.TabSelectSprite = b.Sprite("TabSelectSprite");
  s.TabUnselectSprite = b.Sprite("TabUnselectSprite");
  s.CustomerSpriteList = b.Sprites("CustomerSprite", n);
  s.CustomerOwnFrameSprite = b.Sprite("CustomerOwnFrameSprite");
  s.CustomerNeedUnlockFrameSprite = b.Sprite("CustomerNeedUnlockFrameSprite");
  s.CustomerLockFrameSprite = b.Sprite("CustomerLockFrameSprite");
  s.CustomerButtonSpriteOwn = b.Sprite("CustomerButtonSpriteOwn");
  s.CustomerButtonSpriteOwnDisable = b.Sprite("CustomerButtonSpriteOwnDisable");
  s.CustomerButtonSpriteNeedUnlock = b.Sprite("CustomerButtonSpriteNeedUnlock");
  s.CustomerButtonSpriteNeedUnlockDisable = b.Sprite("CustomerButtonSpriteNeedUnlockDisable");
  s.CustomerButtonSpriteLock = b.Sprite("CustomerButtonSpriteLock");
  s.CustomerLockSprite = b.Sprite("CustomerLockSprite");
  s.ClubWorldStatsTextList = b.Texts("ClubWorldStatsText", kWorlds);
  s.ClubWorldPlayTextList = b.Texts("ClubWorldPlayText", kWorlds);
  s.ClubGemText = b.Text("ClubGemText");
  s.ClubManagerText = b.Text("ClubManagerText");
  s.ClubMembersText = b.Text("ClubMembersText");
}

void BindPanels(ScreenBinder& b, GymScreen& s) {
  s.LevelUpPanel = b.Object("LevelUpPanel");
  s.LevelUpGoldText = b.Text("LevelUpGoldText");
  s.LevelUpADButton = b.Button("LevelUpADButton");
  s.LevelUpCollectButton = b.Button("LevelUpCollectButton");
  s.CloseLevelUpPanelButton = b.Button("CloseLevelUpPanelButton");
  s.LevelUpGlow = b.Object("LevelUpGlow");
  s.LevelUpADNotAvailableText = b.Text("LevelUpADNotAvailableText");
  s.LevelUpIncludeADObject = b.Object("LevelUpIncludeADObject");
  s.LevelUpExcludeADObject = b.Object("LevelUpExcludeADObject");

  s.SettingPanel = b.Object("SettingPanel");
  s.CloseSettingPanelButton = b.Button("CloseSettingPanelButton");
  s.SoundOnOffButton = b.Button("SoundOnOffButton");
  s.ShakeOnOffButton = b.Button("ShakeOnOffButton");
  s.LanguageButton = b.Button("LanguageButton");
  s.SoundActiveSprite = b.Sprite("SoundActiveSprite");
  s.SoundInactiveSprite = b.Sprite("SoundInactiveSprite");
  s.ShakeActiveSprite = b.Sprite("ShakeActiveSprite");
  s.ShakeInactiveSprite = b.Sprite("ShakeInactiveSprite");

  s.OffLineRewardPanel = b.Object("OffLineRewardPanel");
  s.OffLineRewardText = b.Text("OffLineRewardText");
  s.OffLineRewardDescription = b.Text("OffLineRewardDescription");
  s.OffLineMulti3Label = b.Text("OffLineMulti3Label");
  s.OffLineCollectButton = b.Button("OffLineCollectButton");
  s.OffLineMulti3Button = b.Button("OffLineMulti3Button");
  s.OffLineRewardCloseButton = b.Button("OffLineRewardCloseButton");
  s.OffLineADNotAvailableText = b.Text("OffLineADNotAvailableText");
  s.OffLineRewardGlow = b.Object("OffLineRewardGlow");

  s.WorldSelectionPanel = b.Object("WorldSelectionPanel");
  s.CloseWorldSelectionPanelButton = b.Button("CloseWorldSelectionPanelButton");
  s.ChooseWorldButtonList = b.Buttons("ChooseWorldButton", kWorlds);
  s.WorldClickGoList = b.Objects("WorldClickGo", kWorlds);
  s.WorldDescriptionTextList = b.Texts("WorldDescriptionText", kWorlds);
  s.WorldLockList = b.Objects("WorldLock", kWorlds);
  s.WorldLockTextList = b.Texts("WorldLockText", kWorlds);
  s.WorldLevelTextList = b.Texts("WorldLevelText", kWorlds);
  s.WorldGoldTextList = b.Texts("WorldGoldText", kWorlds);
  s.WorldGoldImageGoList = b.Objects("WorldGoldImageGo", kWorlds);
  // These two are sprite names, while the mask and icon bound next are Image components on the
  // screen.
  s.CurrentWorldBG = b.Sprite("CurrentWorldBG");
  s.OtherWorldBG = b.Sprite("OtherWorldBG");
  s.ChangeWorldMaskImage = b.Image("ChangeWorldMaskImage");
  s.ChangeWorldIconImage = b.Image("ChangeWorldIconImage");

  s.ADDoubleBonusButton = b.Button("ADDoubleBonusButton");
  s.ADDoubleProcessImage = b.Image("ADDoubleProcessImage");
  s.ADDoubleBonusMultiBadge = b.Object("ADDoubleBonusMultiBadge");
  s.DoubleBonusCountingDownText = b.Text("DoubleBonusCountingDownText");
  // Despite the ending of their names, the icon and ring fields hold sprite names;
  // ADDoubleProcessImage above is a real Image component.
  s.ADDoubleGoldIconImage = b.Sprite("ADDoubleGoldIconImage");
  s.ADDoubleExpIconImage = b.Sprite("ADDoubleExpIconImage");
  s.ADDoubleSpeedIconImage = b.Sprite("ADDoubleSpeedIconImage");
  s.ADDoubleGoldRingImage = b.Sprite("ADDoubleGoldRingImage");
  s.ADDoubleExpRingImage = b.Sprite("ADDoubleExpRingImage");
  s.ADDoubleSpeedRingImage = b.Sprite("ADDoubleSpeedRingImage");
  s.RewardConfirmPanel = b.Object("RewardConfirmPanel");
  s.RewardPanelTitleText = b.Text("RewardPanelTitleText");
  s.RewardDescriptionText = b.Text("RewardDescriptionText");
  s.RewardDoubleGoldPicture = b.Object("RewardDoubleGoldPicture");
  s.RewardDoubleExpPicture = b.Object("RewardDoubleExpPicture");
  s.RewardDoubleSpeedPicture = b.Object("RewardDoubleSpeedPicture");
  s.RewardPanelGlow = b.Object("RewardPanelGlow");
  s.RewardWatchADObject = b.Object("RewardWatchADObject");
  s.RewardWatchFreeObject = b.Object("RewardWatchFreeObject");
  s.RewardPanelWatchADButton = b.Button("RewardPanelWatchADButton");
  s.RewardPanelCancelButton = b.Button("RewardPanelCancelButton");
  s.CloseRewardConfirmPanelButton = b.Button("CloseRewardConfirmPanelButton");
  s.ADFloatingButton = b.Button("ADFloatingButton");
  s.ADFloatingBonusText = b.Text("ADFloatingBonusText");
  s.DoubleExpEffectObject = b.Object("DoubleExpEffectObject");
  // Looked up as plain objects, whatever the names suggest, so no transform component is checked
  // for on either.
  s.ScreenEffectPanelTransform = b.Object("ScreenEffectPanelTransform");
  s.ScreenEffectFrontTransform = b.Object("ScreenEffectFrontTransform");
  s.SaveWarning = b.Object("SaveWarning");
  s.SaveWarningText = b.Text("SaveWarningText");

  s.GemPlusPanel = b.Object("GemPlusPanel");
  s.GemPlusGlow = b.Object("GemPlusGlow");
  s.GemPlusADButton = b.Button("GemPlusADButton");
  s.GemPlusCloseButton = b.Button("GemPlusCloseButton");
  s.GemPlusFreeCountText = b.Text("GemPlusFreeCountText");
  s.GemPlusRevoerTimeText = b.Text("GemPlusRevoerTimeText");
  s.GemPlusADNotAvailableText = b.Text("GemPlusADNotAvailableText");

  s.RatingPanel = b.Object("RatingPanel");
  s.RatingPanelYesButton = b.Button("RatingPanelYesButton");
  s.RatingPanelNoButton = b.Button("RatingPanelNoButton");
  s.RatingPanelCloseButton = b.Button("RatingPanelCloseButton");
}

void BindComponentPanels(ScreenBinder& b, GymScreen& s) {
  // The references in this function point into the caller's screen. Taking the parts by value
  // would fill copies that are lost on return.
  TutorialMaskScreen& m = s.tutorialMask;
  // Here the fields have short names of their own, so string and field often differ; the object
  // names carry a prefix such as CheckIn or TurnTable, which keeps fields like adBtn of two panels
  // apart in one search.
  m.layer = b.Object("HintLayer");
  m.panels = b.Object("PanelLayer");
  m.mask = b.Object("FTUEMaskPanel");
  m.UpMaskPanel = b.Rect("UpMaskPanel");
  m.DownMaskPanel = b.Rect("DownMaskPanel");
  m.LeftMaskPanel = b.Rect("LeftMaskPanel");
  m.RightMaskPanel = b.Rect("RightMaskPanel");
  m.ClickFingerRectTransform = b.Rect("ClickFingerRectTransform");

  CheckInScreen& c = s.checkIn;
  c.checkInPop = b.Object("CheckInPanel");
  c.content = b.Object("CheckInContent");
  c.rewardText = b.Texts("CheckInRewardText", kCheckInDays);
  c.gettedGOs = b.Objects("CheckInGetted", kCheckInDays);
  c.claimBtn = b.Button("CheckInClaimButton");
  c.adBtn = b.Button("CheckInADButton");
  c.closeBtn = b.Button("CheckInCloseButton");
  c.tomorrow = b.Object("CheckInTomorrow");
  c.ADNotAvailableText = b.Text("CheckInADNotAvailableText");

  TurnTableScreen& t = s.turnTable;
  t.panel = b.Object("TurnTablePanel");
  t.turntable = b.Object("TurnTableFrame");
  t.fg = b.Object("TurnTableFace");
  t.RewardTextList = b.Texts("TurnTableRewardText", kWheelSectors);
  t.bounds = b.Images("TurnTableBound", kWheelSectors);
  t.FreeButton = b.Button("TurnTableFreeButton");
  // Taken from the button instead of looked up again, so both fields refer to the same object. The
  // test is needed because the button is null after any earlier failure, not only when this button
  // is missing.
  t.FreeButtonObject = t.FreeButton ? t.FreeButton->gameObject() : nullptr;
  t.adBtn = b.Button("TurnTableADButton");
  t.backBtn = b.Button("TurnTableBackButton");
  t.starBtn = b.Button("TurnTableStarButton");
  t.ADNotAvailableText = b.Text("TurnTableADNotAvailableText");
}

}  // namespace

// Returns true only if everything was found. The out pointer must not be null, while error may be,
// and error is written only on failure. After false, the fields may be null or empty and should
// not be used.
bool BuildGymScreen(engine::GameObject& canvasRoot, GymScreen* out, std::string* error) {
  *out = GymScreen{};
  ScreenBinder binder(canvasRoot);
  out->UICanvas = &canvasRoot;
  // The Canvas has to sit on the root itself, and it is checked by hand because the binder
  // searches by name. Returning at once means a wrong root is reported as such, not as a missing
  // GoldText.
  out->canvas = canvasRoot.GetComponent<engine::Canvas>();
  if (!out->canvas) {
    if (error) *error = ScreenError("\"" + canvasRoot.name + "\" has no Canvas");
    return false;
  }
  // All four run even after a failure, and their order decides which problem is reported: with
  // both GoldText and ShopPanel missing, the message names GoldText. Fixing it then brings up the
  // next one.
  BindTopAndUpgrades(binder, *out);
  BindShop(binder, *out);
  BindPanels(binder, *out);
  BindComponentPanels(binder, *out);
  if (!binder.ok() && error) *error = binder.error();
  return binder.ok();
}

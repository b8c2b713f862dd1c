#pragma once
// The main screen's controls as the game code uses them: one plain struct of pointers into the
// screen tree ("UI/GymScreen", instantiated as the gym scene's "UICanvas"), filled once by
// BuildGymScreen. Field names are the names the screen's objects carry. The screen owns every
// object; the pointers stay valid for as long as the canvas lives.
//
// Lists hold the entries in order (entry i is the object named <name without "List"> + i, so
// CustomerButtonList[2] is "CustomerButton2"). Sprite fields are sprite names, read from the
// screen's "SpriteRefs" images so the art stays in the content.
#include <string>
#include <vector>

namespace engine {
class Button;
class Canvas;
class GameObject;
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace engine

// The panel of the daily check-in (fields of CheckIn).
struct CheckInScreen {
  engine::GameObject* checkInPop = nullptr;          // "CheckInPanel"
  engine::GameObject* content = nullptr;             // "CheckInContent"
  std::vector<engine::Text*> rewardText;             // "CheckInRewardText0".."6"
  std::vector<engine::GameObject*> gettedGOs;        // "CheckInGetted0".."6", claimed marks
  engine::Button* claimBtn = nullptr;                // "CheckInClaimButton"
  engine::Button* adBtn = nullptr;                   // "CheckInADButton"
  engine::Button* closeBtn = nullptr;                // "CheckInCloseButton"
  engine::GameObject* tomorrow = nullptr;            // "CheckInTomorrow"
  engine::Text* ADNotAvailableText = nullptr;        // "CheckInADNotAvailableText"
};

// The panel of the reward wheel (fields of TurnTable).
struct TurnTableScreen {
  engine::GameObject* panel = nullptr;               // "TurnTablePanel"
  engine::GameObject* turntable = nullptr;           // "TurnTableFrame", the wheel's frame
  engine::GameObject* fg = nullptr;                  // "TurnTableFace", turns about its z axis
  std::vector<engine::Text*> RewardTextList;         // "TurnTableRewardText0".."5", by sector
  std::vector<engine::Image*> bounds;                // "TurnTableBound0".."5", rim highlights
  engine::Button* FreeButton = nullptr;              // "TurnTableFreeButton"
  engine::GameObject* FreeButtonObject = nullptr;    // its object, shown while a free spin is due
  engine::Button* adBtn = nullptr;                   // "TurnTableADButton"
  engine::Button* backBtn = nullptr;                 // "TurnTableBackButton"
  engine::Button* starBtn = nullptr;                 // "TurnTableStarButton", the hub
  engine::Text* ADNotAvailableText = nullptr;        // "TurnTableADNotAvailableText"
};

// The spotlight of the tutorial (fields of FTUEMaskPanelController). The four panels and the
// finger are anchored to the mask's lower-left corner, so their anchored position is their
// centre in canvas units from that corner. The mask lives in the hint layer, above the screen
// and below the panels, or inside the panel that holds its target.
struct TutorialMaskScreen {
  engine::GameObject* layer = nullptr;               // "HintLayer", the mask's home
  engine::GameObject* panels = nullptr;              // "PanelLayer": each child is a panel
  engine::GameObject* mask = nullptr;                // "FTUEMaskPanel"
  engine::RectTransform* UpMaskPanel = nullptr;
  engine::RectTransform* DownMaskPanel = nullptr;
  engine::RectTransform* LeftMaskPanel = nullptr;
  engine::RectTransform* RightMaskPanel = nullptr;
  engine::RectTransform* ClickFingerRectTransform = nullptr;
};

// The marks beside one upgrade's price label ("<Name>CostIcon", "<Name>LockIcon").
struct UpgradePriceMarks {
  engine::Text* costText = nullptr;   // the price label they belong to
  engine::GameObject* coin = nullptr; // beside a price
  engine::GameObject* lock = nullptr; // beside the level that opens the upgrade
};

struct GymScreen {
  engine::GameObject* UICanvas = nullptr;            // the screen's root object
  engine::Canvas* canvas = nullptr;

  // ---- Top bar: currencies and the level bar ----
  engine::Text* GoldText = nullptr;
  engine::Text* GemText = nullptr;
  engine::Button* LevelUpButton = nullptr;
  engine::Slider* LevelUpProcessBar = nullptr;       // 0..1; also the object that pulses
  engine::Text* LevelUpText = nullptr;
  engine::Button* GemPlusButton = nullptr;

  // ---- Facility upgrades ----
  engine::Button* TicketButton = nullptr;
  engine::Text* TicketLevelText = nullptr;
  engine::Text* TicketGoldCostText = nullptr;
  engine::Button* SpeedButton = nullptr;
  engine::Text* SpeedLevelText = nullptr;
  engine::Text* SpeedGoldCostText = nullptr;
  engine::Button* EquipmentButton = nullptr;
  engine::Text* EquipmentLevelText = nullptr;
  engine::Text* EquipmentGoldCostText = nullptr;
  engine::Button* NewComeFrequencyButton = nullptr;
  engine::Text* NewComeFrequencyLevelText = nullptr;
  engine::Text* NewComeFrequencyGoldCostText = nullptr;
  engine::Button* WaitLineCapacityButton = nullptr;
  engine::Text* WaitLineCapacityLevelText = nullptr;
  engine::Text* WaitLineCapacityGoldCostText = nullptr;
  engine::Button* EnergyDrinkButton = nullptr;
  engine::Text* EnergyDrinkLevelText = nullptr;
  engine::Text* EnergyDrinkGoldCostText = nullptr;
  engine::Button* AirConditionButton = nullptr;
  engine::Text* AirConditionLevelText = nullptr;
  engine::Text* AirConditionGoldCostText = nullptr;
  engine::Button* BathRoomButton = nullptr;
  engine::Text* BathRoomLevelText = nullptr;
  engine::Text* BathRoomGoldCostText = nullptr;
  std::vector<UpgradePriceMarks> UpgradePriceMarkList;  // one per upgrade, in the panel's order
  engine::Button* FreeTicketButton = nullptr;        // hidden until offered
  engine::Button* FreeSpeedButton = nullptr;
  engine::Button* FreeEquipmentButton = nullptr;

  // ---- Side buttons ----
  engine::Button* ShopButton = nullptr;
  engine::Button* OpenFitnessPanelButton = nullptr;
  engine::Button* OpenSettingPanelButton = nullptr;
  engine::Button* OpenWorldSelectionPanelButton = nullptr;
  engine::Button* SignInButton = nullptr;            // CheckIn sits on its object
  engine::Button* TurnTableButton = nullptr;         // TurnTable sits on its object
  engine::Button* TestButton = nullptr;              // hidden, not wired
  engine::GameObject* SignInRedPoint = nullptr;      // the check-in red point
  engine::GameObject* TurnTableRedPoint = nullptr;   // the wheel red point
  engine::GameObject* FitnessPanelPointer = nullptr; // the bobbing tutorial pointer

  // ---- Shop: manager, customer types, club ----
  engine::GameObject* ShopPanel = nullptr;
  engine::Button* CloseFitnessPanelButton = nullptr;
  engine::Button* ManagerTabButton = nullptr;        // the tab sprite is its own Image
  engine::Button* CustomerTabButton = nullptr;
  engine::Button* ClubTabButton = nullptr;
  engine::Text* ManagerTabText = nullptr;            // the tab labels (ShopTabActiveColor or white)
  engine::Text* CustomerTabText = nullptr;
  engine::Text* ClubTabText = nullptr;
  engine::GameObject* ManagerTabContent = nullptr;
  engine::GameObject* CustomerTabContent = nullptr;
  engine::GameObject* ClubTabContent = nullptr;
  engine::Text* ManagerDescriptionText = nullptr;
  engine::Button* ManagerButton = nullptr;
  engine::Text* ManagerUnlockOrUpgradeText = nullptr;
  engine::Text* ManagerMultiText = nullptr;          // the price
  engine::GameObject* ManagerGemIcon = nullptr;
  engine::GameObject* ManagerTopLevelObject = nullptr;  // shown at the top manager level
  // Entry i is customer type i + 4.
  std::vector<engine::Button*> CustomerButtonList;
  std::vector<engine::Text*> CustomerNameTextList;
  std::vector<engine::Text*> CustomerPropertyTextList;
  std::vector<engine::Image*> CustomerFrameImageList;
  std::vector<engine::Image*> CustomerImageList;
  std::vector<engine::Text*> CustomerUpgradeOrUnlockTextList;
  std::vector<engine::Text*> CustomerGemMultiTextList;
  std::vector<engine::GameObject*> CustomerGemIconList;
  std::vector<engine::GameObject*> CustomerLevelBGList;
  std::vector<engine::Text*> CustomerLevelTextList;
  std::vector<engine::GameObject*> CustomerLockNoteList;
  std::string TabSelectSprite;
  std::string TabUnselectSprite;
  std::vector<std::string> CustomerSpriteList;       // portraits, by entry
  std::string CustomerOwnFrameSprite;
  std::string CustomerNeedUnlockFrameSprite;
  std::string CustomerLockFrameSprite;
  std::string CustomerButtonSpriteOwn;
  std::string CustomerButtonSpriteOwnDisable;
  std::string CustomerButtonSpriteNeedUnlock;
  std::string CustomerButtonSpriteNeedUnlockDisable;
  std::string CustomerButtonSpriteLock;
  std::string CustomerLockSprite;
  // The club card (economy/club_card.cpp); entry w - 1 is world w.
  std::vector<engine::Text*> ClubWorldStatsTextList;  // level and gold, or the lock
  std::vector<engine::Text*> ClubWorldPlayTextList;   // trainings and time played
  engine::Text* ClubGemText = nullptr;
  engine::Text* ClubManagerText = nullptr;
  engine::Text* ClubMembersText = nullptr;

  // ---- Level-up panel ----
  engine::GameObject* LevelUpPanel = nullptr;
  engine::Text* LevelUpGoldText = nullptr;
  engine::Button* LevelUpADButton = nullptr;
  engine::Button* LevelUpCollectButton = nullptr;
  engine::Button* CloseLevelUpPanelButton = nullptr;
  engine::GameObject* LevelUpGlow = nullptr;         // the backlight
  engine::Text* LevelUpADNotAvailableText = nullptr;
  engine::GameObject* LevelUpIncludeADObject = nullptr;
  engine::GameObject* LevelUpExcludeADObject = nullptr;

  // ---- Settings ----
  engine::GameObject* SettingPanel = nullptr;
  engine::Button* CloseSettingPanelButton = nullptr;
  engine::Button* SoundOnOffButton = nullptr;        // its own Image shows the switch sprite
  engine::Button* ShakeOnOffButton = nullptr;
  engine::Button* LanguageButton = nullptr;          // its label names the language shown
  std::string SoundActiveSprite;
  std::string SoundInactiveSprite;
  std::string ShakeActiveSprite;
  std::string ShakeInactiveSprite;

  // ---- Offline reward ----
  engine::GameObject* OffLineRewardPanel = nullptr;
  engine::Text* OffLineRewardText = nullptr;
  engine::Text* OffLineRewardDescription = nullptr;  // the time the offer covers
  engine::Button* OffLineCollectButton = nullptr;
  engine::Button* OffLineMulti3Button = nullptr;
  engine::Text* OffLineMulti3Label = nullptr;        // "x3" and the tripled amount
  engine::Button* OffLineRewardCloseButton = nullptr;
  engine::Text* OffLineADNotAvailableText = nullptr;
  engine::GameObject* OffLineRewardGlow = nullptr;

  // ---- Worlds ----
  engine::GameObject* WorldSelectionPanel = nullptr;
  engine::Button* CloseWorldSelectionPanelButton = nullptr;
  // Entry w - 1 is world w.
  std::vector<engine::Button*> ChooseWorldButtonList;  // the button's own Image takes the BG sprite
  std::vector<engine::GameObject*> WorldClickGoList;
  std::vector<engine::Text*> WorldDescriptionTextList;
  std::vector<engine::GameObject*> WorldLockList;      // the lock objects
  std::vector<engine::Text*> WorldLockTextList;        // the label among each lock's children
  std::vector<engine::Text*> WorldLevelTextList;
  std::vector<engine::Text*> WorldGoldTextList;
  std::vector<engine::GameObject*> WorldGoldImageGoList;
  std::string CurrentWorldBG;
  std::string OtherWorldBG;
  engine::Image* ChangeWorldMaskImage = nullptr;     // full screen; its icon is a child
  engine::Image* ChangeWorldIconImage = nullptr;

  // ---- Timed ad bonuses ----
  engine::Button* ADDoubleBonusButton = nullptr;     // the entrance; its Image shows the type icon
  engine::Image* ADDoubleProcessImage = nullptr;     // the radial ring
  engine::GameObject* ADDoubleBonusMultiBadge = nullptr;  // the x2 badge
  engine::Text* DoubleBonusCountingDownText = nullptr;
  std::string ADDoubleGoldIconImage;
  std::string ADDoubleExpIconImage;
  std::string ADDoubleSpeedIconImage;
  std::string ADDoubleGoldRingImage;
  std::string ADDoubleExpRingImage;
  std::string ADDoubleSpeedRingImage;
  engine::GameObject* RewardConfirmPanel = nullptr;
  engine::Text* RewardPanelTitleText = nullptr;
  engine::Text* RewardDescriptionText = nullptr;
  engine::GameObject* RewardDoubleGoldPicture = nullptr;   // the centre picture of each type
  engine::GameObject* RewardDoubleExpPicture = nullptr;
  engine::GameObject* RewardDoubleSpeedPicture = nullptr;
  engine::GameObject* RewardPanelGlow = nullptr;
  engine::GameObject* RewardWatchADObject = nullptr;       // the watch area with an ad
  engine::GameObject* RewardWatchFreeObject = nullptr;     // and its free variant
  engine::Button* RewardPanelWatchADButton = nullptr;
  engine::Button* RewardPanelCancelButton = nullptr;
  engine::Button* CloseRewardConfirmPanelButton = nullptr;
  engine::Button* ADFloatingButton = nullptr;        // anchored to the canvas's lower-left corner
  engine::Text* ADFloatingBonusText = nullptr;
  engine::GameObject* DoubleExpEffectObject = nullptr;
  engine::GameObject* ScreenEffectPanelTransform = nullptr;  // gain texts, falling coins
  engine::GameObject* ScreenEffectFrontTransform = nullptr;  // above every panel
  engine::GameObject* SaveWarning = nullptr;         // shown while progress cannot be saved
  engine::Text* SaveWarningText = nullptr;

  // ---- Gem plus ----
  engine::GameObject* GemPlusPanel = nullptr;
  engine::GameObject* GemPlusGlow = nullptr;
  engine::Button* GemPlusADButton = nullptr;
  engine::Button* GemPlusCloseButton = nullptr;
  engine::Text* GemPlusFreeCountText = nullptr;
  engine::Text* GemPlusRevoerTimeText = nullptr;
  engine::Text* GemPlusADNotAvailableText = nullptr;

  // ---- Rating ----
  engine::GameObject* RatingPanel = nullptr;
  engine::Button* RatingPanelYesButton = nullptr;
  engine::Button* RatingPanelNoButton = nullptr;
  engine::Button* RatingPanelCloseButton = nullptr;

  // ---- Panels with components of their own ----
  TutorialMaskScreen tutorialMask;
  CheckInScreen checkIn;
  TurnTableScreen turnTable;
};

// Fills *out from the screen below canvasRoot (the "UICanvas" object). False, with an error
// naming the file and the first missing or mistyped entry ("content/UI/GymScreen.json: no object
// \"GoldText\"", "content/UI/GymScreen.json: \"GoldText\" has no Text"), when the screen does not
// match; *out is then partly filled and must not be used.
bool BuildGymScreen(engine::GameObject& canvasRoot, GymScreen* out, std::string* error);

#pragma once
// The one scene component that owns a running gym. Declared once here; its operations are
// defined in the folder of the subsystem they belong to (see the banners).
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/game_context.h"
#include "engine/object.h"
#include "persistence/save_data.h"
#include "rewards/ad_type.h"
#include "rewards/reward_offer.h"
#include "ui/gym_screen.h"

namespace engine {
class ColorFlash;
class Camera;
}  // namespace engine

class CustomerController;
class FTUEMaskPanelController;
struct UpgradeKind;

// The scene objects the manager works in, set by the gym scene (found by name when it is bound).
struct GymSceneObjects {
  engine::GameObject* PathPointRoot = nullptr;          // parent of every path point marker
  engine::GameObject* CustomerRootTransform = nullptr;  // parent of every customer
  engine::GameObject* SceneRootTransform = nullptr;     // parent of the loaded part scene
  engine::GameObject* CarContainerTransform = nullptr;  // parent of the street traffic
  engine::GameObject* MainCamera = nullptr;
  engine::GameObject* UICanvas = nullptr;
  engine::GameObject* ClickEffectObject = nullptr;      // the tap effect
};

class GymSceneManager : public engine::Component {
 public:
  GymSceneManager(GymSceneObjects objects, GymScreen screen);
  ~GymSceneManager() override;

  static GymSceneManager* Instance() { return instance(); }

  // ---- Frame (simulation/gym_scene_manager.cpp) ----
  // Creation loads the world, start-up builds its part scene and screen, the frame runs the steps
  // below in a fixed order; pause and quit write the stamps.
  void Awake() override;  // creation
  void Start() override;  // start-up, before the first frame
  void Update() override;
  void FixedUpdate() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

  void LoadCommonPathPosition();
  void LoadPathPositionByPart();
  void LoadWorld();
  void LoadScene();
  void ReplaceEquipmentWithHighLevel(int32_t pEquipmentIndex, int32_t pUpgradeLevel);

  // ---- Customer flow (simulation/customer_flow.cpp) ----
  // Arrivals, the waiting line, the way to a free piece, the training's pay and the way out.
  void UpdateEnterGym();
  void UpdateWaitingLine();
  void UpdateClickAccelarate();
  void UpdateNewComeCustomer();
  void UpdateSpeed();
  void SetCheatInitialCustomers();
  void AddNewComeCustomer(bool pStartFromDoor);
  CustomerController* GenerateNewCustomer();
  int32_t FindEmptyEquipmentIndex();
  bool WaitingLineShouldMoveOn();
  std::vector<engine::Vec3> GetEnterGymPath(engine::Vec3 pStartPosition);
  std::vector<engine::Vec3> GetPathToEquipment(int32_t pEquipment);
  std::vector<engine::Vec3> GetPathToExit(int32_t pEquipment);
  void StartClickSpeedUp();
  void FinishTrain(CustomerController* pCustomerController);
  void CompleteTrain(CustomerController* pCustomerController);
  void WalkOutComplete(CustomerController* pCustomerController);

  // ---- Street traffic (simulation/street_traffic.cpp) ----
  // The cars along the street, restarted with every part scene.
  void RestartCarSystem();

  // ---- Income (economy/income.cpp) ----
  // Gold and gems: every change updates its label and saves; the earn rate and the number texts.
  void AddGold(float pGold);
  void CostGold(float pGold);
  void AddGem(int32_t pGem);
  void CostGem(int32_t pGem);
  void RefreshUI();
  static std::string GetNumberStringByValue(float pValue);
  float CalculateGoldEarnRate(int32_t pWorldIndex);
  int32_t GetEquipmentLevelByIndex(int32_t pEquipmentIndex);
  float GetProfitRateByEquipmentIndex(int32_t pEquipmentIndex);
  void ShowAddGoldEffect(engine::Vec2 pScreenPosition, float pNumber, float pScale);
  void ShowAddGoldEffectAtCenter(float pGold);
  void ShowAddGoldEffectAtScreenCenter();
  void ShowAddGemEffect(float pNumber);
  // The camera the gym is seen through: the bound MainCamera's while it is usable (found
  // without searching the scene, which every payment would), else Camera::Main's.
  engine::Camera* ViewCamera();

  // ---- Total level (economy/total_level.cpp) ----
  // The level bar, the level-up panel and its single or tripled reward, what a new level opens.
  void ClickLevelUpButton();
  void ClickLevelUpADButton();
  void ClickLevelUpCollectButton();
  void CompleteLevelUpMulti3();
  void HandleTotalLevelUp(float pBonus);
  void UpgradeTotalLevel();
  void RefreshTotalLevelStatus();
  void StartLevelUpShaking();
  void EndLevelUpShaking();

  // ---- Facility upgrades (economy/facility_upgrades.cpp, rows in economy/upgrade_kinds.cpp) ----
  // Below its maximum, past its unlock level and with the gold for it, an upgrade can be bought.
  bool CanBuy(const UpgradeKind& pKind);
  void Buy(const UpgradeKind& pKind);      // one level for its price, if it can be bought
  void Refresh(const UpgradeKind& pKind);  // its level and price labels
  void ClickTicketButton();
  void ClickSpeedButton();
  void ClickEquipmentButton();
  void ClickNewComeFrequencyButton();
  void ClickWaitLineCapacityButton();
  void ClickEnergyDrinkButton();
  void ClickAirConditionButton();
  void ClickBathRoomButton();
  void OnFreeTicketCallback();
  void OnFreeSpeedCallback();
  void OnFreeEquipmentCallback();
  void UpgradeEquipment();
  void UpgradeNewcomeFrequency();
  void UpgradeWaitLineCapacity();
  void UpgradeEnergyDrink();
  void UpgradeAirCondition();
  void UpgradeBathRoom();
  void SwitchToNewPart(int32_t pNewPartIndex);
  void ClickFreeTicketButton();
  void ClickFreeSpeedButton();
  void ClickFreeEquipmentButton();
  void OnSetFreeLevelUpButton(bool pShow);
  void RefreshTicketStatus();
  void RefreshSpeedStatus();
  void RefreshEquipmentStatus();
  void RefreshNewComeFrequencyStatus();
  void RefreshWaitLineCapacityStatus();
  void RefreshEnergyDrinkStatus();
  void RefreshAirConditionStatus();
  void RefreshBathRoomStatus();
  void RefreshButtonStatus();

  // ---- Timed ad bonuses (rewards/timed_bonus.cpp) ----
  // The double bonus: an offer now and then (total level 2 and up), a confirm panel, a 90 s boost.
  void UpdateAD();
  void UpdateDoubleBonus();
  void ShowDoubleBonusADEntrance(int32_t pTypeIndex);  // 0 or less: choose the type; 1-3: that ADType
  void ClickADDoubleBonusButton();                     // opens the reward confirm panel
  void ClickRewardPanelCancelButton();
  void ClickCloseRewardConfirmPanelButton();
  void ClickRewardPanelWatchADButton();
  void CompleteDoubleBonusAD(ADType pADType);          // reward routine of the three doubling placements
  void StartDoublingEffect(ADType pADType);
  void StopAlllDoubleEffects();                        // ends the boost, hides the entrance
  void ClearDoubleEffect();                            // the same, every effect unconditionally
  static std::string GetTimeString(float pTime);

  // ---- Floating bonus (rewards/floating_bonus.cpp) ----
  // A coin badge now and then; tapping it and watching an ad pays 300 s of earnings.
  void ShowFloatingBonusADEntrance();
  void ClickADFloatingButton();
  void GiveFloatingBonusReward();  // reward routine of "RANDOM_FLOAT"; pays the open offer once

  // ---- Bonus effects (rewards/bonus_effects.cpp, rewards/work_hard_effect.cpp) ----
  // How a running boost looks; the flags, not these, change the game.
  void PlayDoublingGoldEffect();
  void StopDoublingGoldEffect();
  void PlayDoublingExpEffect();
  void StopDoublingExpEffect();
  void PlayDoublingSpeedEffect();
  void StopDoublingSpeedEffect();
  void ShowDoubleSpeedEffectOnEquipment(int32_t pEquipmentIndex);
  void HideDoubleSpeedEffectOnEquipment(int32_t pEquipmentIndex);

  // ---- Offline reward (rewards/offline_reward.cpp) ----
  // Stamps on pause, quit and world leave; the check, the panel and its three buttons.
  void WriteWorldLeaveStamp(int32_t pWorldIndex);  // "OffLineTimeTick" + world, flushed
  bool CheckNeedShowOffLineRewardByWorld(int32_t pWorldIndex);
  float CalculateOffLineBaseReward(float pOffLineTimeInSeconds, int32_t pWorldIndex);
  void ShowOfflineRewardPanel();
  void DelayShowOfflineRewardPanel();
  void ClickOffLineCollectButton();
  void ClickOffLineRewardCloseButton();
  void ClickOffLineMulti3Button();
  void CompleteOffLineMulti3();  // reward routine of "OFFLINE_REWARD_MULTI3"; pays the open offer once
  void KeepOffLineStampCurrent();  // from start-up on, the pause stamp follows the running game

  // ---- Settings and rating (ui/settings_panel.cpp) ----
  // The sound and shake switches, saved at once; the rating prompt, closed by each of its buttons.
  void ClickOpenSettingPanelButton();
  void ClickCloseSettingPanelButton();
  void ClickSoundOnOffButton();
  void ClickShakeOnOffButton();
  void ClickLanguageButton();     // the next language, saved; every label shows it at once
  void RefreshSettingSwitches();  // the switch sprites from the saved flags
  void ClickRatingPanelYesButton();
  void ClickRatingPanelNoButton();
  void ClickRatingPanelCloseButton();

  // ---- Worlds (economy/worlds.cpp) ----
  // The world panel and the switch to another world, one at a time.
  void ClickOpenWorldSelectionPanelButton();
  void ClickCloseWorldSelectionPanelButton();
  void ClickChooseWorldButton(int32_t pWorldIndex);  // ignored while a switch runs
  void RefreshWorldSelectionPanel();
  void SwitchWorld(int32_t pNewWorldIndex);  // the 1.05 s fade; ChangeWorld at full black
  void ChangeWorld(int32_t pNewWorldIndex);

  // ---- Shop (economy/shop.cpp, economy/shop_customers.cpp) ----
  // The manager and the member types, bought with gems, on the three tabs of one panel.
  void ClickShopButton();
  void ClickOpenFitnessPanelButton();
  void ClickCloseFitnessPanelButton();
  void OpenShopPanel(int32_t pTabIndex);  // 1 manager, 2 customer types, 3 club; other: the panel only
  void ClickManagerTabButton();
  void ClickCustomerTabButton();
  void ClickClubTabButton();
  void ClickManagerButton();
  void UpgradeManager();
  void RefreshManagerPanel();
  void ShowManagerFigure();
  void ClickCustomerButton(int32_t pCustomerIndex);  // type 4-11
  void RefreshCustomerPanel();

  // ---- Club card (economy/club_card.cpp) ----
  // The player's card: every world's progress at a glance.
  void RefreshClubPanel();
  void CountClubTraining();   // one finished training of the current world
  void StartClubPlayTime();   // the current world's play time counts from now
  void WriteClubPlayTime();   // into the store, unflushed
  float ClubPlaySeconds() const;  // the current world's, up to now

  // ---- Gem plus (rewards/gem_plus.cpp) ----
  // One claim at a time for an ad; each claim starts an eight-hour recovery counted in real time.
  void ClickGemPlusButton();          // opens the panel
  void ClickGemPlusADButton();
  void ClickGemPlusCloseButton();
  void GetGemPlusReward();            // reward routine of "GEM_PLUS"; pays the open offer once
  void UpdateGemPlusRemain();         // the count and both labels from gemPlusRemainTime
  void CheckGemPlusPopupButton();
  void StartRemainCountDown();        // stops a running RemainCountDown and starts a new one
  void ResumeGemPlus();               // stored remaining time less the time away, then the countdown

  // ---- Tutorial (ui/tutorial.cpp) ----
  // The first-time hints, stepped once per frame.
  void UpdateFTUE();

  // ---- Rewarded ads (ads/rewarded_ads.cpp) ----
  // Whether a rewarded ad could be shown now.
  bool IsRewardedAdReady() const;

  // ---- State: the scene and the screen (simulation/gym_scene_manager.cpp) ----
  GymSceneObjects objects;
  GymScreen screen;                      // the screen references; the canvas owns the objects
  engine::Color ShopTabActiveColor{0.0f};
  std::unique_ptr<SaveData> saveData;    // the current world's record; owned here
  engine::GameObject* currentSceneObject = nullptr;      // the part scene; the scene owns it
  std::vector<engine::GameObject*> equipmentObjectList;  // index = slot; the part scene owns them
  engine::GameObject* airConditionerObject = nullptr;    // the extras of the part scene
  engine::GameObject* bathRoomObject = nullptr;
  engine::GameObject* energyDrinkObject = nullptr;
  int32_t CurrentPartIndex = 0;   // 0-3
  int32_t CurrentWorldIndex = 0;  // 1-4
  float currentGoldRate = 0.0f;   // the loaded world's gold rate; table money getters apply it
  std::array<std::vector<engine::Vec3>, 4> pathPositionList;       // per part, local to PathPointRoot
  std::array<std::vector<engine::Vec3>, 4> equipmentPositionList;  // per part, per slot
  engine::Vec3 newComeStartPosition{0.0f}, enterGymPosition{0.0f};
  engine::Vec3 exitGymPosition{0.0f}, exitGymPosition1{0.0f}, exitGymPosition2{0.0f}, exitGymPosition3{0.0f};
  engine::Vec3 waitLineCornerPosition{0.0f};
  engine::Vec3 carPosition1{0.0f}, carPosition2{0.0f}, carPosition3{0.0f}, carPosition4{0.0f};
  float _timeInterval = 0.0f;   // seconds since the last free-upgrade decision (fixed step)
  bool _isShortOfCoin = false;  // an upgrade could not be paid since the last decision

  // ---- State: customer flow (simulation/customer_flow.cpp) ----
  int32_t gymCustomerCapacity = 0;
  int32_t gymEquipmentLevel = 0;             // pieces of equipment bought (the table's count)
  int32_t queueCustomerCapacity = 0;
  float newComeCustomerGap = 0.0f;           // seconds between new customers
  float newComeCustomerRandom = 0.0f;        // seconds; spawn threshold of this round
  float newComeCustomerAccumulate = 0.0f;    // seconds since the last spawn
  bool isClickSpeedingUp = false;
  float clickSpeedUpAccumulate = 0.0f;       // seconds of the running tap speed-up
  float noUpdateTimeAccumulate = 0.0f;       // seconds
  engine::Plane clickPlane;                  // the floor plane taps are cast onto
  std::vector<CustomerController*> queueCustomerList;   // head first; the scene owns the objects
  std::vector<CustomerController*> gymCustomerList;
  std::vector<CustomerController*> outGymCustomerList;
  std::vector<int32_t> emptyEquipmentList;              // free bought slots, in the order they freed
  std::vector<int32_t> currentCustomerIndexList;        // customer types that may arrive
  int64_t trainingsFinished = 0;  // FinishTrain calls since the manager was created (reports)
  int64_t arrivalsTurnedAway = 0;  // spawns a full line discarded since then (reports)
  double trainingGold = 0.0;       // gold those trainings paid (reports)
  double doubledTrainingGold = 0.0;  // of it, the doubled half while gold was doubled (reports)
  // Coarse frames lived in fine steps (Time::fineSteps): the manager sees at a frame's start
  // what its customers did during the last one. Each fine step it saw too late is given back to
  // the customers it sets going then, so the door works as at the game's own frame rate.
  struct DoorNews {
    int32_t slotFreedStepsLeft = -1;   // fine steps left in the frame when a slot freed; -1: none
    int32_t headArrivedStepsLeft = -1; // ... when the head of the line reached the door
  } doorNews;
  int32_t lateFineSteps = 0;  // during Update: how late the door's news came; 0 otherwise

  // ---- State: facility upgrades and total level (economy/facility_upgrades.cpp, total_level.cpp) ----
  int32_t ticketMaxLevel = 0, speedMaxLevel = 0, equipmentMaxLevel = 0;
  int32_t newComeFrequencyMaxLevel = 0, waitLineCapacityMaxLevel = 0, totalLevelMaxLevel = 0;
  int32_t energyDrinkMaxLevel = 0, airConditionMaxLevel = 0, bathRoomMaxLevel = 0;
  int32_t energyDrinkUnlockLevel = 0, airConditionUnlockLevel = 0, bathRoomUnlockLevel = 0;  // total levels
  bool levelUpButtonIsShaking = false;
  RewardOffer levelUpOffer;       // open from the level-up panel's opening to its one payment

  // ---- State: timed ad bonuses and their effects (rewards/timed_bonus.cpp, bonus_effects.cpp) ----
  float ADDoubleBonusOccurAccumulate = 0.0f;  // seconds counted toward the next double bonus offer
  float NextADDoubleBonusGapTime = 0.0f;      // seconds of the current wait
  int32_t currentDoubleADType = 0;            // the offered ADType: 1 gold, 2 experience, 3 speed
  float ADDoubleBonusSandClock = 0.0f;        // seconds left of the running boost
  bool isDoublingGold = false, isDoublingExp = false, isDoublingSpeed = false, isDoubleShowing = false;
  RewardOffer doubleBonusOffer;               // open from the entrance's showing to the boost's start
  engine::ColorFlash* doubleSpeedEffectController = nullptr;   // on the main camera
  engine::ColorFlash* doubleSpeedEffectController2 = nullptr;
  std::map<int32_t, engine::GameObject*> doubleSpeedEffectDic;  // slot -> shown work-hard effect
  std::vector<engine::GameObject*> workHardEffectPool;          // hidden markers; the scene owns them

  // ---- State: floating bonus (rewards/floating_bonus.cpp) ----
  float ADFlotingBonusAccumulate = 0.0f;    // seconds counted toward the next floating offer
  float NextADFloatingBonusGapTime = 0.0f;  // seconds of the current wait
  bool IsFloatShowing = false;
  float floatingBonusGold = 0.0f;           // gold of the current offer, fixed when the badge appeared
  RewardOffer floatingBonusOffer;           // open from the badge's showing to its one payment

  // ---- State: offline reward (rewards/offline_reward.cpp) ----
  bool alreadyShowOffLineReward = false;
  float offLineBaseReward = 0.0f;      // gold of the pending offline offer
  float offLineRewardSeconds = 0.0f;   // seconds the pending offline offer covers, after the cap
  bool offLineRewardCapped = false;    // the time away was longer than the cap
  RewardOffer offLineRewardOffer;      // open from the panel's showing to its one payment

  // ---- State: gem plus (rewards/gem_plus.cpp) ----
  int32_t gemPlusFreeCount = 0;
  int32_t gemPlusRemainTime = 0;  // seconds until the claim is available again; 0 when it is
  RewardOffer gemPlusOffer;       // open from the AD button's request to its one payment

  // ---- State: worlds and the club card (economy/worlds.cpp, club_card.cpp) ----
  bool isSwitchingWorld = false;       // from SwitchWorld until its fade has ended
  float clubPlaySecondsAtLoad = 0.0f;  // seconds the current world had been played when it loaded
  float clubPlayLoadTime = 0.0f;       // game time (seconds) of that load

  // ---- State: tutorial (ui/tutorial.cpp) ----
  FTUEMaskPanelController* ftueMaskPanelController = nullptr;  // the tutorial spotlight, on the screen

 private:
  void WireButtons();
  void OpenShopFromButton(int32_t pTabIndex);
  void SelectShopTab(int32_t pTabIndex);
  void ShowEquipmentAppear(engine::GameObject* slotObject);
  void PlayOpeningFade();
  void WriteOfflineStamps();
  void HideOfflineRewardPanel();
  void PayOfflineReward(float pGold);
  void HideDoubleBonusEntrance();
  void WithdrawDoubleBonusOffer();
  void ReleaseInstance();  // the end of this manager, by destruction or by the scene
  static GymSceneManager*& instance() { return engine::GameInstance<GymSceneManager>(); }
};

// Part of the gym for an equipment count: 0 below 7, 1 below 13, 2 up to 18, else 3.
int32_t PartIndexForEquipmentCount(int32_t count);
int32_t SlotCountOfPart(int32_t part);  // 6, 12, 18, 24
// Model level (1-3) of the slot at position `order` of the part-3 purchase sequence, for an
// equipment level (1-72).
int32_t HighLevelModelOfSequencePosition(int32_t order, int32_t equipmentLevel);
// Adds the gym manager to the object that holds the gym scene ("Scenes/Gym" instance), finding
// its scene objects and screen by name. nullptr with an error naming what is missing.
GymSceneManager* AttachGymSceneManager(engine::GameObject& gymRoot, std::string* error);

// The gym's frame: construction, creation, start-up, scene loading, the frame loop, the fixed
// step and the pause and quit handling. Everything here runs on the main thread; the save record
// is written by the operation that changes it, never here.
#include "simulation/gym_scene_manager.h"

#include <algorithm>
#include <functional>
#include <string>

#include "data/const_define.h"
#include "data/db_manager.h"
#include "engine/effects.h"
#include "engine/random.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/log.h"
#include "engine/prefs_store.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "rewards/check_in.h"
#include "rewards/offline_stamps.h"
#include "rewards/turn_table.h"
#include "simulation/customer_flow_rules.h"
#include "simulation/gym_content.h"
#include "ui/press_pulse.h"
#include "ui/sound_manager.h"
#include "ui/tutorial_mask.h"


namespace {
// Handed to SetGoldMultiplierSource as a plain function, so it looks up the live manager on each
// call. A change of currentGoldRate therefore counts at once without registering again, and with
// no manager the rate is a neutral 1.
float GoldRateOfLiveManager() {
  GymSceneManager* manager = GymSceneManager::Instance();
  return manager ? manager->currentGoldRate : 1.0f;
}
}  // namespace

// The bounds follow SlotCountOfPart: a part is left when its slots are full. 6 pieces still fit
// part 0 and 7 need part 1; 18 fit part 2 and 19 need part 3. Counts above 24 stay in part 3,
// where they raise models instead of filling slots.
int32_t PartIndexForEquipmentCount(int32_t count) {
  if (count < 7) return 0;
  if (count < 13) return 1;
  if (count <= 18) return 2;
  return 3;
}

int32_t SlotCountOfPart(int32_t part) { return 6 * (part + 1); }

// From 25 on, each equipment level raises one more position by one model, in purchase order. Level
// 25 gives position 0 model 2, level 30 gives it to positions 0 to 5, and at 48 all 24 have it.
// Level 49 then starts again at position 0 with model 3, and 72 completes the round.
int32_t HighLevelModelOfSequencePosition(int32_t order, int32_t equipmentLevel) {
  if (equipmentLevel <= 24) return 1;
  if (equipmentLevel <= 48) return order <= equipmentLevel - 25 ? 2 : 1;
  return order <= equipmentLevel - 49 ? 3 : 2;
}

GymSceneManager::GymSceneManager(GymSceneObjects sceneObjects, GymScreen gymScreen)
    : objects(sceneObjects), screen(std::move(gymScreen)) {
  ShopTabActiveColor = engine::Color32(255, 138, 0, 255);
  // The maxima are read from the tables once, so the tables must be loaded before a manager is
  // constructed.
  ticketMaxLevel = DBManager::TicketTable.Count();
  speedMaxLevel = DBManager::SpeedTable.Count();
  equipmentMaxLevel = DBManager::EquipmentTable.Count();
  newComeFrequencyMaxLevel = DBManager::NewComeFrequencyTable.Count();
  waitLineCapacityMaxLevel = DBManager::WaitLineCapacityTable.Count();
  totalLevelMaxLevel = DBManager::TotalLevelTable.Count();
  // For these three extras the maximum is one below the row count, unlike the full count used
  // above: 6 rows would give a maximum of 5.
  energyDrinkMaxLevel = DBManager::EnergyDrinkTable.Count() - 1;
  airConditionMaxLevel = DBManager::AirConditionTable.Count() - 1;
  bathRoomMaxLevel = DBManager::BathRoomTable.Count() - 1;
  energyDrinkUnlockLevel = 5;
  airConditionUnlockLevel = 10;
  bathRoomUnlockLevel = 15;
  currentGoldRate = 1.0f;
  gemPlusFreeCount = 1;
  clickPlane = engine::Plane{engine::Vec3(0.0f, 1.0f, 0.0f), -10.0f};
}

GymSceneManager::~GymSceneManager() { ReleaseInstance(); }

// Runs from OnDestroy and again from the destructor. The check turns the second call into nothing,
// and it keeps an old manager from unregistering a newer one that has already taken its place in
// Awake.
void GymSceneManager::ReleaseInstance() {
  // The table rows read the live manager's gold rate; a manager that is gone has none.
  if (instance() != this) return;
  instance() = nullptr;
  SetGoldMultiplierSource(nullptr);
}

// ---- Creation ----

void GymSceneManager::Awake() {
  // The instance is set before the rate source, which looks the manager up through it. Until
  // LoadWorld sets the world's rate, the source returns the 1 from the constructor.
  instance() = this;
  SetGoldMultiplierSource(&GoldRateOfLiveManager);
  // LoadWorld reads through this record without a check, so it has to exist before that call.
  saveData = std::make_unique<SaveData>(*scene().services().prefs);
  LoadCommonPathPosition();
  LoadPathPositionByPart();
  LoadWorld();
  // Keeping the screen awake is the desktop host's concern; headless there is no screen.
}

void GymSceneManager::OnDestroy() { ReleaseInstance(); }

namespace {
engine::Vec3 MarkerPosition(engine::GameObject* root, const std::string& path) {
  engine::GameObject* marker = root->Find(path);
  if (!marker) {
    // Markers are required content, validated when the content loads; a miss here is a bug.
    engine::log::Error("missing path point marker " + root->name + "/" + path);
    // Loading goes on with the origin of PathPointRoot in place of the missing point.
    return engine::Vec3(0.0f);
  }
  // Local to PathPointRoot even when the marker sits below a group ("WaitingLine/NewBorn").
  return root->InverseTransformPoint(marker->position());
}
}  // namespace

void GymSceneManager::LoadCommonPathPosition() {
  // Each row pairs a marker name with a pointer to the member that receives its position, so a new
  // common point needs a member and a row but no code here.
  for (const CommonPathPoint& point : kCommonPathPoints)
    this->*point.position = MarkerPosition(objects.PathPointRoot, point.marker);
}

void GymSceneManager::LoadPathPositionByPart() {
  for (int32_t part = 0; part < ConstDefine::PartCount; ++part) {
    // Both lists are cleared before they are filled, so loading again does not double the points.
    // They are filled in ascending order because the index serves as the point or slot number.
    pathPositionList[part].clear();
    for (int32_t n = 0; n < PathPointCountOfPart(part); ++n)
      pathPositionList[part].push_back(MarkerPosition(objects.PathPointRoot, PathPointMarker(part, n)));
    equipmentPositionList[part].clear();
    for (int32_t s = 0; s < SlotCountOfPart(part); ++s)
      equipmentPositionList[part].push_back(MarkerPosition(objects.PathPointRoot, SlotMarker(part, s)));
  }
}

// Turns the saved levels into the values the running game uses and resets the bonus state. It
// builds no objects: LoadScene does that afterwards from the part, world and capacity set here.
void GymSceneManager::LoadWorld() {
  saveData->Load();
  gymEquipmentLevel = DBManager::EquipmentTable.at(saveData->EquipmentLevel).count;
  // Pieces past 24 raise existing models and add no place to train: a count of 30 still gives a
  // capacity of 24, and the part index below becomes 3.
  gymCustomerCapacity = std::min(gymEquipmentLevel, 24);
  CurrentPartIndex = PartIndexForEquipmentCount(gymEquipmentLevel);
  CurrentWorldIndex = saveData->CurrentWorldIndex;
  currentGoldRate = ConstDefine::GetGoldRate(CurrentWorldIndex);
  queueCustomerCapacity = DBManager::WaitLineCapacityTable.at(saveData->WaitLineCapacityLevel).count;
  newComeCustomerGap = DBManager::NewComeFrequencyTable.at(saveData->NewComeFrequencyLevel).gap;
  // Offer timers and boost flags start afresh with the loaded world, so nothing counted or running
  // before the load carries over.
  ADDoubleBonusOccurAccumulate = 0.0f;
  ADFlotingBonusAccumulate = 0.0f;
  IsFloatShowing = false;
  isDoublingGold = false;
  isDoublingExp = false;
  isDoublingSpeed = false;
  isDoubleShowing = false;
}

// ---- Scene loading ----

void GymSceneManager::LoadScene() {
  // Needs the values of LoadWorld. The order inside matters too: slots are collected first, then
  // raised models are swapped in, and only then are the bought slots shown and listed as free.
  engine::Scene& s = scene();
  const int32_t P = CurrentPartIndex;
  currentSceneObject = s.services().resources->Instantiate(s, PartScenePath(CurrentWorldIndex, P), nullptr);
  currentSceneObject->SetParent(objects.SceneRootTransform, false);

  equipmentObjectList.clear();
  for (int32_t slot = 0; slot < SlotCountOfPart(P); ++slot) {
    engine::GameObject* slotObject = currentSceneObject->Find(EquipmentSlotPath(slot));
    // Slots not bought yet stay hidden until their equipment is bought.
    if (slotObject) slotObject->SetActive(false);
    // A slot that was not found is stored as null, so the list index stays equal to the slot
    // number.
    equipmentObjectList.push_back(slotObject);
  }

  // Past 24 pieces the part-3 gym raises its pieces one by one, in its purchase order.
  const auto& order = ConstDefine::NewEquipmentSequence[3];
  // With 30 pieces, positions 0 to 5 get model 2 and the rest keep the model that came with the
  // part scene. This runs before the pop-in below, which would otherwise animate objects that are
  // about to be destroyed.
  for (int32_t i = 0; gymEquipmentLevel > 24 && i < 24; ++i)
    if (const int32_t model = HighLevelModelOfSequencePosition(i, gymEquipmentLevel); model > 1)
      ReplaceEquipmentWithHighLevel(order[i], model);

  airConditionerObject = currentSceneObject->Find("Others/AirConditioner");
  bathRoomObject = currentSceneObject->Find("Others/BathRoom");
  energyDrinkObject = currentSceneObject->Find("Others/EnergyDrink");

  // The first gymCustomerCapacity entries of the part's purchase order are the bought slots. With
  // 13 pieces the gym is in part 2, so 13 of its 18 slots appear and go on the free list in that
  // order.
  emptyEquipmentList.clear();
  for (int32_t i = 0; i < gymCustomerCapacity; ++i) {
    int32_t slot = ConstDefine::NewEquipmentSequence[P][i];
    emptyEquipmentList.push_back(slot);
    ShowEquipmentAppear(equipmentObjectList[slot]);
  }

  RestartCarSystem();
}

void GymSceneManager::ShowEquipmentAppear(engine::GameObject* slotObject) {
  // Bought equipment is shown (it would otherwise never be seen) and pops in from nothing.
  slotObject->SetActive(true);
  // The scale is read before it is set to zero because it is the target of the tween. The slot
  // must therefore be at its full size when this is called; in the middle of a pop-in, a smaller
  // size would become the final one.
  engine::Vec3 scale = slotObject->localScale;
  slotObject->localScale = engine::Vec3(0.0f);
  scene().tweens().Scale(slotObject, scale, 0.5f).WithEase(engine::Ease::OutBounce);
}

// Swaps the object of one slot for a higher model and keeps its place in the hierarchy. The kind
// comes from the layout of part 3, so the index must be a slot of that part.
void GymSceneManager::ReplaceEquipmentWithHighLevel(int32_t pEquipmentIndex, int32_t pUpgradeLevel) {
  engine::Scene& s = scene();
  const int32_t kind = ConstDefine::EquipmentLayout[3][pEquipmentIndex];
  engine::GameObject* old = equipmentObjectList[pEquipmentIndex];
  s.Destroy(old);  // freed at the end of the frame, so it can still be read below

  engine::GameObject* model = s.services().resources->Instantiate(s, EquipmentModelPath(kind, pUpgradeLevel), nullptr);
  model->SetParent(old->parent(), false);
  // Kind 1 stands at its own fixed height of 0.72 and takes only x and z from the old piece; other
  // kinds take the whole position. The scale is not copied, so the model keeps its own.
  model->localPosition = kind == 1 ? engine::Vec3(old->localPosition.x, 0.72f, old->localPosition.z)
                                   : old->localPosition;
  model->localRotation = old->localRotation;
  model->name = std::to_string(pEquipmentIndex);
  // A slot that is still hidden stays hidden after the swap; LoadScene shows the bought ones
  // later.
  model->SetActive(old->activeSelf());
  // The list must point to the new model before the frame ends, when the old object is freed.
  equipmentObjectList[pEquipmentIndex] = model;
}

// ---- Frame loop ----

void GymSceneManager::Update() {
  UpdateFTUE();
  // Turns what the customers reported since the last frame into the number of fine steps by which
  // the door reacts late. It has to be known before the two door steps below run.
  lateFineSteps = DoorLateSteps(doorNews.slotFreedStepsLeft, doorNews.headArrivedStepsLeft);
  // Cleared before the door steps, so anything reported from here on is kept for the next frame.
  doorNews = {};
  UpdateEnterGym();
  UpdateWaitingLine();
  // Back to zero so that customers set going later in the frame, such as new arrivals, are not
  // given steps meant for the door.
  lateFineSteps = 0;
  UpdateClickAccelarate();
  UpdateNewComeCustomer();
  UpdateSpeed();
  UpdateAD();
  UpdateDoubleBonus();
}

// Decides about the free upgrade buttons at most once in 10 seconds, and only after an upgrade
// could not be paid. A shortage at 4 seconds waits until the timer passes 10; one at 200 seconds
// is handled in the next fixed step.
void GymSceneManager::FixedUpdate() {
  _timeInterval += scene().time().fixedDeltaTime;
  // Keeps the timer from growing without limit while no shortage occurs. A shortage just after the
  // wrap waits for 10 seconds again.
  if (_timeInterval > 1800.0f) _timeInterval = 0.0f;
  if (_timeInterval > 10.0f && _isShortOfCoin) {
    // Also called with false, when the total level is below 10 or no ad is ready. Either way the
    // flag and timer are reset, so the next decision needs a new shortage.
    OnSetFreeLevelUpButton(saveData->TotalLevel >= 10 && IsRewardedAdReady());
    _isShortOfCoin = false;
    _timeInterval = 0.0f;
  }
}

// ---- Pause, resume, quit ----

void GymSceneManager::WriteOfflineStamps() {
  // Both stamps go to disk together: a game killed while in the background keeps its gem plus
  // countdown as well as its offline time.
  engine::PreferencesStore& store = *scene().services().prefs;
  AdvanceOffLineStamp(scene(), 0);
  store.SetInt("RemainTime_GemPlus", gemPlusRemainTime);
  WriteClubPlayTime();
  // WriteClubPlayTime leaves its value unflushed, so the flush has to come after it.
  store.Flush();
}

void GymSceneManager::OnApplicationPause(bool paused) {
  if (paused) {
    // Each pause begins a new absence, so the next return may offer a reward again.
    alreadyShowOffLineReward = false;
    WriteOfflineStamps();
    return;
  }
  if (!alreadyShowOffLineReward && CheckNeedShowOffLineRewardByWorld(0)) DelayShowOfflineRewardPanel();
  ResumeGemPlus();
}

void GymSceneManager::OnApplicationQuit() {
  alreadyShowOffLineReward = false;
  WriteOfflineStamps();
}

// ---- Start-up ----

void GymSceneManager::Start() {
  engine::Scene& s = scene();
  equipmentObjectList.clear();
  newComeCustomerRandom = newComeCustomerGap;  // the first customer comes one full gap after start
  queueCustomerList.clear();
  gymCustomerList.clear();
  outGymCustomerList.clear();
  emptyEquipmentList.clear();

  LoadScene();
  WireButtons();
  StartClubPlayTime();
  // The figure comes with the manager; a restart shows the manager that was bought.
  if (saveData->ManagerLevel >= 1) ShowManagerFigure();

  NextADDoubleBonusGapTime = ConstDefine::DoubleBonusFirstADOccurTime;
  // The wait is spread by 30 percent either way: a base of 100 seconds would give 70 to 130. The
  // first double bonus above has a fixed wait instead.
  NextADFloatingBonusGapTime = ConstDefine::FloatingBonusADGapTime * s.services().random->Range(0.7f, 1.3f);
  if (!saveData->IsSoundActive && SoundManager::Instance()) SoundManager::Instance()->MuteAllSound();
  RefreshSettingSwitches();
  std::vector<engine::ColorFlash*> filters;
  if (objects.MainCamera) objects.MainCamera->GetComponentsInChildren(filters);
  // The first two flashes found under the camera are used, in the order of the search. With fewer
  // than two the pointers stay null, so users must check them. Both start disabled.
  doubleSpeedEffectController = filters.size() > 0 ? filters[0] : nullptr;
  doubleSpeedEffectController2 = filters.size() > 1 ? filters[1] : nullptr;
  if (doubleSpeedEffectController) doubleSpeedEffectController->enabled = false;
  if (doubleSpeedEffectController2) doubleSpeedEffectController2->enabled = false;

  // Comes after WireButtons, which hides this panel, and before the stamp starts to follow the
  // running game, since the check needs the stamp left by the last session.
  if (!alreadyShowOffLineReward && CheckNeedShowOffLineRewardByWorld(0)) ShowOfflineRewardPanel();
  KeepOffLineStampCurrent();
  RefreshUI();
  RefreshButtonStatus();

  PlayOpeningFade();

  engine::PreferencesStore& store = *s.services().prefs;
  // A store without the key counts as a new day, so the red points show on the first run.
  if (screen.SignInRedPoint) screen.SignInRedPoint->SetActive(store.GetInt("NewDay", 1) == 1);
  if (screen.TurnTableRedPoint) screen.TurnTableRedPoint->SetActive(store.GetInt("NewDayForTurnTable", 1) == 1);

  SetCheatInitialCustomers();
  // The host reports no return from the background at start-up; the gem plus steps of one run here.
  ResumeGemPlus();
}

// Starts from opaque black, fades the mask to transparent in half a second and then deactivates
// it. The icon is hidden because the mask is shared with the world change.
void GymSceneManager::PlayOpeningFade() {
  engine::Image* mask = screen.ChangeWorldMaskImage;
  mask->gameObject()->SetActive(true);
  screen.ChangeWorldIconImage->gameObject()->SetActive(false);
  mask->color = engine::Color(0, 0, 0, 1);
  engine::GameObject* maskObject = mask->gameObject();
  engine::TweenManager& tweens = scene().tweens();
  tweens.Sequence(maskObject->id())
      .Then(tweens.TweenColor(maskObject->id(), [mask] { return mask->color; },
                              [mask](engine::Color c) { mask->color = c; }, engine::Color(0, 0, 0, 0), 0.5f)
                .WithEase(engine::Ease::Linear))
      .ThenCall([maskObject] { maskObject->SetActive(false); });
}

// Besides connecting the handlers, this puts panels and offer buttons in their hidden starting
// state, so it must run before anything in Start that opens one. The handlers capture this manager
// and are valid only while it lives.
void GymSceneManager::WireButtons() {
  // Every button loses its earlier listeners first, in the order of the screen.
  auto wire = [](engine::Button* button, std::function<void()> handler) {
    // Without this, wiring a button twice would run its handler twice per click, and a purchase
    // would be made twice.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(std::move(handler));
  };
  wire(screen.LevelUpButton, [this] { ClickLevelUpButton(); });
  wire(screen.TicketButton, [this] { ClickTicketButton(); });
  wire(screen.FreeTicketButton, [this] { ClickFreeTicketButton(); });
  wire(screen.FreeSpeedButton, [this] { ClickFreeSpeedButton(); });
  wire(screen.SpeedButton, [this] { ClickSpeedButton(); });
  wire(screen.FreeEquipmentButton, [this] { ClickFreeEquipmentButton(); });
  wire(screen.EquipmentButton, [this] { ClickEquipmentButton(); });
  for (engine::Button* b : {screen.TicketButton, screen.FreeTicketButton, screen.FreeSpeedButton, screen.SpeedButton,
                            screen.FreeEquipmentButton, screen.EquipmentButton}) {
    // Gives each of these buttons a material of its own, so a change to one does not show on
    // others sharing it.
    if (auto* image = b->gameObject()->GetComponent<engine::Image>()) image->MakeMaterialPrivate();
  }
  // The free variants stay hidden until OnSetFreeLevelUpButton decides about them.
  for (engine::Button* b : {screen.FreeTicketButton, screen.FreeSpeedButton, screen.FreeEquipmentButton})
    b->gameObject()->SetActive(false);
  wire(screen.NewComeFrequencyButton, [this] { ClickNewComeFrequencyButton(); });
  wire(screen.WaitLineCapacityButton, [this] { ClickWaitLineCapacityButton(); });
  wire(screen.EnergyDrinkButton, [this] { ClickEnergyDrinkButton(); });
  wire(screen.AirConditionButton, [this] { ClickAirConditionButton(); });
  wire(screen.BathRoomButton, [this] { ClickBathRoomButton(); });
  wire(screen.OpenFitnessPanelButton, [this] { ClickOpenFitnessPanelButton(); });
  wire(screen.ShopButton, [this] { ClickShopButton(); });
  wire(screen.CloseFitnessPanelButton, [this] { ClickCloseFitnessPanelButton(); });
  screen.ShopPanel->SetActive(false);
  wire(screen.LevelUpADButton, [this] { ClickLevelUpADButton(); });
  wire(screen.LevelUpCollectButton, [this] { ClickLevelUpCollectButton(); });
  // Closing the panel runs the same handler as collecting, so the reward is not lost by closing.
  wire(screen.CloseLevelUpPanelButton, [this] { ClickLevelUpCollectButton(); });
  screen.LevelUpPanel->SetActive(false);
  wire(screen.ADFloatingButton, [this] { ClickADFloatingButton(); });
  screen.ADFloatingButton->gameObject()->SetActive(false);
  wire(screen.OpenSettingPanelButton, [this] { ClickOpenSettingPanelButton(); });
  wire(screen.CloseSettingPanelButton, [this] { ClickCloseSettingPanelButton(); });
  wire(screen.SoundOnOffButton, [this] { ClickSoundOnOffButton(); });
  wire(screen.ShakeOnOffButton, [this] { ClickShakeOnOffButton(); });
  wire(screen.LanguageButton, [this] { ClickLanguageButton(); });
  screen.SettingPanel->SetActive(false);
  wire(screen.ADDoubleBonusButton, [this] { ClickADDoubleBonusButton(); });
  screen.ADDoubleBonusButton->gameObject()->SetActive(false);
  wire(screen.OffLineRewardCloseButton, [this] { ClickOffLineRewardCloseButton(); });
  wire(screen.OffLineMulti3Button, [this] { ClickOffLineMulti3Button(); });
  wire(screen.OffLineCollectButton, [this] { ClickOffLineCollectButton(); });
  screen.OffLineRewardPanel->SetActive(false);
  wire(screen.OpenWorldSelectionPanelButton, [this] { ClickOpenWorldSelectionPanelButton(); });
  // Worlds count from 1 and the list from 0: the button at index 0 chooses world 1. The number is
  // captured by value, as the loop variable is gone when the click comes.
  for (int32_t w = 1; w <= static_cast<int32_t>(screen.ChooseWorldButtonList.size()); ++w)
    wire(screen.ChooseWorldButtonList[w - 1], [this, w] { ClickChooseWorldButton(w); });
  wire(screen.CloseWorldSelectionPanelButton, [this] { ClickCloseWorldSelectionPanelButton(); });
  screen.WorldSelectionPanel->SetActive(false);
  screen.ADDoubleProcessImage->fillAmount = 0.0f;
  wire(screen.RewardPanelCancelButton, [this] { ClickRewardPanelCancelButton(); });
  wire(screen.CloseRewardConfirmPanelButton, [this] { ClickCloseRewardConfirmPanelButton(); });
  wire(screen.RewardPanelWatchADButton, [this] { ClickRewardPanelWatchADButton(); });
  screen.RewardConfirmPanel->SetActive(false);
  // The pulse belongs to the click and not to the tab handler, so switching tabs from code does
  // not animate the button.
  wire(screen.ManagerTabButton, [this] {
    PlayPressPulse(scene().tweens(), screen.ManagerTabButton);
    ClickManagerTabButton();
  });
  wire(screen.CustomerTabButton, [this] {
    PlayPressPulse(scene().tweens(), screen.CustomerTabButton);
    ClickCustomerTabButton();
  });
  wire(screen.ClubTabButton, [this] {
    PlayPressPulse(scene().tweens(), screen.ClubTabButton);
    ClickClubTabButton();
  });
  for (int32_t i = 0; i < static_cast<int32_t>(screen.CustomerButtonList.size()); ++i) {
    wire(screen.CustomerButtonList[i], [this, i] {
      PlayPressPulse(scene().tweens(), screen.CustomerButtonList[i]);
      // Customer types on these buttons start at 4: index 0 is type 4 and index 7 is type 11.
      ClickCustomerButton(i + 4);
    });
  }
  wire(screen.ManagerButton, [this] { ClickManagerButton(); });
  wire(screen.GemPlusButton, [this] { ClickGemPlusButton(); });
  wire(screen.GemPlusADButton, [this] { ClickGemPlusADButton(); });
  wire(screen.GemPlusCloseButton, [this] { ClickGemPlusCloseButton(); });
  wire(screen.RatingPanelYesButton, [this] { ClickRatingPanelYesButton(); });
  wire(screen.RatingPanelNoButton, [this] { ClickRatingPanelNoButton(); });
  wire(screen.RatingPanelCloseButton, [this] { ClickRatingPanelCloseButton(); });
  screen.RatingPanel->SetActive(false);
  screen.GemPlusPanel->SetActive(false);
}

// ---- Binding to the gym scene ----

GymSceneManager* AttachGymSceneManager(engine::GameObject& gymRoot, std::string* error) {
  // Everything the manager needs is found before the component is added, so a missing object or an
  // incomplete screen returns nullptr without leaving a half-bound manager on the root.
  GymSceneObjects found;
  for (const GymSceneObjectName& object : kGymSceneObjectNames) {
    engine::GameObject*& field = found.*object.field;
    field = gymRoot.FindDeep(object.name);
    if (!field) {
      *error = "the gym scene has no object named " + std::string(object.name);
      return nullptr;
    }
  }
  GymScreen screen;
  if (!BuildGymScreen(*found.UICanvas, &screen, error)) return nullptr;
  // Reads the tutorial mask before the screen is moved into the manager; after the move, only
  // manager->screen may be used.
  FTUEMaskPanelController* mask = AttachFTUEMaskPanelController(*gymRoot.scene(), screen.tutorialMask);
  GymSceneManager* manager = gymRoot.AddComponent<GymSceneManager>(found, std::move(screen));
  // Set after the component has been added, so the constructor cannot use this pointer.
  manager->ftueMaskPanelController = mask;
  // The check-in and the wheel sit on their open buttons, after the manager they pay through.
  AttachCheckIn(*manager->screen.SignInButton, manager->screen.checkIn);
  AttachTurnTable(*manager->screen.TurnTableButton, manager->screen.turnTable);
  return manager;
}

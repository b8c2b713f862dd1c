/*
 * Runs the ride as a chain of customer lists: arrivals join the queue, move to the station, then
 * to the train, then to the leaving column, and are destroyed at its end. Timers for the ride,
 * station entry and arrivals carry their remainder over, so long or short frames do not shift the
 * average pace. The step order in Update matters, because the station step sets isEnteringStation
 * and the arrival step moves the queue by it in the same frame. The attach function finds the
 * scene objects first and adds the component only when nothing is missing.
 */
#include "coaster/battle_scene_manager.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "coaster/coaster_content.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace {

// Must stay above kFacingBack, whose initialiser uses it: constants in one file are initialised in
// the order they are defined.
const engine::Vec3 kUp(0.0f, 1.0f, 0.0f);
const engine::Vec3 kFirstSeat(0.0f, 0.0f, -5.0f);         // below the turning centre
const engine::Vec3 kQueueFront(1.0f, 0.5f, -6.5f);        // the first queued customer
const engine::Vec3 kQueueStep(0.0f, 0.0f, -1.0f);         // each next one stands behind
const engine::Vec3 kRiderOnSeat(0.0f, 2.5f, 0.0f);        // below its seat
const engine::Vec3 kRiderScale(1.0f, 10.0f, 1.0f);        // undoes the seat's flat scale
constexpr float kLeavingX = -1.0f;
constexpr float kLeavingY = 0.5f;
constexpr float kFirstLeavingZ = -5.5f;
constexpr float kBehindLeavingZ = 5.5f;   // hidden until it has walked to -5
constexpr float kShownFromZ = -5.0f;      // leaving customers show strictly between -17 and -5
constexpr float kDestroyAtZ = -17.0f;

engine::Quat TurnAboutUp(float degrees) { return glm::angleAxis(glm::radians(degrees), kUp); }

// Presentation only (the ride has no rule for facing): the figures face +z, so a rider turns to face
// out of its seat and a leaving customer to face the way it walks (-z).
const engine::Quat kFacingBack = TurnAboutUp(180.0f);

}  // namespace

std::string CoasterLevelLabel(int32_t level) { return "LV " + std::to_string(level); }

// Stores plain pointers; the texts, image and turning centre belong to the scene and are used
// without null checks, so the caller must have found them all.
BattleSceneManager::BattleSceneManager(CoasterSceneObjects objects) : objects_(objects) {}

// ---- start-up ----

void BattleSceneManager::Start() {
  rollerCoasterAccumulate = oneCircleTime;
  QueueCustomerList.clear();
  StationCustomerList.clear();
  OnTrainCustomerList.clear();
  LeaveCustomerList.clear();
  carsTransformList.clear();
  objects_.StationStatusText->text = "0/" + std::to_string(stationCustomerCapacity);
  objects_.QueueStatusText->text = "0/" + std::to_string(queueCustomerCapacity);
  // The lists must be empty by now, because AddCar takes each seat's angle from the current size
  // of carsTransformList.
  for (int32_t i = 0; i < carsCount; ++i) AddCar();
  RefreshGold();
  SetProgressFill(0.0f);
}

void BattleSceneManager::AddCar() {
  engine::Resources* resources = scene().services().resources;
  assert(resources && "the scene has no resources");
  engine::GameObject* seat = resources->Instantiate(scene(), kSeatPrefab, objects_.RotateCenterTransform);
  if (!seat) return;  // logged by Instantiate
  // The list size is the index of the new seat: the first is turned by 0 degrees, the third by
  // -24. Turning the offset as well as the seat puts it on the same circle, so the second stands
  // near (1.04, 0, -4.89).
  const engine::Quat turn = TurnAboutUp(-seatOffSetAngle * static_cast<float>(carsTransformList.size()));
  seat->localPosition = turn * kFirstSeat;
  seat->localRotation = turn;  // every seat faces out of the ring, as the first one does
  carsTransformList.push_back(seat);
}

// ---- the frame ----

void BattleSceneManager::Update() {
  CheckRollerCoaster();
  CheckEnterStation();
  CheckNewComeCustomer();
  CheckLeaveCustomer();
  CheckInput();
}

float BattleSceneManager::RideFactor() const { return speedRate * (isClickSpeedingUp ? 2.0f : 1.0f); }

// One timer serves both states, measured in ride time: speed upgrades and the tap boost shorten
// the stop as well as the circle. With a speedRate of 1.2 and a boost running, the 10 s circle
// takes about 4.2 s.
void BattleSceneManager::CheckRollerCoaster() {
  const float dt = scene().time().deltaTime;
  const float factor = RideFactor();
  rollerCoasterAccumulate += dt * factor;
  if (rollerCoasterStatus == RollerCoasterStatus::Running) {
    if (rollerCoasterAccumulate >= oneCircleTime) {
      // Subtracting keeps the overshoot for the stop that follows; setting the timer to zero would
      // lose part of a frame each time.
      rollerCoasterAccumulate -= oneCircleTime;
      // The turn is summed from frame steps and seldom ends at exactly 360 degrees, so it is reset
      // here to keep errors from building up over many rides.
      objects_.RotateCenterTransform->localRotation = engine::QuatIdentity();
      rollerCoasterStatus = RollerCoasterStatus::PickingUp;
      PickUp();
      // Leaves before the rotation below, which would turn the centre away from its loading
      // position again.
      return;
    }
    engine::GameObject& centre = *objects_.RotateCenterTransform;
    // At 10 s a circle this is 36 degrees per second of ride time: a 0.02 s frame with a factor of
    // 2 turns it by 1.44 degrees.
    centre.localRotation = centre.localRotation * TurnAboutUp(dt * (360.0f / oneCircleTime) * factor);
  }
  if (rollerCoasterStatus == RollerCoasterStatus::PickingUp && rollerCoasterAccumulate >= pickUpAndDownTime) {
    rollerCoasterAccumulate -= pickUpAndDownTime;
    rollerCoasterStatus = RollerCoasterStatus::Running;
    Depart();
  }
}

void BattleSceneManager::PickUp() {
  // Counted before unloading, since payment, progress and the counters below all need the number
  // of riders who came back.
  const int64_t riders = static_cast<int64_t>(OnTrainCustomerList.size());
  // The first pick-up after Start happens before any departure, so it is not counted as a ride.
  if (hasDeparted_) {
    ++ridesCompleted;
    ridersCarried += riders;
  }
  // Widened before multiplying so the product is computed in 64 bits. The price is read on
  // arrival, so a ticket upgrade made during a ride already applies to its riders.
  gold += riders * static_cast<int64_t>(ticketPrice);
  RefreshGold();
  if (process < 1.0f) {
    // A level needs ten riders times its number: at level 3, six riders add 6/30 = 0.2. Progress
    // stops at 1 and the surplus is dropped, so nothing carries into the next level.
    process += static_cast<float>(riders) / static_cast<float>(totalLevel * 10);
    SetProgressFill(process);
    process = std::min(process, 1.0f);
  }

  // Unload: the riders join the end of the leaving column, one unit apart.
  engine::GameObject& root = CustomerRoot();
  while (!OnTrainCustomerList.empty()) {
    engine::GameObject* rider = OnTrainCustomerList.front();
    OnTrainCustomerList.erase(OnTrainCustomerList.begin());
    rider->SetParent(&root, true);
    rider->SetActive(false);
    // An empty column starts at -5.5, and riders unloaded together follow at -4.5, -3.5 and so on.
    // If the last one has already walked past -5.5, the next starts at 5.5 and those after it at
    // 6.5, 7.5. CheckLeaveCustomer shows each once it is beyond -5.
    float z = kFirstLeavingZ;
    if (!LeaveCustomerList.empty()) {
      const float lastZ = LeaveCustomerList.back()->localPosition.z;
      z = lastZ < kFirstLeavingZ ? kBehindLeavingZ : lastZ + 1.0f;
    }
    // Position, rotation and scale are all set after the change of parent, so the seat's placement
    // and the rider's stretched scale do not carry over.
    rider->localPosition = engine::Vec3(kLeavingX, kLeavingY, z);
    rider->localRotation = kFacingBack;
    rider->localScale = engine::Vec3(1.0f);
    LeaveCustomerList.push_back(rider);
  }

  // Load: the station's front customers become the riders.
  while (static_cast<int32_t>(OnTrainCustomerList.size()) < carsCount && !StationCustomerList.empty()) {
    // Unloading has emptied the train, so up to carsCount customers board. They were hidden on
    // entering the station and stay so until Depart seats them.
    OnTrainCustomerList.push_back(StationCustomerList.front());
    StationCustomerList.erase(StationCustomerList.begin());
  }
  RefreshStationStatus();
  engine::log::Info("上车下车");
}

void BattleSceneManager::Depart() {
  engine::log::Info("发车，本次过山车上共有" + std::to_string(OnTrainCustomerList.size()) + "名乘客");
  hasDeparted_ = true;
  // Both bounds are needed: a train may leave partly full, and a seat that could not be
  // instantiated makes the seat list shorter than carsCount.
  for (size_t i = 0; i < OnTrainCustomerList.size() && i < carsTransformList.size(); ++i) {
    engine::GameObject* rider = OnTrainCustomerList[i];
    rider->SetParent(carsTransformList[i], false);
    rider->localPosition = kRiderOnSeat;
    rider->localRotation = kFacingBack;
    rider->localScale = kRiderScale;
    rider->SetActive(true);
  }
}

void BattleSceneManager::CheckEnterStation() {
  const bool stationFull = static_cast<int32_t>(StationCustomerList.size()) >= stationCustomerCapacity;
  if (stationFull || QueueCustomerList.empty()) {
    isEnteringStation = false;
    // Waiting time is not saved up while entry is blocked, so once a place and a customer are
    // available, a full gap passes before anyone enters.
    enterStationAccumulate = 0.0f;
    return;
  }
  isEnteringStation = true;
  enterStationAccumulate += scene().time().deltaTime;
  while (enterStationAccumulate >= enterStationGap) {
    enterStationAccumulate -= enterStationGap;
    // Checked again for each gap, because a long frame can cover several and an earlier pass may
    // have filled the station or emptied the queue.
    if (static_cast<int32_t>(StationCustomerList.size()) < stationCustomerCapacity && !QueueCustomerList.empty()) {
      engine::log::Info("一位顾客从等待队列走进车站");
      engine::GameObject* customer = QueueCustomerList.front();
      QueueCustomerList.erase(QueueCustomerList.begin());
      StationCustomerList.push_back(customer);
      customer->SetActive(false);
      RefreshStationStatus();
      RefreshQueueStatus();
    }
  }
}

void BattleSceneManager::CheckNewComeCustomer() {
  const float dt = scene().time().deltaTime;
  if (isEnteringStation) {
    // The queue advances one unit in the time one customer takes to enter. When the front customer
    // leaves, the next has walked from -7.5 to about -6.5, the front place.
    const engine::Vec3 step(0.0f, 0.0f, dt / enterStationGap);  // one place per station gap
    for (engine::GameObject* customer : QueueCustomerList) customer->localPosition += step;
  }
  newComeCustomerAccumulate += dt;
  while (newComeCustomerAccumulate >= newComeCustomerGap) {
    newComeCustomerAccumulate -= newComeCustomerGap;
    // The gap is spent even when the queue is full; otherwise arrivals would pile up in the timer
    // and appear all at once when a place opened.
    if (static_cast<int32_t>(QueueCustomerList.size()) >= queueCustomerCapacity) continue;  // time used up
    engine::log::Info("新增一位顾客加入等待队列");
    engine::Resources* resources = scene().services().resources;
    assert(resources && "the scene has no resources");
    engine::GameObject* customer = resources->Instantiate(scene(), kRiderPrefab, &CustomerRoot());
    if (!customer) return;  // logged by Instantiate
    // Placed relative to the last customer's present position, after this frame's movement, so
    // spacing stays at one unit even while the queue is walking.
    customer->localPosition =
        QueueCustomerList.empty() ? kQueueFront : QueueCustomerList.back()->localPosition + kQueueStep;
    QueueCustomerList.push_back(customer);
    RefreshQueueStatus();
  }
}

void BattleSceneManager::CheckLeaveCustomer() {
  const float dt = scene().time().deltaTime;
  // Goes from back to front so that erasing an entry does not shift those still to be visited. The
  // test comes before the decrement, which keeps the unsigned index from wrapping in the body.
  for (size_t i = LeaveCustomerList.size(); i-- > 0;) {
    engine::GameObject* customer = LeaveCustomerList[i];
    customer->localPosition += engine::Vec3(0.0f, 0.0f, -dt * leaveingSpeed);
    const float z = customer->localPosition.z;
    // From -5.5, at 1.5 units a second, a customer is visible for about 7.7 s before being
    // destroyed at -17.
    if (z > kDestroyAtZ && z < kShownFromZ) customer->SetActive(true);
    if (z <= kDestroyAtZ) {
      scene().Destroy(customer);
      LeaveCustomerList.erase(LeaveCustomerList.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void BattleSceneManager::CheckInput() {
  if (isClickSpeedingUp) {
    // Measured in plain frame time, not ride time, so speed upgrades do not shorten the boost.
    clickSpeedUpAccumulate += scene().time().deltaTime;
    if (clickSpeedUpAccumulate >= clickSpeedUpTime) {
      isClickSpeedingUp = false;
      clickSpeedUpAccumulate = 0.0f;
    }
  }
  // The primary pointer: the mouse, or on a touch screen the first finger.
  const engine::Input& input = scene().input();
  const bool pressed = input.GetMouseButtonDown() ||
                       (input.touchCount() > 0 && input.GetTouch(0).phase == engine::TouchPhase::Began);
  if (pressed) {
    // A tap during a boost restarts its time rather than adding to it or doubling the speed again.
    // Input is read last in the frame, so the ride feels the tap from the next frame.
    isClickSpeedingUp = true;
    clickSpeedUpAccumulate = 0.0f;
  }
}

// ---- buttons ----

void BattleSceneManager::TicketButton() {
  engine::log::Info("升级票价");
  ticketPrice += 100;
  ticketLevel += 1;
  objects_.TicketLevelText->text = CoasterLevelLabel(ticketLevel);
}

void BattleSceneManager::SpeedButton() {
  engine::log::Info("升级速度");
  speedRate += 0.1f;
  speedLevel += 1;
  objects_.SpeedLevelText->text = CoasterLevelLabel(speedLevel);
}

void BattleSceneManager::CarsButton() {
  engine::log::Info("升级车辆");
  // Raises the number of riders PickUp may load. A seat bought during a ride stays empty until the
  // next pick-up.
  carsCount += 1;
  AddCar();
  carsLevel += 1;
  objects_.CarsLevelText->text = CoasterLevelLabel(carsLevel);
}

void BattleSceneManager::AddStationCapacity() {
  engine::log::Info("增加车站容量");
  stationCustomerCapacity += 1;
  RefreshStationStatus();
  stationLevel += 1;
  objects_.StationLevelText->text = CoasterLevelLabel(stationLevel);
}

void BattleSceneManager::AddQueueCapacity() {
  engine::log::Info("增加队列长度");
  queueLevel += 1;
  queueCustomerCapacity += 1;
  RefreshQueueStatus();
  objects_.QueueLevelText->text = CoasterLevelLabel(queueLevel);
}

void BattleSceneManager::AddNewComeSpeed() {
  engine::log::Info("增加新顾客比例");
  newCustomerFrequencyLevel += 1;
  // Dividing raises the arrival rate by a tenth per press: 0.7 s becomes about 0.636 s, then 0.579
  // s. Subtracting a fixed step would in time reach zero, where the arrival loop could not end.
  newComeCustomerGap /= 1.1f;
  objects_.NewCustomerFrequencyLevelText->text = CoasterLevelLabel(newCustomerFrequencyLevel);
}

void BattleSceneManager::LevelUpButton() {
  // Ignores presses until the bar is full, so the reward is paid once per filled bar.
  if (process < 1.0f) return;
  SetProgressFill(0.0f);
  process = 0.0f;
  // Uses the level being completed, before it is raised: level 1 pays 10000, level 2 pays 20000.
  gold += static_cast<int64_t>(totalLevel) * 10000;
  RefreshGold();
  totalLevel += 1;
  objects_.TotalLevelText->text = std::to_string(totalLevel);
}

// ---- labels ----

void BattleSceneManager::RefreshStationStatus() {
  objects_.StationStatusText->text =
      std::to_string(StationCustomerList.size()) + "/" + std::to_string(stationCustomerCapacity);
}

void BattleSceneManager::RefreshQueueStatus() {
  objects_.QueueStatusText->text = std::to_string(QueueCustomerList.size()) + "/" + std::to_string(queueCustomerCapacity);
}

void BattleSceneManager::RefreshGold() { objects_.GoldText->text = std::to_string(gold); }

// The image shows 0 to 1 of itself; a fill past 1 shows it whole.
void BattleSceneManager::SetProgressFill(float fill) {
  objects_.LevelUpProcessImage->fillAmount = std::clamp(fill, 0.0f, 1.0f);
}

// ---- wiring ----

BattleSceneManager* AttachBattleSceneManager(engine::GameObject& coasterRoot, std::string* error) {
  auto find = [&](const char* name) -> engine::GameObject* {
    engine::GameObject* found = coasterRoot.FindDeep(name);
    // Only the first problem is recorded, so the message names the earliest miss although the
    // search goes on.
    if (!found && error->empty()) *error = "the coaster scene has no object named " + std::string(name);
    return found;
  };
  auto text = [&](const char* name) -> engine::Text* {
    engine::GameObject* o = find(name);
    engine::Text* t = o ? o->GetComponent<engine::Text>() : nullptr;
    if (o && !t && error->empty()) *error = "the coaster scene's " + std::string(name) + " has no Text";
    return t;
  };
  error->clear();
  const engine::Resources* resources = coasterRoot.scene()->services().resources;
  assert(resources && "the coaster scene has no resources");
  if (!CheckCoasterContent(*resources, error)) return nullptr;
  CoasterSceneObjects objects;
  objects.StationStatusText = text("StationStatusText");
  objects.QueueStatusText = text("QueueStatusText");
  objects.GoldText = text("GoldText");
  objects.NewCustomerFrequencyLevelText = text("NewCustomerFrequencyLevelText");
  objects.StationLevelText = text("StationLevelText");
  objects.QueueLevelText = text("QueueLevelText");
  objects.TicketLevelText = text("TicketLevelText");
  objects.SpeedLevelText = text("SpeedLevelText");
  objects.CarsLevelText = text("CarsLevelText");
  objects.TotalLevelText = text("TotalLevelText");
  if (engine::GameObject* o = find("LevelUpProcessImage")) {
    objects.LevelUpProcessImage = o->GetComponent<engine::Image>();
    if (!objects.LevelUpProcessImage && error->empty()) *error = "the coaster scene's LevelUpProcessImage has no Image";
  }
  objects.RotateCenterTransform = find("RotateCenterTransform");

  using Handler = void (BattleSceneManager::*)();
  const std::pair<const char*, Handler> buttons[] = {
      {"TicketButton", &BattleSceneManager::TicketButton},
      {"SpeedButton", &BattleSceneManager::SpeedButton},
      {"CarsButton", &BattleSceneManager::CarsButton},
      {"AddStationCapacityButton", &BattleSceneManager::AddStationCapacity},
      {"AddQueueCapacityButton", &BattleSceneManager::AddQueueCapacity},
      {"AddNewComeSpeedButton", &BattleSceneManager::AddNewComeSpeed},
      {"LevelUpButton", &BattleSceneManager::LevelUpButton},
  };
  std::vector<std::pair<engine::Button*, Handler>> wiring;
  for (const auto& [name, handler] : buttons) {
    engine::GameObject* o = find(name);
    engine::Button* button = o ? o->GetComponent<engine::Button>() : nullptr;
    if (o && !button && error->empty()) *error = "the coaster scene's " + std::string(name) + " has no Button";
    // A null button may be stored here, but then an error has been recorded and the return below
    // comes before any use.
    wiring.emplace_back(button, handler);
  }
  // Nothing has been added or wired up to this point, so a failed call leaves the scene without a
  // half-connected component.
  if (!error->empty()) return nullptr;

  BattleSceneManager* manager = coasterRoot.AddComponent<BattleSceneManager>(objects);
  // Each listener keeps a plain pointer to the manager, so the component must live as long as its
  // buttons can be clicked.
  for (const auto& [button, handler] : wiring)
    button->onClick.AddListener([manager, handler = handler] { (manager->*handler)(); });
  return manager;
}

// Customer flow: customers spawn at the street, queue, enter when a training place is free, run
// to a random free slot, train, pay and walk out. Every bought slot of the part is either free
// (emptyEquipmentList) or held by exactly one customer of gymCustomerList, so the two sizes add
// up to gymCustomerCapacity between frames; a customer is in at most one of the three lists.
#include <algorithm>
#include <string>

#include "ads/anti_cheating_helper.h"
#include "data/const_define.h"
#include "data/db_manager.h"
#include "engine/camera.h"
#include "engine/effects.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/ui_event_system.h"
#include "simulation/customer_controller.h"
#include "simulation/customer_flow_rules.h"
#include "simulation/gym_content.h"
#include "simulation/gym_scene_manager.h"

using engine::Vec3;

namespace {

constexpr float kDoorReach = 0.1f;             // units; a head this close to the door may enter
constexpr float kPlacedLineSpacing = 3.4f;     // units; two body sizes between customers placed at once
constexpr float kFirstPlacedOffset = 3.5f;     // units; where the first customer placed at once starts
constexpr float kMoneyEffectRise = 3.0f;       // units above the customer where the pay shows
constexpr float kMoneyEffectSeconds = 2.0f;    // longest life of the money effect
constexpr int kDoubledMoneyParticles = 120;

Vec3 PositionOf(const CustomerController* c) { return c->gameObject()->localPosition; }

template <class T>
void EraseFirst(std::vector<T>& list, const T& value) {
  auto it = std::find(list.begin(), list.end(), value);
  if (it != list.end()) list.erase(it);
}

// The training action for the kind of a slot; a slot of an unknown kind is a content error.
int32_t TrainActionForSlot(const GymSceneManager& manager, engine::Random& random, int32_t slot) {
  const int32_t kind = ConstDefine::EquipmentLayout[static_cast<size_t>(manager.CurrentPartIndex)][static_cast<size_t>(slot)];
  switch (kind) {
    case 3:
      return random.Range(4, 7);
    case 2:
      return 3;
    case 1:
      return random.Range(1, 3);
    default:
      engine::log::Error("非法设备种类");
      return 1;
  }
}

}  // namespace

// ---- Spawning ----

void GymSceneManager::UpdateNewComeCustomer() {
  engine::Scene& s = scene();
  SpawnTimer timer{newComeCustomerAccumulate, newComeCustomerRandom};
  engine::Random& random = *s.services().random;
  const bool due = StepSpawnTimer(timer, s.time().deltaTime, newComeCustomerGap, isDoublingSpeed,
                                  [&random] { return random.Value(); });
  newComeCustomerAccumulate = timer.accumulate;
  newComeCustomerRandom = timer.threshold;
  if (!due) return;
  // A full line discards the spawn; the timer runs on as usual.
  if (static_cast<int32_t>(queueCustomerList.size()) < queueCustomerCapacity) AddNewComeCustomer(false);
  else ++arrivalsTurnedAway;
}

CustomerController* GymSceneManager::GenerateNewCustomer() {
  currentCustomerIndexList.clear();
  for (int32_t type = ConstDefine::CustomerTable.FirstKey(); type <= ConstDefine::CustomerTable.LastKey(); ++type)
    if (saveData->GetCustomerLevel(type) > 0) currentCustomerIndexList.push_back(type);
  engine::Scene& s = scene();
  // Types 1-3 are owned from the first start and levels never fall, so the list has entries.
  const int32_t count = static_cast<int32_t>(currentCustomerIndexList.size());
  const int32_t type = count > 0 ? currentCustomerIndexList[static_cast<size_t>(s.services().random->Range(0, count))] : 1;
  engine::GameObject* object =
      s.services().resources->Instantiate(s, CustomerPrefabPath(type), objects.CustomerRootTransform);
  CustomerController* customer = object->GetComponent<CustomerController>();
  if (!customer) {
    engine::log::Error(CustomerPrefabPath(type) + " has no CustomerController");
    customer = object->AddComponent<CustomerController>();
  }
  customer->CustomerIndex = type;
  return customer;
}

void GymSceneManager::AddNewComeCustomer(bool pStartFromDoor) {
  CustomerController* customer = GenerateNewCustomer();
  const size_t n = queueCustomerList.size();
  const float body = ConstDefine::CustomerBodySize;
  std::vector<Vec3> route;
  if (!pStartFromDoor) {
    Vec3 start = newComeStartPosition;
    if (n > 0) {
      Vec3 last = PositionOf(queueCustomerList.back());
      // The line already reaches the spawn point: join one body size behind its end.
      if (last.z <= newComeStartPosition.z + body) start = last + Vec3(0, 0, -body);
    }
    route = GetEnterGymPath(start);
  } else if (n == 0) {
    route = {enterGymPosition + Vec3(-kFirstPlacedOffset, 0, 0), enterGymPosition};
  } else {
    Vec3 last = PositionOf(queueCustomerList.back());
    if (last.x - body >= waitLineCornerPosition.x)
      route = {last + Vec3(-kPlacedLineSpacing, 0, 0), enterGymPosition};
    else  // the line has reached its bend
      route = {Vec3(waitLineCornerPosition.x, 0, last.z - kPlacedLineSpacing), waitLineCornerPosition, enterGymPosition};
  }
  customer->RunPath(std::move(route));
  queueCustomerList.push_back(customer);
}

// ---- Waiting line ----

bool GymSceneManager::WaitingLineShouldMoveOn() {
  if (static_cast<int32_t>(gymCustomerList.size()) < gymCustomerCapacity) return true;
  if (queueCustomerList.empty()) return false;
  return glm::distance(PositionOf(queueCustomerList.front()), enterGymPosition) >= kDoorReach;
}

void GymSceneManager::UpdateWaitingLine() {
  // Every frame for the whole line; most of it already walks or stands as asked.
  if (WaitingLineShouldMoveOn()) {
    for (CustomerController* c : queueCustomerList)
      if (c->currentCustomerStatus != CustomerStatus::WaitInLineWalk) c->WalkInWaitingLine();
    return;
  }
  for (CustomerController* c : queueCustomerList)
    if (c->currentCustomerStatus != CustomerStatus::WaitInLineStand) c->StandInWaitingLine();
  // Those behind the first gap wider than a body close it; walkers never come nearer than one
  // body size to the one ahead, so the line closes up and then stands.
  for (size_t i = 0; i + 1 < queueCustomerList.size(); ++i) {
    if (glm::distance(PositionOf(queueCustomerList[i]), PositionOf(queueCustomerList[i + 1])) >
        ConstDefine::CustomerBodySize) {
      for (size_t j = i + 1; j < queueCustomerList.size(); ++j) queueCustomerList[j]->WalkInWaitingLine();
      return;
    }
  }
}

// ---- Entering the gym ----

int32_t GymSceneManager::FindEmptyEquipmentIndex() {
  if (emptyEquipmentList.empty()) {
    engine::log::Error("no free equipment slot to draw from");
    return -1;
  }
  const int32_t count = static_cast<int32_t>(emptyEquipmentList.size());
  return emptyEquipmentList[static_cast<size_t>(scene().services().random->Range(0, count))];
}

void GymSceneManager::UpdateEnterGym() {
  while (!queueCustomerList.empty()) {
    CustomerController* head = queueCustomerList.front();
    if (!(glm::distance(PositionOf(head), enterGymPosition) < kDoorReach)) return;
    if (static_cast<int32_t>(gymCustomerList.size()) >= gymCustomerCapacity) return;
    const int32_t slot = FindEmptyEquipmentIndex();
    if (slot < 0) return;
    const int32_t action = TrainActionForSlot(*this, *scene().services().random, slot);
    head->RunToEquipment(slot, action);
    EraseFirst(emptyEquipmentList, slot);
    gymCustomerList.push_back(head);
    queueCustomerList.erase(queueCustomerList.begin());
  }
}

// ---- Routes ----

std::vector<Vec3> GymSceneManager::GetEnterGymPath(Vec3 pStartPosition) {
  return {pStartPosition, newComeStartPosition, waitLineCornerPosition, enterGymPosition};
}

std::vector<Vec3> GymSceneManager::GetPathToEquipment(int32_t pEquipment) {
  const size_t part = static_cast<size_t>(CurrentPartIndex);
  const size_t slot = static_cast<size_t>(pEquipment);
  const auto& points = ConstDefine::PathMapToEquipment[part][slot];
  std::vector<Vec3> route;
  route.reserve(points.size() + 2);  // one allocation: a full gym routes a customer every few tenths of a second
  route.push_back(enterGymPosition);
  for (int32_t point : points)
    route.push_back(pathPositionList[part][static_cast<size_t>(point)]);
  route.push_back(equipmentPositionList[part][slot]);
  return route;
}

std::vector<Vec3> GymSceneManager::GetPathToExit(int32_t pEquipment) {
  const size_t part = static_cast<size_t>(CurrentPartIndex);
  const size_t slot = static_cast<size_t>(pEquipment);
  const auto& points = ConstDefine::PathMapToExit[part][slot];
  std::vector<Vec3> route;
  route.reserve(points.size() + 5);
  route.push_back(equipmentPositionList[part][slot]);
  for (int32_t point : points)
    route.push_back(pathPositionList[part][static_cast<size_t>(point)]);
  route.insert(route.end(), {exitGymPosition, exitGymPosition1, exitGymPosition2, exitGymPosition3});
  return route;
}

// ---- A training's end ----

void GymSceneManager::FinishTrain(CustomerController* pCustomerController) {
  engine::Scene& s = scene();
  SaveData& save = *saveData;
  ++trainingsFinished;
  CountClubTraining();  // written before AddGold's save, which flushes it

  const float fee = DBManager::TicketTable.at(save.TicketLevel).Fee();
  const float extra = DBManager::EnergyDrinkTable.at(save.EnergyDrinkLevel).ExtraFee();
  const float bath = DBManager::BathRoomTable.at(save.BathRoomLevel).extra_fee_rate;
  const int32_t level = GetEquipmentLevelByIndex(pCustomerController->CurrentEquipmentIndex);
  const float bonus = save.GetExtraGoldRate(pCustomerController->CustomerIndex);

  const Vec3 above = pCustomerController->gameObject()->position() + Vec3(0, kMoneyEffectRise, 0);
  engine::GameObject* money =
      s.viewerFree() ? nullptr : s.services().resources->Instantiate(s, kMoneyEffectPrefab, nullptr);
  if (money) {
    money->SetPosition(above);
    float life = kMoneyEffectSeconds;
    if (auto* particles = money->GetComponent<engine::ParticleSystem>()) {
      if (isDoublingGold) {
        particles->maxParticles = kDoubledMoneyParticles;
        particles->startSize *= 2.0f;
      }
      // Gone with its last particle: an empty effect left standing costs every frame, and a
      // full gym pays many times a second.
      life = std::min(life, particles->PlayLength());
    }
    s.routines().StartDelayed(money->id(), "DestroyMoneyEffect", life, [&s, money] { s.Destroy(money); });
  }

  const float pay = TrainingPay(fee, extra, bath, level, bonus, isDoublingGold);
  trainingGold += pay;
  if (isDoublingGold) doubledTrainingGold += pay / 2.0f;
  engine::Vec2 screenPoint(0.0f);
  if (engine::Camera* camera = s.viewerFree() ? nullptr : ViewCamera()) {
    Vec3 p = camera->WorldToScreenPoint(above);
    screenPoint = engine::Vec2(p.x, p.y);
  }
  ShowAddGoldEffect(screenPoint, pay, isDoublingGold ? 1.5f : 1.0f);

  // Experience stops at a full bar; the last gain may overshoot it.
  if (save.CurrentTicketCount < DBManager::TotalLevelTable.at(save.TotalLevel).upgrade_ticket) {
    save.CurrentTicketCount += TrainingExperience(save.GetExtraExpRate(pCustomerController->CustomerIndex),
                                                  isDoublingExp, AntiCheatingHelper::isSimple(), save.TotalLevel,
                                                  AntiCheatingHelper::difRatioa());
  }
  RefreshTotalLevelStatus();
  AddGold(pay);  // saves the record
}

void GymSceneManager::CompleteTrain(CustomerController* pCustomerController) {
  EraseFirst(gymCustomerList, pCustomerController);
  emptyEquipmentList.push_back(pCustomerController->CurrentEquipmentIndex);
  outGymCustomerList.push_back(pCustomerController);
}

void GymSceneManager::WalkOutComplete(CustomerController* pCustomerController) {
  EraseFirst(outGymCustomerList, pCustomerController);
  scene().Destroy(pCustomerController->gameObject());
}

// ---- Speed rates ----

void GymSceneManager::UpdateSpeed() {
  const SaveData& save = *saveData;
  const float gymRate = GymSpeedRate(DBManager::SpeedTable.at(1).time, DBManager::SpeedTable.at(save.SpeedLevel).time,
                                     DBManager::AirConditionTable.at(save.AirConditionLevel).extra_speed_rate,
                                     isClickSpeedingUp, isDoublingSpeed);
  for (CustomerController* c : gymCustomerList) c->SetGymSpeedRate(gymRate);
  const float walkRate = OutGymSpeedRate(DBManager::NewComeFrequencyTable.at(1).gap,
                                         DBManager::NewComeFrequencyTable.at(save.NewComeFrequencyLevel).gap,
                                         isDoublingSpeed);
  for (CustomerController* c : queueCustomerList) c->SetOutGymSpeedRate(walkRate);
  for (CustomerController* c : outGymCustomerList) c->SetOutGymSpeedRate(walkRate);
}

// ---- Tap speed-up ----

void GymSceneManager::UpdateClickAccelarate() {
  engine::Scene& s = scene();
  if (isClickSpeedingUp) {
    clickSpeedUpAccumulate += s.time().deltaTime;
    if (clickSpeedUpAccumulate >= ConstDefine::ClickSpeedUpTime) {
      isClickSpeedingUp = false;
      clickSpeedUpAccumulate = 0.0f;
      if (!isDoublingSpeed) {
        for (auto& [slot, effect] : doubleSpeedEffectDic) s.Destroy(effect);
        doubleSpeedEffectDic.clear();
      }
    }
  }
  const engine::Input& input = s.input();
  const engine::EventSystem* events = engine::EventSystem::ForScene(s);
  if (input.GetMouseButtonDown() && !(events && events->IsPointerOverGameObject())) StartClickSpeedUp();
  // Both may fire for one tap on a touch device; each simply restarts the speed-up.
  if (input.touchCount() == 1) {
    const engine::Touch& touch = input.GetTouch(0);
    if (touch.phase == engine::TouchPhase::Began && !(events && events->IsPointerOverGameObject(touch.fingerId)))
      StartClickSpeedUp();
  }
}

void GymSceneManager::StartClickSpeedUp() {
  engine::Scene& s = scene();
  isClickSpeedingUp = true;
  clickSpeedUpAccumulate = 0.0f;
  // The pointer of a touch device is its first finger.
  const engine::Input& input = s.input();
  const engine::Vec2 pointer = input.touchCount() > 0 ? input.GetTouch(0).position : input.mousePosition();
  if (engine::GameObject* effect = objects.ClickEffectObject) {
    if (engine::Camera* camera = engine::Camera::Main(s)) {
      engine::Ray ray = camera->ScreenPointToRay(pointer);
      if (float enter = 0.0f; clickPlane.Raycast(ray, &enter)) effect->SetPosition(ray.GetPoint(enter));
    }
    if (auto* particles = effect->GetComponent<engine::ParticleSystem>()) particles->Play();
  }
  for (CustomerController* c : gymCustomerList) c->ShowWorkHardEffect();
}

// ---- Filling at once ----

void GymSceneManager::SetCheatInitialCustomers() {
  for (int32_t i = 0; i < queueCustomerCapacity; ++i) AddNewComeCustomer(true);
  engine::Random& random = *scene().services().random;
  for (int32_t i = 0; i < gymCustomerCapacity; ++i) {
    CustomerController* customer = GenerateNewCustomer();
    const int32_t slot = FindEmptyEquipmentIndex();
    if (slot < 0) {
      scene().Destroy(customer->gameObject());
      return;
    }
    const int32_t action = TrainActionForSlot(*this, random, slot);
    customer->RunToEquipment(slot, action);
    customer->RunToTerminalInstant();
    customer->FinishPath();
    customer->StartTrainInstant();
    EraseFirst(emptyEquipmentList, slot);
    gymCustomerList.push_back(customer);
  }
}

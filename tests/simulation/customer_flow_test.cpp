// The customer flow driven through whole games: spawning, the waiting line, entering the gym,
// the routes, the pay of a finished training, the speed rates, the tap speed-up and the
// invariant that every bought slot is either free or held by one customer in the gym.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "ads/anti_cheating_helper.h"
#include "data/const_define.h"
#include "data/db_manager.h"
#include "engine/effects.h"
#include "engine/scene.h"
#include "engine/ui_event_system.h"
#include "simulation/customer_controller.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"

namespace {

using engine::Vec3;
using testing_support::GameOptions;
using testing_support::TestGame;

constexpr float kFrame = 1.0f / 60.0f;

// The tests name the fields they change with designated initializers, so these must stay in
// declaration order in the calls; what a test leaves out keeps its default here.
struct Levels {
  int32_t world = 1;
  int32_t equipment = 1;
  int32_t waitLine = 1;
  int32_t speed = 1;
  int32_t newComeFrequency = 1;
  int32_t airCondition = 0;
};

GameOptions With(Levels levels, uint64_t seed = 7) {
  GameOptions options = testing_support::WithSave(
      [=](SaveData& save) {
        // The levels are captured by copy, so the callback does not depend on With's argument
        // still existing when it runs.
        save.EquipmentLevel = levels.equipment;
        save.WaitLineCapacityLevel = levels.waitLine;
        save.SpeedLevel = levels.speed;
        save.NewComeFrequencyLevel = levels.newComeFrequency;
        save.AirConditionLevel = levels.airCondition;
      },
      levels.world);
  options.seed = seed;
  return options;
}

// Reads the local position, which the tests compare directly with the manager's door, corner and
// slot positions.
Vec3 At(const CustomerController* c) { return c->gameObject()->localPosition; }

// Every bought slot is free or held by exactly one gym customer; nobody is in two lists.
void ExpectSlotsAddUp(const GymSceneManager& g) {
  // A slot leaves the free list when its customer enters, not when it arrives, so runners count as
  // holders too. With equipment level 3 at the start this is 0 free + 3 held = 3.
  EXPECT_EQ(g.emptyEquipmentList.size() + g.gymCustomerList.size(), static_cast<size_t>(g.gymCustomerCapacity));
  // The set drops duplicates, so it comes out smaller than the list if one slot was freed twice.
  std::set<int32_t> slots(g.emptyEquipmentList.begin(), g.emptyEquipmentList.end());
  EXPECT_EQ(slots.size(), g.emptyEquipmentList.size()) << "a slot is free twice";
  // The insert fails when the slot is still free or another customer holds it. It also adds the
  // held slots, so the set covers free and held slots for the check below.
  for (const CustomerController* c : g.gymCustomerList) EXPECT_TRUE(slots.insert(c->CurrentEquipmentIndex).second);
  // The bought slots are the first gymCustomerCapacity entries of the part's sequence; the slot
  // numbers themselves need not run in order.
  const auto& bought = ConstDefine::NewEquipmentSequence[static_cast<size_t>(g.CurrentPartIndex)];
  for (int32_t slot : slots)
    EXPECT_NE(std::find(bought.begin(), bought.begin() + g.gymCustomerCapacity, slot), bought.begin() + g.gymCustomerCapacity)
        << "slot " << slot << " is not bought";
  // One set is shared by the three lists, so a customer that appears twice is found whether the
  // two entries are in one list or in two.
  std::set<const CustomerController*> seen;
  for (const auto* list : {&g.queueCustomerList, &g.gymCustomerList, &g.outGymCustomerList})
    for (const CustomerController* c : *list) {
      EXPECT_TRUE(seen.insert(c).second) << "a customer in two lists";
      EXPECT_FALSE(c->gameObject()->isMarkedForDestroy());
    }
}

// Takes a customer out of the gym as if it had left, so its slot is free.
void Vacate(TestGame& game, CustomerController* c) {
  GymSceneManager& g = game.gym();
  // The customer must be in the gym list: erasing the end iterator that find returns otherwise is
  // undefined behaviour.
  g.gymCustomerList.erase(std::find(g.gymCustomerList.begin(), g.gymCustomerList.end(), c));
  // The slot number is read and handed back before the object goes, and together with the erase
  // above it keeps free plus held equal to the capacity.
  g.emptyEquipmentList.push_back(c->CurrentEquipmentIndex);
  game.scene().Destroy(c->gameObject());
}

// Doubled speed as the running boost sets it, far from its end.
void SetSpeedDoubled(GymSceneManager& g, bool on) {
  g.isDoublingSpeed = on;
  // The flag and its clock are set together: 1000 s outlasts these tests, so the boost does not
  // run out between two checks.
  g.ADDoubleBonusSandClock = on ? 1000.0f : 0.0f;
}

// Keeps the customers in the gym training for good, so the line in front of it stays put.
void NeverFinish(GymSceneManager& g) {
  // Reaches just the customers in the gym at the time of the call; one that enters later keeps its
  // own training time.
  for (CustomerController* c : g.gymCustomerList) c->trainTime = 1e9f;
}

// A screen point over no control, where a tap reaches the gym (once the opening fade is over).
engine::Vec2 OpenScreenPoint(const engine::Scene& scene) {
  for (float y = 300; y < 700; y += 20)
    for (float x = 40; x < 500; x += 20)
      if (!engine::RaycastUi(scene, engine::Vec2(x, y))) return engine::Vec2(x, y);
  // ADD_FAILURE marks the test as failed and carries on, since FAIL() returns without a value and
  // cannot be used in a function that returns one.
  ADD_FAILURE() << "the whole screen is covered by controls";
  return engine::Vec2(0.0f);
}

void Tap(TestGame& game, engine::Vec2 at) {
  game.scene().input().PointerDown(at);
  // A frame runs between press and release so the game sees the pointer down. The release itself
  // is seen no earlier than the next frame the caller runs.
  game.RunFrames(1);
  game.scene().input().PointerUp(at);
}

// ---- Start-up ----

TEST(CustomerFlow, ANewGameOpensWithAFullLineAndAFullGym) {
  TestGame game(With({.equipment = 3, .waitLine = 2}));
  game.RunFrames(1);
  GymSceneManager& g = game.gym();
  EXPECT_EQ(g.queueCustomerList.size(), static_cast<size_t>(g.queueCustomerCapacity));
  EXPECT_EQ(g.gymCustomerList.size(), 3u);
  EXPECT_TRUE(g.emptyEquipmentList.empty());
  ExpectSlotsAddUp(g);
  // Placed at once two body sizes apart, the first 3.5 before the door; all walk to the door.
  EXPECT_EQ(g.queueCustomerList[0]->currentPathPointList.front(), g.enterGymPosition + Vec3(-3.5f, 0, 0));
  // Compares each start with that of the customer ahead, so the distances from the door grow as
  // 3.5, 6.9, 10.3 and so on.
  for (size_t i = 1; i < g.queueCustomerList.size(); ++i)
    EXPECT_EQ(g.queueCustomerList[i]->currentPathPointList.front(),
              g.queueCustomerList[i - 1]->currentPathPointList.front() + Vec3(-3.4f, 0, 0));
  for (const CustomerController* c : g.queueCustomerList) EXPECT_EQ(c->currentPathPointList.back(), g.enterGymPosition);
  for (const CustomerController* c : g.gymCustomerList) EXPECT_EQ(c->currentCustomerStatus, CustomerStatus::Train);
  // Customer types are the owned ones: 1-3 in a new game.
  for (int32_t type : g.currentCustomerIndexList) EXPECT_LE(type, 3);
  EXPECT_EQ(g.currentCustomerIndexList, (std::vector<int32_t>{1, 2, 3}));
}

TEST(CustomerFlow, PlacingAtOnceFollowsTheLineAroundItsBend) {
  TestGame game;
  game.RunFrames(1);
  GymSceneManager& g = game.gym();
  // Empties the line, objects first and then the pointers to them, so the next customer is placed
  // as the first. No frame runs after this, so the positions set by hand stay put.
  for (CustomerController* c : g.queueCustomerList) game.scene().Destroy(c->gameObject());
  g.queueCustomerList.clear();

  g.AddNewComeCustomer(true);
  EXPECT_EQ(g.queueCustomerList.back()->currentPathPointList,
            (std::vector<Vec3>{g.enterGymPosition + Vec3(-3.5f, 0, 0), g.enterGymPosition}));

  const Vec3 corner = g.waitLineCornerPosition;
  // The next place is measured from where the last customer stands now. Here it is 1.7 - 3.4 =
  // -1.7 from the corner along x, still on the straight part, so the path leads to the door
  // without the corner.
  g.queueCustomerList.back()->gameObject()->localPosition = corner + Vec3(1.7f, 0, 0);  // still room before the bend
  g.AddNewComeCustomer(true);
  EXPECT_EQ(g.queueCustomerList.back()->currentPathPointList,
            (std::vector<Vec3>{corner + Vec3(1.7f - 3.4f, 0, 0), g.enterGymPosition}));

  // Past the bend the line runs along z. The newcomer takes the corner's x, dropping the offset of
  // 1.0, stands at z -2.0 - 3.4 = -5.4 from the corner, and gets the corner as an extra path
  // point.
  g.queueCustomerList.back()->gameObject()->localPosition = corner + Vec3(1.0f, 0, -2.0f);  // at the bend
  g.AddNewComeCustomer(true);
  EXPECT_EQ(g.queueCustomerList.back()->currentPathPointList,
            (std::vector<Vec3>{Vec3(corner.x, 0, corner.z - 2.0f - 3.4f), corner, g.enterGymPosition}));
}

// ---- Spawning ----

TEST(CustomerFlow, SpawnsComeOneThresholdApartAndAFullLineDiscardsThem) {
  TestGame game;
  game.RunFrames(1);
  GymSceneManager& g = game.gym();
  // With nobody leaving the gym the line stays full, so the spawns in the loop find no room while
  // the timer goes on drawing thresholds.
  NeverFinish(g);
  const size_t fullLine = g.queueCustomerList.size();
  ASSERT_FLOAT_EQ(g.newComeCustomerRandom, g.newComeCustomerGap);

  // The first spawn comes one full gap after start; each later one when the timer, left at the
  // value it kept, has run up to the threshold drawn at the spawn before.
  float expectedAt = g.newComeCustomerGap;
  float t = 0.0f;
  int spawns = 0;
  while (spawns < 6) {
    // A spawn into a full line leaves no customer to look for, so a changed threshold is the sign
    // that one happened.
    float threshold = g.newComeCustomerRandom;
    game.RunFrames(1);
    t += kFrame;
    if (g.newComeCustomerRandom == threshold) continue;  // a new threshold is drawn at every spawn
    ++spawns;
    EXPECT_NEAR(t, expectedAt, 1.5f * kFrame) << "spawn " << spawns;
    // The draw spreads the threshold by 30 percent either way: a gap of 4 gives 2.8 to 5.2.
    EXPECT_GE(g.newComeCustomerRandom, 0.7f * g.newComeCustomerGap);
    EXPECT_LE(g.newComeCustomerRandom, 1.3f * g.newComeCustomerGap);
    // The timer is not reset to zero at a spawn; the new threshold is taken off it. With a gap of
    // 4 and a first draw of 2.8 it keeps 4 - 2.8 = 1.2, so the next spawn comes after 2.8 - 1.2 =
    // 1.6 s.
    expectedAt = t + (g.newComeCustomerRandom - g.newComeCustomerAccumulate);
    EXPECT_EQ(g.queueCustomerList.size(), fullLine) << "a full line takes nobody";
  }

  g.queueCustomerCapacity = static_cast<int32_t>(fullLine) + 1;
  // Gives up after 400 frames, about 6.7 s, so a spawn that does not come fails the assertion
  // below instead of hanging the test.
  for (int i = 0; i < 400 && g.queueCustomerList.size() == fullLine; ++i) game.RunFrames(1);
  ASSERT_EQ(g.queueCustomerList.size(), fullLine + 1);
  const CustomerController* newcomer = g.queueCustomerList.back();
  // The spawn point stands here twice: once as the place where the customer starts and once as the
  // first point of the fixed route to the door.
  EXPECT_EQ(newcomer->currentPathPointList,
            (std::vector<Vec3>{g.newComeStartPosition, g.newComeStartPosition, g.waitLineCornerPosition, g.enterGymPosition}));
  EXPECT_EQ(newcomer->CustomerIndex >= 1 && newcomer->CustomerIndex <= 3, true);
}

TEST(CustomerFlow, ANewcomerJoinsBehindALineThatReachesTheSpawnPoint) {
  TestGame game;
  game.RunFrames(1);
  GymSceneManager& g = game.gym();
  // One body size away, so the place behind this customer is 1.7 - 1.7 = 0 from the spawn point.
  // At 1.8, tried below, the newcomer starts at the spawn point and leaves the wider gap.
  const Vec3 last = g.newComeStartPosition + Vec3(0, 0, 1.7f);  // just near enough
  g.queueCustomerList.back()->gameObject()->localPosition = last;
  g.AddNewComeCustomer(false);
  EXPECT_EQ(g.queueCustomerList.back()->currentPathPointList.front(), last + Vec3(0, 0, -1.7f));
  EXPECT_EQ(g.queueCustomerList.back()->currentPathPointList[1], g.newComeStartPosition);

  // The last in line is now the newcomer added above, so this moves that one and not the customer
  // placed first.
  g.queueCustomerList.back()->gameObject()->localPosition = g.newComeStartPosition + Vec3(0, 0, 1.8f);
  g.AddNewComeCustomer(false);
  EXPECT_EQ(g.queueCustomerList.back()->currentPathPointList.front(), g.newComeStartPosition);
}

// ---- Waiting line ----

TEST(CustomerFlow, ALineInFrontOfAFullGymStandsAndClosesItsGaps) {
  TestGame game(With({.waitLine = 4}));
  game.RunFrames(1);
  GymSceneManager& g = game.gym();
  NeverFinish(g);
  // Used twice, after the first walk-up and after the gap has closed, so both end states are held
  // to the same rule.
  auto expectStandingCloseUp = [&] {
    EXPECT_FALSE(g.WaitingLineShouldMoveOn());
    // The head waits within the same 0.1 from which it may enter, so it can go in as soon as a
    // slot is free.
    EXPECT_LT(glm::distance(At(g.queueCustomerList[0]), g.enterGymPosition), 0.1f);
    for (size_t i = 0; i < g.queueCustomerList.size(); ++i) {
      EXPECT_EQ(g.queueCustomerList[i]->currentCustomerStatus, CustomerStatus::WaitInLineStand) << i;
      if (i == 0) continue;
      float gap = glm::distance(At(g.queueCustomerList[i - 1]), At(g.queueCustomerList[i]));
      // A customer stops once it is within one body size, so the gap may be a little less than 1.7
      // but not more; the 1e-4 covers float rounding.
      EXPECT_LE(gap, ConstDefine::CustomerBodySize + 1e-4f) << i;
      EXPECT_GT(gap, 1.5f) << i;
    }
  };
  game.RunSeconds(15);
  ASSERT_GE(g.queueCustomerList.size(), 6u);
  expectStandingCloseUp();

  // A gap opens in the middle: those ahead of it stand, those behind walk up and stand again.
  CustomerController* leaving = g.queueCustomerList[2];
  g.queueCustomerList.erase(g.queueCustomerList.begin() + 2);
  game.scene().Destroy(leaving->gameObject());
  g.queueCustomerCapacity = static_cast<int32_t>(g.queueCustomerList.size());  // no newcomer in the place
  game.RunFrames(1);
  EXPECT_EQ(g.queueCustomerList[0]->currentCustomerStatus, CustomerStatus::WaitInLineStand);
  EXPECT_EQ(g.queueCustomerList[1]->currentCustomerStatus, CustomerStatus::WaitInLineStand);
  // Index 2 now holds the customer who stood behind the gap, nearly two body sizes from index 1.
  // The whole tail starts to walk in the same frame, not one after another.
  for (size_t i = 2; i < g.queueCustomerList.size(); ++i)
    EXPECT_EQ(g.queueCustomerList[i]->currentCustomerStatus, CustomerStatus::WaitInLineWalk) << i;
  game.RunSeconds(3);
  expectStandingCloseUp();
}

TEST(CustomerFlow, TheLineMovesOnWhileTheGymHasRoom) {
  TestGame game;
  game.RunFrames(1);
  GymSceneManager& g = game.gym();
  // The default equipment level has a single slot, so this empties the gym.
  Vacate(game, g.gymCustomerList[0]);
  // Asked before a frame has run: the answer follows the freed slot at once, while the customers'
  // states change in the frame after.
  EXPECT_TRUE(g.WaitingLineShouldMoveOn());
  game.RunFrames(1);
  for (const CustomerController* c : g.queueCustomerList) EXPECT_EQ(c->currentCustomerStatus, CustomerStatus::WaitInLineWalk);
}

TEST(CustomerFlow, TheHeadEntersFromCloserThanATenthToTheDoor) {
  struct Case {
    float fromDoor;
    bool enters;
  };
  // The limit is strict: at 0.09 the head enters, at exactly 0.1 it has to come closer first.
  for (Case c : {Case{0.09f, true}, Case{0.1f, false}}) {
    SCOPED_TRACE(c.fromDoor);
    TestGame game;
    game.RunFrames(1);
    GymSceneManager& g = game.gym();
    Vacate(game, g.gymCustomerList[0]);
    ASSERT_EQ(g.emptyEquipmentList.size(), 1u);
    CustomerController* head = g.queueCustomerList[0];
    head->gameObject()->localPosition = g.enterGymPosition + Vec3(0, 0, -c.fromDoor);
    // Adding the offset to the door's position and measuring it again rounds in float, so this
    // makes sure the case still lies on its intended side of 0.1.
    ASSERT_EQ(glm::distance(At(head), g.enterGymPosition) < 0.1f, c.enters);
    const size_t line = g.queueCustomerList.size();
    game.RunFrames(1);  // the manager steps before the customers it made
    if (c.enters) {
      ASSERT_EQ(g.gymCustomerList.size(), 1u);
      EXPECT_EQ(g.gymCustomerList[0], head);
      EXPECT_EQ(head->currentCustomerStatus, CustomerStatus::RunToEquipment);
      EXPECT_EQ(g.queueCustomerList.size(), line - 1);
      // The slot is taken on entering, while the customer is still running to it; otherwise a
      // second customer could be given the same one.
      EXPECT_TRUE(g.emptyEquipmentList.empty());
    } else {
      EXPECT_TRUE(g.gymCustomerList.empty());
      EXPECT_EQ(g.queueCustomerList.front(), head);
    }
    ExpectSlotsAddUp(g);
  }
}

// ---- Routes ----

TEST(CustomerFlow, RoutesRunFromTheDoorThroughTheirPathPointsToTheSlotAndOut) {
  // The routes are asked for without running a frame, so the scene's path points and slot
  // positions must be in place once the game is built.
  TestGame part1(With({.equipment = 7}));
  GymSceneManager& g = part1.gym();
  ASSERT_EQ(g.CurrentPartIndex, 1);
  // Part 1, slot 3: straight from the door to the slot.
  EXPECT_EQ(g.GetPathToEquipment(3), (std::vector<Vec3>{g.enterGymPosition, g.equipmentPositionList[1][3]}));
  const auto& p1 = g.pathPositionList[1];
  // The way out starts at the slot, where the customer stands, passes three path points of the
  // part and ends with the four exit points in order.
  EXPECT_EQ(g.GetPathToExit(3), (std::vector<Vec3>{g.equipmentPositionList[1][3], p1[5], p1[6], p1[11], g.exitGymPosition,
                                                  g.exitGymPosition1, g.exitGymPosition2, g.exitGymPosition3}));

  TestGame part3(With({.equipment = 19}));
  GymSceneManager& h = part3.gym();
  ASSERT_EQ(h.CurrentPartIndex, 3);
  // Part 3, slot 9: through path point 1 only.
  EXPECT_EQ(h.GetPathToEquipment(9),
            (std::vector<Vec3>{h.enterGymPosition, h.pathPositionList[3][1], h.equipmentPositionList[3][9]}));
  // The start point is passed through unchanged, height included, so a customer can join the route
  // from wherever it is placed.
  EXPECT_EQ(h.GetEnterGymPath(Vec3(1, 2, 3)),
            (std::vector<Vec3>{Vec3(1, 2, 3), h.newComeStartPosition, h.waitLineCornerPosition, h.enterGymPosition}));
}

TEST(CustomerFlow, ACustomerForPartOneSlotThreeRunsStraightToItAndTrains) {
  TestGame game(With({.equipment = 7}));
  game.RunFrames(1);
  GymSceneManager& g = game.gym();
  auto holder = std::find_if(g.gymCustomerList.begin(), g.gymCustomerList.end(),
                             [](const CustomerController* c) { return c->CurrentEquipmentIndex == 3; });
  ASSERT_NE(holder, g.gymCustomerList.end());
  // The others must stay for good: slot 3 is then the one free slot, and whoever enters next has
  // to get it.
  NeverFinish(g);
  Vacate(game, *holder);
  game.RunSeconds(3);  // the head reaches the door and enters
  auto runner = std::find_if(g.gymCustomerList.begin(), g.gymCustomerList.end(),
                             [](const CustomerController* c) { return c->CurrentEquipmentIndex == 3; });
  // The iterator points into the live list and is used again after more frames, so nobody may
  // enter or leave the gym in between.
  ASSERT_NE(runner, g.gymCustomerList.end());
  EXPECT_EQ((*runner)->currentPathPointList.size(), 2u);
  const float distance = glm::distance(g.enterGymPosition, g.equipmentPositionList[1][3]);
  // At speed level 1, without air condition or boost, the speed rate is 1 and the run takes
  // distance over base speed; 0.1 s is slack. Part of the run may already lie in the 3 s above.
  game.RunSeconds(distance / ConstDefine::BaseRunSpeed + 0.1);
  EXPECT_EQ((*runner)->currentCustomerStatus, CustomerStatus::Train);
  EXPECT_NEAR(At(*runner).x, g.equipmentPositionList[1][3].x, 1e-4f);
  EXPECT_NEAR(At(*runner).z, g.equipmentPositionList[1][3].z, 1e-4f);
}

// ---- A training's end ----

TEST(CustomerFlow, AFinishedTrainingPaysAndSavesAndGivesExperience) {
  struct Case {
    int32_t world;
    bool goldDoubled;
    float pay;
  };
  // The fee of 50 is paid as it is in world 1, times 5 in world 2 and times 2 with doubled gold.
  for (Case k : {Case{1, false, 50.0f}, Case{2, false, 250.0f}, Case{1, true, 100.0f}}) {
    SCOPED_TRACE("world " + std::to_string(k.world) + (k.goldDoubled ? ", gold doubled" : ""));
    TestGame game(With({.world = k.world}));
    game.RunFrames(1);
    GymSceneManager& g = game.gym();
    ASSERT_EQ(g.CurrentWorldIndex, k.world);
    g.isDoublingGold = k.goldDoubled;
    if (k.goldDoubled) g.ADDoubleBonusSandClock = 1000.0f;  // the running boost, far from its end
    const float gold = g.saveData->Gold;
    CustomerController* c = g.gymCustomerList[0];
    // One millisecond before the end, so the next frame of about 16.7 ms completes the training.
    c->timeAccumulate = c->trainTime - 1e-3f;
    game.RunFrames(1);
    ASSERT_EQ(c->currentCustomerStatus, CustomerStatus::Complete);
    EXPECT_EQ(g.trainingsFinished, 1);
    EXPECT_FLOAT_EQ(g.saveData->Gold - gold, k.pay);
    EXPECT_FLOAT_EQ(game.store().GetFloat("Gold" + std::to_string(k.world)), gold + k.pay) << "saved at once";
    // A plain customer adds 1, and doubled gold leaves the experience as it is.
    EXPECT_FLOAT_EQ(g.saveData->CurrentTicketCount, 1.0f);

    engine::GameObject* money = game.scene().Find("Money_FX");
    ASSERT_NE(money, nullptr);
    EXPECT_NEAR(glm::distance(money->position(), c->gameObject()->position() + Vec3(0, 3, 0)), 0.0f, 1e-4f);
    auto* particles = money->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    if (k.goldDoubled) {
      EXPECT_EQ(particles->maxParticles, 120);
    }
    // Gone with its last particle (the prefab's lifetime, 1.2 s), and after 2 s at the latest.
    const float life = std::min(2.0f, particles->PlayLength());
    // With a life of 1.2 s the three checks fall at 1.15, 1.25 and 2.10 s after the effect
    // appeared.
    game.RunSeconds(life - 0.05);
    EXPECT_NE(game.scene().Find("Money_FX"), nullptr) << "still there while its particles fly";
    EXPECT_FALSE(particles->particles().empty());
    game.RunSeconds(0.1);
    // Searched by name again, since the pointers to the object and its particle system must not be
    // used once it is destroyed.
    EXPECT_EQ(game.scene().Find("Money_FX"), nullptr) << "gone with its particles";
    game.RunSeconds(2.05 - life);
    EXPECT_EQ(game.scene().Find("Money_FX"), nullptr) << "gone after 2 s";
  }
}

TEST(CustomerFlow, PayIsCutInSinglePrecision) {
  // Ticket 1 (fee 50) with bathroom level 14 (rate 0.7): 50 × 1.7 is 85 in float, 84.99999... in
  // double arithmetic over the same table values.
  GameOptions options = With({});
  // The earlier callback is copied into the new one before the member is replaced, and runs first,
  // so the bathroom level is written on top of the save it prepares.
  options.prepareStore = [inner = options.prepareStore](engine::PreferencesStore& store) {
    inner(store);
    store.SetInt("BathRoomLevel1", 14);
  };
  TestGame game(options);
  game.RunFrames(1);
  GymSceneManager& g = game.gym();
  ASSERT_EQ(g.saveData->BathRoomLevel, 14);
  const float bath = DBManager::BathRoomTable.at(14).extra_fee_rate;
  ASSERT_EQ(std::trunc(50.0 * (1.0 + static_cast<double>(bath))), 84.0);
  // Called directly, with no training time to wait for. The gold starts at 0, so the balance below
  // is the pay itself, and 85 instead of 84 shows that it was cut in float.
  g.FinishTrain(g.gymCustomerList[0]);
  EXPECT_FLOAT_EQ(g.saveData->Gold, 85.0f);
}

TEST(CustomerFlow, ExperienceStopsAtAFullBarAfterOneOvershoot) {
  TestGame game;
  game.RunFrames(1);
  GymSceneManager& g = game.gym();
  const float need = DBManager::TotalLevelTable.at(g.saveData->TotalLevel).upgrade_ticket;
  // Half a ticket short of the level's need, so a gain of 1 carries the count past it.
  g.saveData->CurrentTicketCount = need - 0.5f;
  // These calls return references, so the assignments change the helper's own values. Not simple
  // and with a ratio of 0, a training gives exactly 1 experience.
  AntiCheatingHelper::isSimple() = false;
  AntiCheatingHelper::difRatioa() = 0.0f;
  CustomerController* c = g.gymCustomerList.at(0);
  g.FinishTrain(c);
  // need - 0.5 + 1 = need + 0.5: the gain that fills the bar is added whole and not cut at the
  // need. The next one finds the bar full and adds nothing.
  EXPECT_FLOAT_EQ(g.saveData->CurrentTicketCount, need + 0.5f);
  g.FinishTrain(c);
  EXPECT_FLOAT_EQ(g.saveData->CurrentTicketCount, need + 0.5f);
  EXPECT_EQ(g.trainingsFinished, 2);
  EXPECT_FLOAT_EQ(g.saveData->Gold, 100.0f) << "the gold still comes";
}

// ---- Speed rates ----

TEST(CustomerFlow, SpeedRatesFollowTheLevelsEveryFrame) {
  TestGame game(With({.speed = 10, .newComeFrequency = 5, .airCondition = 3}));
  game.RunFrames(2);
  GymSceneManager& g = game.gym();
  // Time at level 1 over time at the current level, so a shorter time gives a higher rate. Air
  // condition multiplies this rate but has no part in the walking rate below.
  const float gymRate = DBManager::SpeedTable.at(1).time / DBManager::SpeedTable.at(10).time *
                        (1.0f + DBManager::AirConditionTable.at(3).extra_speed_rate);
  const float walkRate = DBManager::NewComeFrequencyTable.at(1).gap / DBManager::NewComeFrequencyTable.at(5).gap;
  for (const CustomerController* c : g.gymCustomerList) EXPECT_FLOAT_EQ(c->baseGymSpeedRate, gymRate);
  for (const CustomerController* c : g.queueCustomerList) EXPECT_FLOAT_EQ(c->baseOutGymSpeedRate, walkRate);
  SetSpeedDoubled(g, true);
  // One frame is enough because the rates are worked out afresh while the game runs, also for
  // customers who were there before the boost.
  game.RunFrames(1);
  for (const CustomerController* c : g.gymCustomerList) EXPECT_FLOAT_EQ(c->baseGymSpeedRate, 2.0f * gymRate);
  for (const CustomerController* c : g.queueCustomerList) EXPECT_FLOAT_EQ(c->baseOutGymSpeedRate, 2.0f * walkRate);
}

// ---- Tap speed-up ----

TEST(CustomerFlow, ATapSpeedsTheGymUpForAQuarterSecondAndMarksOnlyTrainingCustomers) {
  TestGame game(With({.equipment = 2}));
  game.RunSeconds(0.6);
  GymSceneManager& g = game.gym();
  NeverFinish(g);
  CustomerController* training = g.gymCustomerList[0];
  Vacate(game, g.gymCustomerList[1]);
  // Put on the door with a slot free, the head enters in the next frame and becomes the second gym
  // customer, caught while it is still running.
  g.queueCustomerList[0]->gameObject()->localPosition = g.enterGymPosition;
  game.RunFrames(1);
  ASSERT_EQ(g.gymCustomerList.size(), 2u);
  CustomerController* running = g.gymCustomerList[1];
  ASSERT_EQ(running->currentCustomerStatus, CustomerStatus::RunToEquipment);
  const float rate = training->baseGymSpeedRate;

  const engine::Vec2 open = OpenScreenPoint(game.scene());
  Tap(game, open);
  EXPECT_TRUE(g.isClickSpeedingUp);
  EXPECT_EQ(g.doubleSpeedEffectDic.size(), 1u);
  // The effects are keyed by slot number, not by customer.
  EXPECT_TRUE(g.doubleSpeedEffectDic.count(training->CurrentEquipmentIndex));
  EXPECT_FALSE(g.doubleSpeedEffectDic.count(running->CurrentEquipmentIndex)) << "a runner shows no effect";
  // The tap effect lands on the plane at height 10 and plays.
  engine::GameObject* click = g.objects.ClickEffectObject;
  EXPECT_NEAR(click->position().y, 10.0f, 1e-3f);
  EXPECT_TRUE(click->GetComponent<engine::ParticleSystem>()->isPlaying());
  game.RunFrames(1);
  EXPECT_FLOAT_EQ(training->baseGymSpeedRate, 1.5f * rate);

  // 0.28 s after the tap it ends; a second tap 0.2 s in carries it to 0.48 s.
  game.RunSeconds(0.2 - 2 * kFrame);
  // Two frames have already run since the first tap, one inside Tap and one for the rate check,
  // hence the shortened wait before this one.
  Tap(game, open);
  int frames = 0;
  while (g.isClickSpeedingUp && frames < 60) {
    game.RunFrames(1);
    ++frames;
  }
  // Counted from the second tap: had it not started the time anew, just 0.28 - 0.2 = 0.08 s would
  // be left.
  EXPECT_NEAR(frames * kFrame, 0.28f, 1.5f * kFrame);
  EXPECT_TRUE(g.doubleSpeedEffectDic.empty()) << "effects end with the speed-up";
  game.RunFrames(1);
  EXPECT_FLOAT_EQ(training->baseGymSpeedRate, rate);
}

TEST(CustomerFlow, ATouchSpeedsUpAndATapOnAControlDoesNot) {
  TestGame game;
  game.RunSeconds(0.6);
  GymSceneManager& g = game.gym();
  ASSERT_TRUE(game.session().PressControl("TicketButton"));
  game.RunFrames(1);
  EXPECT_FALSE(g.isClickSpeedingUp);

  // Lets the button press pass before the touch is tried.
  game.RunSeconds(0.5);
  engine::Touch touch;
  touch.fingerId = 3;
  touch.position = OpenScreenPoint(game.scene());
  touch.phase = engine::TouchPhase::Began;
  game.scene().input().SetTouches({touch});
  game.RunFrames(1);
  EXPECT_TRUE(g.isClickSpeedingUp);
  // The same finger stays down for 0.3 s, longer than the 0.28 s of a speed-up, so the flag would
  // still be set if holding restarted it.
  touch.phase = engine::TouchPhase::Stationary;
  game.scene().input().SetTouches({touch});
  game.RunSeconds(0.3);
  EXPECT_FALSE(g.isClickSpeedingUp) << "a held finger is one tap";
}

TEST(CustomerFlow, DoubledSpeedKeepsTheWorkHardEffectsWhenATapEnds) {
  TestGame game;
  game.RunSeconds(0.6);
  GymSceneManager& g = game.gym();
  NeverFinish(g);
  SetSpeedDoubled(g, true);
  Tap(game, OpenScreenPoint(game.scene()));
  ASSERT_EQ(g.doubleSpeedEffectDic.size(), 1u);
  // Well past the 0.28 s of a tap. The effects are cleared at its end just when the speed is not
  // doubled, so the one for the single slot remains.
  game.RunSeconds(0.5);
  EXPECT_FALSE(g.isClickSpeedingUp);
  EXPECT_EQ(g.doubleSpeedEffectDic.size(), 1u);
}

// ---- Long runs ----

TEST(CustomerFlow, ANewGameComesAliveInTwoMinutes) {
  TestGame game;
  game.RunSeconds(120);
  GymSceneManager& g = game.gym();
  EXPECT_GT(g.saveData->Gold, 0.0f);
  EXPECT_GE(g.trainingsFinished, 3);
  ExpectSlotsAddUp(g);
  // Those who finished have walked out and gone.
  EXPECT_LT(g.outGymCustomerList.size(), static_cast<size_t>(g.trainingsFinished));
}

// Raises the equipment level as the equipment upgrade does: one more free slot in the same
// part, or at a new part the gym's customers paid and removed and the new part built.
void RaiseEquipment(TestGame& game, int32_t level) {
  GymSceneManager& g = game.gym();
  // Part and capacity are noted before LoadWorld replaces them; the comparison below tells whether
  // the new level stays in the same part.
  const int32_t oldPart = g.CurrentPartIndex;
  const int32_t oldCapacity = g.gymCustomerCapacity;
  g.saveData->EquipmentLevel = level;
  g.saveData->Save();
  g.LoadWorld();
  if (g.CurrentPartIndex == oldPart) {
    const auto& sequence = ConstDefine::NewEquipmentSequence[static_cast<size_t>(g.CurrentPartIndex)];
    // Adds the slots the larger capacity opens: going from 2 to 3 frees the entry at index 2 of
    // the sequence. Slots already held or free are not touched, so none is listed twice.
    for (int32_t i = oldCapacity; i < g.gymCustomerCapacity; ++i) g.emptyEquipmentList.push_back(sequence[static_cast<size_t>(i)]);
    return;
  }
  // Works on a copy, so the loop does not depend on what FinishTrain does to the manager's own
  // list.
  std::vector<CustomerController*> inGym = g.gymCustomerList;
  for (CustomerController* c : inGym) {
    g.FinishTrain(c);
    game.scene().Destroy(c->gameObject());
  }
  // The list must be empty before LoadScene, as its pointers lead to customers already given up
  // with the old part.
  g.gymCustomerList.clear();
  game.scene().Destroy(g.currentSceneObject);
  g.LoadScene();
}

TEST(CustomerFlow, SlotsAddUpOverALongRunWithUpgradesAndPartSwitches) {
  TestGame game(With({.waitLine = 8, .speed = 30, .newComeFrequency = 12}, 11));
  GymSceneManager& g = game.gym();
  // Runs the opening 0.6 s first and then looks for a free point, which serves for the taps of the
  // whole run.
  const engine::Vec2 open = [&] {
    game.RunSeconds(0.6);
    return OpenScreenPoint(game.scene());
  }();
  const int32_t levels[] = {2, 3, 6, 7, 9, 12, 13, 18, 19, 20, 24, 26, 30};
  int64_t frame = 0;
  for (int32_t level : levels) {
    // 420 frames are 7 s at each level. The frame count runs on across levels, so taps every 97
    // frames and boost changes every 500 meet the upgrades at shifting moments.
    for (int i = 0; i < 420; ++i, ++frame) {
      if (frame % 97 == 0) game.scene().input().PointerDown(open);
      if (frame % 500 == 250) SetSpeedDoubled(g, !g.isDoublingSpeed);
      game.RunFrames(1);
      // Released after each frame, so a press lasts one frame; in the other frames there is
      // nothing to release.
      game.scene().input().PointerUp(open);
      ExpectSlotsAddUp(g);
      // The EXPECT checks do not stop the test by themselves. This ends it at the first bad frame
      // and names it, before thousands of later frames repeat the same failure.
      if (::testing::Test::HasFailure()) FAIL() << "at frame " << frame << ", equipment " << g.gymEquipmentLevel;
    }
    RaiseEquipment(game, level);
    // Checked before a frame runs, so a wrong slot count is pinned on the upgrade and not on the
    // customers' moves after it.
    ExpectSlotsAddUp(g);
  }
  game.RunSeconds(20);
  ExpectSlotsAddUp(g);
  EXPECT_EQ(g.CurrentPartIndex, 3);
  EXPECT_GT(g.trainingsFinished, 100);
  EXPECT_GT(g.gymCustomerList.size(), 0u);
}

}  // namespace

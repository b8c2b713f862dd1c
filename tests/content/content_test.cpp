// The game's content as shipped: every file loads, the gym scene carries the markers and
// objects the game looks up, every part of every world builds, and the customers' routes walk
// through doors and aisles rather than through walls and equipment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/effects.h"
#include "engine/localization.h"
#include "engine/resources.h"
#include "simulation/customer_controller.h"
#include "simulation/game_component_types.h"
#include "simulation/gym_camera_framing.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/visual.h"
#include "ui/gym_screen.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// The game's layout tables (part -> slot -> ...), as the route check needs them.
const std::vector<std::vector<int>> kEquipmentLayout = {
    {1, 1, 3, 2, 2, 3},
    {1, 1, 1, 1, 3, 3, 3, 3, 2, 2, 2, 2},
    {1, 1, 1, 1, 1, 1, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2},
    {2, 3, 3, 3, 1, 1, 1, 1, 1, 1, 1, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2},
};
using Routes = std::vector<std::vector<int>>;
// Indexed by part, then slot: the numbered path points a customer passes between the door and that
// slot, in walking order. Part 0 slot 3 is {0, 1, 2, 7}, so the walk is EnterGym, 0, 1, 2, 7, e3.
// An empty list, as for part 1 slot 3, means one straight line from the door to the slot.
const std::vector<Routes> kPathMapToEquipment = {
    {{0, 4}, {0, 5}, {0, 6}, {0, 1, 2, 7}, {0, 1, 2, 8}, {0, 1, 2, 9}},
    {{0, 4}, {0, 3}, {0, 2}, {}, {0, 1, 6, 9}, {0, 1, 6, 8}, {0, 1, 6, 7}, {0, 1, 6, 5},
     {0, 1, 11, 14}, {0, 1, 11, 13}, {0, 1, 11, 12}, {0, 1, 11, 10}},
    {{21, 0}, {21, 1}, {21, 2}, {21, 3}, {21, 5}, {21, 6}, {21, 4, 11, 7}, {21, 4, 11, 8},
     {21, 4, 11, 9}, {21, 4, 11, 10}, {21, 4, 11, 12}, {21, 4, 11, 13}, {21, 4, 18, 14},
     {21, 4, 18, 15}, {21, 4, 18, 16}, {21, 4, 18, 17}, {21, 4, 18, 19}, {21, 4, 18, 20}},
    {{1, 2, 3, 4, 0}, {1, 6}, {1, 7}, {1, 8}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9}, {1}, {1, 10},
     {1, 2, 3, 11}, {1, 2, 3, 12}, {1, 2, 3, 13}, {1, 2, 3, 14}, {1, 2, 3, 15}, {1, 2, 3, 16},
     {1, 2, 3, 17}, {1, 2, 3, 18}, {1, 2, 3, 4, 21}, {1, 2, 3, 4, 22}, {1, 2, 3, 4, 23},
     {1, 2, 3, 4, 24}, {1, 2, 3, 4, 25}},
};
// The way back, indexed the same way: points from the slot toward the exits, with the four exit
// markers left out because the route test appends them. Part 0 slot 4 is {11, 3}, giving e4, 11, 3
// and then ExitGym to ExitGym3.
const std::vector<Routes> kPathMapToExit = {
    {{7, 2, 3}, {8, 2, 3}, {9, 2, 3}, {10, 3}, {11, 3}, {9, 2, 3}},
    {{9, 6, 11}, {8, 6, 11}, {7, 6, 11}, {5, 6, 11}, {14, 11}, {13, 11}, {12, 11}, {10, 11},
     {14, 11}, {13, 11}, {12, 11}, {10, 11}},
    {{7, 11}, {8, 11}, {9, 11}, {10, 11}, {12, 11}, {13, 11}, {14, 18}, {15, 18}, {16, 18},
     {17, 18}, {19, 18}, {20, 18}, {14, 18}, {15, 18}, {16, 18}, {17, 18}, {19, 18}, {20, 18}},
    {{1, 4}, {6, 2, 3, 4}, {7, 2, 3, 4}, {8, 2, 3, 4}, {12, 3, 4}, {13, 3, 4}, {14, 3, 4},
     {15, 3, 4}, {16, 3, 4}, {15, 3, 4}, {18, 3, 4}, {19, 4}, {20, 4}, {21, 4}, {22, 4}, {23, 4},
     {24, 4}, {25, 4}, {0, 4}, {21, 4}, {22, 4}, {23, 4}, {24, 4}, {25, 4}},
};
// Points are numbered from 0, so part 0 has 0 to 11. The numbers in both route tables have to stay
// below the count of their part.
constexpr int kPathPointCount[4] = {12, 15, 22, 26};
// Must equal the number of rows each part has in the layout and in both route tables. The tests
// loop up to this count and index those tables without a range check.
constexpr int kSlotCount[4] = {6, 12, 18, 24};
constexpr float kCustomerBodySize = 1.7f;
constexpr int kLongestLine = 24;          // the waiting-line capacity at its top level
// Measured from the slot's centre to the nearest point of a route segment, so it stands in for the
// size of the equipment, whose own boxes the route test does not gather.
constexpr float kSlotFootprint = 1.2f;    // radius kept clear around another slot's position
constexpr float kBarbellHeight = 0.72f;   // where the game puts higher-level barbells

// ---- Geometry of the loaded objects (x, z plane) ----

struct Box {
  // Starts inside out, so the first Add replaces both corners with its point and a box that got no
  // points can be told apart by Valid.
  Vec3 lo{1e9f};
  Vec3 hi{-1e9f};
  void Add(Vec3 p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // Looking at x alone is enough: Add widens the three axes together, so they leave the inside-out
  // state at the same time.
  bool Valid() const { return lo.x <= hi.x; }
};

// Takes all eight corners through the object's transform and grows the box by each. A turned
// object therefore gets the upright box around it, which is larger than the object: a unit cube
// turned 45 degrees about y measures about 1.41 across. What *out already holds is kept, so
// several calls add up to one box.
void AddLocalBox(const GameObject& object, Vec3 center, Vec3 size, Box* out) {
  for (int i = 0; i < 8; ++i) {
    // The three low bits of i pick the side on x, y and z. For i = 5 (binary 101) the corner is at
    // +x, -y, +z, half the size away from the centre.
    Vec3 corner = center + 0.5f * size * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    out->Add(object.TransformPoint(corner));
  }
}

// The world box of what a Visual draws.
Box VisualBox(const engine::Visual& visual) {
  Box box;
  const GameObject& object = *visual.gameObject();
  Vec3 size = visual.size;
  // A plane gets no thickness whatever its size.y holds. A level floor at height 0 thus ends at y
  // = 0 and drops out of Obstacles, where it would otherwise block each route across it.
  if (visual.shape == engine::VisualShape::Plane) size.y = 0.0f;
  if (visual.shape == engine::VisualShape::Model) {
    // A model's pieces are given in the model's own units, so both their offsets and their sizes
    // are multiplied by visual.size, axis by axis. They all go into one box, which means gaps
    // between the pieces count as filled.
    for (const auto& piece : *engine::VisualModelPrimitives(visual.model))
      AddLocalBox(object, visual.offset + piece.offset * visual.size, piece.size * visual.size, &box);
  } else {
    AddLocalBox(object, visual.offset, size, &box);
  }
  return box;
}

// Boxes a walking customer bumps into: everything drawn below `within` that reaches body height.
std::vector<Box> Obstacles(const GameObject& within) {
  // Works on world boxes, so `within` has to stand where the routes expect it before this is
  // called. The result is a snapshot and does not follow objects that move later.
  std::vector<engine::Visual*> visuals;
  within.GetComponentsInChildren(visuals);
  std::vector<Box> boxes;
  for (auto* v : visuals) {
    Box b = VisualBox(*v);
    // Keeps what overlaps the height range from 0.3 to 1.5. A kerb 0.2 high can be stepped over
    // and a sign whose lower edge is at 1.8 hangs overhead, so neither counts; a wall from 0 to 3
    // does.
    if (b.hi.y > 0.3f && b.lo.y < 1.5f) boxes.push_back(b);
  }
  return boxes;
}

bool SegmentCrossesBox(Vec2 a, Vec2 b, const Box& box) {
  float t0 = 0.0f, t1 = 1.0f;
  float dx = b.x - a.x, dz = b.y - a.y;
  // For each side, in the order low x, high x, low z, high z, the point at fraction t is on the
  // inner side when t * p <= q. The two arrays must keep the same order.
  const float p[4] = {-dx, dx, -dz, dz};
  const float q[4] = {a.x - box.lo.x, box.hi.x - a.x, a.y - box.lo.z, box.hi.z - a.y};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this side, so dividing by p would be meaningless. Either it
    // lies wholly beyond the side and cannot hit, or the side sets no limit. A segment of length
    // zero takes this branch for all four sides and becomes a point-in-box test.
    if (std::fabs(p[i]) < 1e-9f) {
      if (q[i] < 0) return false;
      continue;
    }
    float t = q[i] / p[i];
    // A negative p means the segment is coming in through this side, which can only push the start
    // of the stretch later; a positive p means it is going out, which can only bring the end
    // forward.
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    // Equality passes on purpose of the comparison: a segment that just touches an edge or a
    // corner is reported as crossing.
    if (t0 > t1) return false;
  }
  return true;
}

// Projects c onto the line through a and b and holds the result to the segment, so beyond an end
// the distance is to that end. For a = (0, 0), b = (4, 0), c = (6, 0) the fraction is 24 / 16 =
// 1.5, held to 1, and the distance is 2.
float SegmentPointDistance(Vec2 a, Vec2 b, Vec2 c) {
  Vec2 d = b - a;
  float length2 = glm::dot(d, d);
  // When both ends coincide the division would be 0 / 0, so t is set to 0 and the distance to a is
  // returned.
  float t = length2 == 0 ? 0.0f : std::clamp(glm::dot(c - a, d) / length2, 0.0f, 1.0f);
  return glm::length(c - (a + t * d));
}

// From here on the y of a Vec2 is the world's z, which is why the segment code compares y with
// lo.z and hi.z.
Vec2 XZ(Vec3 p) { return Vec2(p.x, p.z); }

std::string Describe(Vec2 p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

// ---- Fixture: the shipped content, loaded once ----

class ContentTest : public ::testing::Test {
 protected:
  // Both sets of component types are registered before LoadAll, so they are known when the content
  // is read. The outcome is only stored here; SetUp turns it into a failure with the loader's
  // message.
  static void SetUpTestSuite() {
    resources_ = new engine::Resources(GYM_CONTENT_DIR);
    engine::RegisterBuiltinComponentTypes(*resources_);
    RegisterGameComponentTypes(*resources_);
    loaded_ = resources_->LoadAll(&loadError_);
  }
  // The fixture object of each test, and scene_ with it, is gone before this runs, so no
  // instantiated object outlives the resources it was made from.
  static void TearDownTestSuite() {
    delete resources_;
    resources_ = nullptr;
  }
  // A fatal failure in SetUp keeps the test body from running, so the bodies can count on loaded
  // content.
  void SetUp() override { ASSERT_TRUE(loaded_) << loadError_; }

  // Each call adds a new instance to this test's scene. A failed one is recorded and comes back as
  // null without stopping the test, so a caller that cannot go on with null has to assert for
  // itself.
  GameObject* Make(const std::string& path) {
    GameObject* object = resources_->Instantiate(scene_, path);
    EXPECT_NE(object, nullptr) << path;
    return object;
  }

  // Static, because loading is done once for the whole suite and shared by its tests.
  static engine::Resources* resources_;
  static bool loaded_;
  static std::string loadError_;
  // Not static: GoogleTest builds a new fixture for each test, so objects renamed, moved or
  // destroyed in one test do not show up in the next.
  engine::Scene scene_;
};

engine::Resources* ContentTest::resources_ = nullptr;
bool ContentTest::loaded_ = false;
std::string ContentTest::loadError_;

TEST_F(ContentTest, EveryPrefabTheGameNamesExists) {
  // Seven single paths, to which the loops below add 16 part scenes, 9 pieces of equipment, 11
  // customers and 11 cars, 54 in all. Worlds, levels, customers and cars count from 1, but parts
  // count from 0.
  std::vector<std::string> paths = {"Scenes/Gym", "UI/GymScreen", "Prefabs/Effect/WorkHardEffect",
                                    "Prefabs/Effect/Money_FX", "Prefabs/Effect/Money_double",
                                    "Prefabs/Effect/AddGoldUIEffect", "Prefabs/Effect/CoinOnUI"};
  for (int w = 1; w <= 4; ++w)
    for (int p = 0; p < 4; ++p) paths.push_back("Prefabs/Scene/world" + std::to_string(w) + "_part" + std::to_string(p));
  for (const char* kind : {"barbell_", "runningmachine_", "yogamat_"})
    for (int level = 1; level <= 3; ++level) paths.push_back(std::string("Prefabs/Equipment/") + kind + std::to_string(level));
  for (int i = 1; i <= 11; ++i) {
    paths.push_back("Prefabs/Customer/Customer" + std::to_string(i));
    paths.push_back("Prefabs/car/car" + std::to_string(i));
  }
  for (const auto& path : paths) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(resources_->Has(path));
    EXPECT_NE(resources_->Instantiate(scene_, path), nullptr);
  }
}

TEST_F(ContentTest, GymSceneHasItsRootsAndMarkers) {
  GameObject* gym = Make("Scenes/Gym");
  ASSERT_NE(gym, nullptr);
  for (const char* name : {"MainCamera", "PathPointRoot", "CustomerRoot", "SceneRoot", "CarContainer",
                           "ClickEffectObject", "UICanvas", "ManagerFigure"})
    EXPECT_NE(gym->Find(name), nullptr) << name;

  // The part scenes go below SceneRoot and the customers below CustomerRoot with the path points'
  // local positions, so all of them share one space.
  for (const char* name : {"PathPointRoot", "SceneRoot", "CustomerRoot", "CarContainer"}) {
    GameObject* o = gym->Find(name);
    EXPECT_EQ(o->localPosition, Vec3(0)) << name;
    // The dot product of two unit quaternions is 1 when they are equal, so this asks for no
    // rotation while allowing for rounding.
    EXPECT_NEAR(glm::dot(o->localRotation, engine::QuatIdentity()), 1.0f, 1e-6f) << name;
    EXPECT_EQ(o->localScale, Vec3(1)) << name;
  }

  GameObject* markers = gym->Find("PathPointRoot");
  for (const char* path : {"WaitingLine/NewBorn", "WaitingLine/WaitLineCorner1", "EnterGym", "ExitGym", "ExitGym1",
                           "ExitGym2", "ExitGym3", "CarPoint1", "CarPoint2", "CarPoint3", "CarPoint4"})
    EXPECT_NE(markers->Find(path), nullptr) << path;
  for (int p = 0; p < 4; ++p) {
    std::string part = "part" + std::to_string(p) + "/";
    for (int n = 0; n < kPathPointCount[p]; ++n) EXPECT_NE(markers->Find(part + std::to_string(n)), nullptr) << part << n;
    for (int s = 0; s < kSlotCount[p]; ++s) EXPECT_NE(markers->Find(part + "e" + std::to_string(s)), nullptr) << part << s;
    // The first number past the end must be absent. A marker added to the content without raising
    // the count here, such as part0/12 or part0/e6, fails at this point instead of going
    // unchecked.
    EXPECT_EQ(markers->Find(part + std::to_string(kPathPointCount[p])), nullptr);
    EXPECT_EQ(markers->Find(part + "e" + std::to_string(kSlotCount[p])), nullptr);
  }

  GameObject* camera = gym->Find("MainCamera");
  EXPECT_NE(camera->GetComponent<engine::Camera>(), nullptr);
  std::vector<engine::ColorFlash*> flashes;
  camera->GetComponentsInChildren(flashes);
  // Fatal, because the next two lines index the first two entries.
  ASSERT_GE(flashes.size(), 2u);
  EXPECT_FALSE(flashes[0]->enabled);
  EXPECT_FALSE(flashes[1]->enabled);
  auto* click = gym->Find("ClickEffectObject")->GetComponent<engine::ParticleSystem>();
  ASSERT_NE(click, nullptr);
  EXPECT_FALSE(click->playOnAwake);  // it plays where the player taps
  EXPECT_FALSE(gym->Find("ManagerFigure")->activeSelf());
  EXPECT_NE(gym->Find("UICanvas")->GetComponent<engine::Canvas>(), nullptr);
}

TEST_F(ContentTest, CarsDriveThePointsAlongTheStreet) {
  GameObject* gym = Make("Scenes/Gym");
  GameObject* markers = gym->Find("PathPointRoot");
  Vec3 p1 = markers->Find("CarPoint1")->localPosition, p2 = markers->Find("CarPoint2")->localPosition;
  Vec3 p3 = markers->Find("CarPoint3")->localPosition, p4 = markers->Find("CarPoint4")->localPosition;
  // Cars face their local +z; turned 90 degrees they head +x (lane A), 270 degrees -x (lane B).
  EXPECT_LT(p1.x, p2.x);
  EXPECT_GT(p3.x, p4.x);
  // Both ends of a lane share their z, so a car turned by exactly 90 or 270 degrees drives
  // straight from one to the other without drifting sideways.
  EXPECT_FLOAT_EQ(p1.z, p2.z);
  EXPECT_FLOAT_EQ(p3.z, p4.z);
  for (int i = 1; i <= 11; ++i) {
    SCOPED_TRACE(i);
    GameObject* car = Make("Prefabs/car/car" + std::to_string(i));
    Box box;
    std::vector<engine::Visual*> visuals;
    car->GetComponentsInChildren(visuals);
    int wheels = 0;
    for (auto* v : visuals) {
      Box b = VisualBox(*v);
      // The two extreme corners are enough to take in the whole part, since its box is already
      // aligned with the axes.
      box.Add(b.lo);
      box.Add(b.hi);
      // The comparison adds 1 for a wheel and 0 for anything else.
      wheels += v->part == "wheel";
    }
    EXPECT_EQ(wheels, 4);
    EXPECT_GT(box.hi.z - box.lo.z, box.hi.x - box.lo.x);  // longer than wide, along +z
    EXPECT_NEAR(box.lo.y, 0.0f, 0.01f);                   // on the road
  }
}

TEST_F(ContentTest, WaitingLineRunsAlongTheFrontThenTowardTheStreet) {
  GameObject* gym = Make("Scenes/Gym");
  GameObject* markers = gym->Find("PathPointRoot");
  Vec3 door = markers->Find("EnterGym")->localPosition;
  Vec3 corner = markers->Find("WaitingLine/WaitLineCorner1")->localPosition;
  Vec3 newBorn = markers->Find("WaitingLine/NewBorn")->localPosition;
  EXPECT_FLOAT_EQ(corner.z, door.z);   // door -> -x
  EXPECT_LT(corner.x, door.x);
  EXPECT_FLOAT_EQ(newBorn.x, corner.x);  // bend -> -z, past the spawn point
  EXPECT_LT(newBorn.z, corner.z);

  // Room for the longest line before the road.
  auto* road = gym->Find("Street/Road")->GetComponent<engine::Visual>();
  ASSERT_NE(road, nullptr);
  // The edge of the road that faces the gyms: the line comes from larger z, so it reaches the
  // road's highest z first.
  float roadEdge = VisualBox(*road).hi.z;
  // The length of the line as it is bent, first along the front from the door to the corner and
  // then from the corner to the road. It has to hold 24 bodies of 1.7, which is 40.8.
  float room = (door.x - corner.x) + (corner.z - roadEdge);
  EXPECT_GE(room, kCustomerBodySize * kLongestLine);
  EXPECT_LT(newBorn.z, corner.z - 1.7f) << "the spawn point lies on the street side of the bend";
  EXPECT_GT(newBorn.z, roadEdge);

  // Neither the line nor the way out to the street runs into the street's furniture or a gym.
  std::vector<Box> obstacles = Obstacles(*gym->Find("Street"));
  for (int w = 1; w <= 4; ++w)
    for (int p = 0; p < 4; ++p) {
      // The parts of all worlds are put in the same place and their boxes pooled, so the two walks
      // have to stay clear of whichever gym stands there.
      GameObject* part = Make("Prefabs/Scene/world" + std::to_string(w) + "_part" + std::to_string(p));
      for (const Box& b : Obstacles(*part)) obstacles.push_back(b);
    }
  // The waiting line's last point is not a marker but the bend's x at the road's edge, the
  // farthest a full line could reach, so the check goes on past the spawn point.
  const std::vector<std::pair<std::string, std::vector<Vec2>>> walks = {
      {"waiting line", {XZ(door), XZ(corner), Vec2(corner.x, roadEdge)}},
      {"way out", {XZ(markers->Find("ExitGym1")->localPosition), XZ(markers->Find("ExitGym2")->localPosition),
                   XZ(markers->Find("ExitGym3")->localPosition)}},
  };
  for (const auto& [what, points] : walks)
    for (size_t i = 0; i + 1 < points.size(); ++i)
      for (const Box& b : obstacles)
        EXPECT_FALSE(SegmentCrossesBox(points[i], points[i + 1], b))
            << what << " " << Describe(points[i]) << " -> " << Describe(points[i + 1]) << " hits a box at "
            << Describe(XZ(b.lo)) << ".." << Describe(XZ(b.hi));
}

TEST_F(ContentTest, EveryPartOfEveryWorldHasItsSlotsAndFacilities) {
  GameObject* gym = Make("Scenes/Gym");
  GameObject* markers = gym->Find("PathPointRoot");
  // Indexed by the kinds in kEquipmentLayout, which run from 1 to 3; entry 0 only fills the place.
  // Finding the child proves that the model in a slot is of the kind the table gives it.
  const char* kindChild[4] = {"", "Bar", "Belt", "Mat"};  // a part only that kind of model has
  for (int w = 1; w <= 4; ++w) {
    for (int p = 0; p < 4; ++p) {
      std::string path = "Prefabs/Scene/world" + std::to_string(w) + "_part" + std::to_string(p);
      SCOPED_TRACE(path);
      GameObject* part = Make(path);
      ASSERT_NE(part, nullptr);
      GameObject* list = part->Find("EquipmentList");
      ASSERT_NE(list, nullptr);
      // Together with the lookups by number below, an equal count means there are no children
      // besides the slots 0 to count - 1.
      EXPECT_EQ(list->childCount(), static_cast<size_t>(kSlotCount[p]));
      for (int s = 0; s < kSlotCount[p]; ++s) {
        GameObject* slot = part->Find("EquipmentList/" + std::to_string(s));
        ASSERT_NE(slot, nullptr) << s;
        int kind = kEquipmentLayout[p][s];
        EXPECT_NE(slot->Find(kindChild[kind]), nullptr) << "slot " << s << " is not of kind " << kind;
        // The route test walks to the e markers, not to the equipment itself. Its result holds for
        // the real slots only while both lie at the same x and z, which is checked here. Height is
        // left to the kind: barbells are raised, the others stand at 0.
        Vec3 marker = markers->Find("part" + std::to_string(p) + "/e" + std::to_string(s))->localPosition;
        EXPECT_FLOAT_EQ(slot->localPosition.x, marker.x) << s;
        EXPECT_FLOAT_EQ(slot->localPosition.z, marker.z) << s;
        EXPECT_FLOAT_EQ(slot->localPosition.y, kind == 1 ? kBarbellHeight : 0.0f) << s;
        // Unbought slots stay hidden; the game shows each slot as it is bought.
        EXPECT_FALSE(slot->activeSelf()) << s;
      }
      GameObject* energyDrink = part->Find("Others/EnergyDrink");
      GameObject* airConditioner = part->Find("Others/AirConditioner");
      GameObject* bathRoom = part->Find("Others/BathRoom");
      // Fatal, since the three objects are used right after; the order of the checks below does
      // not matter.
      ASSERT_TRUE(energyDrink && airConditioner && bathRoom);
      // The first purchase switches the drink stand on and the air conditioner's cover and the
      // bathroom's barrier off.
      EXPECT_FALSE(energyDrink->activeSelf());
      EXPECT_TRUE(airConditioner->activeSelf());
      EXPECT_TRUE(bathRoom->activeSelf());
      EXPECT_NE(part->Find("Walls"), nullptr);
    }
  }
}

TEST_F(ContentTest, HigherLevelBarbellsStandOnTheFloorAtTheGamesHeight) {
  for (int level = 1; level <= 3; ++level) {
    GameObject* barbell = Make("Prefabs/Equipment/barbell_" + std::to_string(level));
    // Raised before measuring, because VisualBox reads the object's present transform. For the
    // lowest point to come out at 0, the model has to reach 0.72 below its own origin.
    barbell->localPosition = Vec3(0, kBarbellHeight, 0);
    std::vector<engine::Visual*> visuals;
    barbell->GetComponentsInChildren(visuals);
    float bottom = 1e9f;
    for (auto* v : visuals) bottom = std::min(bottom, VisualBox(*v).lo.y);
    EXPECT_NEAR(bottom, 0.0f, 0.01f) << level;
  }
}

// door -> path points -> slot and slot -> path points -> the four exits, for every slot of every
// part: no segment passes a wall (the door and exit are openings in the front wall), a piece of
// furniture or another slot's equipment.
TEST_F(ContentTest, EveryRouteWalksThroughDoorsAndAisles) {
  GameObject* gym = Make("Scenes/Gym");
  GameObject* markers = gym->Find("PathPointRoot");
  // Reads the local positions and compares them directly with world boxes further down, which
  // works only as long as the markers' parents add no offset, turn or scale.
  auto at = [&](const std::string& path) { return XZ(markers->Find(path)->localPosition); };
  // In walking order, because the whole list is appended to each way out and the segments between
  // the exits are checked as well.
  std::vector<Vec2> exits = {at("ExitGym"), at("ExitGym1"), at("ExitGym2"), at("ExitGym3")};

  for (int w = 1; w <= 4; ++w) {
    for (int p = 0; p < 4; ++p) {
      std::string partPath = "Prefabs/Scene/world" + std::to_string(w) + "_part" + std::to_string(p);
      GameObject* part = Make(partPath);
      std::vector<Box> walls = Obstacles(*part->Find("Walls"));
      for (const Box& b : Obstacles(*part->Find("Others"))) walls.push_back(b);
      for (const Box& b : Obstacles(*part->Find("Decor"))) walls.push_back(b);
      // Guards against an empty pass: if the walls were not found as obstacles, no segment could
      // hit anything and the crossing checks below would succeed without testing.
      ASSERT_GE(walls.size(), 6u);

      std::string prefix = "part" + std::to_string(p) + "/";
      auto point = [&](int n) { return at(prefix + std::to_string(n)); };
      auto slot = [&](int s) { return at(prefix + "e" + std::to_string(s)); };
      for (int s = 0; s < kSlotCount[p]; ++s) {
        // Builds the full walk for this slot. For part 0 slot 4 that is EnterGym, 0, 1, 2, 8, e4
        // on the way in and e4, 11, 3 and the four exits on the way out.
        std::vector<Vec2> in = {at("EnterGym")};
        for (int n : kPathMapToEquipment[p][s]) in.push_back(point(n));
        in.push_back(slot(s));
        std::vector<Vec2> out = {slot(s)};
        for (int n : kPathMapToExit[p][s]) out.push_back(point(n));
        out.insert(out.end(), exits.begin(), exits.end());

        for (const auto& [direction, route] : {std::pair{"in", in}, std::pair{"out", out}}) {
          for (size_t i = 0; i + 1 < route.size(); ++i) {
            std::string where = partPath + " slot " + std::to_string(s) + " " + direction + ": " +
                                Describe(route[i]) + " -> " + Describe(route[i + 1]);
            for (const Box& b : walls)
              EXPECT_FALSE(SegmentCrossesBox(route[i], route[i + 1], b))
                  << where << " crosses a box at " << Describe(XZ(b.lo)) << ".." << Describe(XZ(b.hi));
            for (int other = 0; other < kSlotCount[p]; ++other) {
              // A route starts or ends at its own slot, where the distance is 0, so that slot has
              // to be left out.
              if (other == s) continue;
              // Other slots are tested by distance from their marker, not by boxes, since the
              // boxes above come only from Walls, Others and Decor.
              EXPECT_GE(SegmentPointDistance(route[i], route[i + 1], slot(other)), kSlotFootprint)
                  << where << " passes slot " << other;
            }
          }
        }
      }
    }
  }
}

TEST_F(ContentTest, CameraFramesEachGymBetweenTheSideButtonsAndNotTheStreetsEnds) {
  GameObject* gym = Make("Scenes/Gym");
  // Set before anything is measured: the button edges below are divided by this width of 540, and
  // the tap at (270, 480) is the middle of this screen.
  scene_.input().SetScreenSize(540, 960);
  engine::Camera* camera = engine::Camera::Main(scene_);
  ASSERT_NE(camera, nullptr);
  const auto* framing = camera->gameObject()->GetComponent<GymCameraFraming>();
  ASSERT_NE(framing, nullptr);
  // Fatal, because the loop below indexes one frame for each of the four parts.
  ASSERT_EQ(framing->frames.size(), 4u) << "one frame per building stage";
  // The inner edges of the side button columns, as viewport widths.
  const float left = gym->FindDeep("ShopButton")->GetComponent<engine::RectTransform>()->ScreenRect().xMax() / 540.0f;
  const float right =
      gym->FindDeep("OpenSettingPanelButton")->GetComponent<engine::RectTransform>()->ScreenRect().xMin() / 540.0f;
  ASSERT_LT(left, right);
  for (int p = 0; p < 4; ++p) {
    SCOPED_TRACE("part " + std::to_string(p));
    // Puts the frame in place by hand, position and orthographic size only, so the camera keeps
    // the rotation it has in the scene.
    camera->gameObject()->SetPosition(framing->frames[p].position);
    camera->orthographicSize = framing->frames[p].orthographicSize;
    // Only world 1 is measured, so a building of another world with a different outline is not
    // covered by this test.
    GameObject* part = Make("Prefabs/Scene/world1_part" + std::to_string(p));
    Box building;
    for (const Box& b : Obstacles(*part->Find("Walls"))) {
      building.Add(b.lo);
      building.Add(b.hi);
    }
    // Without walls the box would still be inside out and its corners at 1e9 would give
    // meaningless screen positions.
    ASSERT_TRUE(building.Valid());
    // Each starts at the opposite edge of the viewport, so the first corner on the screen replaces
    // both.
    float xMin = 1.0f, xMax = 0.0f;
    for (int i = 0; i < 8; ++i) {
      Vec3 corner(i & 1 ? building.hi.x : building.lo.x, i & 2 ? building.hi.y : building.lo.y,
                  i & 4 ? building.hi.z : building.lo.z);
      Vec3 v = camera->WorldToViewportPoint(corner);
      EXPECT_GT(v.z, 0.0f);
      xMin = std::min(xMin, v.x);
      xMax = std::max(xMax, v.x);
      // Between the upgrade panel at the bottom and the top bar.
      EXPECT_TRUE(v.y >= 0.3f && v.y <= 0.9f) << "corner " << i << " y " << v.y;
    }
    // Between the side buttons, and filling most of the room there: the gym is the picture.
    EXPECT_GE(xMin, left) << "the gym runs under the left buttons";
    EXPECT_LE(xMax, right) << "the gym runs under the right buttons";
    // The width is compared with the free room, not with the screen. If the buttons ended at 0.15
    // and 0.85, the room would be 0.7 and the gym would have to span at least 0.63.
    EXPECT_GE(xMax - xMin, 0.9f * (right - left)) << "the gym leaves the space between the buttons empty";
    GameObject* markers = gym->Find("PathPointRoot");
    for (const char* offScreen : {"ExitGym3", "CarPoint1", "CarPoint2", "CarPoint3", "CarPoint4"}) {
      Vec3 v = camera->WorldToViewportPoint(markers->Find(offScreen)->position());
      // Being outside on one axis is enough to be out of the picture.
      EXPECT_TRUE(v.x < 0.0f || v.x > 1.0f || v.y < 0.0f || v.y > 1.0f) << offScreen;
    }
    // The tap plane at height 10 lies in front of the camera.
    engine::Plane clickPlane{Vec3(0, 1, 0), -10.0f};
    float enter = 0.0f;
    EXPECT_TRUE(clickPlane.Raycast(camera->ScreenPointToRay(Vec2(270, 480)), &enter));
    scene_.Destroy(part);
  }
}

TEST_F(ContentTest, CustomersCarryTheAnimatorTheGameDrives) {
  const std::map<std::string, engine::AnimatorParameterType> expected = {
      {"TrainIndex", engine::AnimatorParameterType::Int},       {"IdleIndex", engine::AnimatorParameterType::Int},
      {"WalkIndex", engine::AnimatorParameterType::Int},        {"CompleteIndex", engine::AnimatorParameterType::Int},
      {"IsWalkWhenWaiting", engine::AnimatorParameterType::Bool}, {"SpeedRate", engine::AnimatorParameterType::Float},
      {"WalkSpeedRate", engine::AnimatorParameterType::Float},  {"StartRunToEquipment", engine::AnimatorParameterType::Trigger},
      {"StartTrain", engine::AnimatorParameterType::Trigger},   {"CompleteTrain", engine::AnimatorParameterType::Trigger},
      {"StartWalkOut", engine::AnimatorParameterType::Trigger},
  };
  for (int i = 1; i <= 11; ++i) {
    SCOPED_TRACE(i);
    GameObject* customer = Make("Prefabs/Customer/Customer" + std::to_string(i));
    auto* animator = customer->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(animator->controller(), nullptr);
    std::map<std::string, engine::AnimatorParameterType> declared;
    for (auto& p : animator->controller()->parameters) declared[p.name] = p.type;
    for (auto& [name, type] : expected) {
      // Fatal and done first, because declared[name] would insert a missing parameter with a
      // default type, and that could pass for the right one. Parameters beyond the expected ones
      // are allowed.
      ASSERT_TRUE(declared.count(name)) << name;
      EXPECT_EQ(declared[name], type) << name;
    }
    std::set<std::string> states;
    for (auto& s : animator->controller()->states) states.insert(s.name);
    for (int action = 1; action <= 6; ++action) EXPECT_TRUE(states.count("Train" + std::to_string(action))) << action;

    // A training starts the state of its action once the trigger and the index are set.
    animator->SetTrigger("StartTrain");
    // Set after the trigger but before the Step, so both are in place when the controller is
    // evaluated. Ending in Train5 shows that the index picks the state.
    animator->SetInteger("TrainIndex", 5);
    animator->Step(0.01f);
    EXPECT_EQ(animator->currentState(), "Train5");

    std::set<std::string> parts;
    std::vector<engine::Visual*> visuals;
    customer->GetComponentsInChildren(visuals);
    // A set, so parts that occur twice count once and parts with other names do no harm.
    for (auto* v : visuals) parts.insert(v->part);
    for (const char* role : {"body", "head", "arm_l", "arm_r", "leg_l", "leg_r"}) EXPECT_TRUE(parts.count(role)) << role;
  }
}

TEST_F(ContentTest, EffectsHaveWhatTheGameSets) {
  EXPECT_NE(Make("Prefabs/Effect/WorkHardEffect")->GetComponent<engine::ParticleSystem>(), nullptr);
  EXPECT_NE(Make("Prefabs/Effect/Money_FX")->GetComponent<engine::ParticleSystem>(), nullptr);
  EXPECT_NE(Make("Prefabs/Effect/Money_double")->GetComponent<engine::ParticleSystem>(), nullptr);
  GameObject* gain = Make("Prefabs/Effect/AddGoldUIEffect");
  EXPECT_NE(gain->GetComponent<engine::Text>(), nullptr);
  EXPECT_NE(gain->GetComponent<engine::RectTransform>(), nullptr);
  GameObject* coin = Make("Prefabs/Effect/CoinOnUI");
  ASSERT_NE(coin->GetComponent<engine::Image>(), nullptr);
  EXPECT_FALSE(coin->GetComponent<engine::Image>()->raycastTarget);  // falling coins never take a tap
}

TEST_F(ContentTest, CoasterSceneHasWhatItsRideUses) {
  GameObject* coaster = Make("Scenes/Coaster");
  ASSERT_NE(coaster, nullptr);
  GameObject* center = coaster->FindDeep("RotateCenterTransform");
  ASSERT_NE(center, nullptr);
  EXPECT_NE(coaster->FindDeep("MainCamera")->GetComponent<engine::Camera>(), nullptr);
  // Yields null both when the object is missing and when it lacks the Text, so nothing null is
  // dereferenced and the loop goes on to report the remaining names too.
  for (const char* name : {"StationStatusText", "QueueStatusText", "GoldText", "NewCustomerFrequencyLevelText",
                           "StationLevelText", "QueueLevelText", "TicketLevelText", "SpeedLevelText", "CarsLevelText",
                           "TotalLevelText"})
    EXPECT_NE(coaster->FindDeep(name) ? coaster->FindDeep(name)->GetComponent<engine::Text>() : nullptr, nullptr) << name;
  GameObject* progress = coaster->FindDeep("LevelUpProcessImage");
  ASSERT_NE(progress, nullptr);
  ASSERT_NE(progress->GetComponent<engine::Image>(), nullptr);
  EXPECT_NE(progress->GetComponent<engine::Image>()->fillMethod, engine::FillMethod::None);
  for (const char* name : {"TicketButton", "SpeedButton", "CarsButton", "AddStationCapacityButton",
                           "AddQueueCapacityButton", "AddNewComeSpeedButton", "LevelUpButton", "BackToGymButton"})
    EXPECT_NE(coaster->FindDeep(name) ? coaster->FindDeep(name)->GetComponent<engine::Button>() : nullptr, nullptr) << name;

  // A seated rider (local (0, 2.5, 0), scale (1, 10, 1) below a seat) comes out at its normal
  // size, a little above the seat.
  GameObject* seat = resources_->Instantiate(scene_, "Prefabs/EmptySeat", center);
  GameObject* rider = Make("Prefabs/Customer");
  ASSERT_TRUE(seat && rider);
  EXPECT_NE(rider->GetComponent<engine::Visual>(), nullptr);  // the renderer the ride colours
  EXPECT_NE(rider->GetComponent<Customer>(), nullptr);        // which colours it at random
  rider->SetParent(seat, false);
  rider->localPosition = Vec3(0, 2.5f, 0);
  rider->localScale = Vec3(1, 10, 1);
  // With a local y scale of 10, this holds only if the seat's total y scale is 0.1. The same
  // factor turns the local height of 2.5 into the 0.25 checked next.
  EXPECT_NEAR(rider->lossyScale().y, 1.0f, 1e-5f);
  EXPECT_NEAR(rider->position().y - seat->position().y, 0.25f, 1e-5f);
}

// ---- The screen ----

void CollectNames(const GameObject& o, std::map<std::string, int>* names) {
  // Counts the descendants at all depths but not the object it is called with, so the canvas's own
  // name is not in the map.
  for (auto& child : o.children()) {
    ++(*names)[child->name];
    CollectNames(*child, names);
  }
}

TEST_F(ContentTest, ScreenBuildsAndEveryNameIsUnique) {
  GameObject* gym = Make("Scenes/Gym");
  GameObject* canvas = gym->Find("UICanvas");
  GymScreen screen;
  std::string error;
  // Fatal, because the checks below follow pointers that the builder fills in.
  ASSERT_TRUE(BuildGymScreen(*canvas, &screen, &error)) << error;
  EXPECT_EQ(screen.CustomerButtonList.size(), 8u);
  EXPECT_EQ(screen.ChooseWorldButtonList.size(), 4u);
  EXPECT_EQ(screen.CustomerSpriteList.size(), 8u);
  EXPECT_EQ(screen.checkIn.gettedGOs.size(), 7u);
  EXPECT_EQ(screen.turnTable.bounds.size(), 6u);
  EXPECT_EQ(screen.TabSelectSprite, "tab_select");
  EXPECT_EQ(screen.turnTable.FreeButtonObject, screen.turnTable.FreeButton->gameObject());

  std::map<std::string, int> names;
  CollectNames(*canvas, &names);
  // The builder finds its objects by name, so a second object with the same name would leave open
  // which of them it gets.
  for (auto& [name, count] : names) EXPECT_EQ(count, 1) << name;

  // Panels open on demand; what the player sees first is the HUD.
  for (GameObject* hidden : {screen.ShopPanel, screen.LevelUpPanel, screen.SettingPanel, screen.OffLineRewardPanel,
                             screen.WorldSelectionPanel, screen.RewardConfirmPanel, screen.GemPlusPanel,
                             screen.RatingPanel, screen.checkIn.checkInPop, screen.turnTable.panel,
                             screen.tutorialMask.mask, screen.ChangeWorldMaskImage->gameObject(),
                             screen.ADFloatingButton->gameObject(), screen.ADDoubleBonusButton->gameObject(),
                             screen.FreeTicketButton->gameObject(), screen.FitnessPanelPointer})
    EXPECT_FALSE(hidden->activeSelf()) << hidden->name;
  // Asks more than the loop above: a button shows only if its parents are active too, whereas a
  // panel is hidden by its own switch.
  for (engine::Button* shown : {screen.TicketButton, screen.BathRoomButton, screen.LevelUpButton, screen.ShopButton,
                                screen.SignInButton, screen.TurnTableButton})
    EXPECT_TRUE(shown->gameObject()->activeInHierarchy()) << shown->gameObject()->name;

  // The buttons the game greys one by one share a material until the game makes it private.
  auto* ticketImage = screen.TicketButton->gameObject()->GetComponent<engine::Image>();
  auto* speedImage = screen.SpeedButton->gameObject()->GetComponent<engine::Image>();
  // The material is checked for null as well, since two missing materials would compare equal
  // below.
  ASSERT_TRUE(ticketImage && speedImage && ticketImage->material);
  EXPECT_EQ(ticketImage->material, speedImage->material);
}

TEST_F(ContentTest, ScreenBuilderNamesWhatIsMissing) {
  struct Case {
    const char* rename;  // the object to rename away
    const char* expected;
  };
  // Covers single objects as well as numbered ones, so a gap in one of the screen's lists is
  // reported by name in the same way.
  const Case cases[] = {
      {"GoldText", "content/UI/GymScreen.json: no object \"GoldText\""},
      {"LevelUpProcessBar", "content/UI/GymScreen.json: no object \"LevelUpProcessBar\""},
      {"CustomerButton7", "content/UI/GymScreen.json: no object \"CustomerButton7\""},
      {"TurnTableBound5", "content/UI/GymScreen.json: no object \"TurnTableBound5\""},
      {"CurrentWorldBG", "content/UI/GymScreen.json: no object \"CurrentWorldBG\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rename);
    // A new canvas for each case, so that exactly one name is missing and the error can be
    // compared word for word.
    GameObject* canvas = Make("UI/GymScreen");
    canvas->FindDeep(c.rename)->name = "Renamed";
    GymScreen screen;
    std::string error;
    EXPECT_FALSE(BuildGymScreen(*canvas, &screen, &error));
    EXPECT_EQ(error, c.expected);
  }
  // The right name on the wrong kind of object.
  GameObject* canvas = Make("UI/GymScreen");
  // The real text gives up its name before the icon takes it. The lookup then finds a single
  // GoldText, which exists but has no Text, and so reaches the second kind of error.
  canvas->FindDeep("GoldText")->name = "GoldTextOld";
  canvas->FindDeep("GoldIcon")->name = "GoldText";
  GymScreen screen;
  std::string error;
  EXPECT_FALSE(BuildGymScreen(*canvas, &screen, &error));
  EXPECT_EQ(error, "content/UI/GymScreen.json: \"GoldText\" has no Text");
}

void CollectTerms(const GameObject& o, std::set<std::string>* terms) {
  // A text with an empty term has nothing to translate and is skipped. The walk does not ask
  // whether an object is active, so texts on closed panels are collected too.
  if (auto* text = o.GetComponent<engine::Text>(); text && !text->term.empty()) terms->insert(text->term);
  for (auto& child : o.children()) CollectTerms(*child, terms);
}

TEST_F(ContentTest, EveryTermHasAnEnglishText) {
  engine::Localization english;
  std::string error;
  ASSERT_TRUE(english.Load(std::string(GYM_CONTENT_DIR) + "/localization/en.json", &error)) << error;
  // Terms listed by hand, joined below by those the screen's texts carry. Being a set, it takes a
  // term found in both places once.
  std::set<std::string> terms = {"AD is not available", "Lv", "MaxLevel", "Max", "LevelUp", "NewComeIncreased",
                                 "CurrentWaiting", "ExtraPrice", "ExtraSpeedRate", "ExtraPriceRate", "CurrentWorld",
                                 "ManagerDescription", "UnlockForManager", "UpgradeForManager",
                                 "CustomerPropertyExtraGold", "CustomerPropertyExtraExp", "Unlock", "Upgrade",
                                 "QuestionMark", "DoubleGold", "DoubleGoldDescription", "DoubleExp",
                                 "DoubleExpDescription", "DoubleSpeed", "DoubleSpeedDescription"};
  for (int i = 1; i <= 3; ++i) terms.insert("UnlockByWorld" + std::to_string(i));
  for (int i = 1; i <= 4; ++i) terms.insert("World" + std::to_string(i) + "Name");
  for (int t = 4; t <= 11; ++t) terms.insert("Customer" + std::to_string(t) + "Name");
  CollectTerms(*Make("UI/GymScreen"), &terms);
  for (const auto& term : terms) EXPECT_TRUE(english.Has(term)) << term;

  // The wait display makes the last three characters appear one by one: they are the dots.
  std::string wait = english.Get("AD is not available");
  // Fatal, because with a shorter text size() - 3 would wrap around to a huge position and substr
  // would throw.
  ASSERT_GE(wait.size(), 3u);
  EXPECT_EQ(wait.substr(wait.size() - 3), "...");
  // Two arguments have to fill the whole template; a brace left over would mean a placeholder that
  // neither of them matched.
  EXPECT_EQ(english.Format("ManagerDescription", {"1", "10"}).find("{"), std::string::npos);
}

}  // namespace

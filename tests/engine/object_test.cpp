// Transforms and lookups of scene objects.
#include <gtest/gtest.h>

#include <functional>

#include "engine/scene.h"

namespace {

// Compares by component with a small tolerance, as rotations leave rounding errors that an exact
// comparison would reject.
void ExpectNear(engine::Vec3 a, engine::Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// A path given to an object starts at its children, while one given to the scene starts with the
// root's own name. FindDeep takes a bare name and reaches the grandchild without the step between.
// A path that breaks off at its first or last step gives null.
TEST(GameObject, FindBySlashPath) {
  engine::Scene scene;
  engine::GameObject* root = scene.CreateObject("world1_part0");
  engine::GameObject* list = scene.CreateObject("EquipmentList", root);
  engine::GameObject* three = scene.CreateObject("3", list);
  EXPECT_EQ(root->Find("EquipmentList/3"), three);
  EXPECT_EQ(root->Find("EquipmentList"), list);
  EXPECT_EQ(root->Find("EquipmentList/4"), nullptr);
  EXPECT_EQ(root->Find("Missing/3"), nullptr);
  EXPECT_EQ(scene.Find("world1_part0/EquipmentList/3"), three);
  EXPECT_EQ(root->FindDeep("3"), three);
  EXPECT_EQ(three->Path(), "world1_part0/EquipmentList/3");
}

TEST(GameObject, WorldPositionFollowsParents) {
  engine::Scene scene;
  engine::GameObject* parent = scene.CreateObject("parent");
  parent->localPosition = {10, 0, 0};
  parent->localRotation = engine::QuatFromEuler({0, 90, 0});
  parent->localScale = engine::Vec3(2.0f);
  engine::GameObject* child = scene.CreateObject("child", parent);
  child->localPosition = {0, 0, 1};
  // Yaw 90° turns +z into +x; scale 2 doubles the offset.
  ExpectNear(child->position(), {12, 0, 0});
  ExpectNear(parent->InverseTransformPoint(child->position()), {0, 0, 1});
  // Setting a world position has to undo the parent's transform: (10, 4, 0) less the parent's (10,
  // 0, 0) is (0, 4, 0), the yaw leaves y alone, and dividing by the scale of 2 gives (0, 2, 0).
  child->SetPosition({10, 4, 0});
  ExpectNear(child->localPosition, {0, 2, 0});
}

TEST(GameObject, ReparentKeepsOrDropsWorldPosition) {
  engine::Scene scene;
  engine::GameObject* a = scene.CreateObject("a");
  a->localPosition = {5, 0, 0};
  engine::GameObject* b = scene.CreateObject("b");
  b->localPosition = {0, 0, 3};
  engine::GameObject* item = scene.CreateObject("item", a);
  item->localPosition = {1, 0, 0};

  // With true the world position is kept and the local one recomputed: the item stands at 5 + 1 =
  // 6 on x, which seen from b at z = 3 is (6, 0, -3).
  item->SetParent(b, true);
  ExpectNear(item->position(), {6, 0, 0});
  EXPECT_EQ(item->parent(), b);
  EXPECT_EQ(a->childCount(), 0u);

  // With false the local position is kept, so the item jumps in the world: (6, 0, -3) below a,
  // which stands at x = 5, becomes (11, 0, -3).
  item->SetParent(a, false);
  ExpectNear(item->localPosition, {6, 0, -3});
  ExpectNear(item->position(), {11, 0, -3});

  // Without a parent, local and world position are the same, so keeping the world position here
  // rewrites the local one.
  item->SetParent(nullptr, true);
  EXPECT_EQ(item->parent(), nullptr);
  ExpectNear(item->position(), {11, 0, -3});
}

TEST(GameObject, ActiveInHierarchyNeedsEveryParent) {
  engine::Scene scene;
  engine::GameObject* a = scene.CreateObject("a");
  engine::GameObject* b = scene.CreateObject("b", a);
  EXPECT_TRUE(b->activeInHierarchy());
  // Switching a parent off leaves the child's own flag as it was. Only the combined answer
  // changes, so switching the parent on again needs no repair of the child.
  a->SetActive(false);
  EXPECT_TRUE(b->activeSelf());
  EXPECT_FALSE(b->activeInHierarchy());
}

// activeInHierarchy is remembered between changes: every change that can move it is seen,
// however deep the object, and asked again after each.
TEST(GameObject, ActiveInHierarchyFollowsEveryChangeAboveIt) {
  engine::Scene scene;
  engine::GameObject* a = scene.CreateObject("a");
  engine::GameObject* b = scene.CreateObject("b", a);
  engine::GameObject* c = scene.CreateObject("c", b);
  engine::GameObject* other = scene.CreateObject("other");
  // The rows are steps of one story, not separate cases: each starts from the state the rows
  // before it left, so reordering or removing one changes what the later ones should expect.
  struct Change {
    const char* what;
    std::function<void()> apply;
    bool cActive;
  };
  const Change changes[] = {
      {"all active", [] {}, true},
      {"the grandparent off", [&] { a->SetActive(false); }, false},
      {"set off again: nothing moves", [&] { a->SetActive(false); }, false},
      {"the grandparent on", [&] { a->SetActive(true); }, true},
      {"the parent off", [&] { b->SetActive(false); }, false},
      {"moved below an active root", [&] { c->SetParent(other, true); }, true},
      {"that root off", [&] { other->SetActive(false); }, false},
      {"back below the inactive parent", [&] { c->SetParent(b, true); }, false},
      {"the parent on", [&] { b->SetActive(true); }, true},
      {"itself off", [&] { c->SetActive(false); }, false},
      {"itself on", [&] { c->SetActive(true); }, true},
      {"out of the tree", [&] { c->SetParent(nullptr, true); }, true},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.apply();
    EXPECT_EQ(c->activeInHierarchy(), change.cActive);
    // The second question has no change before it, so it checks that the remembered answer equals
    // the one just worked out.
    EXPECT_EQ(c->activeInHierarchy(), change.cActive) << "asked twice";
  }
}

TEST(Math, EulerRoundTripAndPlaneRaycast) {
  for (engine::Vec3 e : {engine::Vec3(0, 90, 0), engine::Vec3(30, 45, 0), engine::Vec3(10, 200, 5)}) {
    engine::Vec3 back = engine::EulerFromQuat(engine::QuatFromEuler(e));
    engine::Quat q1 = engine::QuatFromEuler(e), q2 = engine::QuatFromEuler(back);
    // The rotations are compared, not the angles, since different angles can describe one
    // rotation. The absolute value is needed because a quaternion and its negative also stand for
    // the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(q1, q2)), 1.0f, 1e-4f);
  }
  // A point is on the plane where normal · point + distance = 0, here y - 10 = 0, so this is the
  // level y = 10. The ray going down from y = 20 meets it after 10 units.
  engine::Plane plane{{0, 1, 0}, -10};
  engine::Ray down{{0, 20, 0}, {0, -1, 0}};
  float enter = 0;
  ASSERT_TRUE(plane.Raycast(down, &enter));
  EXPECT_FLOAT_EQ(enter, 10.0f);
  ExpectNear(down.GetPoint(enter), {0, 10, 0});
  // Going up from y = 20 the plane lies behind the start, which counts as no hit.
  engine::Ray up{{0, 20, 0}, {0, 1, 0}};
  EXPECT_FALSE(plane.Raycast(up, &enter));
}

}  // namespace

/*
 * Checks the camera's mapping from world to screen and viewport and back to rays and points, in
 * perspective and orthographic mode, along with aspect, clip depth and the choice of the main
 * camera. The fixture sets the screen size on the scene's input and places one tilted camera
 * object. Tests change the camera's public fields and read the results at once, without running a
 * frame, so nothing may depend on an update having happened.
 */
#include "engine/camera.h"

#include <gtest/gtest.h>

#include "engine/scene.h"

namespace engine {
namespace {

// Takes away the part of the offset that runs along the ray and measures the rest, which is right
// only for a unit direction. With the ray along z from the origin, (3, 0, 5) leaves (3, 0, 0), so
// 3. The ray counts as an endless line: a point behind its origin can also give 0.
float DistanceToRay(const Ray& ray, Vec3 point) {
  Vec3 toPoint = point - ray.origin;
  return glm::length(toPoint - ray.direction * glm::dot(toPoint, ray.direction));
}

void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// A camera high over the origin looking down at 45°, as the gym's isometric camera does, on a
// 540 × 960 portrait screen.
class CameraTest : public ::testing::Test {
 protected:
  CameraTest() {
    scene.input().SetScreenSize(540, 960);
    cameraObject = scene.CreateObject("MainCamera");
    cameraObject->localPosition = Vec3(3.0f, 10.0f, -10.0f);
    // A positive turn about x tips forward downwards, to about (0, -0.707, 0.707).
    cameraObject->localRotation = QuatFromEuler(Vec3(45.0f, 0.0f, 0.0f));
    camera = cameraObject->AddComponent<Camera>();
  }

  Scene scene;
  GameObject* cameraObject;
  Camera* camera;
};

TEST_F(CameraTest, ScreenCentreLooksAlongForward) {
  for (bool orthographic : {false, true}) {
    camera->orthographic = orthographic;
    // Half of 540 by 960, the middle of the screen.
    Ray ray = camera->ScreenPointToRay(Vec2(270.0f, 480.0f));
    ExpectNear(ray.direction, cameraObject->forward());
    // Only a perspective ray has to start at the camera itself. For the orthographic one it is
    // enough that the camera lies on the ray's line, which the next check covers.
    if (!orthographic) ExpectNear(ray.origin, cameraObject->position());
    EXPECT_LT(DistanceToRay(ray, cameraObject->position()), 1e-3f);
  }
}

TEST_F(CameraTest, ObjectRightAndUpAreScreenRightAndUp) {
  Vec3 ahead = cameraObject->position() + cameraObject->forward() * 10.0f;
  Vec3 right = cameraObject->rotation() * Vec3(1, 0, 0);
  Vec3 up = cameraObject->rotation() * Vec3(0, 1, 0);
  Vec3 centre = camera->WorldToScreenPoint(ahead);
  EXPECT_NEAR(centre.x, 270.0f, 1e-2f);
  EXPECT_NEAR(centre.y, 480.0f, 1e-2f);
  // The z of a screen point is its depth in world units, here the 10 units stepped along forward.
  EXPECT_NEAR(centre.z, 10.0f, 1e-3f);
  EXPECT_GT(camera->WorldToScreenPoint(ahead + right).x, centre.x + 1.0f);
  // Screen y grows upwards, so a higher point has a larger y. The margin of one pixel keeps
  // rounding from passing the test.
  EXPECT_GT(camera->WorldToScreenPoint(ahead + up).y, centre.y + 1.0f);
}

TEST_F(CameraTest, WorldToScreenToRayPassesThroughThePoint) {
  // The fourth point is very close: its offset (0, 0.5, 1) from the camera gives a depth of only
  // about 0.35. The last one is about 36.8 deep and far off the axis.
  Vec3 points[] = {{0, 0, 0}, {4, 0, 2}, {-3, 1, 5}, {3, 10.5f, -9}, {10, -2, 30}};
  for (bool orthographic : {false, true}) {
    camera->orthographic = orthographic;
    for (Vec3 p : points) {
      SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
      Vec3 screen = camera->WorldToScreenPoint(p);
      Ray ray = camera->ScreenPointToRay(Vec2(screen));
      EXPECT_LT(DistanceToRay(ray, p), 1e-2f) << p.x << "," << p.y << "," << p.z;
      // Depth is measured along forward, not as the straight distance to the point, so points on a
      // plane facing the camera share one value.
      EXPECT_NEAR(screen.z, glm::dot(p - cameraObject->position(), cameraObject->forward()), 1e-3f);
      // All three components go back in, since x and y alone fix only a ray. The tolerance is
      // wider because errors of both conversions add up.
      ExpectNear(camera->ScreenToWorldPoint(screen), p, 2e-2f);
    }
  }
}

TEST_F(CameraTest, RayThroughTheCentreHitsTheGroundAheadOfTheCamera) {
  // From (3, 10, -10) down at 45° the ground y = 0 is reached at (3, 0, 0), 10√2 away.
  Plane ground{Vec3(0, 1, 0), 0.0f};
  float enter = 0.0f;
  Ray ray = camera->ScreenPointToRay(Vec2(270.0f, 480.0f));
  ASSERT_TRUE(ground.Raycast(ray, &enter));
  EXPECT_NEAR(enter, 10.0f * std::sqrt(2.0f), 1e-3f);
  ExpectNear(ray.GetPoint(enter), Vec3(3, 0, 0));

  // A plane above the camera is behind a downward ray; with a wide view the top of the screen
  // points above the horizon and misses the ground.
  Plane ceiling{Vec3(0, 1, 0), -12.0f};
  // With the normal up and a distance of -12 the plane lies at y = 12, two units above the camera.
  EXPECT_FALSE(ceiling.Raycast(ray, &enter));
  // Half of 120° is 60°, so from a 45° downward view the top edge of the screen points 15° above
  // the horizon.
  camera->fieldOfView = 120.0f;
  EXPECT_FALSE(ground.Raycast(camera->ScreenPointToRay(Vec2(270.0f, 960.0f)), &enter));
}

TEST_F(CameraTest, ViewportPointsSpanZeroToOne) {
  Vec3 ahead = cameraObject->position() + cameraObject->forward() * 10.0f;
  Vec3 v = camera->WorldToViewportPoint(ahead);
  EXPECT_NEAR(v.x, 0.5f, 1e-4f);
  EXPECT_NEAR(v.y, 0.5f, 1e-4f);
  // A point on the top edge of the view: half the vertical field of view above forward.
  float halfFov = glm::radians(camera->fieldOfView * 0.5f);
  Vec3 up = cameraObject->rotation() * Vec3(0, 1, 0);
  // At depth 10 the view reaches 10 * tan(half angle) above its centre line, so this point lies
  // right on the top edge.
  Vec3 top = cameraObject->position() + (cameraObject->forward() + up * std::tan(halfFov)) * 10.0f;
  EXPECT_NEAR(camera->WorldToViewportPoint(top).y, 1.0f, 1e-4f);
  // A point behind the camera is told apart by its negative depth, so callers must look at z
  // before using x and y.
  EXPECT_LT(camera->WorldToViewportPoint(cameraObject->position() - cameraObject->forward()).z, 0.0f);
}

TEST_F(CameraTest, ExplicitViewportSizeSetsTheAspect) {
  EXPECT_NEAR(camera->aspect(), 540.0f / 960.0f, 1e-6f);
  // An explicit size takes the place of the screen's: 200 / 100 gives an aspect of 2, and the
  // centre moves to (100, 50).
  camera->viewportSize = Vec2(200.0f, 100.0f);
  EXPECT_NEAR(camera->aspect(), 2.0f, 1e-6f);
  Vec3 ahead = cameraObject->position() + cameraObject->forward() * 5.0f;
  Vec3 screen = camera->WorldToScreenPoint(ahead);
  EXPECT_NEAR(screen.x, 100.0f, 1e-3f);
  EXPECT_NEAR(screen.y, 50.0f, 1e-3f);
  // A zero size hands the choice back to the screen, which is then zero as well. The aspect must
  // stay positive even so, as a plain division would have no usable result.
  camera->viewportSize = Vec2(0.0f);
  scene.input().SetScreenSize(0, 0);  // a minimised window
  EXPECT_GT(camera->aspect(), 0.0f);
}

TEST_F(CameraTest, ProjectionMapsNearAndFarToOpenGlClipDepth) {
  for (bool orthographic : {false, true}) {
    camera->orthographic = orthographic;
    Mat4 viewProjection = camera->ProjectionMatrix() * camera->ViewMatrix();
    Vec3 at = cameraObject->position();
    Vec3 forward = cameraObject->forward();
    // Stepping the clip distance along forward lands on the clip plane. The later division by w
    // matters in perspective; in orthographic mode w is 1, so the same check serves both.
    Vec4 nearClip = viewProjection * Vec4(at + forward * camera->nearClipPlane, 1.0f);
    Vec4 farClip = viewProjection * Vec4(at + forward * camera->farClipPlane, 1.0f);
    EXPECT_NEAR(nearClip.z / nearClip.w, -1.0f, 1e-3f);
    EXPECT_NEAR(farClip.z / farClip.w, 1.0f, 1e-3f);
  }
}

TEST_F(CameraTest, MainIsTheCameraNamedMainCameraElseTheFirstEnabledOne) {
  GameObject* other = scene.CreateObject("Other");
  Camera* otherCamera = other->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(scene), camera);
  // Without the name, the camera can only be found by the fallback, which takes the one created
  // first.
  cameraObject->name = "SceneCamera";
  EXPECT_EQ(Camera::Main(scene), camera);  // first enabled
  camera->enabled = false;
  EXPECT_EQ(Camera::Main(scene), otherCamera);
  // The component itself is still enabled, but an inactive object rules its camera out. With no
  // candidate left the result is null, which callers must handle.
  other->SetActive(false);
  EXPECT_EQ(Camera::Main(scene), nullptr);
}

}  // namespace
}  // namespace engine

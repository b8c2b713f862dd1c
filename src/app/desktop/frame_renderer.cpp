/*
 * Draws a frame in a fixed order: clear the window, collect the scene as the main camera sees it
 * into a reused draw list, draw that list, then put the UI on top. The same camera matrices drive
 * both collecting and drawing, so culling matches the picture.
 */
#include "app/desktop/frame_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/camera.h"
#include "engine/scene.h"

namespace desktop {

namespace {
// Seen past the edge of the ground: a soft grass green.
const engine::Color kClearColor{0.47f, 0.66f, 0.42f, 1.0f};
}

bool FrameRenderer::Init(const std::string& contentRoot, std::string* error) {
  const char* fullShapes = std::getenv("GYM_FULL_SHAPES");
  if (fullShapes && std::string(fullShapes) == "1") coarseShapes_ = false;
  // When scene_ fails, ui_.Init is not run and cannot overwrite the error.
  return scene_.Init(error) && ui_.Init(contentRoot, error);
}

void FrameRenderer::Render(engine::Scene& scene, const GameArea& area, engine::Vec2 window) {
  const engine::Vec2 pixels = area.size;
  glViewport(0, 0, static_cast<GLsizei>(window.x), static_cast<GLsizei>(window.y));
  // glClear skips the depth buffer while depth writes are masked off.
  glDepthMask(GL_TRUE);
  glClearColor(kClearColor.r, kClearColor.g, kClearColor.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // Without a main camera drawList_ keeps its previous contents, and so does lastInstanceCount().
  if (engine::Camera* camera = engine::Camera::Main(scene)) {
    const engine::GameObject& eye = *camera->gameObject();
    CameraView view;
    view.view = camera->ViewMatrix();
    view.projection = ExtendToWindow(area, window) * camera->ProjectionMatrix();
    view.position = eye.position();
    engine::Quat turn = eye.rotation();
    view.right = turn * engine::Vec3(1, 0, 0);
    view.up = turn * engine::Vec3(0, 1, 0);
    view.forward = turn * engine::Vec3(0, 0, 1);
    view.orthographic = camera->orthographic;
    CollectView lod;
    // Includes the window extension, so shapes in the margins are not culled.
    lod.viewProjection = view.projection * view.view;
    lod.cameraPosition = view.position;
    lod.cameraForward = view.forward;
    lod.orthographic = camera->orthographic;
    // orthographicSize is half the view's height: 960 pixels at size 5 give 96 per unit.
    lod.pixelsPerUnit = pixels.y / (2.0f * std::max(camera->orthographicSize, 1e-3f));
    lod.focalPixels = pixels.y / (2.0f * std::tan(glm::radians(camera->fieldOfView) * 0.5f));
    lod.nearPlane = camera->nearClipPlane;
    lod.coarseShapes = coarseShapes_;
    collector_.Collect(scene, lod, &drawList_);
    scene_.Draw(drawList_, view);
  }
  ui_.Draw(scene, area, window, scene.time().unscaledTime);
}

}  // namespace desktop

/*
 * Looks over a laid-out UI scene for texts that are shrunk, too small, hidden or outside their
 * button, and for buttons that are covered or leave the screen. CheckScreen collects the enabled
 * canvases and the objects shown under them, picks out the moving ones, then passes the objects to
 * CheckText and the enabled buttons that are not moving to CheckControl. Both probe a grid of
 * points with RaycastUi and judge each hit by its place in the object tree. Problems are added to
 * one shared Findings as readable lines, and nothing in the scene is changed.
 */
#include "screen_layout_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/desktop/text_fit.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace layout_check {

namespace {

using engine::GameObject;
using engine::Vec2;

constexpr float kSampleStep = 3.0f;  // pixels between the points a control or a text is probed at

// All arguments are doubles, so the format may use only floating-point conversions; values it does
// not mention are ignored. A line longer than 159 characters is cut.
std::string Format(const char* format, double a, double b = 0.0, double c = 0.0, double d = 0.0) {
  char line[160];
  std::snprintf(line, sizeof(line), format, a, b, c, d);
  return line;
}

// An object counts as within itself, and null is within nothing.
bool IsWithin(const GameObject* object, const GameObject& root) {
  for (const GameObject* o = object; o; o = o->parent())
    if (o == &root) return true;
  return false;
}

// Stops at the first enabled canvas on each branch. CollectShown walks everything below it, so
// listing a nested canvas as well would have its objects checked twice.
void CollectCanvases(const GameObject& object, std::vector<const engine::Canvas*>* out) {
  if (!object.activeSelf() || object.isMarkedForDestroy()) return;
  if (const auto* canvas = object.GetComponent<engine::Canvas>(); canvas && canvas->enabled) {
    out->push_back(canvas);
    return;
  }
  for (const auto& child : object.children()) CollectCanvases(*child, out);
}

// The object passed in is added unchecked, since CollectCanvases has already seen that it is
// active; the tests here are for its descendants.
void CollectShown(const GameObject& object, std::vector<const GameObject*>* out) {
  out->push_back(&object);
  for (const auto& child : object.children()) {
    if (!child->activeSelf() || child->isMarkedForDestroy()) continue;
    if (child->localScale.x == 0.0f || child->localScale.y == 0.0f) continue;  // collapsed: not drawn
    CollectShown(*child, out);
  }
}

bool IsMoving(const GameObject* hit, const std::vector<const GameObject*>& moving);

void CheckText(const GameObject& object, float canvasScale, Fonts& fonts, const std::vector<const GameObject*>& moving,
               Findings* findings) {
  const auto* label = object.GetComponent<engine::Text>();
  if (!label || !label->enabled || label->text.empty() || label->color.a <= 0.0f) return;
  const engine::UiPlacement placement = engine::ComputeUiPlacement(object);
  const Vec2 box = placement.size * canvasScale;
  const desktop::TextRequest request = desktop::RequestForLabel(*label, box, canvasScale, fonts.text());
  const desktop::TextExtent extent = fonts.text().Measure(request);
  if (extent.width == 0) return;
  ++findings->textsChecked;
  const float fit = desktop::FitInBox(extent, box);
  // Enlarging does not make up for small letters: 20 px at a fit of 0.8 count as 16 px, even when
  // the object is scaled by 1.5. A scale below 1 does count.
  const float drawn = static_cast<float>(request.pixelSize) * fit * std::min(1.0f, std::abs(placement.scale.y));
  const std::string name = object.name + " \"" + label->text + "\"";
  if (fit < 0.999f)
    findings->texts.push_back(name + Format(": shrunk to %.2f of its size to fit its %.0f x %.0f px box", fit, box.x, box.y));
  if (drawn < kLeastTextPixels - 0.01f)
    findings->texts.push_back(name + Format(": %.1f px tall, below %.0f px", drawn, kLeastTextPixels));

  // The letters as drawn (the picture less its outline) run under no control they are not part of.
  const Vec2 picture = Vec2(static_cast<float>(extent.width), static_cast<float>(extent.height)) * fit;
  const Vec2 boxMin = placement.CanvasRect().min() * canvasScale;
  const Vec2 scale = glm::abs(placement.scale);
  const float outline = static_cast<float>(extent.outline) * fit;
  // The outline is taken off on each side: a picture 100 px wide with an outline of 3 has letters
  // 94 px wide, starting 3 px in, before the object's scale is applied.
  const Vec2 lower = boxMin + desktop::PictureOffsetInBox(request.alignment, box, picture, outline) * scale + outline * scale;
  const Vec2 upper = lower + (picture - 2.0f * outline) * scale;
  // The size checks above hold for moving texts too; only the checks of position are skipped.
  if (IsMoving(&object, moving)) return;  // flies over the screen on its way
  // Inside the control it labels, if any (a caption placed beside or below it, its box's centre
  // outside the control, is not a label of it).
  for (const GameObject* o = object.parent(); o; o = o->parent()) {
    // Only the nearest button above the text is compared; the loop ends there whatever the result.
    if (!o->GetComponent<engine::Button>()) continue;
    const engine::Rect control = o->GetComponent<engine::RectTransform>()->ScreenRect();
    if (!control.Contains(placement.CanvasRect().center() * canvasScale)) break;
    if (lower.x < control.xMin() - 1.0f || lower.y < control.yMin() - 1.0f || upper.x > control.xMax() + 1.0f ||
        upper.y > control.yMax() + 1.0f)
      findings->texts.push_back(name + ": leaves " + o->name + Format(" (%.0f, %.0f to %.0f, %.0f px)", lower.x, lower.y,
                                                                      upper.x, upper.y));
    break;
  }
  // Under a panel altogether: the panel is what the player sees.
  if (const GameObject* top = engine::RaycastUi(*object.scene(), (lower + upper) * 0.5f); top && !IsWithin(&object, *top))
    return;
  for (float y = lower.y + 1.0f; y <= upper.y - 1.0f; y += kSampleStep)
    for (float x = lower.x + 1.0f; x <= upper.x - 1.0f; x += kSampleStep) {
      const GameObject* hit = engine::RaycastUi(*object.scene(), Vec2(x, y));
      for (const GameObject* o = hit; o; o = o->parent()) {
        // This test has to come before the one for a button. Once the walk up from the hit reaches
        // an ancestor of the text, any button from there on is the text's own and does not cover
        // it.
        if (IsWithin(&object, *o)) break;  // its own control, or what it lies on
        if (o->GetComponent<engine::Button>()) {
          findings->texts.push_back(name + ": runs under " + o->name);
          // One finding per text is enough; going on would repeat it for each covered point.
          return;
        }
      }
    }
}

bool IsMoving(const GameObject* hit, const std::vector<const GameObject*>& moving) {
  for (const GameObject* m : moving)
    if (IsWithin(hit, *m)) return true;
  return false;
}

void CheckControl(const engine::Scene& scene, const engine::Button& button, Vec2 screen,
                  const std::vector<const GameObject*>& moving, Findings* findings) {
  const GameObject& control = *button.gameObject();
  const engine::Rect rect = control.GetComponent<engine::RectTransform>()->ScreenRect();
  int reached = 0, covered = 0, samples = 0;
  const GameObject* coveredBy = nullptr;
  for (float y = rect.yMin() + 1.0f; y <= rect.yMax() - 1.0f; y += kSampleStep) {
    for (float x = rect.xMin() + 1.0f; x <= rect.xMax() - 1.0f; x += kSampleStep) {
      // Counts every point, also those that hit nothing, so the share reported is of the whole
      // rectangle: 25 covered points of 100 give 25%.
      ++samples;
      const GameObject* hit = engine::RaycastUi(scene, Vec2(x, y));
      if (!hit) continue;
      if (IsWithin(hit, control)) {
        ++reached;
      } else if (IsWithin(&control, *hit)) {
        continue;  // what it lies on: a point of its rect it does not take
      } else if (!IsMoving(hit, moving)) {
        ++covered;
        // With several objects on top, the last one hit gives its name to the finding.
        coveredBy = hit;
      }
    }
  }
  if (reached == 0) return;  // under a panel, or not there at all: no finger gets to it
  ++findings->controlsChecked;
  if (covered > 0)
    findings->controls.push_back(control.name + ": covered by " + coveredBy->name +
                                 Format(" over %.0f%% of it", 100.0 * covered / samples));
  // Half a pixel is allowed on each side, so that rounding in the layout is not reported.
  if (rect.xMin() < -0.5f || rect.yMin() < -0.5f || rect.xMax() > screen.x + 0.5f || rect.yMax() > screen.y + 0.5f)
    findings->controls.push_back(control.name + Format(": leaves the screen (%.0f, %.0f to %.0f, %.0f px)", rect.xMin(),
                                                       rect.yMin(), rect.xMax(), rect.yMax()));
}

}  // namespace

Fonts::Fonts() {
  std::string error;
  text_.Init(std::string(GYM_SOURCE_DIR) + "/content", &atlas_, &error);
}

Findings CheckScreen(engine::Scene& scene, Fonts& fonts, const std::vector<std::string>& movingNames) {
  Findings findings;
  std::vector<const engine::Canvas*> canvases;
  for (const auto& root : scene.roots()) CollectCanvases(*root, &canvases);
  const Vec2 screen(static_cast<float>(scene.input().screenWidth()), static_cast<float>(scene.input().screenHeight()));

  std::vector<const GameObject*> shown;
  std::vector<float> scaleOf;  // per shown object, its canvas's scale factor
  for (const engine::Canvas* canvas : canvases) {
    CollectShown(*canvas->gameObject(), &shown);
    // resize fills only the new places: after 5 objects at 1.5, a canvas with 3 objects at 2 makes
    // the list 8 long and leaves the first 5 at 1.5.
    scaleOf.resize(shown.size(), canvas->ScaleFactor());
  }
  // Complete before any check starts, as an object early in the list may lie under a moving one
  // that comes later.
  std::vector<const GameObject*> moving;
  for (const GameObject* o : shown)
    if (std::find(movingNames.begin(), movingNames.end(), o->name) != movingNames.end()) moving.push_back(o);
  for (size_t i = 0; i < shown.size(); ++i) CheckText(*shown[i], scaleOf[i], fonts, moving, &findings);
  for (const GameObject* o : shown) {
    const auto* button = o->GetComponent<engine::Button>();
    if (!button || !button->enabled || IsMoving(o, moving)) continue;
    CheckControl(scene, *button, screen, moving, &findings);
  }
  return findings;
}

}  // namespace layout_check

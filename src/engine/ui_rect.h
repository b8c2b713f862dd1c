#pragma once
// UI layout: rectangles anchored in their parent's rectangle, on a canvas that scales a
// reference resolution to the screen.
//
// Layout of one node (all in its parent's local canvas units):
//   anchor box   = the parent's rect between anchorMin and anchorMax (fractions of it)
//   size         = anchor box size + sizeDelta
//   pivot point  = the point of the anchor box at `pivot`, moved by anchoredPosition
//   rect         = the box of `size` placed so that its own `pivot` lies on the pivot point
// The object's localScale.xy scales the rect and everything below it about the pivot. Its
// rotation is drawn by the renderer but ignored by layout and hit testing.
//
// anchoredPosition is the GameObject's localPosition.xy: there is one source of truth, so a
// move tween on a UI object's local position moves the control.
//
// A node without a RectTransform (a plain group object) takes its parent's rect. A Canvas fills
// the screen; a Canvas below another Canvas is laid out as a plain node of the outer one.
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

// An axis-aligned rectangle; origin bottom-left, y up.
struct Rect {
  float x = 0.0f;       // left edge
  float y = 0.0f;       // bottom edge
  float width = 0.0f;
  float height = 0.0f;

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges included, so a point on the border of two touching rects hits both.
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }
};

class Canvas;

// Where a laid-out node sits on its canvas: canvasPoint = pivotInCanvas + scale * localPoint,
// localPoint measured from the node's pivot in its own unscaled units.
struct UiPlacement {
  Vec2 pivotInCanvas{0.0f};  // canvas units from the canvas's lower-left corner
  Vec2 scale{1.0f};          // product of the localScale.xy of the node and its parents below the canvas
  Vec2 size{0.0f};           // the node's own rect size, unscaled
  Vec2 pivot{0.5f};          // the node's pivot (0..1)
  const Canvas* canvas = nullptr;  // nearest canvas above (or on) the node; nullptr: none
  Rect CanvasRect() const;   // the node's rect on the canvas, scale applied
  // The placement of a child laid out in this node's rect.
  UiPlacement Child(const GameObject& child) const;
};

// Lays the object out from its nearest canvas down; with no canvas above, the screen of its
// scene at scale factor 1 is the root rect.
UiPlacement ComputeUiPlacement(const GameObject& object);

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f};    // 0..1 of the parent's rect
  Vec2 anchorMax{0.5f};    // 0..1 of the parent's rect
  Vec2 pivot{0.5f};        // 0..1 of the own rect
  Vec2 sizeDelta{100.0f};  // canvas units added to the anchor box size

  Vec2 anchoredPosition() const;  // canvas units; the object's localPosition.xy
  void SetAnchoredPosition(Vec2 position);

  Vec2 size() const;       // the own rect's size in its own units (before scales)
  Rect CanvasRect() const; // in canvas units, origin the canvas's lower-left corner
  Rect ScreenRect() const; // in screen pixels, origin bottom-left
  Vec2 PivotInCanvas() const;
  // Moves the control (through anchoredPosition) so that its pivot lies on a canvas point.
  void SetPivotInCanvas(Vec2 canvasPoint);
};

// The root of a screen-space UI tree. The scale factor maps the reference resolution to the
// screen: width and height ratios are blended in log space by matchWidthOrHeight (0: match
// width, 1: match height), so the canvas is screen / scaleFactor canvas units large.
class Canvas : public Component {
 public:
  Vec2 referenceResolution{1080.0f, 1920.0f};  // canvas units, portrait
  float matchWidthOrHeight = 0.5f;             // 0..1
  int sortingOrder = 0;                        // higher draws on top and is hit first

  float ScaleFactor() const;  // screen pixels per canvas unit, from scene().input()'s screen size
  Vec2 CanvasSize() const;    // canvas units covering the whole screen
  bool IsRootCanvas() const;  // no Canvas above it
};

// Pure form of Canvas::ScaleFactor.
float CanvasScaleFactor(Vec2 screenSize, Vec2 referenceResolution, float matchWidthOrHeight);

}  // namespace engine

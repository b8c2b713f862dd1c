/*
 * Draws a scene's canvases, images and labels as textured quads. Draw sorts the root canvases and
 * walks their trees, where DrawImage and DrawText append quads to vertices_ and group neighbours
 * of one program into ranges_. Present then compares the quads' footprints and fingerprints with
 * what the kept picture holds, redraws the dirty rects alone and lays the picture over the
 * framebuffer that was bound. If the picture cannot be made, the quads are drawn straight to that
 * framebuffer. DrawLabel bypasses the picture but borrows the same quad lists, so it must run
 * outside Draw.
 */
#include "app/desktop/ui_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "app/desktop/sprite_painter.h"
#include "app/desktop/text_fit.h"
#include "app/desktop/ui_programs.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace desktop {

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec4;

// A 2D affine map: columns x axis, y axis, origin.
glm::mat3 Affine(Vec2 xAxis, Vec2 yAxis, Vec2 origin) {
  return glm::mat3(glm::vec3(xAxis, 0.0f), glm::vec3(yAxis, 0.0f), glm::vec3(origin, 1.0f));
}

Vec2 Apply(const glm::mat3& m, Vec2 p) { return Vec2(m * glm::vec3(p, 1.0f)); }

// Marks a style that is not a ring. AddShape compares with it exactly, so styles must use this
// constant and not some other negative number.
constexpr float kNoHole = -1000.0f;

// The codes are compared as numbers further down: 0 lets a material's progress value take over,
// and 3 selects the round fill program.
float FillCode(engine::FillMethod method) {
  switch (method) {
    case engine::FillMethod::None: return 0.0f;
    case engine::FillMethod::Horizontal: return 1.0f;
    case engine::FillMethod::Vertical: return 2.0f;
    case engine::FillMethod::Radial360: return 3.0f;
  }
  return 0.0f;
}

// The whole pixels a quad may touch: those whose centres lie within its corners, give or take
// what the rasterizer's snapping to a fraction of a pixel may move an edge by. Kept tight, so a
// panel that ends on a tile's edge does not pull in the next row of tiles.
PixelRect QuadFootprint(const UiRenderer::Vertex corners[4]) {
  constexpr float kSnap = 1.0f / 64.0f;  // pixels; more than the rasterizer moves an edge
  Vec2 lo = corners[0].position, hi = corners[0].position;
  for (int i = 1; i < 4; ++i) {
    lo = glm::min(lo, corners[i].position);
    hi = glm::max(hi, corners[i].position);
  }
  // A quad from x = 10 to 20 gives ceil(9.48) = 10 and floor(19.52) = 19; the 1 added below makes
  // the upper end exclusive, so the footprint is 10 to 20 and leaves column 20 alone.
  const Vec2 first = glm::ceil(lo - 0.5f - kSnap), last = glm::floor(hi - 0.5f + kSnap);
  return {static_cast<int>(first.x), static_cast<int>(first.y), static_cast<int>(last.x) + 1,
          static_cast<int>(last.y) + 1};
}

// Everything that decides a quad's pixels: its corners and looks, its program, and the clock
// when it shines.
uint64_t QuadFingerprint(const UiRenderer::Vertex corners[4], UiProgram program, float seconds) {
  static_assert(sizeof(UiRenderer::Vertex) % sizeof(uint32_t) == 0, "a vertex is whole 32-bit words");
  uint64_t h = 0xcbf29ce484222325ull;
  auto add = [&h](uint32_t word) {
    h = (h ^ word) * 0x100000001b3ull;
    // Multiplying carries changes towards the high bits only; folding those back down lets them
    // reach the low ones.
    h ^= h >> 29;
  };
  uint32_t words[4 * sizeof(UiRenderer::Vertex) / sizeof(uint32_t)];
  std::memcpy(words, corners, sizeof(words));
  for (uint32_t w : words) add(w);
  add(static_cast<uint32_t>(program));
  // Reading the first corner is enough, since AddQuad gives all four the same style. Hashing the
  // clock for quads without shine would make them look changed every frame.
  if (corners[0].fill.w > 0.0f) {
    uint32_t clock;
    std::memcpy(&clock, &seconds, sizeof(clock));
    add(clock);
  }
  return h;
}

using CanvasEntry = UiRenderer::CanvasEntry;

void CollectRootCanvases(const engine::GameObject& object, std::vector<CanvasEntry>* out) {
  // Stops at the first enabled canvas on a branch: canvases nested below it are drawn as part of
  // its tree. An object whose canvas is disabled is searched through like any other.
  if (!object.activeSelf() || object.isMarkedForDestroy()) return;
  if (const auto* canvas = object.GetComponent<engine::Canvas>(); canvas && canvas->enabled) {
    // The list's length so far serves as the tree order, which Draw uses to break ties.
    out->push_back({canvas, out->size()});
    return;
  }
  for (auto& child : object.children()) CollectRootCanvases(*child, out);
}

}  // namespace

// Where one object's rect lies on the screen. Draw makes the root from the canvas, and DrawTree
// derives the others from parent to child, so a parent's scale and rotation carry down through
// toPixels.
struct UiRenderer::Node {
  glm::mat3 toPixels{1.0f};  // node-local canvas units (origin at its pivot) → screen pixels
  Vec2 size{0.0f};           // canvas units
  Vec2 pivot{0.0f};

  Node Child(const engine::GameObject& child) const {
    // These defaults serve a child without a RectTransform: it gets its parent's whole box and
    // pivot, shifted by its local position.
    Vec2 anchorMin{0.0f}, anchorMax{1.0f}, sizeDelta{0.0f}, childPivot = pivot;
    if (const auto* rt = child.GetComponent<engine::RectTransform>()) {
      anchorMin = rt->anchorMin;
      anchorMax = rt->anchorMax;
      sizeDelta = rt->sizeDelta;
      childPivot = rt->pivot;
    }
    // As engine::UiPlacement::Child, with the node's rotation kept for drawing.
    Vec2 parentMin = -size * pivot;
    // In a 100 × 50 parent with its pivot in the middle, parentMin is (-50, -25); both anchors at
    // (1, 1) put the child's pivot at (50, 25) plus its local position.
    Vec2 boxMin = parentMin + anchorMin * size;
    Vec2 boxMax = parentMin + anchorMax * size;
    Vec2 pivotLocal = boxMin + (boxMax - boxMin) * childPivot + Vec2(child.localPosition);
    glm::mat3 turn = glm::mat3_cast(child.localRotation);
    Vec2 scale(child.localScale);
    Node n;
    // With equal anchors the size is sizeDelta itself; with anchors stretched over a parent 100
    // wide, a delta of -20 gives 80.
    n.size = (boxMax - boxMin) + sizeDelta;
    n.pivot = childPivot;
    // Only the x and y parts of the turned axes are kept, so a tilt out of the screen plane
    // appears as a shortened axis.
    n.toPixels = toPixels * Affine(Vec2(turn[0]) * scale.x, Vec2(turn[1]) * scale.y, pivotLocal);
    return n;
  }
  // The lengths of the mapped axes, so a rotated node reports the same scale as an upright one.
  Vec2 PixelsPerUnit() const { return Vec2(glm::length(Vec2(toPixels[0])), glm::length(Vec2(toPixels[1]))); }
};

UiRenderer::~UiRenderer() {
  glDeleteBuffers(1, &indexBuffer_);
  glDeleteVertexArrays(1, &vao_);
}

bool UiRenderer::Init(const std::string& contentRoot, std::string* error) {
  if (!programs_.Init(error) || !layer_.Init(error)) return false;
  atlas_.Init();
  std::string fontError;
  // Missing fonts are no reason to fail: shapes and pictures are still drawn, and text_ stays not
  // ready, which the text methods check.
  if (!text_.Init(contentRoot, &atlas_, &fontError)) engine::log::Warn(fontError);

  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  vertexBuffer_.Create(GL_ARRAY_BUFFER);
  auto attribute = [](GLuint index, GLint size, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offset));
  };
  attribute(0, 2, offsetof(Vertex, position));
  attribute(1, 2, offsetof(Vertex, local));
  attribute(2, 4, offsetof(Vertex, color));
  attribute(3, 2, offsetof(Vertex, rectPixels));
  attribute(4, 4, offsetof(Vertex, shape));
  attribute(5, 4, offsetof(Vertex, fill));
  attribute(6, 4, offsetof(Vertex, uvRect));
  attribute(7, 1, offsetof(Vertex, hole));
  glGenBuffers(1, &indexBuffer_);
  // The index buffer's binding belongs to the vertex array, so it is made while vao_ is bound;
  // afterwards binding vao_ brings it along.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBindVertexArray(0);
  return true;
}

void UiRenderer::AddQuad(UiProgram program, const Vec2 corners[4], const Vertex& style, const AtlasRegion& region,
                         const Vec2* local) {
  // Quads are numbered by their place in vertices_, which therefore must hold four vertices per
  // quad without exception.
  const size_t quad = vertices_.size() / 4;
  // Only the last range may grow. Joining an earlier range of the same program would change the
  // drawing order, and blended quads depend on it.
  if (ranges_.empty() || ranges_.back().program != program) ranges_.push_back(Range{program, quad, 0});
  ++ranges_.back().quads;
  static constexpr Vec2 kLocal[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  Vertex v = style;
  v.uvRect = Vec4(region.uvMin, region.uvMax);
  for (int i = 0; i < 4; ++i) {
    v.position = corners[i];
    // The shader's position within the shape: the unit square for a whole quad, or the piece's own
    // part of it when AddShape has cut the shape up.
    v.local = local ? local[i] : kLocal[i];
    vertices_.push_back(v);
  }
}

// Most of the screen's shape pixels lie well inside their shape (the panels, the dimming behind
// a popup), where the distance to the edge, the corners and the border change nothing; the
// software renderer would still work them out at every one of those pixels.
void UiRenderer::AddShape(const Vec2 corners[4], const Vertex& style, const AtlasRegion& region) {
  constexpr float kLeastInterior = 3000.0f;  // pixels of inner rect that pay for four more quads
  const Vec2 rect = style.rectPixels;
  // A corner radius cannot exceed half the shorter side: 40 on a 100 × 60 rect becomes 30.
  const float radius = std::clamp(style.shape.x, 0.0f, 0.5f * std::min(rect.x, rect.y));
  const float inset = radius + std::max(style.shape.y, 0.0f) + 1.0f;  // pixels from every edge
  // Ellipses, rings, fills and edge-only borders leave the inside to the per-pixel shape, and
  // the inner program never leaves a pixel out (the full one does below 0.002 opacity).
  const bool rectangular = style.shape.w == 0.0f && style.hole == kNoHole && style.fill.x == 0.0f &&
                           style.shape.y >= 0.0f && style.color.a > 0.002f;
  const Vec2 inner = rect - Vec2(2.0f * inset);
  const bool shines = style.fill.w > 0.0f;
  const UiProgram edge = shines ? UiProgram::ShapeShine : UiProgram::Shape;
  const UiProgram inside = shines ? UiProgram::InteriorShine : UiProgram::Interior;
  // A 200 × 100 rect with corner 12 and border 2 has inset 15 and an inner rect of 170 × 70 =
  // 11900 pixels, so it is split. At 60 × 60 the inner rect has 900 pixels and the shape stays one
  // quad. The first tests also keep the divisions by rect below away from zero sizes.
  if (!rectangular || inner.x <= 0.0f || inner.y <= 0.0f || inner.x * inner.y < kLeastInterior)
    return AddQuad(edge, corners, style, region);

  // A 4 × 4 grid of points over the quad (a parallelogram); its own corners are kept as given.
  const float u[4] = {0.0f, inset / rect.x, 1.0f - inset / rect.x, 1.0f};
  const float v[4] = {0.0f, inset / rect.y, 1.0f - inset / rect.y, 1.0f};
  auto point = [&](int i, int j) {
    // Maps the grid's outer corners to corners 0 to 3 without arithmetic, so cutting a shape up
    // does not shift its outline by a rounding error.
    if ((i == 0 || i == 3) && (j == 0 || j == 3)) return corners[i == 0 ? (j == 0 ? 0 : 3) : (j == 0 ? 1 : 2)];
    return corners[0] + (corners[1] - corners[0]) * u[i] + (corners[3] - corners[0]) * v[j];
  };
  auto add = [&](UiProgram program, int i0, int j0, int i1, int j1) {
    const Vec2 at[4] = {point(i0, j0), point(i1, j0), point(i1, j1), point(i0, j1)};
    // The pieces carry their coordinates within the whole shape, so the rim's corners, border and
    // bevel come out as they would on a single quad.
    const Vec2 local[4] = {{u[i0], v[j0]}, {u[i1], v[j0]}, {u[i1], v[j1]}, {u[i0], v[j1]}};
    AddQuad(program, at, style, region, local);
  };
  auto rim = [&] {
    add(edge, 0, 0, 3, 1);  // bottom, whole width
    add(edge, 0, 2, 3, 3);  // top, whole width
    add(edge, 0, 1, 1, 2);  // left, between them
    add(edge, 2, 1, 3, 2);  // right
  };
  // The two parts do not overlap, so either may go first: continue the program drawn last.
  const bool interiorFirst = !ranges_.empty() && ranges_.back().program == inside;
  if (!interiorFirst) rim();
  add(inside, 1, 1, 2, 2);
  if (interiorFirst) rim();
}

void UiRenderer::Upload(const std::vector<Vertex>& vertices) {
  glBindVertexArray(vao_);
  const size_t quads = vertices.size() / 4;
  // Each quad uses the same index pattern, quad 1 being 4, 5, 6, 4, 6, 7, so the indices are
  // rewritten only when more quads arrive than ever before. Doubling the capacity keeps that rare.
  if (quads > indexCapacity_) {
    indexCapacity_ = std::max(quads, indexCapacity_ * 2);
    std::vector<uint32_t> indices;
    indices.reserve(indexCapacity_ * 6);
    for (uint32_t q = 0; q < indexCapacity_; ++q)
      for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(q * 4 + k);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
  }
  vertexBuffer_.Upload(vertices.data(), vertices.size() * sizeof(Vertex));
}

void UiRenderer::DrawRanges(const Range* ranges, size_t count) {
  glBindVertexArray(vao_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_.texture());
  // Uniforms stay with their program, so within one call a program needs them set on its first use
  // only; coming back to it takes just Use.
  std::array<bool, static_cast<size_t>(UiProgram::Count)> prepared{};
  const GlProgram* current = nullptr;
  for (const Range* range = ranges; range != ranges + count; ++range) {
    const GlProgram& program = programs_.Get(range->program);
    if (&program != current) {
      program.Use();
      current = &program;
      if (!prepared[static_cast<size_t>(range->program)]) {
        glUniform2f(program.Uniform("uScreen"), screen_.x, screen_.y);
        glUniform1f(program.Uniform("uTime"), seconds_);
        glUniform1i(program.Uniform("uTexture"), 0);
        prepared[static_cast<size_t>(range->program)] = true;
      }
    }
    // Six indices per quad, with the start given in bytes: a range of 3 quads from quad 10 draws
    // 18 indices from byte 10 * 6 * 4 = 240.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range->quads * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(range->firstQuad * 6 * sizeof(uint32_t)));
    ++drawCalls_;
  }
}

void UiRenderer::Submit(const std::vector<Vertex>& vertices, const std::vector<Range>& ranges) {
  // Draws into whatever framebuffer and viewport are current, unlike the path through the kept
  // picture.
  if (vertices.empty()) return;
  Upload(vertices);
  DrawRanges(ranges.data(), ranges.size());
}

void UiRenderer::Present() {
  GLint target = 0, viewport[4] = {0, 0, 0, 0};
  // Asked for before anything else, because Fit and BeginRedraw bind the picture's framebuffer and
  // BeginRedraw changes the viewport.
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  glGetIntegerv(GL_VIEWPORT, viewport);
  const int width = static_cast<int>(screen_.x), height = static_cast<int>(screen_.y);
  if (!layer_.Fit(width, height)) {
    // Fit may have left its own framebuffer bound, so the target is bound again before drawing
    // straight into it.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    Submit(vertices_, ranges_);
    return;
  }
  // Texts that were cleared from the atlas may have left their regions to other texts.
  tiles_.Begin(width, height, forgetPicture_ || atlas_.textGeneration() != textGenerationDrawn_);
  textGenerationDrawn_ = atlas_.textGeneration();
  forgetPicture_ = false;
  // Filled in the order of the ranges, which cover vertices_ without gaps, so footprints_[q]
  // belongs to quad q; CollectWithin depends on that.
  footprints_.clear();
  for (const Range& range : ranges_)
    for (size_t q = range.firstQuad; q < range.firstQuad + range.quads; ++q) {
      const Vertex* corners = &vertices_[q * 4];
      footprints_.push_back(QuadFootprint(corners));
      tiles_.Add(footprints_.back(), QuadFingerprint(corners, range.program, seconds_));
    }
  // The dirty and covered rects are read after this, once every quad has been added.
  tiles_.Finish();
  // Every redrawn rect's quads in one upload, so no redraw refills a buffer an earlier one reads.
  redrawVertices_.clear();
  redrawRanges_.clear();
  redraws_.clear();
  for (const PixelRect& rect : tiles_.dirty()) {
    // Remembers which slice of redrawRanges_ belongs to this rect, since all rects share one list
    // and one upload.
    const size_t first = redrawRanges_.size();
    CollectWithin(rect);
    redraws_.push_back(Redraw{rect, first, redrawRanges_.size() - first});
  }
  if (!redrawVertices_.empty()) Upload(redrawVertices_);
  for (const Redraw& redraw : redraws_) {
    // Runs for a rect without quads too: the clear is what removes a control that has gone away.
    layer_.BeginRedraw(redraw.rect);
    DrawRanges(redrawRanges_.data() + redraw.firstRange, redraw.ranges);
  }
  layer_.Composite(static_cast<GLuint>(target), viewport, tiles_.covered());
}

// Copies whole quads in drawing order and leaves the trimming to the scissor set by BeginRedraw. A
// quad that reaches into two dirty rects is copied for both.
void UiRenderer::CollectWithin(const PixelRect& rect) {
  bool startRange = true;  // a rect's quads never continue the range of the rect before
  for (const Range& range : ranges_)
    for (size_t q = range.firstQuad; q < range.firstQuad + range.quads; ++q) {
      if (!footprints_[q].Overlaps(rect)) continue;
      if (startRange || redrawRanges_.back().program != range.program)
        redrawRanges_.push_back(Range{range.program, redrawVertices_.size() / 4, 0});
      startRange = false;
      ++redrawRanges_.back().quads;
      redrawVertices_.insert(redrawVertices_.end(), vertices_.begin() + static_cast<std::ptrdiff_t>(q * 4),
                             vertices_.begin() + static_cast<std::ptrdiff_t>(q * 4 + 4));
    }
}

void UiRenderer::Draw(const engine::Scene& scene, const GameArea& area, Vec2 window, float seconds) {
  std::vector<CanvasEntry>& canvases = canvases_;
  canvases.clear();
  for (auto& root : scene.roots()) CollectRootCanvases(*root, &canvases);
  // Lower sorting orders are drawn first and so end up underneath. The tree index settles ties
  // because std::sort may reorder equals, which would make canvases swap places between frames.
  std::sort(canvases.begin(), canvases.end(), [](const CanvasEntry& a, const CanvasEntry& b) {
    if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
    return a.treeIndex < b.treeIndex;
  });

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Colour is weighted by alpha, while alpha itself adds up as coverage. On the cleared picture a
  // quad of colour 1 and alpha 0.5 leaves 0.5 and 0.5, the premultiplied form that Composite
  // blends.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  screen_ = window;
  area_ = area;
  seconds_ = seconds;
  drawCalls_ = 0;
  // Has to come before the tree walk: clearing the atlas midway would invalidate the regions of
  // quads already added.
  text_.BeginFrame();

  for (const CanvasEntry& entry : canvases) {
    float factor = entry.canvas->ScaleFactor();
    Node root;
    root.size = entry.canvas->CanvasSize();
    root.pivot = Vec2(0.0f);
    // With its pivot at (0, 0), the canvas's lower-left corner falls on the game area's origin,
    // and one canvas unit covers `factor` pixels both ways.
    root.toPixels = Affine(Vec2(factor, 0.0f), Vec2(0.0f, factor), area.origin);
    DrawTree(*entry.canvas->gameObject(), root, factor);
  }
  // Counted here because the lists are emptied after Present.
  lastQuads_ = vertices_.size() / 4;
  Present();
  vertices_.clear();
  ranges_.clear();
  glBindVertexArray(0);
}

// Parent before children and image before text: with the depth test off, what is added later
// covers what came before.
void UiRenderer::DrawTree(const engine::GameObject& object, const Node& node, float canvasScale) {
  DrawImage(object, node);
  DrawText(object, node, canvasScale);
  for (auto& child : object.children()) {
    if (!child->activeSelf() || child->isMarkedForDestroy()) continue;
    // Tests for exactly zero, so mirrored objects with a negative scale are still drawn.
    if (child->localScale.x == 0.0f || child->localScale.y == 0.0f) continue;  // collapsed: nothing to see
    DrawTree(*child, node.Child(*child), canvasScale);
  }
}

void UiRenderer::DrawImage(const engine::GameObject& object, const Node& node) {
  const auto* image = object.GetComponent<engine::Image>();
  if (!image || !image->enabled) return;
  // A material's main texture stands in for the sprite (a native ad's icon and image).
  const std::string& sprite =
      image->material && !image->material->mainTexture.empty() ? image->material->mainTexture : image->sprite;
  const SpriteLook look = LookOfSprite(sprite);
  Color color = image->color * look.base;
  float shine = 0.0f;
  float fill = FillCode(image->fillMethod);
  float fillAmount = image->fillAmount;
  if (image->material) {
    color *= image->material->color;
    shine = image->material->GetFloat("_MoveSpeed");
    // A bar's material says how full it is (a rating bar's "_ProgressValue").
    if (auto it = image->material->floats.find("_ProgressValue");
        it != image->material->floats.end() && fill == 0.0f) {
      // Applies when the image has no fill method of its own, and then acts as a horizontal fill:
      // a progress of 0.4 shows 40% of the bar.
      fill = 1.0f;
      fillAmount = it->second;
    }
  }
  if (const auto* button = object.GetComponent<engine::Button>(); button && button->enabled) color *= button->tint();
  // Tested after the sprite, material and button tints are multiplied in, since any of them can
  // bring the alpha to zero.
  if (color.a <= 0.0f || (fill != 0.0f && fillAmount <= 0.0f)) return;

  // The node's origin is its pivot, so a 100 × 40 rect with pivot (0.5, 0) runs from (-50, 0) to
  // (50, 40).
  Vec2 min = -node.size * node.pivot, max = node.size * (Vec2(1.0f) - node.pivot);
  Vec2 corners[4] = {Apply(node.toPixels, min), Apply(node.toPixels, {max.x, min.y}), Apply(node.toPixels, max),
                     Apply(node.toPixels, {min.x, max.y})};
  Vec2 perUnit = node.PixelsPerUnit();
  Vec2 rectPixels = node.size * perUnit;
  // Limited to plain coloured rects, such as a dimming backdrop; stretching a picture or a partly
  // filled bar would distort it.
  if (sprite.empty() && fill == 0.0f) rectPixels = ReachWindowEdges(corners, rectPixels);
  Vertex style{};
  style.color = color;
  style.rectPixels = rectPixels;
  const bool round = look.shape == SpriteShape::Ellipse || look.shape == SpriteShape::Ring;
  // Corners and borders are scaled by the x axis alone, so they keep a single width in pixels when
  // a node is scaled unevenly.
  const float corner = look.shape == SpriteShape::RoundRect ? look.corner * perUnit.x : 0.0f;
  const float border = look.shape == SpriteShape::Ring ? 0.0f : look.border * perUnit.x;
  // Holds corner radius and border in pixels, then the bevel and round flags. AddShape relies on
  // this order, and on w being 0 for rectangles, to decide whether a shape can be split.
  style.shape = Vec4(corner, border, look.bevel ? 1.0f : 0.0f, round ? 1.0f : 0.0f);
  // Holds fill code, amount, origin and shine. AddShape and QuadFingerprint read the shine from w.
  style.fill = Vec4(fill, fillAmount, static_cast<float>(image->fillOrigin), shine);
  // A ring's border is a share, not pixels: 0.25 leaves a hole of 0.75.
  style.hole = look.shape == SpriteShape::Ring ? 1.0f - look.border : kNoHole;
  // The order sets the priority: an edge glow ignores the fill method, and a picture with a round
  // fill takes the round fill program while still getting its own atlas region below.
  UiProgram program = look.shape == SpriteShape::EdgeGlow ? UiProgram::EdgeGlow
                      : fill == 3.0f                       ? UiProgram::RoundFill
                      : look.picture                       ? UiProgram::Textured
                                                           : UiProgram::Shape;
  // AddShape chooses the shining variants by itself, so Shining is applied only to the other
  // programs.
  if (program == UiProgram::Shape) return AddShape(corners, style, atlas_.White());
  AddQuad(shine > 0.0f ? Shining(program) : program, corners, style,
          look.picture ? atlas_.Region(sprite) : atlas_.White());
}

// Stretches a rect that ends on the game area's edge out to the window's edge, so that it also
// covers the margins around the area. Corners are changed in place and the new pixel size is
// returned for the style; a rotated or mirrored rect is left as it is.
Vec2 UiRenderer::ReachWindowEdges(Vec2 corners[4], Vec2 rectPixels) const {
  // Only an upright rect: corners 0..3 run lower-left, lower-right, upper-right, upper-left.
  constexpr float kOnEdge = 0.5f;  // pixels
  if (corners[0].y != corners[1].y || corners[1].x != corners[2].x || corners[0].x >= corners[1].x ||
      corners[0].y >= corners[3].y)
    return rectPixels;
  Vec2 lo = corners[0], hi = corners[2];
  const Vec2 areaLo = area_.origin, areaHi = area_.origin + area_.size;
  // With the area starting at x = 100, a left edge at 100.3 moves to 0. The min and max let an
  // edge move outwards only, so a rect already past the window is not cut back.
  if (std::abs(lo.x - areaLo.x) < kOnEdge) lo.x = std::min(lo.x, 0.0f);
  if (std::abs(lo.y - areaLo.y) < kOnEdge) lo.y = std::min(lo.y, 0.0f);
  if (std::abs(hi.x - areaHi.x) < kOnEdge) hi.x = std::max(hi.x, screen_.x);
  if (std::abs(hi.y - areaHi.y) < kOnEdge) hi.y = std::max(hi.y, screen_.y);
  // When no edge moved, the size computed from the node is kept, free of the rounding in the
  // corners.
  if (lo == corners[0] && hi == corners[2]) return rectPixels;
  corners[0] = lo;
  corners[1] = Vec2(hi.x, lo.y);
  corners[2] = hi;
  corners[3] = Vec2(lo.x, hi.y);
  return hi - lo;
}

void UiRenderer::DrawText(const engine::GameObject& object, const Node& node, float canvasScale) {
  const auto* label = object.GetComponent<engine::Text>();
  // Leaves before a request is built, so hidden labels take no room in the atlas.
  if (!label || !label->enabled || label->text.empty() || label->color.a <= 0.0f) return;
  if (!text_.ready()) {
    if (!warnedNoFont_) engine::log::Warn("No font: screen texts are not drawn");
    // Warns once; otherwise every label would log a line every frame.
    warnedNoFont_ = true;
    return;
  }
  // Rendered at the canvas scale only, so a pulsing label keeps its texture; the quad takes the
  // node's own scale.
  const Vec2 box = node.size * canvasScale;  // pixels at scale 1
  TextRequest request = RequestForLabel(*label, box, canvasScale, text_);
  const TextImage* texture = text_.Get(request);
  if (!texture) return;

  // Too big for its box: shrink to fit (a label never spills over its neighbours).
  const float fit = FitInBox(TextExtent{texture->width, texture->height, texture->outline}, box);
  const float width = static_cast<float>(texture->width), height = static_cast<float>(texture->height);
  // The picture is in pixels but toPixels expects canvas units: 120 × 40 pixels at canvas scale 2
  // are 60 × 20 units, and toPixels scales them back up.
  Vec2 size = Vec2(width, height) * fit / canvasScale;  // canvas units

  const Vec2 min = -node.size * node.pivot;
  // The outline is shrunk and converted just as the picture is, so the letters still meet the
  // box's edge after fitting.
  const Vec2 at = min + PictureOffsetInBox(request.alignment, node.size, size, texture->outline * fit / canvasScale);
  const float x = at.x, y = at.y;
  Vec2 corners[4] = {Apply(node.toPixels, {x, y}), Apply(node.toPixels, {x + size.x, y}),
                     Apply(node.toPixels, {x + size.x, y + size.y}), Apply(node.toPixels, {x, y + size.y})};
  Vertex style{};
  style.color = label->color;
  style.rectPixels = size * node.PixelsPerUnit();
  style.hole = kNoHole;
  AddQuad(UiProgram::Textured, corners, style, texture->region);
}

// Draws one text at once into the framebuffer bound now, with its lower-left corner at pixel `at`.
void UiRenderer::DrawLabel(const std::string& text, Vec2 at, int pixelSize, Color color, Vec2 screen) {
  if (!text_.ready()) return;
  TextRequest request;
  request.text = text;
  request.pixelSize = pixelSize;
  request.outline = true;
  request.alignment = 0;
  const TextImage* image = text_.Get(request);
  if (!image) return;
  // DrawRanges passes this to the shaders as the screen size. It stays changed afterwards, and
  // Draw sets its own at the start of a frame.
  screen_ = screen;
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  Vec2 size(static_cast<float>(image->width), static_cast<float>(image->height));
  Vec2 corners[4] = {at, at + Vec2(size.x, 0.0f), at + size, at + Vec2(0.0f, size.y)};
  Vertex style{};
  style.color = color;
  style.rectPixels = size;
  style.hole = kNoHole;
  AddQuad(UiProgram::Textured, corners, style, image->region);
  Submit(vertices_, ranges_);
  // Emptied so that the next Draw does not show this label a second time.
  vertices_.clear();
  ranges_.clear();
  glBindVertexArray(0);
}

}  // namespace desktop

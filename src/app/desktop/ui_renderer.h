#pragma once
// Draws the engine's UI trees as a phone game's screen: every root canvas (lowest sortingOrder
// first), each tree parents before children and siblings in order, as the event system hits
// them. Images get their sprite's look, colour, button greying, fill (bars, radial rings) and
// the moving shine of the material property "_MoveSpeed"; texts come from TextCache. Pictures
// and texts share one atlas texture, so the frame's quads are one upload drawn in a few ranges,
// one wherever the program changes (UiPrograms). The screen is drawn through UiLayer: only the
// parts that changed since the last frame are drawn again.
//
// A window of another shape than the phone screen shows the screen in its portrait area; the UI
// is drawn over the whole window, so nothing that reaches past the area's edge is cut there, and
// a plain rectangle that reaches an edge of the area goes on to the window's edge: the dimming
// behind a panel, the tutorial's dark panels, the world-change fade and a full-screen ad cover the
// whole window, not only the portrait column.
#include <string>
#include <vector>

#include "app/desktop/dirty_tiles.h"
#include "app/desktop/gl_stream_buffer.h"
#include "app/desktop/portrait_fit.h"
#include "app/desktop/sprite_atlas.h"
#include "app/desktop/text_cache.h"
#include "app/desktop/ui_layer.h"
#include "app/desktop/ui_programs.h"
#include "engine/math.h"

namespace engine {
class Canvas;
class GameObject;
class Scene;
}  // namespace engine

namespace desktop {

class UiRenderer {
 public:
  UiRenderer() = default;
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // False with a message when the GL side cannot be built. Missing fonts are not an error
  // (texts are then left out, with one warning).
  bool Init(const std::string& contentRoot, std::string* error);
  // Draws every canvas of the scene over the bound framebuffer of `window` pixels, the screen's
  // canvases laid out in `area` (pixels from the window's lower-left corner).
  void Draw(const engine::Scene& scene, const GameArea& area, engine::Vec2 window, float seconds);
  // A line of text at a window point (pixels, origin bottom-left, the text's lower-left corner),
  // for the host's own overlays.
  void DrawLabel(const std::string& text, engine::Vec2 at, int pixelSize, engine::Color color, engine::Vec2 screen);
  // The next Draw draws the whole screen again, as if no picture had been kept.
  void ForgetPicture() { forgetPicture_ = true; }
  // Forgets texts not used lately; once per frame, after drawing.
  void EndFrame() { text_.EndFrame(); }
  size_t lastDrawCalls() const { return drawCalls_; }  // of the last Draw
  size_t lastQuads() const { return lastQuads_; }      // of the last Draw

  // Only `local` varies across a quad; the rest is the same at its four corners, so the shader
  // reads it flat (a software renderer pays for every interpolated value at every pixel).
  struct Vertex {
    engine::Vec2 position;    // screen pixels
    engine::Vec2 local;       // 0..1 across the image's rect
    engine::Color color;
    engine::Vec2 rectPixels;  // the rect's size on screen
    engine::Vec4 shape;       // corner radius px, border px, bevel 0/1, ellipse 0/1
    engine::Vec4 fill;        // method (0 whole, 1 along x, 2 along y, 3 round), amount, origin, shine
    engine::Vec4 uvRect;      // texture coordinates at local (0, 0) and (1, 1)
    float hole;               // a ring's inner edge, share of the radius; far below 0 for none
  };
  struct Node;
  struct CanvasEntry {
    const engine::Canvas* canvas;
    size_t treeIndex;  // in the order the scene's trees were walked
  };

 private:
  void DrawTree(const engine::GameObject& object, const Node& node, float canvasScale);
  void DrawImage(const engine::GameObject& object, const Node& node);
  void DrawText(const engine::GameObject& object, const Node& node, float canvasScale);
  // A plain rect's edges that lie on the area's edges moved out to the window's (corners in
  // window pixels, changed in place); its new size in pixels.
  engine::Vec2 ReachWindowEdges(engine::Vec2 corners[4], engine::Vec2 rectPixels) const;
  // A run of quads drawn with one program.
  struct Range {
    UiProgram program;
    size_t firstQuad;
    size_t quads;
  };
  // corners at local (0, 0), (1, 0), (1, 1), (0, 1) of the image's rect, or at `local`.
  void AddQuad(UiProgram program, const engine::Vec2 corners[4], const Vertex& style, const AtlasRegion& region,
               const engine::Vec2* local = nullptr);
  // A shape: a large one as its rim around the inner rect that UiProgram::Interior fills.
  void AddShape(const engine::Vec2 corners[4], const Vertex& style, const AtlasRegion& region);
  // Puts the quads in the vertex buffer (and enough quads' indices in the index buffer).
  void Upload(const std::vector<Vertex>& vertices);
  // Draws ranges of the uploaded quads, into whatever framebuffer is bound.
  void DrawRanges(const Range* ranges, size_t count);
  void Submit(const std::vector<Vertex>& vertices, const std::vector<Range>& ranges);
  // Brings the kept picture up to date with the frame's quads and lays it over the bound
  // framebuffer; straight onto that framebuffer when the picture cannot be had.
  void Present();
  // Appends the frame's quads that may touch `rect`, in their order, to the redraw's quads.
  void CollectWithin(const PixelRect& rect);
  // A rect of the picture drawn again, and its ranges of redrawRanges_.
  struct Redraw {
    PixelRect rect;
    size_t firstRange;
    size_t ranges;
  };

  UiPrograms programs_;
  UiLayer layer_;
  DirtyTiles tiles_;
  uint64_t textGenerationDrawn_ = ~0ull;  // the atlas's texts the picture was drawn with
  bool forgetPicture_ = false;
  std::vector<PixelRect> footprints_;     // per quad of vertices_
  std::vector<Vertex> redrawVertices_;    // scratch of Present: the quads of every redrawn rect
  std::vector<Range> redrawRanges_;
  std::vector<Redraw> redraws_;
  SpriteAtlas atlas_;
  TextCache text_;
  GLuint vao_ = 0, indexBuffer_ = 0;
  StreamBuffer vertexBuffer_;
  std::vector<CanvasEntry> canvases_;  // scratch of Draw
  std::vector<Vertex> vertices_;
  std::vector<Range> ranges_;  // of vertices_, in drawing order
  engine::Vec2 screen_{1.0f};  // pixels of the window, of the Draw in progress
  GameArea area_;              // where in it the screen is laid out
  float seconds_ = 0.0f;       // the shine's clock
  size_t indexCapacity_ = 0;   // quads the index buffer holds
  bool warnedNoFont_ = false;
  size_t drawCalls_ = 0;
  size_t lastQuads_ = 0;
};

}  // namespace desktop

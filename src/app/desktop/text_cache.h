#pragma once
// Text labels rendered by SDL_ttf into the UI atlas, cached by text, size, layout and language. A
// label is stored white with a black outline around it (when asked), so the quad's colour tints
// the letters and leaves the outline dark. Labels not used for a while are dropped, and the
// atlas's text area is emptied when it runs full (labels that count up make new texts every frame).
//
// The font follows the text: one with Japanese or Chinese characters is drawn with the CJK font in
// the glyph forms of its language (one Han character is drawn differently in each), every other
// text (numbers and signs too, whatever the language) with the Latin font. Measuring takes the
// same font as drawing.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "app/desktop/sprite_atlas.h"

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace desktop {

struct TextImage {
  AtlasRegion region;  // in the atlas; valid until the next BeginFrame
  int width = 0;       // pixels
  int height = 0;      // pixels
  int outline = 0;     // pixels of outline around the glyphs on every side
};

// The size of a text's image, as Get would store it.
struct TextExtent {
  int width = 0;    // pixels
  int height = 0;   // pixels
  int outline = 0;  // pixels of outline around the glyphs on every side
};

struct TextRequest {
  std::string text;     // UTF-8; "\n" breaks lines
  int pixelSize = 16;   // the font's size in pixels
  bool bold = false;
  int wrapWidth = 0;    // pixels; 0: one line per "\n"
  int alignment = 1;    // 0 left, 1 centre, 2 right (lines of a wrapped text)
  bool outline = false;
  std::string language;  // the text's language ("ja", "zh-Hans"): the glyph forms of its Han characters
};

class TextCache {
 public:
  TextCache() = default;
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // Finds the regular and bold fonts (the content's fonts folder first, then the system's) and
  // the CJK ones; false with a message when there is no Latin font: texts are then not drawn.
  // Without a CJK font, Japanese and Chinese texts are drawn with the Latin one (as boxes) after
  // one warning. The atlas must outlive the cache.
  bool Init(const std::string& contentRoot, SpriteAtlas* atlas, std::string* error);
  bool ready() const { return !regularPath_.empty() && atlas_; }
  bool hasCjkFont() const { return !cjkRegularPath_.empty(); }

  // Before the frame's first Get: makes room in the atlas when its text area is nearly full.
  void BeginFrame();
  // The image of a text; nullptr for an empty text or when it cannot be rendered or stored.
  const TextImage* Get(const TextRequest& request);
  // The size of the text's image, rendered but not stored (needs no atlas texture); all 0 when
  // it cannot be rendered.
  TextExtent Measure(const TextRequest& request);
  // The width in pixels of the request's text on one line, without rendering it.
  int MeasureWidth(const TextRequest& request);
  // The distance from one line to the next in the font the request's text is drawn with.
  int LineHeight(const TextRequest& request);
  // Forgets what was not used in the last frames.
  void EndFrame();

 private:
  struct Entry {
    TextImage image;
    bool attempted = false;    // rendered (or failed to) in `generation`; not retried before
    bool stored = false;
    uint64_t generation = 0;   // the atlas's text generation the region belongs to
    int64_t lastUsed = 0;
  };
  // The letters' coverage and, with an outline, the outlined letters' coverage (the caller
  // frees both); false when the text cannot be rendered.
  struct Coverage {
    SDL_Surface* fill = nullptr;
    SDL_Surface* around = nullptr;
    TextExtent extent;
  };
  // A face of a font file: a collection holds one per region's glyph forms.
  struct FontFace {
    std::string path;
    long index = 0;
  };
  enum class Script { Latin, Japanese, SimplifiedChinese };
  Script ScriptOf(const TextRequest& request);
  FontFace FaceOf(Script script, bool bold) const;
  TTF_Font* Font(const TextRequest& request, int outline);
  bool Cover(const TextRequest& request, Coverage* out);
  bool Render(const TextRequest& request, Entry* entry);

  SpriteAtlas* atlas_ = nullptr;
  std::string regularPath_, boldPath_;
  std::string cjkRegularPath_, cjkBoldPath_;  // empty: none on the machine
  bool warnedNoCjk_ = false;
  std::unordered_map<uint64_t, TTF_Font*> fonts_;  // by size, weight, outline and script
  std::unordered_map<std::string, Entry> entries_;
  std::string key_;  // Get's scratch key, kept for its storage
  int64_t frame_ = 0;
  bool ttfStarted_ = false;
  bool atlasFull_ = false;  // a text found no room: start the area over at the next frame
};

}  // namespace desktop

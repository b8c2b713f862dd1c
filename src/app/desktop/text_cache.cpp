/*
 * Turns text requests into images in the sprite atlas and remembers them under a key made of the
 * whole request. Get renders on a key's first use, or when the atlas's text generation has changed
 * since. Render and Measure both go through Cover, so a measured size is the size that would be
 * stored. Fonts are opened on first need and stay open until the destructor. Order matters within
 * a frame: BeginFrame may empty the atlas's text area, so it precedes the first Get, and EndFrame
 * advances the counter by which entries age.
 */
#include "app/desktop/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/log.h"

namespace desktop {

namespace {

// An entry last used in frame 10 survives the EndFrame of frame 100 (age 90) and is erased in that
// of frame 101 (age 91).
constexpr int64_t kUnusedFramesKept = 90;
// Not a hard limit: entries used in the current frame stay, however many they are.
constexpr size_t kMostEntries = 600;
constexpr float kFullShare = 0.8f;  // of the atlas's text area; past it, the area starts over

std::string FirstExisting(const std::vector<std::string>& candidates) {
  for (const std::string& path : candidates) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) return path;
  }
  return {};
}

// Debian's fonts-noto-cjk: one collection per weight, a face per region's glyph forms.
constexpr const char* kCjkRegular = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kCjkBold = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
constexpr long kCjkJapaneseFace = 0;  // Noto Sans CJK JP
constexpr long kCjkSimplifiedChineseFace = 2;  // Noto Sans CJK SC

struct TextScripts {
  bool cjk = false;   // ideographs, kana, CJK signs and full-width forms: the Latin font has none
  bool kana = false;  // hiragana or katakana: Japanese
};

// Decodes the UTF-8 by hand. The bytes E3 81 82 give 3, then 0xC1, then 0x3042, which sets both
// flags. A sequence cut off by the end of the string is decoded from the bytes there are, and
// since a step is at least one byte, malformed text still ends the loop.
TextScripts ScriptsIn(const std::string& utf8) {
  TextScripts found;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Strips the length bits from the lead byte: for three bytes the mask is 0x3F >> 2 = 0x0F, so
    // 0xE3 leaves 3.
    uint32_t code = length == 1 ? lead : lead & (0x3Fu >> (length - 1));
    for (size_t k = 1; k < length && i + k < utf8.size(); ++k)
      code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    i += length;
    if ((code >= 0x2E80 && code <= 0x9FFF) || (code >= 0xF900 && code <= 0xFAFF) || (code >= 0xFE30 && code <= 0xFE4F) ||
        (code >= 0xFF00 && code <= 0xFFEF) || (code >= 0x20000 && code <= 0x3FFFF))
      found.cjk = true;
    // This range lies inside the first one above, so kana implies cjk; ScriptOf relies on it when
    // it tests cjk first.
    if (code >= 0x3040 && code <= 0x30FF) found.kana = true;
  }
  return found;
}

void AppendNumber(int value, std::string* key) {
  // The longest 32-bit int, sign included, takes 11 characters, so the conversion cannot run out
  // of room and ec needs no check.
  char digits[16];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  key->append(digits, end);
}

// Written into a string the cache keeps, so that looking up a label drawn every frame allocates
// nothing once the string has grown to the longest key.
void WriteKey(const TextRequest& r, std::string* key) {
  key->assign(r.text);
  // Ends the free text, and the letters further on keep neighbouring numbers apart. "Go" at 16
  // pixels, regular, unwrapped, centred, without outline, in "en" becomes "Go", the separator,
  // then "16r0a1-en". A new request field that changes the picture must be added here, or two
  // different pictures would share an entry.
  key->push_back('\x1f');
  AppendNumber(r.pixelSize, key);
  key->push_back(r.bold ? 'b' : 'r');
  AppendNumber(r.wrapWidth, key);
  key->push_back('a');
  AppendNumber(static_cast<int>(r.alignment), key);
  key->push_back(r.outline ? 'o' : '-');
  key->append(r.language);
}

// A surface in RGBA byte order (whatever the machine's byte order).
SDL_Surface* AsRgba(SDL_Surface* surface) {
  // Takes ownership of its argument, which is freed even when the conversion fails. Null passes
  // through, so a failed render can be handed straight in.
  if (!surface) return nullptr;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  return converted;
}

// Renders the text in white so its alpha is the coverage.
SDL_Surface* RenderCoverage(TTF_Font* font, const TextRequest& r) {
  const SDL_Color white{255, 255, 255, 255};
  // The plain renderer does not break lines, so a "\n" needs the wrapped one even without a wrap
  // width; a width of 0 there breaks at newlines alone.
  if (r.wrapWidth > 0 || r.text.find('\n') != std::string::npos) {
    // The alignment is a state of the font, and one cached font serves requests of different
    // alignments, so it is set before each wrapped render.
    TTF_SetFontWrappedAlign(font, r.alignment == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                  : r.alignment == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                     : TTF_WRAPPED_ALIGN_CENTER);
    return AsRgba(TTF_RenderUTF8_Blended_Wrapped(font, r.text.c_str(), white,
                                                 static_cast<Uint32>(std::max(r.wrapWidth, 0))));
  }
  return AsRgba(TTF_RenderUTF8_Blended(font, r.text.c_str(), white));
}

}  // namespace

TextCache::~TextCache() {
  // Fonts have to be closed while SDL_ttf is still running, hence before TTF_Quit.
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  if (ttfStarted_) TTF_Quit();
}

bool TextCache::Init(const std::string& contentRoot, SpriteAtlas* atlas, std::string* error) {
  atlas_ = atlas;
  if (TTF_Init() != 0) {
    *error = std::string("text rendering unavailable: ") + TTF_GetError();
    return false;
  }
  // Set before the font search, so that the destructor undoes TTF_Init even when Init returns
  // false for want of a font.
  ttfStarted_ = true;
  regularPath_ = FirstExisting({contentRoot + "/fonts/regular.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                "/usr/share/fonts/TTF/DejaVuSans.ttf"});
  boldPath_ = FirstExisting({contentRoot + "/fonts/bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                             "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf"});
  if (boldPath_.empty()) boldPath_ = regularPath_;
  cjkRegularPath_ = FirstExisting({contentRoot + "/fonts/cjk-regular.ttc", kCjkRegular});
  cjkBoldPath_ = FirstExisting({contentRoot + "/fonts/cjk-bold.ttc", kCjkBold});
  if (cjkBoldPath_.empty()) cjkBoldPath_ = cjkRegularPath_;
  if (regularPath_.empty()) {
    *error = "no font found (install fonts-dejavu-core or put content/fonts/regular.ttf): texts are not drawn";
    return false;
  }
  return true;
}

// The request's language decides first, the characters second: kanji without kana is Japanese when
// the language is "ja". Under "en", a text with kana is taken as Japanese and one with ideographs
// alone as Simplified Chinese.
TextCache::Script TextCache::ScriptOf(const TextRequest& request) {
  const TextScripts scripts = ScriptsIn(request.text);
  if (!scripts.cjk) return Script::Latin;
  if (cjkRegularPath_.empty()) {
    if (!warnedNoCjk_)
      engine::log::Warn(
          "no font with Japanese and Chinese characters (install fonts-noto-cjk): they are drawn as boxes");
    warnedNoCjk_ = true;
    return Script::Latin;
  }
  if (request.language == "ja") return Script::Japanese;
  if (request.language.rfind("zh", 0) == 0) return Script::SimplifiedChinese;
  return scripts.kana ? Script::Japanese : Script::SimplifiedChinese;  // a language's own name, say
}

// Both CJK scripts share the same files and differ by face index alone; Latin leaves the switch
// for the last line.
TextCache::FontFace TextCache::FaceOf(Script script, bool bold) const {
  switch (script) {
    case Script::Japanese: return {bold ? cjkBoldPath_ : cjkRegularPath_, kCjkJapaneseFace};
    case Script::SimplifiedChinese: return {bold ? cjkBoldPath_ : cjkRegularPath_, kCjkSimplifiedChineseFace};
    case Script::Latin: break;
  }
  return {bold ? boldPath_ : regularPath_, 0};
}

// Returns a font owned by fonts_, or null if it could not be opened; callers must not close it.
// The outline is a state of the font, so plain and outlined letters need separate fonts.
TTF_Font* TextCache::Font(const TextRequest& request, int outline) {
  const Script script = ScriptOf(request);
  const int pixelSize = request.pixelSize;
  const bool bold = request.bold;
  // Packs script from bit 40, size from bit 16, outline from bit 1 and bold in bit 0. Script 1 at
  // 24 pixels, outline 1, bold is 1 << 40 | 24 << 16 | 2 | 1. The fields stay apart while the
  // outline is below 2^15 and the size below 2^24.
  const uint64_t key = static_cast<uint64_t>(script) << 40 | static_cast<uint64_t>(pixelSize) << 16 |
                       static_cast<uint64_t>(outline) << 1 | (bold ? 1u : 0u);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  const FontFace face = FaceOf(script, bold);
  TTF_Font* font = TTF_OpenFontIndex(face.path.c_str(), pixelSize, face.index);
  if (font && outline > 0) TTF_SetFontOutline(font, outline);
  if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  fonts_[key] = font;  // a failure is remembered too, so it is not retried every frame
  return font;
}

// Uses the font without outline, so an outline's pixels are not counted; 0 when there is no font
// or the text cannot be sized.
int TextCache::MeasureWidth(const TextRequest& request) {
  TTF_Font* font = ready() ? Font(request, 0) : nullptr;
  int w = 0, h = 0;
  if (!font || TTF_SizeUTF8(font, request.text.c_str(), &w, &h) != 0) return 0;
  return w;
}

int TextCache::LineHeight(const TextRequest& request) {
  TTF_Font* font = ready() ? Font(request, 0) : nullptr;
  // Without a font the requested size stands in, so layout code still gets a line distance.
  return font ? TTF_FontLineSkip(font) : request.pixelSize;
}

void TextCache::BeginFrame() {
  // Clearing waits for this point because quads gathered during a frame still refer to their
  // regions. The entries are left alone: Get sees the changed generation and renders them again.
  if (atlas_ && (atlasFull_ || atlas_->textAreaUsed() > kFullShare)) atlas_->ClearTexts();
  atlasFull_ = false;
}

// The pointer leads into the map's entry. Adding other entries does not move it, but EndFrame may
// erase it.
const TextImage* TextCache::Get(const TextRequest& request) {
  if (!ready() || request.text.empty()) return nullptr;
  WriteKey(request, &key_);
  auto found = entries_.find(key_);
  if (found == entries_.end()) found = entries_.emplace(key_, Entry{}).first;
  Entry& entry = found->second;
  entry.lastUsed = frame_;
  // A failure counts as an attempt, so a text that cannot be rendered costs one try per atlas
  // generation, not one per frame.
  if (!entry.attempted || entry.generation != atlas_->textGeneration()) {
    entry.generation = atlas_->textGeneration();
    entry.attempted = true;
    entry.stored = Render(request, &entry);
  }
  return entry.stored ? &entry.image : nullptr;
}

// On success the caller owns both surfaces; on failure nothing is left to free.
bool TextCache::Cover(const TextRequest& request, Coverage* out) {
  TTF_Font* font = ready() ? Font(request, 0) : nullptr;
  if (!font) return false;
  SDL_Surface* fill = RenderCoverage(font, request);
  if (!fill) return false;
  // Whole pixels, at least one: size 16 gives 1, size 28 gives 2, size 40 still 2.
  int outline = request.outline ? std::max(1, request.pixelSize / 14) : 0;
  SDL_Surface* around = nullptr;
  if (outline > 0) {
    TTF_Font* outlined = Font(request, outline);
    TextRequest wider = request;
    // The outlined letters are wider by the outline on both sides, so they get that much more room
    // to break lines where the fill does: 100 becomes 104 for an outline of 2.
    if (wider.wrapWidth > 0) wider.wrapWidth += 2 * outline;
    around = outlined ? RenderCoverage(outlined, wider) : nullptr;
    // Without the outlined letters the text falls back to plain ones, and no margin is reserved.
    if (!around) outline = 0;
  }
  out->fill = fill;
  out->around = around;
  // The fill is laid `outline` pixels in, so the picture must hold it with a margin on both sides,
  // even if the outlined surface came out smaller: fill 50, outline 2 and around 53 give 54.
  out->extent.width = around ? std::max(around->w, fill->w + 2 * outline) : fill->w;
  out->extent.height = around ? std::max(around->h, fill->h + 2 * outline) : fill->h;
  out->extent.outline = outline;
  return true;
}

// Renders afresh on every call and keeps nothing, so it costs about as much as a cache miss.
TextExtent TextCache::Measure(const TextRequest& request) {
  if (request.text.empty()) return {};
  Coverage coverage;
  if (!Cover(request, &coverage)) return {};
  SDL_FreeSurface(coverage.fill);
  if (coverage.around) SDL_FreeSurface(coverage.around);
  return coverage.extent;
}

bool TextCache::Render(const TextRequest& request, Entry* entry) {
  Coverage covered;
  if (!Cover(request, &covered)) return false;
  SDL_Surface* fill = covered.fill;
  SDL_Surface* around = covered.around;
  const int outline = covered.extent.outline;
  const int width = covered.extent.width;
  const int height = covered.extent.height;
  // Without an outlined surface, edge stays all zero and the mixing below yields plain white
  // letters.
  std::vector<uint8_t> glyphs(static_cast<size_t>(width) * height, 0), edge(glyphs.size(), 0);
  // Copies a surface's alpha, the fourth byte of each pixel, into a grid of the picture's size,
  // shifted by (dx, dy) and clipped. Rows are stepped by pitch, which may be more than four bytes
  // times the width.
  auto coverage = [&](SDL_Surface* s, int dx, int dy, std::vector<uint8_t>* out) {
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
      const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
      for (int x = 0; x < s->w; ++x) {
        int tx = x + dx, ty = y + dy;
        if (tx < 0 || ty < 0 || tx >= width || ty >= height) continue;
        uint8_t& o = (*out)[static_cast<size_t>(ty) * width + tx];
        o = std::max(o, row[x * 4 + 3]);
      }
    }
    SDL_UnlockSurface(s);
  };
  coverage(fill, outline, outline, &glyphs);
  if (around) {
    coverage(around, 0, 0, &edge);
    SDL_FreeSurface(around);
  }
  SDL_FreeSurface(fill);

  // White letters over a black outline at three quarters: grey = the letters' share of what
  // covers the pixel, alpha = how much covers it.
  std::vector<uint8_t> rgba(glyphs.size() * 4);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    float g = glyphs[i] / 255.0f, o = edge[i] / 255.0f * 0.75f;
    // Letters over outline: with g = 0.5 on a full edge, o = 0.75, a = 0.5 + 0.75 * 0.5 = 0.875,
    // grey = 146 and alpha = 223. Outline alone gives grey 0 and alpha 191.
    float a = g + o * (1.0f - g);
    // An uncovered pixel has a = 0; taking white there avoids the division by zero.
    uint8_t grey = a > 0.0f ? static_cast<uint8_t>(std::lround(255.0f * g / a)) : 255;
    rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = grey;
    rgba[i * 4 + 3] = static_cast<uint8_t>(std::lround(255.0f * a));
  }
  if (!atlas_->AddText(width, height, rgba.data(), &entry->image.region)) {
    // The text stays out for the rest of this frame; the flag makes the next BeginFrame clear the
    // area, after which Get tries again.
    atlasFull_ = true;
    return false;
  }
  entry->image.width = width;
  entry->image.height = height;
  entry->image.outline = outline;
  return true;
}

void TextCache::EndFrame() {
  // Decided once before the loop, so with too many entries everything unused in this frame goes,
  // not just the excess. Age 0 is kept in both cases.
  bool tooMany = entries_.size() > kMostEntries;
  for (auto it = entries_.begin(); it != entries_.end();) {
    int64_t age = frame_ - it->second.lastUsed;
    if (age > kUnusedFramesKept || (tooMany && age > 0)) it = entries_.erase(it);
    else ++it;
  }
  ++frame_;
}

}  // namespace desktop

/*
 * Draws the UI's picture sprites from code and decides how each sprite name is to look. A picture
 * is a painter function that layers shapes onto a Canvas; each shape is a signed distance
 * function, which the canvas turns into smooth-edged pixels and blends over what is already there,
 * so later shapes lie in front. Painters sit in a table by name together with their pixel size.
 * LookOfSprite consults that table first, then a table of plain shapes, then name prefixes, while
 * PaintSprite runs a painter and returns its RGBA bytes.
 */
#include "app/desktop/sprite_painter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace desktop {

namespace {

using engine::Color;
using engine::Vec2;

constexpr float kPi = 3.14159265358979f;

// ---- Distance functions (unit square, y up; negative inside) ----

float Circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }

// The half size includes the rounding, so r rounds the corners without growing the box. With half
// 0.4 and r 0.1, a point 0.4 to the right of the centre gives q = (0.1, -0.3) and a distance of
// 0.1 + 0 - 0.1 = 0, exactly on the edge. r shouldn't exceed the smaller half size.
float Box(Vec2 p, Vec2 c, Vec2 half, float r = 0.0f) {
  Vec2 q = glm::abs(p - c) - half + Vec2(r);
  return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// A line with round ends: h is how far along from a to b the nearest point lies, clamped so that
// points beyond an end measure to that end. The two ends must differ, since their squared distance
// is the divisor.
float Segment(Vec2 p, Vec2 a, Vec2 b, float r) {
  Vec2 pa = p - a, ba = b - a;
  float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - r;
}

// Takes the smallest squared distance to any edge, and flips the sign once for each edge that a
// horizontal ray from p crosses, so an odd count means inside. It works for concave outlines and
// for either winding. The list must not be empty, and neighbouring points, the last and first
// included, must differ or the division by the edge's length fails.
float Polygon(Vec2 p, const std::vector<Vec2>& v) {
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    Vec2 e = v[j] - v[i], w = p - v[i];
    Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    d = std::min(d, glm::dot(b, b));
    // One end is compared with >= and the other with <, so a ray passing exactly through a corner
    // shared by a rising pair of edges counts it once, not twice.
    bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

// Turns a filled shape into a band along its edge. The thickness is measured to each side: a
// circle of radius 0.28 with thickness 0.015 covers radii 0.265 to 0.295.
float Ring(float d, float thickness) { return std::abs(d) - thickness; }

// Turns p counter-clockwise around c. Applied to the sample point before a distance function, it
// makes the drawn shape appear turned the opposite way.
Vec2 Rotate(Vec2 p, Vec2 c, float radians) {
  float s = std::sin(radians), co = std::cos(radians);
  Vec2 q = p - c;
  return c + Vec2(co * q.x - s * q.y, s * q.x + co * q.y);
}

// Starts at the top and alternates outer and inner corners at equal angles; 5 points give 10
// corners, 36 degrees apart.
std::vector<Vec2> StarPoints(Vec2 c, float outer, float inner, int points, float turn = 0.0f) {
  std::vector<Vec2> v;
  for (int i = 0; i < points * 2; ++i) {
    float a = kPi / 2 + turn + kPi * static_cast<float>(i) / static_cast<float>(points);
    float r = (i % 2 == 0) ? outer : inner;
    v.push_back(c + Vec2(std::cos(a), std::sin(a)) * r);
  }
  return v;
}

// ---- Painting ----

using Sdf = std::function<float(Vec2)>;

const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
// The greys are multiplied by a tint in the painters below, which darkens the tint while nearly
// keeping its hue. Pictures left white can still be tinted as a whole when drawn.
const Color kShade{0.80f, 0.80f, 0.84f, 1.0f};
const Color kDeep{0.62f, 0.62f, 0.68f, 1.0f};
// Translucent, so an outline darkens whatever lies under it instead of replacing it, and stays
// partly see-through over an empty background.
const Color kInk{0.0f, 0.0f, 0.0f, 0.45f};

// Holds colours as unclamped floats with straight alpha, starting fully transparent. Row 0 is the
// bottom of the picture, because y points up; SpriteAtlas uploads pictures in this row order and
// flips only texts.
class Canvas {
 public:
  Canvas(int width, int height) : w_(width), h_(height), px_(static_cast<size_t>(width) * height, Color(0.0f)) {}

  // Covers the inside of the shape with a colour (straight alpha, "over"), smooth at the edge.
  void Fill(const Sdf& sdf, Color color) {
    Fill(sdf, [&](Vec2) { return color; });
  }
  void Fill(const Sdf& sdf, const std::function<Color(Vec2)>& color) {
    // The size of one pixel in drawing units, where the shorter side measures 1: a 288 × 192
    // canvas has pixels of 1 / 192.
    const float pixel = 1.0f / static_cast<float>(std::min(w_, h_));
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        Vec2 p((x + 0.5f) / w_, (y + 0.5f) / h_);
        p = ToUnit(p);
        // Turns distance into coverage over a one pixel wide ramp: half a pixel inside gives 1, on
        // the edge 0.5, half a pixel outside 0. This relies on the function returning distances in
        // drawing units; one that grows faster or slower gives a harder or softer edge.
        float coverage = std::clamp(0.5f - sdf(p) / pixel, 0.0f, 1.0f);
        if (coverage <= 0.0f) continue;
        Color c = color(p);
        c.a *= coverage;
        Color& dst = px_[static_cast<size_t>(y) * w_ + x];
        float a = c.a + dst.a * (1.0f - c.a);
        // Colours are weighted by alpha and divided by the result, as straight alpha requires.
        // White at alpha 0.5 over opaque black gives a = 0.5 + 1 × 0.5 = 1 and a mid grey of 0.5.
        // The check on a prevents a division by zero where both are transparent.
        if (a > 0.0f) dst = Color((Vec3Of(c) * c.a + Vec3Of(dst) * dst.a * (1.0f - c.a)) / a, a);
      }
    }
  }
  // The shape with an ink outline of `width` around it.
  void Outlined(const Sdf& sdf, Color color, float width = 0.035f) {
    // Subtracting the width from the distance grows the shape by that much. The ink goes down
    // first and the shape covers its middle, leaving only the rim; a translucent fill colour would
    // let the ink show through.
    Fill([&](Vec2 p) { return sdf(p) - width; }, kInk);
    Fill(sdf, color);
  }
  void Outlined(const Sdf& sdf, const std::function<Color(Vec2)>& color, float width = 0.035f) {
    Fill([&](Vec2 p) { return sdf(p) - width; }, kInk);
    Fill(sdf, color);
  }

  SpriteImage Image() const {
    SpriteImage image;
    image.width = w_;
    image.height = h_;
    image.rgba.resize(px_.size() * 4);
    // Clamping happens only here, since shading can push a channel above 1 while the picture is
    // being painted.
    for (size_t i = 0; i < px_.size(); ++i) {
      for (int k = 0; k < 4; ++k)
        image.rgba[i * 4 + k] = static_cast<uint8_t>(std::lround(std::clamp(px_[i][k], 0.0f, 1.0f) * 255.0f));
    }
    return image;
  }

 private:
  static engine::Vec3 Vec3Of(Color c) { return engine::Vec3(c.r, c.g, c.b); }
  // Non-square pictures keep their drawing square-unit: the long axis spans more than 1.
  Vec2 ToUnit(Vec2 p) const {
    // On a 192 × 96 canvas the middle, x 0.5, becomes 0.5 × 192 / 96 = 1, so circles stay round
    // and painters can use x from 0 to 2.
    if (w_ > h_) return Vec2(p.x * w_ / h_, p.y);
    if (h_ > w_) return Vec2(p.x, p.y * h_ / w_);
    return p;
  }

  int w_, h_;
  std::vector<Color> px_;
};

// Vertical shading: lighter at the top, for a rounded look.
std::function<Color(Vec2)> Shaded(Color c, float amount = 0.18f) {
  // The gradient follows the canvas height, not the shape's own extent, so a small shape gets just
  // a slice of it. With amount 0.18 the factor runs from 0.82 at y 0 to 1.072 at y 1 and passes 1
  // at about y 0.71. Alpha is left as it is.
  return [c, amount](Vec2 p) { return Color(engine::Vec3(c) * (1.0f - amount + amount * 1.4f * p.y), c.a); };
}

// ---- Pictures ----

// A coin; white (for a tint) unless given its own colour.
void Coin(Canvas& k, Vec2 c, float r, Color tint = kWhite) {
  // All parts scale with r, so the same coin serves as a full icon and as a small detail. The
  // raised ring lies at 0.65 to 0.79 of the radius, and the white glint goes on last, over
  // everything else.
  k.Outlined([=](Vec2 p) { return Circle(p, c, r); }, Shaded(tint, 0.15f));
  k.Fill([=](Vec2 p) { return Ring(Circle(p, c, r * 0.72f), r * 0.07f); }, tint * kShade);
  k.Fill([=](Vec2 p) { return Box(p, c, Vec2(r * 0.1f, r * 0.38f), r * 0.05f); }, tint * kShade);
  k.Fill([=](Vec2 p) { return Circle(p, c + Vec2(-r * 0.45f, r * 0.45f), r * 0.14f); }, Color(1, 1, 1, 0.8f));
}

// The point c is not the middle of the gem's height: the outline reaches 0.2 s above it and 0.4 s
// below, and 0.42 s to each side.
std::vector<Vec2> GemPoints(Vec2 c, float s) {
  return {c + Vec2(-0.26f, 0.2f) * s, c + Vec2(0.26f, 0.2f) * s, c + Vec2(0.42f, 0.02f) * s, c + Vec2(0.0f, -0.4f) * s,
          c + Vec2(-0.42f, 0.02f) * s};
}

void Gem(Canvas& k, Vec2 c, float s, Color tint = kWhite) {
  // The shape functions may capture these local point lists by reference because Fill evaluates
  // them before it returns and keeps no copy. The same holds for the other painters that do so.
  auto outline = GemPoints(c, s);
  k.Outlined([&](Vec2 p) { return Polygon(p, outline); }, tint * kShade);
  std::vector<Vec2> top{c + Vec2(-0.26f, 0.2f) * s, c + Vec2(0.26f, 0.2f) * s, c + Vec2(0.42f, 0.02f) * s,
                        c + Vec2(-0.42f, 0.02f) * s};
  k.Fill([&](Vec2 p) { return Polygon(p, top); }, tint * kWhite);
  std::vector<Vec2> facet{c + Vec2(-0.16f, 0.02f) * s, c + Vec2(0.16f, 0.02f) * s, c + Vec2(0.0f, -0.36f) * s};
  k.Fill([&](Vec2 p) { return Polygon(p, facet); }, tint * Color(0.93f, 0.93f, 0.96f, 1));
}

void Star(Canvas& k, Vec2 c, float r, Color color = kWhite) {
  auto pts = StarPoints(c, r, r * 0.45f, 5);
  // Taking 0.01 off the distance grows the star slightly and rounds its tips. The amount is fixed,
  // so it shows more on a small star.
  k.Outlined([&](Vec2 p) { return Polygon(p, pts) - 0.01f; }, Shaded(color));
}

void Person(Canvas& k, Vec2 c, float s, Color shirt, Color skin, Color hair) {
  // The body comes first so that the head, reaching down to 0.05 s below c, overlaps its top edge
  // at c. Hair and eyes are laid over the head without outlines of their own.
  k.Outlined([=](Vec2 p) { return Box(p, c + Vec2(0, -0.2f) * s, Vec2(0.3f, 0.2f) * s, 0.16f * s); }, Shaded(shirt));
  k.Outlined([=](Vec2 p) { return Circle(p, c + Vec2(0, 0.15f) * s, 0.2f * s); }, Shaded(skin, 0.1f));
  k.Fill([=](Vec2 p) {
    // Taking the maximum with a negated distance cuts one shape out of another. The hair is a disc
    // slightly larger than the head, minus a box from 0.06 s below c to 0.18 s above it; as the
    // disc reaches down only 0.04 s below c, just the cap above 0.18 s remains.
    return std::max(Circle(p, c + Vec2(0, 0.17f) * s, 0.21f * s), -(Box(p, c + Vec2(0, 0.06f) * s, Vec2(0.3f, 0.12f) * s)));
  }, hair);
  k.Fill([=](Vec2 p) { return Circle(p, c + Vec2(-0.07f, 0.14f) * s, 0.025f * s); }, Color(0.1f, 0.1f, 0.12f, 1));
  k.Fill([=](Vec2 p) { return Circle(p, c + Vec2(0.07f, 0.14f) * s, 0.025f * s); }, Color(0.1f, 0.1f, 0.12f, 1));
}

void Dumbbell(Canvas& k, Vec2 a, Vec2 b, float s, Color plate) {
  k.Outlined([=](Vec2 p) { return Segment(p, a, b, 0.045f * s); }, kShade);
  // The ends must differ, or there is no direction to normalise. The plates stand across the bar
  // along n, centred 0.08 s in from each end, so the bar's tips stick out beyond their centres.
  Vec2 d = glm::normalize(b - a);
  Vec2 n(-d.y, d.x);
  for (Vec2 end : {a + d * 0.08f * s, b - d * 0.08f * s})
    k.Outlined([=](Vec2 p) { return Segment(p, end - n * 0.17f * s, end + n * 0.17f * s, 0.07f * s); }, Shaded(plate));
}

void Globe(Canvas& k, Vec2 c, float r, Color sea, Color land) {
  k.Outlined([=](Vec2 p) { return Circle(p, c, r); }, Shaded(sea, 0.25f));
  // Taking the maximum with the disc's distance keeps only what lies on the globe: the curved
  // line's band would otherwise reach 0.012 past the rim at top and bottom. The land patches have
  // fixed offsets and sizes that don't follow r, so they suit radii close to the 0.42 and 0.44
  // used below.
  auto inside = [=](Vec2 p, float d) { return std::max(d, Circle(p, c, r)); };
  k.Fill([=](Vec2 p) { return inside(p, Circle(p, c + Vec2(-0.12f, 0.1f), 0.16f)); }, land);
  k.Fill([=](Vec2 p) { return inside(p, Circle(p, c + Vec2(0.16f, -0.12f), 0.13f)); }, land);
  k.Fill([=](Vec2 p) { return inside(p, Circle(p, c + Vec2(0.2f, 0.22f), 0.07f)); }, land);
  k.Fill([=](Vec2 p) { return inside(p, Ring(Box(p, c, Vec2(r * 0.45f, r), r * 0.45f), 0.012f)); }, Color(1, 1, 1, 0.5f));
  k.Fill([=](Vec2 p) { return inside(p, Box(p, c, Vec2(r, 0.012f))); }, Color(1, 1, 1, 0.5f));
}

void Bolt(Canvas& k, Vec2 c, float s, Color color) {
  std::vector<Vec2> pts{c + Vec2(0.08f, 0.42f) * s,  c + Vec2(-0.22f, -0.04f) * s, c + Vec2(-0.02f, -0.04f) * s,
                        c + Vec2(-0.1f, -0.42f) * s, c + Vec2(0.22f, 0.06f) * s,   c + Vec2(0.02f, 0.06f) * s};
  k.Outlined([&](Vec2 p) { return Polygon(p, pts); }, Shaded(color));
}

void Badge(Canvas& k, Color ring, const std::function<void(Canvas&)>& inner) {
  const Vec2 c(0.5f);
  // Concentric discs, each covering the middle of the one before: this leaves a 0.03 rim of ink
  // and a 0.08 band of the ring colour around a face at 80% of its brightness. The inner drawing
  // goes on top and should stay within radius 0.36 to keep the band visible.
  k.Fill([=](Vec2 p) { return Circle(p, c, 0.47f); }, kInk);
  k.Fill([=](Vec2 p) { return Circle(p, c, 0.44f); }, Shaded(ring, 0.3f));
  k.Fill([=](Vec2 p) { return Circle(p, c, 0.36f); }, Shaded(ring * Color(0.8f, 0.8f, 0.8f, 1), 0.3f));
  inner(k);
}

void Padlock(Canvas& k) {
  // The shackle is a ring cut off below y 0.5 by the maximum with 0.5 - p.y. The two legs continue
  // it at x 0.3 and 0.7, which is the ring's centre plus and minus its radius of 0.2, and the body
  // drawn later hides their lower ends.
  k.Outlined([](Vec2 p) { return std::max(Ring(Circle(p, {0.5f, 0.56f}, 0.2f), 0.055f), 0.5f - p.y); }, kShade);
  k.Outlined([](Vec2 p) { return Segment(p, {0.3f, 0.5f}, {0.3f, 0.56f}, 0.055f); }, kShade);
  k.Outlined([](Vec2 p) { return Segment(p, {0.7f, 0.5f}, {0.7f, 0.56f}, 0.055f); }, kShade);
  k.Outlined([](Vec2 p) { return Box(p, {0.5f, 0.33f}, {0.29f, 0.22f}, 0.05f); }, Shaded(kWhite));
  k.Fill([](Vec2 p) { return std::min(Circle(p, {0.5f, 0.37f}, 0.055f), Box(p, {0.5f, 0.27f}, {0.022f, 0.08f})); },
         kDeep);
}

void Hand(Canvas& k) {
  Color skin = kWhite;
  auto fist = [](Vec2 p) { return Box(p, {0.52f, 0.3f}, {0.2f, 0.18f}, 0.09f); };
  auto finger = [](Vec2 p) { return Segment(p, {0.44f, 0.4f}, {0.44f, 0.86f}, 0.075f); };
  auto thumb = [](Vec2 p) { return Segment(p, {0.3f, 0.36f}, {0.2f, 0.5f}, 0.065f); };
  // The minimum joins the parts into one shape, so the dark border runs around the whole hand and
  // no line appears where finger and thumb meet the fist.
  auto all = [=](Vec2 p) { return std::min({fist(p), finger(p), thumb(p)}); };
  k.Fill([=](Vec2 p) { return all(p) - 0.04f; }, Color(0.1f, 0.1f, 0.15f, 0.85f));
  k.Fill(all, Shaded(skin, 0.12f));
  for (float x : {0.55f, 0.65f})
    k.Fill([=](Vec2 p) { return Segment(p, {x, 0.42f}, {x, 0.2f}, 0.006f); }, kDeep);
  k.Fill([](Vec2 p) { return Segment(p, {0.44f, 0.79f}, {0.44f, 0.8f}, 0.03f); }, Color(0.85f, 0.85f, 0.9f, 1));
}

void Sunburst(Canvas& k) {
  const Vec2 c(0.5f);
  k.Fill([=](Vec2 p) { return Circle(p, c, 0.5f); }, [=](Vec2 p) {
    Vec2 d = p - c;
    // Scaled so that r is 0 in the centre and 1 at the edge of the canvas.
    float r = glm::length(d) * 2.0f;
    float a = std::atan2(d.y, d.x);
    // A whole number of rays makes the pattern meet where the angle jumps from pi to -pi; a
    // fractional count would show a seam there.
    float rays = 0.5f + 0.5f * std::cos(a * 12.0f);
    float falloff = std::clamp(1.0f - r, 0.0f, 1.0f);
    // Halfway out, at r 0.5, a ray has alpha 0.5 × 1 = 0.5 and the gap between rays 0.5 × 0.35 =
    // 0.175. The second term adds a bright core that fades out at about r 0.45.
    float alpha = falloff * (0.35f + 0.65f * rays * rays) + std::clamp(1.0f - r * 2.2f, 0.0f, 1.0f);
    return Color(1, 1, 1, std::clamp(alpha, 0.0f, 1.0f));
  });
}

void Switch(Canvas& k, bool on) {
  // Drawn on a 2:1 canvas: x spans 0..2.
  Color track = on ? Color(0.3f, 0.8f, 0.35f, 1) : Color(0.65f, 0.65f, 0.68f, 1);
  k.Fill([](Vec2 p) { return Box(p, {1.0f, 0.5f}, {0.95f, 0.45f}, 0.45f); }, kInk);
  k.Fill([](Vec2 p) { return Box(p, {1.0f, 0.5f}, {0.9f, 0.4f}, 0.4f); }, Shaded(track, 0.3f));
  // The knob sits at the centre of the track's round end: the track spans x 0.1 to 1.9 with radius
  // 0.4, so the centres are 0.5 and 1.5. A knob radius of 0.33 leaves 0.07 of track around it,
  // partly taken by the outline.
  Vec2 knob = on ? Vec2(1.5f, 0.5f) : Vec2(0.5f, 0.5f);
  k.Outlined([=](Vec2 p) { return Circle(p, knob, 0.33f); }, Shaded(kWhite), 0.03f);
}

// Holds one shirt for each of the 11 customer pictures made below, indexed by type - 1; raising
// that loop's limit needs more entries here.
const Color kShirts[] = {{0.9f, 0.3f, 0.3f, 1},  {0.3f, 0.6f, 0.95f, 1}, {0.3f, 0.75f, 0.4f, 1},
                         {0.95f, 0.7f, 0.2f, 1}, {0.65f, 0.4f, 0.9f, 1}, {0.95f, 0.5f, 0.7f, 1},
                         {0.2f, 0.75f, 0.75f, 1}, {0.95f, 0.55f, 0.2f, 1}, {0.45f, 0.45f, 0.5f, 1},
                         {0.8f, 0.2f, 0.5f, 1},  {0.25f, 0.35f, 0.8f, 1}};
// Picked with type % 5, and the skins below with type % 3, so those divisors must not exceed the
// array lengths.
const Color kHair[] = {{0.2f, 0.12f, 0.08f, 1}, {0.55f, 0.35f, 0.15f, 1}, {0.95f, 0.8f, 0.4f, 1},
                       {0.1f, 0.1f, 0.1f, 1},   {0.7f, 0.25f, 0.1f, 1}};
const Color kSkin[] = {{1.0f, 0.85f, 0.7f, 1}, {0.85f, 0.64f, 0.48f, 1}, {0.6f, 0.42f, 0.3f, 1}};

using Painter = std::function<void(Canvas&)>;

struct PictureEntry {
  int width;
  int height;
  Painter paint;
};

// The table is built once, on the first call, and shared from then on. It holds only painters and
// sizes, so asking for a look costs no painting. The transparent comparator lets a string_view be
// looked up without building a string.
const std::map<std::string, PictureEntry, std::less<>>& Pictures() {
  static const std::map<std::string, PictureEntry, std::less<>> pictures = [] {
    std::map<std::string, PictureEntry, std::less<>> m;
    // Sizes default to 128 × 128 pixels. Adding a name a second time replaces the earlier entry.
    auto add = [&](const char* name, Painter p, int w = 128, int h = 128) { m[name] = PictureEntry{w, h, std::move(p)}; };
    add("icon_gold", [](Canvas& k) { Coin(k, {0.5f, 0.5f}, 0.42f); });
    add("icon_floating_coin", [](Canvas& k) {
      Coin(k, {0.5f, 0.5f}, 0.4f);
      Star(k, {0.83f, 0.8f}, 0.12f);
    });
    add("icon_gem", [](Canvas& k) { Gem(k, {0.5f, 0.52f}, 1.0f); });
    add("icon_star", [](Canvas& k) { Star(k, {0.5f, 0.47f}, 0.44f); });
    add("checkmark", [](Canvas& k) {
      auto check = [](Vec2 p) { return std::min(Segment(p, {0.2f, 0.52f}, {0.42f, 0.28f}, 0.08f),
                                                Segment(p, {0.42f, 0.28f}, {0.82f, 0.74f}, 0.08f)); };
      k.Outlined(check, Shaded(kWhite));
    });
    add("lock", [](Canvas& k) { Padlock(k); });
    add("finger", [](Canvas& k) { Hand(k); });
    add("glow", [](Canvas& k) { Sunburst(k); }, 256, 256);
    add("switch_on", [](Canvas& k) { Switch(k, true); }, 192, 96);
    add("switch_off", [](Canvas& k) { Switch(k, false); }, 192, 96);
    add("wheel_pointer", [](Canvas& k) {
      std::vector<Vec2> tri{{0.2f, 0.8f}, {0.8f, 0.8f}, {0.5f, 0.12f}};
      k.Outlined([&](Vec2 p) { return Polygon(p, tri) - 0.04f; }, Shaded(kWhite));
      k.Fill([](Vec2 p) { return Circle(p, {0.5f, 0.68f}, 0.08f); }, kShade);
    });
    add("icon_ad", [](Canvas& k) {
      k.Outlined([](Vec2 p) { return Box(p, {0.5f, 0.52f}, {0.4f, 0.3f}, 0.08f); }, Shaded(kWhite));
      std::vector<Vec2> play{{0.42f, 0.36f}, {0.42f, 0.68f}, {0.68f, 0.52f}};
      k.Fill([&](Vec2 p) { return Polygon(p, play) - 0.015f; }, Color(1.0f, 0.42f, 0.2f, 1));
      k.Fill([](Vec2 p) { return Segment(p, {0.38f, 0.14f}, {0.62f, 0.14f}, 0.03f); }, kShade);
    });
    add("icon_settings", [](Canvas& k) {
      auto gear = [](Vec2 p) {
        float d = Circle(p, {0.5f, 0.5f}, 0.28f);
        for (int i = 0; i < 8; ++i) {
          // Turns the sample point, not the tooth, so a single box at the top serves for all
          // eight. The teeth are evenly spaced, so the direction of turning doesn't matter. Each
          // spans 0.22 to 0.38 from the centre and so overlaps the disc of radius 0.28 without a
          // gap.
          Vec2 q = Rotate(p, {0.5f, 0.5f}, kPi * i / 4.0f);
          d = std::min(d, Box(q, {0.5f, 0.8f}, {0.07f, 0.08f}, 0.02f));
        }
        // The hole is cut after the teeth are joined, and Outlined then draws ink around its edge
        // as well.
        return std::max(d, -Circle(p, {0.5f, 0.5f}, 0.11f));
      };
      k.Outlined(gear, Shaded(kWhite));
    });
    add("icon_shop", [](Canvas& k) {
      std::vector<Vec2> basket{{0.2f, 0.66f}, {0.84f, 0.66f}, {0.74f, 0.36f}, {0.3f, 0.36f}};
      k.Outlined([](Vec2 p) { return Segment(p, {0.08f, 0.76f}, {0.2f, 0.72f}, 0.035f); }, kWhite);
      k.Outlined([&](Vec2 p) { return Polygon(p, basket); }, Shaded(kWhite));
      k.Fill([](Vec2 p) { return std::min(Segment(p, {0.42f, 0.62f}, {0.44f, 0.4f}, 0.012f),
                                          Segment(p, {0.6f, 0.62f}, {0.58f, 0.4f}, 0.012f)); }, kDeep);
      k.Outlined([](Vec2 p) { return Circle(p, {0.36f, 0.22f}, 0.07f); }, kWhite);
      k.Outlined([](Vec2 p) { return Circle(p, {0.7f, 0.22f}, 0.07f); }, kWhite);
    });
    add("icon_fitness", [](Canvas& k) { Dumbbell(k, {0.2f, 0.5f}, {0.8f, 0.5f}, 1.0f, kWhite); });
    add("icon_equipment", [](Canvas& k) {
      k.Outlined([](Vec2 p) { return Box(p, {0.5f, 0.2f}, {0.32f, 0.05f}, 0.02f); }, kShade);
      k.Outlined([](Vec2 p) { return std::min(Segment(p, {0.3f, 0.2f}, {0.3f, 0.62f}, 0.035f),
                                              Segment(p, {0.7f, 0.2f}, {0.7f, 0.62f}, 0.035f)); }, kShade);
      Dumbbell(k, {0.12f, 0.66f}, {0.88f, 0.66f}, 1.0f, kWhite);
    });
    add("icon_world", [](Canvas& k) { Globe(k, {0.5f, 0.5f}, 0.42f, {0.3f, 0.6f, 0.95f, 1}, {0.35f, 0.8f, 0.4f, 1}); });
    add("world_1", [](Canvas& k) { Globe(k, {0.5f, 0.5f}, 0.44f, {0.3f, 0.6f, 0.95f, 1}, {0.35f, 0.8f, 0.4f, 1}); });
    add("world_2", [](Canvas& k) { Globe(k, {0.5f, 0.5f}, 0.44f, {0.95f, 0.7f, 0.35f, 1}, {0.85f, 0.5f, 0.25f, 1}); });
    add("world_3", [](Canvas& k) { Globe(k, {0.5f, 0.5f}, 0.44f, {0.55f, 0.8f, 0.95f, 1}, {0.97f, 0.97f, 1.0f, 1}); });
    add("world_4", [](Canvas& k) { Globe(k, {0.5f, 0.5f}, 0.44f, {0.45f, 0.3f, 0.75f, 1}, {0.95f, 0.45f, 0.7f, 1}); });
    add("icon_signin", [](Canvas& k) {
      k.Outlined([](Vec2 p) { return Box(p, {0.5f, 0.44f}, {0.36f, 0.34f}, 0.06f); }, Shaded(kWhite));
      // The coloured header is the same rounded box kept only above y 0.64, so its upper corners
      // match the card's exactly.
      k.Fill([](Vec2 p) { return std::max(Box(p, {0.5f, 0.44f}, {0.36f, 0.34f}, 0.06f), 0.64f - p.y); },
             Color(0.95f, 0.35f, 0.3f, 1));
      for (float x : {0.34f, 0.66f}) k.Outlined([=](Vec2 p) { return Segment(p, {x, 0.7f}, {x, 0.84f}, 0.03f); }, kShade);
      for (int i = 0; i < 6; ++i) {
        // Three columns and two rows: i = 4 gives column 1, row 1, and so the centre (0.5, 0.34).
        Vec2 c(0.3f + 0.2f * (i % 3), 0.5f - 0.16f * static_cast<float>(i / 3));
        k.Fill([=](Vec2 p) { return Box(p, c, {0.055f, 0.045f}, 0.015f); }, kDeep);
      }
    });
    add("icon_turntable", [](Canvas& k) {
      const Color segs[] = {{0.95f, 0.35f, 0.35f, 1}, {1, 0.8f, 0.25f, 1},   {0.35f, 0.75f, 0.95f, 1},
                            {0.65f, 0.45f, 0.95f, 1}, {1, 0.6f, 0.2f, 1},     {0.4f, 0.85f, 0.45f, 1}};
      const Vec2 c(0.5f, 0.46f);
      k.Fill([=](Vec2 p) { return Circle(p, c, 0.42f); }, kInk);
      for (int i = 0; i < 6; ++i) {
        float a0 = kPi * i / 3.0f, a1 = kPi * (i + 1) / 3.0f;
        // Each wedge is the centre plus seven points over 60 degrees. The points lie at radius
        // 0.45 and the wedge is then cut by a circle of radius 0.38, so the rim is a true arc
        // rather than a row of short straight edges.
        std::vector<Vec2> wedge{c};
        for (int s = 0; s <= 6; ++s) {
          float a = a0 + (a1 - a0) * s / 6.0f;
          wedge.push_back(c + Vec2(std::cos(a), std::sin(a)) * 0.45f);
        }
        k.Fill([=](Vec2 p) { return std::max(Polygon(p, wedge), Circle(p, c, 0.38f)); }, segs[i]);
      }
      k.Outlined([=](Vec2 p) { return Circle(p, c, 0.08f); }, kWhite);
      std::vector<Vec2> tip{{0.42f, 0.96f}, {0.58f, 0.96f}, {0.5f, 0.8f}};
      k.Outlined([&](Vec2 p) { return Polygon(p, tip); }, kWhite, 0.025f);
    });
    add("icon_ticket", [](Canvas& k) {
      auto ticket = [](Vec2 p) {
        float d = Box(p, {0.5f, 0.5f}, {0.4f, 0.24f}, 0.04f);
        // Bites a round notch out of each short side, at x 0.1 and 0.9, where the box has its
        // edges.
        d = std::max(d, -Circle(p, {0.1f, 0.5f}, 0.08f));
        return std::max(d, -Circle(p, {0.9f, 0.5f}, 0.08f));
      };
      k.Outlined(ticket, Shaded(kWhite));
      for (int i = 0; i < 4; ++i)
        k.Fill([=](Vec2 p) { return Box(p, {0.64f, 0.33f + 0.11f * i}, {0.012f, 0.035f}); }, kDeep);
      Star(k, {0.38f, 0.5f}, 0.13f, kShade);
    });
    add("icon_speed", [](Canvas& k) {
      k.Outlined([](Vec2 p) { return Circle(p, {0.5f, 0.45f}, 0.36f); }, Shaded(kWhite));
      k.Outlined([](Vec2 p) { return Box(p, {0.5f, 0.88f}, {0.08f, 0.05f}, 0.02f); }, kShade);
      k.Fill([](Vec2 p) { return Ring(Circle(p, {0.5f, 0.45f}, 0.28f), 0.015f); }, kShade);
      k.Fill([](Vec2 p) { return Segment(p, {0.5f, 0.45f}, {0.66f, 0.62f}, 0.035f); }, Color(0.95f, 0.35f, 0.3f, 1));
      k.Fill([](Vec2 p) { return Circle(p, {0.5f, 0.45f}, 0.05f); }, kDeep);
    });
    add("icon_newcome", [](Canvas& k) {
      Person(k, {0.42f, 0.5f}, 1.0f, kWhite, kWhite, kShade);
      k.Outlined([](Vec2 p) { return std::min(Segment(p, {0.8f, 0.64f}, {0.8f, 0.88f}, 0.045f),
                                              Segment(p, {0.68f, 0.76f}, {0.92f, 0.76f}, 0.045f)); },
                 Color(0.4f, 0.9f, 0.45f, 1));
    });
    add("icon_waitline", [](Canvas& k) {
      Person(k, {0.25f, 0.52f}, 0.7f, kShade, kShade, kDeep);
      Person(k, {0.75f, 0.52f}, 0.7f, kShade, kShade, kDeep);
      Person(k, {0.5f, 0.46f}, 0.9f, kWhite, kWhite, kShade);
    });
    add("icon_energydrink", [](Canvas& k) {
      k.Outlined([](Vec2 p) { return Box(p, {0.5f, 0.42f}, {0.2f, 0.32f}, 0.07f); }, Shaded(kWhite));
      k.Outlined([](Vec2 p) { return Box(p, {0.5f, 0.8f}, {0.1f, 0.07f}, 0.02f); }, kShade);
      Bolt(k, {0.5f, 0.42f}, 0.55f, Color(1.0f, 0.82f, 0.2f, 1));
    });
    add("icon_aircondition", [](Canvas& k) {
      auto flake = [](Vec2 p) {
        // A starting distance well outside the shape, which the minimum replaces as soon as a
        // pixel comes near an arm.
        float d = 1.0f;
        for (int i = 0; i < 3; ++i) {
          float a = kPi * i / 3.0f;
          Vec2 dir(std::cos(a), std::sin(a));
          d = std::min(d, Segment(p, Vec2(0.5f) - dir * 0.38f, Vec2(0.5f) + dir * 0.38f, 0.04f));
          // Three bars through the centre make six arms, so each bar gets its barbs at both ends.
          // The sign s points outward along the arm, and the two barbs lean to either side of it.
          for (float s : {-1.0f, 1.0f}) {
            Vec2 tip = Vec2(0.5f) + dir * 0.26f * s;
            Vec2 n(-dir.y, dir.x);
            d = std::min(d, Segment(p, tip, tip + (dir * s + n) * 0.1f, 0.03f));
            d = std::min(d, Segment(p, tip, tip + (dir * s - n) * 0.1f, 0.03f));
          }
        }
        return d;
      };
      k.Outlined(flake, kWhite, 0.03f);
    });
    add("icon_bathroom", [](Canvas& k) {
      k.Outlined([](Vec2 p) { return Segment(p, {0.3f, 0.2f}, {0.3f, 0.78f}, 0.04f); }, kShade);
      k.Outlined([](Vec2 p) { return Segment(p, {0.3f, 0.78f}, {0.62f, 0.78f}, 0.04f); }, kShade);
      k.Outlined([](Vec2 p) { return Box(p, {0.62f, 0.7f}, {0.14f, 0.05f}, 0.04f); }, Shaded(kWhite));
      for (int i = 0; i < 3; ++i)
        k.Fill([=](Vec2 p) { return Circle(p, {0.52f + 0.1f * i, 0.45f - 0.08f * (i % 2)}, 0.045f); }, kWhite);
      for (int i = 0; i < 2; ++i)
        k.Fill([=](Vec2 p) { return Circle(p, {0.57f + 0.1f * i, 0.28f}, 0.04f); }, kShade);
    });
    // Makes a painter for one badge. Ring and kind are captured by value because the painter lives
    // on in the table after this call has returned. A kind other than 0, 1 or 2 gives a badge with
    // an empty face.
    auto doubleBadge = [](Color ring, int kind) {
      return [=](Canvas& k) {
        Badge(k, ring, [=](Canvas& c) {
          if (kind == 0) Bolt(c, {0.5f, 0.52f}, 0.9f, Color(1.0f, 0.9f, 0.3f, 1));
          if (kind == 1) Coin(c, {0.5f, 0.52f}, 0.24f, Color(1.0f, 0.85f, 0.3f, 1));
          if (kind == 2) Star(c, {0.5f, 0.5f}, 0.26f, Color(1.0f, 0.9f, 0.4f, 1));
        });
      };
    };
    add("icon_double_speed", doubleBadge({0.3f, 0.6f, 0.95f, 1}, 0));
    add("icon_double_gold", doubleBadge({0.98f, 0.62f, 0.15f, 1}, 1));
    add("icon_double_exp", doubleBadge({0.65f, 0.45f, 0.95f, 1}, 2));
    // The same drawing on a larger canvas: painters work in unit coordinates, so it is painted
    // with finer detail instead of being stretched.
    add("reward_double_speed", doubleBadge({0.3f, 0.6f, 0.95f, 1}, 0), 256, 256);
    add("reward_double_gold", doubleBadge({0.98f, 0.62f, 0.15f, 1}, 1), 256, 256);
    add("reward_double_exp", doubleBadge({0.65f, 0.45f, 0.95f, 1}, 2), 256, 256);
    add("manager", [](Canvas& k) {
      // At scale 1.4 the body runs from y 0.5 down to -0.06, so the canvas edge cuts it off and
      // the figure reads as a bust. The tie is drawn afterwards to lie on the shirt.
      Person(k, {0.5f, 0.5f}, 1.4f, {0.25f, 0.3f, 0.45f, 1}, kSkin[0], kHair[0]);
      std::vector<Vec2> tie{{0.5f, 0.34f}, {0.46f, 0.3f}, {0.5f, 0.08f}, {0.54f, 0.3f}};
      k.Fill([&](Vec2 p) { return Polygon(p, tie); }, Color(0.9f, 0.25f, 0.25f, 1));
    }, 192, 192);
    for (int type = 1; type <= 11; ++type) {
      std::string name = "customer_" + std::to_string(type);
      // Type 5 takes shirt 4, hair 5 % 5 = 0 and skin 5 % 3 = 2. The painter copies the three
      // colours, as the loop variables are gone when it runs.
      Color shirt = kShirts[type - 1], hair = kHair[type % 5], skin = kSkin[type % 3];
      add(name.c_str(), [=](Canvas& k) {
        k.Fill([](Vec2 p) { return Circle(p, {0.5f, 0.5f}, 0.48f); }, Color(1, 1, 1, 0.35f));
        Person(k, {0.5f, 0.52f}, 1.3f, shirt, skin, hair);
      }, 160, 160);
    }
    add("customer_lock", [](Canvas& k) {
      k.Fill([](Vec2 p) { return Circle(p, {0.5f, 0.5f}, 0.48f); }, Color(1, 1, 1, 0.35f));
      Person(k, {0.5f, 0.52f}, 1.3f, kDeep, kDeep, kDeep);
    }, 160, 160);
    add("gems_pile", [](Canvas& k) {
      const Color blue{0.4f, 0.75f, 1.0f, 1}, pink{1.0f, 0.55f, 0.8f, 1}, green{0.45f, 0.9f, 0.6f, 1};
      // Painted from back to front: the large gem comes last and overlaps the two below it.
      Gem(k, {0.3f, 0.36f}, 0.5f, pink);
      Gem(k, {0.7f, 0.36f}, 0.5f, green);
      Gem(k, {0.5f, 0.56f}, 0.7f, blue);
    }, 192, 192);
    add("coins_pile", [](Canvas& k) {
      const Color gold{1.0f, 0.82f, 0.25f, 1};
      // The spacing of 0.09 is twice the half height of 0.045, so the coins of a stack just touch
      // and their outlines draw the lines between them.
      for (int i = 0; i < 4; ++i)
        k.Outlined([=](Vec2 p) { return Box(p, {0.3f, 0.2f + 0.09f * i}, {0.2f, 0.045f}, 0.04f); }, Shaded(gold));
      for (int i = 0; i < 6; ++i)
        k.Outlined([=](Vec2 p) { return Box(p, {0.68f, 0.2f + 0.09f * i}, {0.2f, 0.045f}, 0.04f); }, Shaded(gold));
      k.Outlined([](Vec2 p) { return Circle(p, {0.42f, 0.68f}, 0.18f); }, Shaded(gold));
      k.Fill([](Vec2 p) { return Ring(Circle(p, {0.42f, 0.68f}, 0.12f), 0.015f); }, Color(0.85f, 0.6f, 0.1f, 1));
    }, 192, 192);
    add("chest_gold", [](Canvas& k) {
      const Color wood{0.65f, 0.38f, 0.18f, 1}, gold{1.0f, 0.82f, 0.25f, 1};
      k.Fill([](Vec2 p) { return Circle(p, {0.5f, 0.62f}, 0.3f); }, Color(1.0f, 0.9f, 0.4f, 0.6f));
      k.Outlined([](Vec2 p) { return Box(p, {0.5f, 0.32f}, {0.38f, 0.2f}, 0.04f); }, Shaded(wood));
      // The lid is a rounder box reaching up to y 0.7, cut flat at y 0.5 so that its lower
      // rounding doesn't show. The gold band over y 0.425 to 0.495 then marks the join just below
      // the cut.
      k.Outlined([](Vec2 p) { return std::max(Box(p, {0.5f, 0.56f}, {0.38f, 0.14f}, 0.12f), 0.5f - p.y); },
                 Shaded(wood));
      k.Fill([](Vec2 p) { return Box(p, {0.5f, 0.46f}, {0.39f, 0.035f}); }, gold);
      k.Outlined([](Vec2 p) { return Box(p, {0.5f, 0.42f}, {0.06f, 0.08f}, 0.02f); }, gold, 0.02f);
      for (int i = 0; i < 3; ++i) Coin(k, {0.34f + 0.16f * i, 0.72f + 0.04f * (i % 2)}, 0.08f, gold);
    }, 192, 192);
    add("club", [](Canvas& k) {
      // On a 3:2 canvas: x spans 0..1.5.
      k.Fill([](Vec2 p) { return Box(p, {0.75f, 0.5f}, {0.72f, 0.48f}, 0.06f); }, Shaded({0.55f, 0.8f, 0.95f, 1}, 0.3f));
      k.Fill([](Vec2 p) { return Box(p, {0.75f, 0.1f}, {0.72f, 0.08f}); }, Color(0.5f, 0.75f, 0.4f, 1));
      // The scene is layered from back to front: sky, ground, walls, roof, then door, windows and
      // sign. The walls end at y 0.65, exactly where the roof begins.
      k.Outlined([](Vec2 p) { return Box(p, {0.75f, 0.4f}, {0.5f, 0.25f}, 0.02f); }, Shaded({0.95f, 0.92f, 0.85f, 1}));
      std::vector<Vec2> roof{{0.2f, 0.65f}, {1.3f, 0.65f}, {1.2f, 0.8f}, {0.3f, 0.8f}};
      k.Outlined([&](Vec2 p) { return Polygon(p, roof); }, Shaded({0.95f, 0.45f, 0.3f, 1}));
      k.Outlined([](Vec2 p) { return Box(p, {0.75f, 0.25f}, {0.09f, 0.12f}, 0.01f); }, Color(0.45f, 0.3f, 0.2f, 1));
      for (float x : {0.45f, 1.05f})
        k.Outlined([=](Vec2 p) { return Box(p, {x, 0.42f}, {0.11f, 0.08f}, 0.01f); }, Color(0.6f, 0.85f, 1.0f, 1));
      Dumbbell(k, {0.6f, 0.72f}, {0.9f, 0.72f}, 0.6f, kWhite);
    }, 288, 192);
    return m;
  }();
  return pictures;
}

SpriteLook Rounded(float corner, bool bevel, float border = 0.0f, Color base = Color(1.0f)) {
  SpriteLook look;
  look.shape = SpriteShape::RoundRect;
  look.corner = corner;
  look.bevel = bevel;
  look.border = border;
  look.base = base;
  return look;
}

SpriteLook Round(bool bevel, float border = 0.0f) {
  SpriteLook look;
  look.shape = SpriteShape::Ellipse;
  look.bevel = bevel;
  look.border = border;
  return look;
}

// substr stops at the end of the string, so a name shorter than the prefix simply compares
// unequal.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

// The first match wins: a picture, then an exact name in the shape table, then a prefix, and at
// last a plain rounded box. A name that exists as a picture therefore never gets a shape from the
// table, and an empty name gets the default look.
SpriteLook LookOfSprite(std::string_view name) {
  if (name.empty()) return {};
  if (auto it = Pictures().find(name); it != Pictures().end()) {
    SpriteLook look;
    look.picture = true;
    look.pictureWidth = it->second.width;
    look.pictureHeight = it->second.height;
    return look;
  }
  static const std::map<std::string, SpriteLook, std::less<>> shapes = {
      {"panel_currency", Rounded(1000, false, 4)},
      {"panel_level", Rounded(1000, false, 4)},
      {"panel_bottom", Rounded(44, false, 6)},
      {"panel_window", Rounded(44, false, 10, Color(1.0f))},
      {"panel_title", Rounded(44, true)},
      {"panel_cost", Rounded(24, false)},
      {"panel_lock", Rounded(24, false)},
      {"panel_note", Rounded(24, false, 4)},
      {"panel_day", Rounded(24, false, 5, Color(1.0f))},
      {"badge_level", Rounded(1000, true)},
      {"badge_x2", Rounded(1000, true)},
      {"badge_max", Rounded(36, true)},
      {"progress_bg", Rounded(1000, false)},
      {"progress_fill", Rounded(1000, true)},
      {"tab_select", Rounded(26, true)},
      {"tab_unselect", Rounded(26, true, 0, Color(0.72f, 0.66f, 0.6f, 1.0f))},
      {"frame_own", Rounded(28, false, 8, Color(0.86f, 1.0f, 0.86f, 1.0f))},
      {"frame_need_unlock", Rounded(28, false, 8, Color(1.0f, 0.94f, 0.84f, 1.0f))},
      {"frame_lock", Rounded(28, false, 8, Color(0.82f, 0.82f, 0.84f, 1.0f))},
      {"world_bg_other", Rounded(32, false, 8, Color(0.97f, 0.92f, 0.84f, 1.0f))},
      {"world_bg_current", Rounded(32, false, 10, Color(1.0f, 0.93f, 0.62f, 1.0f))},
      {"button_own_disable", Rounded(32, true, 0, Color(0.7f, 0.7f, 0.72f, 1.0f))},
      {"button_need_unlock_disable", Rounded(32, true, 0, Color(0.7f, 0.7f, 0.72f, 1.0f))},
      {"button_lock", Rounded(32, true, 0, Color(0.6f, 0.6f, 0.64f, 1.0f))},
      {"button_round", Round(true)},
      {"button_close", Round(true)},
      {"button_plus", Round(true)},
      {"red_point", Round(false, 4)},
      {"wheel_sector", Round(false)},
      {"wheel_face", Round(false)},
      {"wheel_frame", Round(true, 10)},
      {"wheel_hub", Round(true, 6)},
  };
  if (auto it = shapes.find(name); it != shapes.end()) return it->second;

  SpriteLook look;
  if (StartsWith(name, "ring_") || name == "wheel_bound") {
    look.shape = SpriteShape::Ring;
    // Ring borders are small fractions here, unlike the rounded shapes, whose borders are numbers
    // such as 4 or 10.
    look.border = name == "wheel_bound" ? 0.06f : 0.16f;
    return look;
  }
  if (name == "world_highlight") return Rounded(36, false, -12);  // a hollow frame
  // Has to come before the general "frame" prefix further down, which would also match and turn
  // the glow into a rounded box.
  if (StartsWith(name, "frame_glow")) {
    look.shape = SpriteShape::EdgeGlow;
    return look;
  }
  // Catches names the table doesn't list: an unlisted "button_" name becomes a bevelled box with
  // corner 32, while "button_close" was already answered as a round one above.
  if (StartsWith(name, "button")) return Rounded(32, true);
  if (StartsWith(name, "panel") || StartsWith(name, "frame") || StartsWith(name, "tab")) return Rounded(28, false);
  if (StartsWith(name, "badge")) return Rounded(1000, true);
  return Rounded(20, false);
}

// Paints afresh on each call and keeps nothing; SpriteAtlas::Region does the caching. A name
// without a picture gives an empty image.
SpriteImage PaintSprite(std::string_view name) {
  auto it = Pictures().find(name);
  if (it == Pictures().end()) return {};
  Canvas canvas(it->second.width, it->second.height);
  it->second.paint(canvas);
  return canvas.Image();
}

}  // namespace desktop

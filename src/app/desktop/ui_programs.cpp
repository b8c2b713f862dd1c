/*
 * Builds a family of GL programs for UI quads from one vertex and one fragment source, switching
 * features on or off with #define lines put before the fragment source. This drops the work a kind
 * of quad does not need at compile time. The vertex stage turns pixel positions into clip space
 * and passes the quad's values on unchanged; the fragment stage cuts the fill, finds coverage and
 * shade, then applies the colour and any shine. The colour written is not multiplied by its alpha,
 * so blending has to account for that.
 */
#include "app/desktop/ui_programs.h"

#include <iterator>
#include <utility>

namespace desktop {

namespace {

// Per quad, all flat (only the position in the rect varies across it):
//   color   the tint
//   rect    the rect's size in pixels
//   shape   corner radius px, border px (< 0: only an edge that wide), bevel 0/1, ellipse 0/1
//   fill    method (0 whole, 1 along x, 2 along y), amount, origin, shine speed ("_MoveSpeed")
//   uvRect  texture coordinates at local (0, 0) and (1, 1) (read by the textured program)
//   hole    a ring's inner edge as a share of its radius (far below 0: no hole)
const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aRect;
layout(location = 4) in vec4 aShape;
layout(location = 5) in vec4 aFill;
layout(location = 6) in vec4 aUvRect;
layout(location = 7) in float aHole;
uniform vec2 uScreen;
noperspective out vec2 vLocal;
flat out vec4 vColor;
flat out vec2 vRect;
flat out vec4 vShape;
flat out vec4 vFill;
flat out vec4 vUvRect;
flat out float vHole;
void main() {
  vLocal = aLocal;
  vColor = aColor;
  vRect = aRect;
  vShape = aShape;
  vFill = aFill;
  vUvRect = aUvRect;
  vHole = aHole;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(
noperspective in vec2 vLocal;
flat in vec4 vColor;
flat in vec2 vRect;
flat in vec4 vShape;
flat in vec4 vFill;
flat in vec4 vUvRect;
flat in float vHole;
uniform sampler2D uTexture;
uniform float uTime;
out vec4 outColor;

// Light from above, a darker lip along the bottom.
float Bevel(vec2 px) {
  float lip = max(3.0, vRect.y * 0.09);
  return (0.94 + 0.12 * vLocal.y) * mix(0.78, 1.0, clamp(px.y - lip + 0.5, 0.0, 1.0)) *
         (1.0 + 0.1 * clamp(px.y - (vRect.y - lip * 1.5), 0.0, 1.0));
}

float RoundBox(vec2 p, vec2 halfSize, float r) {
  vec2 q = abs(p) - halfSize + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main() {
#if !INTERIOR
  float amount = vFill.y;
  bool fromStart = vFill.z < 0.5;
  bool outside = (vFill.x > 0.5 && vFill.x < 1.5 && (fromStart ? vLocal.x > amount : vLocal.x < 1.0 - amount)) ||
                 (vFill.x > 1.5 && vFill.x < 2.5 && (fromStart ? vLocal.y > amount : vLocal.y < 1.0 - amount));
#if ROUND_FILL
  // Clockwise from the origin side (0 bottom, 1 right, 2 top, 3 left), in turns.
  vec2 d = (vLocal - 0.5) * vRect;
  int origin = int(vFill.z + 0.5);
  vec2 start = origin == 0 ? vec2(0.0, -1.0) : origin == 1 ? vec2(1.0, 0.0) : origin == 2 ? vec2(0.0, 1.0) : vec2(-1.0, 0.0);
  float turn = -atan(start.x * d.y - start.y * d.x, dot(start, d)) / 6.2831853;
  if (turn < 0.0) turn += 1.0;
  outside = amount < 1.0 && turn > amount;
#endif
  if (outside) discard;
#endif

  vec2 px = vLocal * vRect;
  vec2 halfSize = vRect * 0.5;
  vec2 centred = px - halfSize;
#if EDGE_GLOW
  float e = min(min(px.x, px.y), min(vRect.x - px.x, vRect.y - px.y));
  float alpha = exp(-e / max(0.05 * min(vRect.x, vRect.y), 1.0));
  float shade = 1.0;
#elif TEXTURED
  float alpha = 1.0;
  float shade = 1.0;
#elif INTERIOR
  // Far enough inside the edge, the corners and the border that all three leave it as it is.
  float alpha = 1.0;
  float shade = 1.0;
  shade *= mix(1.0, Bevel(px), vShape.z);
#else
  // The shape's distance (pixels, negative inside): a rounded box, or an ellipse, less a hole.
  float box = RoundBox(centred, halfSize, min(vShape.x, min(halfSize.x, halfSize.y)));
  float radius = min(halfSize.x, halfSize.y);
  float k = length(centred / max(halfSize, vec2(1e-3)));
  float dist = max(mix(box, (k - 1.0) * radius, vShape.w), (vHole - k) * radius);
  float alpha = clamp(0.5 - dist, 0.0, 1.0);
  float border = vShape.y;
  alpha *= border < 0.0 ? clamp(-border + dist + 0.5, 0.0, 1.0) : 1.0;
  float shade = border > 0.0 ? mix(0.78, 1.0, clamp(-dist - border + 0.5, 0.0, 1.0)) : 1.0;
  shade *= mix(1.0, Bevel(px), vShape.z);
#endif
#if TEXTURED
  vec4 color = vColor * texture(uTexture, mix(vUvRect.xy, vUvRect.zw, vLocal));
#else
  vec4 color = vColor;
#endif
  float a = color.a * alpha;
#if !INTERIOR
  if (a <= 0.002) discard;
#endif
#if SHINE
  // The moving shine: a light band sweeping across, as fast as the material's "_MoveSpeed".
  float along = (px.x + px.y * 0.6) / (vRect.x + vRect.y * 0.6);
  float at = fract(uTime * vFill.w * 0.045) * 1.8 - 0.4;
  float band = vFill.w > 0.0 ? 1.0 - smoothstep(0.0, 0.05, abs(along - at)) : 0.0;
  outColor = vec4(min(color.rgb * shade + vec3(0.32 * band), vec3(1.0)), a);
#else
  outColor = vec4(min(color.rgb * shade, vec3(1.0)), a);
#endif
}
)";

}  // namespace

// Stops at the first program that does not build and returns false; this call then leaves the
// later slots unfilled, so the programs are usable only after true.
bool UiPrograms::Init(std::string* error) {
  // In the order of UiProgram: what each program computes.
  struct Features {
    // The shader tests edgeGlow, textured and interior in that order and takes the first that is
    // on, so a row sets at most one of them. With none on, it computes the full shape distance. An
    // interior program also leaves out the fill cut and the discard, so it suits only parts of a
    // quad that are wholly covered.
    bool textured, roundFill, edgeGlow, interior, shine;
  };
  // The row number is the enum value. Two swapped rows would still compile and would simply draw
  // with the wrong features.
  static constexpr Features kPrograms[] = {
      {false, false, false, false, false},  // Shape
      {true, false, false, false, false},   // Textured
      {false, true, false, false, true},    // RoundFill
      {false, false, true, false, true},    // EdgeGlow
      {false, false, false, true, false},   // Interior
      {false, false, false, false, true},   // ShapeShine
      {true, false, false, false, true},    // TexturedShine
      {false, false, false, true, true},    // InteriorShine
  };
  // Catches a missing or extra row when UiProgram changes, but not a wrong order.
  static_assert(std::size(kPrograms) == static_cast<size_t>(UiProgram::Count));
  for (size_t i = 0; i < programs_.size(); ++i) {
    const Features& f = kPrograms[i];
    std::string defines;
    // Each name is defined as 0 or 1, because GLSL's #if does not read an undefined name as 0 the
    // way C does. RoundFill, for example, gets ROUND_FILL 1 and SHINE 1, with the other three 0.
    for (const auto& [name, on] : {std::pair{"TEXTURED", f.textured}, std::pair{"ROUND_FILL", f.roundFill},
                                   std::pair{"EDGE_GLOW", f.edgeGlow}, std::pair{"INTERIOR", f.interior},
                                   std::pair{"SHINE", f.shine}})
      defines += std::string("#define ") + name + (on ? " 1\n" : " 0\n");
    programs_[i] = std::make_unique<GlProgram>();
    // The defines must precede the source for its #if lines to see them. The vertex source is the
    // same for all programs, so they share one vertex layout.
    if (!programs_[i]->Build("ui", kVertex, defines + kFragment, error)) return false;
  }
  return true;
}

}  // namespace desktop

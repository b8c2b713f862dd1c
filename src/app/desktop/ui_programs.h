#pragma once
// The UI's shader programs. A software renderer pays at every pixel for every branch a shader
// has, taken or not, and for every change of program between draws. So there are few programs,
// each straight-line code whose per-quad values select what it shows: one for shapes (rounded
// rects, ellipses, rings, with bevels, borders, fills along x or y and the moving shine), one
// for what samples the atlas (pictures and texts), and two for the rare costly cases: a round
// fill (an angle per pixel) and the edge glow of screen effects. A large shape's inner rect,
// where it covers every pixel whole and no border shades it, has a short program of its own:
// only the bevel and the shine are left to work out there. The moving shine costs every pixel
// its share, so the few images that shine have programs of their own.
#include <array>
#include <memory>
#include <string>

#include "app/desktop/gl_program.h"

namespace desktop {

enum class UiProgram { Shape, Textured, RoundFill, EdgeGlow, Interior, ShapeShine, TexturedShine, InteriorShine, Count };

// The same program with the moving shine (RoundFill and EdgeGlow always have it).
inline UiProgram Shining(UiProgram program) {
  switch (program) {
    case UiProgram::Shape: return UiProgram::ShapeShine;
    case UiProgram::Textured: return UiProgram::TexturedShine;
    case UiProgram::Interior: return UiProgram::InteriorShine;
    default: return program;
  }
}

class UiPrograms {
 public:
  // Builds them all; false with the driver's message.
  bool Init(std::string* error);
  const GlProgram& Get(UiProgram program) const { return *programs_[static_cast<size_t>(program)]; }

 private:
  std::array<std::unique_ptr<GlProgram>, static_cast<size_t>(UiProgram::Count)> programs_;
};

}  // namespace desktop

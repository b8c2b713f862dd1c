#pragma once
// The UI's shader programs. A software renderer pays at every pixel for every branch a shader
// has, taken or not, and for every change of program between draws. So there are few programs,
// each straight-line code whose per-quad values select what it shows: one for shapes (rounded
// rects, ellipses, rings, with bevels, borders, fills along x or y and the moving shine), one
// for what samples the atlas (pictures and texts), and two for the rare costly cases: a round
// fill (an angle per pixel) and the edge glow of screen effects.
#include <array>
#include <memory>
#include <string>

#include "app/desktop/gl_program.h"

namespace desktop {

enum class UiProgram { Shape, Textured, RoundFill, EdgeGlow, Count };

class UiPrograms {
 public:
  // Builds them all; false with the driver's message.
  bool Init(std::string* error);
  const GlProgram& Get(UiProgram program) const { return *programs_[static_cast<size_t>(program)]; }

 private:
  std::array<std::unique_ptr<GlProgram>, static_cast<size_t>(UiProgram::Count)> programs_;
};

}  // namespace desktop

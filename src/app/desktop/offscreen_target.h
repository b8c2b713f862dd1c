#pragma once
// A framebuffer of its own, so a screenshot does not depend on the window being shown.
#include <epoxy/gl.h>

#include <string>

#include "app/desktop/png_file.h"

namespace desktop {

class OffscreenTarget {
 public:
  OffscreenTarget() = default;
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  bool Create(int width, int height, std::string* error);
  void Bind() const;     // draws go here until another framebuffer is bound
  RgbaImage Read() const;  // rows top to bottom, opaque

 private:
  GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace desktop

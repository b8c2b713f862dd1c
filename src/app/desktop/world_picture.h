#pragma once
// The world's shapes that stand still, kept as a picture of colour and depth (StillShapes says
// which). Laid down as the start of each frame's world by a framebuffer copy, which needs the
// picture's depth to be stored as the target's is: Fit takes the target's depth and stencil
// sizes. Needs a current GL context for its whole life.
#include <epoxy/gl.h>

namespace desktop {

class WorldPicture {
 public:
  WorldPicture() = default;
  ~WorldPicture();
  WorldPicture(const WorldPicture&) = delete;
  WorldPicture& operator=(const WorldPicture&) = delete;

  // Makes the picture `width` × `height` pixels with the depth of the framebuffer `target`
  // (0: the window's); false when the driver cannot render into it. *lost: what the picture held
  // is gone (a new size or depth).
  bool Fit(GLuint target, int width, int height, bool* lost);
  // Binds the picture for drawing, cleared to `r, g, b` and the farthest depth.
  void BeginRedraw(float r, float g, float b);
  // Copies the picture's colour and depth over the framebuffer `target`; false when the driver
  // refuses (the target is then as it was).
  bool LayOver(GLuint target);

 private:
  GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;  // pixels
  GLenum depthFormat_ = 0;
  bool complete_ = false;
};

}  // namespace desktop

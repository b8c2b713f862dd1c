#pragma once
// The screen UI kept as a picture of its own between frames. Most frames change a few controls
// (a pulsing button, a floating coin text, a shine), yet drawing the whole screen's shapes and
// texts cost a software renderer some 40% of a full gym's frame. So the UI is drawn into this
// picture, premultiplied by its coverage, only where it changed (DirtyTiles), and the picture is
// laid over the world every frame where it holds anything: one texel read and one blend a pixel.
// Over the world, picture = C + W (1 - A) is what drawing each quad straight over it gives, up
// to rounding: a channel may differ by a step or two of 255 where see-through controls overlap.
// Needs a current GL context for its whole life.
#include <string>
#include <vector>

#include "app/desktop/dirty_tiles.h"
#include "app/desktop/gl_program.h"
#include "app/desktop/gl_stream_buffer.h"

namespace desktop {

class UiLayer {
 public:
  UiLayer() = default;
  ~UiLayer();
  UiLayer(const UiLayer&) = delete;
  UiLayer& operator=(const UiLayer&) = delete;

  bool Init(std::string* error);
  // Makes the picture `width` × `height` pixels; false when the driver cannot render into it.
  // A new size loses what it held (DirtyTiles sees the size change too).
  bool Fit(int width, int height);
  // Binds the picture for drawing, with only `rect` open and cleared to nothing.
  void BeginRedraw(const PixelRect& rect);
  // Lays the picture's `covered` rects over the framebuffer `target`, whose viewport the
  // picture's pixel (0, 0) starts at.
  void Composite(GLuint target, const GLint viewport[4], const std::vector<PixelRect>& covered);

 private:
  GlProgram program_;
  GLuint framebuffer_ = 0, texture_ = 0;
  GLuint vao_ = 0;
  StreamBuffer vertexBuffer_;
  int width_ = 0, height_ = 0;            // pixels
  int triedWidth_ = -1, triedHeight_ = -1;  // the size Fit last made, and whether it renders
  bool complete_ = false;
  std::vector<float> corners_;  // scratch: two triangles per covered rect, pixel x and y
};

}  // namespace desktop

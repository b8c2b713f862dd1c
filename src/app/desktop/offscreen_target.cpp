/*
 * Renders into a framebuffer of its own instead of the window and copies the result into an
 * RgbaImage. Create allocates the colour and depth storage, Bind directs drawing there, and Read
 * fetches the pixels afterwards. All of it, the destructor included, needs the GL context to be
 * current.
 */
#include "app/desktop/offscreen_target.h"

#include <cstring>

namespace desktop {

OffscreenTarget::~OffscreenTarget() {
  glDeleteRenderbuffers(1, &color_);
  glDeleteRenderbuffers(1, &depth_);
  glDeleteFramebuffers(1, &framebuffer_);
}

bool OffscreenTarget::Create(int width, int height, std::string* error) {
  width_ = width;
  height_ = height;
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glGenRenderbuffers(1, &color_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // The default framebuffer is bound again, complete or not, so drawing reaches this target only
  // after Bind.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) *error = "the offscreen framebuffer is not complete";
  return complete;
}

void OffscreenTarget::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

RgbaImage OffscreenTarget::Read() const {
  RgbaImage image;
  image.width = width_;
  image.height = height_;
  image.pixels.resize(static_cast<size_t>(width_) * height_ * 4);
  std::vector<uint8_t> bottomUp(image.pixels.size());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  // Packs rows without padding, as the row size below assumes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  const size_t row = static_cast<size_t>(width_) * 4;
  // GL returns the bottom row first, the image starts at the top: with 960 rows, row 0 takes row
  // 959.
  for (int y = 0; y < height_; ++y)
    std::memcpy(image.pixels.data() + static_cast<size_t>(y) * row,
                bottomUp.data() + static_cast<size_t>(height_ - 1 - y) * row, row);
  // Blending can leave alpha below 255 in the target; every fourth byte is set so that the picture
  // is opaque throughout.
  for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return image;
}

}  // namespace desktop

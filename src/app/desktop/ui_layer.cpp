/*
 * Keeps an off-screen colour picture of the UI, lets parts of it be redrawn, and blends the
 * covered parts over another framebuffer. After Init, Fit sizes the picture, BeginRedraw opens one
 * rect at a time for the caller's drawing, and Composite ends the sequence. BeginRedraw leaves the
 * framebuffer, viewport and scissor test changed, and Composite sets them back for the target, so
 * it must follow even when nothing was redrawn.
 */
#include "app/desktop/ui_layer.h"

namespace desktop {

namespace {

// Takes positions in picture pixels, with (0, 0) at the lower left: on a width of 800, x = 400
// becomes 0.5 in the texture and 0 in clip space.
const char* kVertex = R"(
layout(location = 0) in vec2 aPixel;
uniform vec2 uSize;
noperspective out vec2 vUv;
void main() {
  vUv = aPixel / uSize;
  gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The picture's texel under the pixel, as it is: one texel a pixel, no filtering.
const char* kFragment = R"(
uniform sampler2D uPicture;
noperspective in vec2 vUv;
out vec4 outColor;
void main() { outColor = texture(uPicture, vUv); }
)";

}  // namespace

UiLayer::~UiLayer() {
  // Names still 0, as when Fit never ran, are ignored by GL.
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &texture_);
  glDeleteVertexArrays(1, &vao_);
}

bool UiLayer::Init(std::string* error) {
  if (!program_.Build("ui picture", kVertex, kFragment, error)) return false;
  glGenVertexArrays(1, &vao_);
  // The vertex array records each attribute together with the buffer bound at that moment, so the
  // buffer is created before the attribute pointer is set.
  glBindVertexArray(vao_);
  vertexBuffer_.Create(GL_ARRAY_BUFFER);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindVertexArray(0);
  return true;
}

bool UiLayer::Fit(int width, int height) {
  // A size that failed is remembered too, so asking again each frame does not go back to the
  // driver.
  if (width == triedWidth_ && height == triedHeight_) return complete_;
  triedWidth_ = width;
  triedHeight_ = height;
  if (!framebuffer_) {
    glGenFramebuffers(1, &framebuffer_);
    glGenTextures(1, &texture_);
  }
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter expects mipmaps, which this texture lacks; without this it could
  // not be sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Stays bound on return, so a caller that wants to draw elsewhere has to bind its own
  // framebuffer again.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  complete_ = width > 0 && height > 0 && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  width_ = width;
  height_ = height;
  return complete_;
}

void UiLayer::BeginRedraw(const PixelRect& rect) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, width_, height_);
  // The scissor confines the clear as well as the drawing, so the rest of the picture survives. It
  // stays on until Composite.
  glEnable(GL_SCISSOR_TEST);
  glScissor(rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

void UiLayer::Composite(GLuint target, const GLint viewport[4], const std::vector<PixelRect>& covered) {
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  // Comes after the state is restored, so an empty UI still hands the target back ready for
  // drawing.
  if (covered.empty()) return;
  corners_.clear();
  for (const PixelRect& r : covered) {
    const float x0 = static_cast<float>(r.x0), y0 = static_cast<float>(r.y0);
    const float x1 = static_cast<float>(r.x1), y1 = static_cast<float>(r.y1);
    corners_.insert(corners_.end(), {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1});
  }
  // The picture holds colour times coverage already.
  glEnable(GL_BLEND);
  // A half-covered red is stored as (0.5, 0, 0, 0.5); over white it gives (1, 0.5, 0.5).
  // Multiplying by alpha here again would darken it.
  glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.Use();
  // The rects are in picture pixels, so the viewport must be as large as the picture for texels
  // and pixels to match.
  glUniform2f(program_.Uniform("uSize"), static_cast<float>(viewport[2]), static_cast<float>(viewport[3]));
  glUniform1i(program_.Uniform("uPicture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glBindVertexArray(vao_);
  vertexBuffer_.Upload(corners_.data(), corners_.size() * sizeof(float));
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(corners_.size() / 2));
  glBindVertexArray(0);
}

}  // namespace desktop

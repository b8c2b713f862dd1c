/*
 * Keeps an offscreen colour and depth buffer and copies it onto a target framebuffer. Fit comes
 * first: it reads the target's depth layout, rebuilds the storage if that or the size changed, and
 * reports through *lost that the contents must be drawn again with BeginRedraw. LayOver then blits
 * the result. Fit and LayOver leave the target bound, while BeginRedraw leaves the picture bound.
 */
#include "app/desktop/world_picture.h"

namespace desktop {

namespace {

// The sized format of the depth of framebuffer `target`, as a copy of depth needs it to match.
GLenum DepthFormatOf(GLuint target) {
  GLint depth = 0, stencil = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  // The window's framebuffer 0 names its buffers GL_DEPTH and GL_STENCIL; framebuffer objects use
  // the attachment names.
  const GLenum attachment = target == 0 ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
  GLint type = GL_NONE;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
  // Asking for the size of an absent attachment is a GL error, so the type is checked first; 0
  // makes Fit return false.
  if (type == GL_NONE) return 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth);
  const GLenum stencilAttachment = target == 0 ? GL_STENCIL : GL_STENCIL_ATTACHMENT;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, stencilAttachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
  if (type != GL_NONE)
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, stencilAttachment, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                          &stencil);
  if (stencil > 0) return depth == 32 ? GL_DEPTH32F_STENCIL8 : GL_DEPTH24_STENCIL8;
  switch (depth) {
    case 16: return GL_DEPTH_COMPONENT16;
    case 24: return GL_DEPTH_COMPONENT24;
    case 32: return GL_DEPTH_COMPONENT32;
    default: return 0;
  }
}

}  // namespace

WorldPicture::~WorldPicture() {
  // GL ignores the name 0 here, so a picture that was never fitted can be destroyed too.
  glDeleteRenderbuffers(1, &color_);
  glDeleteRenderbuffers(1, &depth_);
  glDeleteFramebuffers(1, &framebuffer_);
}

bool WorldPicture::Fit(GLuint target, int width, int height, bool* lost) {
  const GLenum depthFormat = DepthFormatOf(target);
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  *lost = width != width_ || height != height_ || depthFormat != depthFormat_;
  // A failure is remembered as well: the same size and depth return false again without another
  // attempt.
  if (!*lost) return complete_;
  width_ = width;
  height_ = height;
  depthFormat_ = depthFormat;
  complete_ = false;
  if (depthFormat == 0 || width <= 0 || height <= 0) return false;
  if (!framebuffer_) {
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  // New storage under the same name drops the old pixels, hence *lost.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, width, height);
  const bool withStencil = depthFormat == GL_DEPTH24_STENCIL8 || depthFormat == GL_DEPTH32F_STENCIL8;
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, withStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                            GL_RENDERBUFFER, depth_);
  complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  return complete_;
}

void WorldPicture::BeginRedraw(float r, float g, float b) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, width_, height_);
  // glClear obeys the depth mask, so with writes off the old depth would stay.
  glDepthMask(GL_TRUE);
  glClearColor(r, g, b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool WorldPicture::LayOver(GLuint target) {
  // Empties the queue of earlier errors, so that the check after the blit sees only the blit's
  // own.
  while (glGetError() != GL_NO_ERROR) {
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
  // A blit that includes depth must use GL_NEAREST.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT,
                    GL_NEAREST);
  const bool copied = glGetError() == GL_NO_ERROR;
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  return copied;
}

}  // namespace desktop

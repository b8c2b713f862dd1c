#include "app/desktop/gl_stream_buffer.h"

#include <algorithm>

namespace desktop {

StreamBuffer::~StreamBuffer() {
  if (buffer_) glDeleteBuffers(1, &buffer_);
}

void StreamBuffer::Create(GLenum target) {
  target_ = target;
  glGenBuffers(1, &buffer_);
  glBindBuffer(target_, buffer_);
}

void StreamBuffer::Upload(const void* data, size_t bytes) {
  glBindBuffer(target_, buffer_);
  if (bytes == 0) return;
  if (bytes > capacity_) {
    // Half as much again, so a scene that grows a little at a time does not reallocate each frame.
    capacity_ = std::max(bytes + bytes / 2, size_t{4096});
    glBufferData(target_, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(target_, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace desktop

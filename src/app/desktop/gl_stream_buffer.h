#pragma once
// A GL buffer whose contents are replaced every frame. Its storage grows to the largest upload
// and is kept from then on: handing the driver a new size each frame (glBufferData) makes a
// software renderer free the storage and allocate it again every time, and allocations that
// large come fresh from the kernel, page by page. Needs a current GL context for its whole life.
#include <epoxy/gl.h>

#include <cstddef>

namespace desktop {

class StreamBuffer {
 public:
  StreamBuffer() = default;
  ~StreamBuffer();
  StreamBuffer(const StreamBuffer&) = delete;
  StreamBuffer& operator=(const StreamBuffer&) = delete;

  // GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER (which binds to the bound vertex array).
  void Create(GLenum target);
  // Binds the buffer and puts `bytes` of `data` at its start.
  void Upload(const void* data, size_t bytes);
  void Bind() const { glBindBuffer(target_, buffer_); }
  size_t capacity() const { return capacity_; }  // bytes of storage

 private:
  GLuint buffer_ = 0;
  GLenum target_ = GL_ARRAY_BUFFER;
  size_t capacity_ = 0;
};

}  // namespace desktop

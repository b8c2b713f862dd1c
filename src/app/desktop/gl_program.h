#pragma once
// Small OpenGL helpers of the desktop renderer: shader programs built from source text, and
// uniform look-up by name. Only the desktop front end includes GL.
#include <epoxy/gl.h>

#include <string>

namespace desktop {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links; false with the driver's log in *error. The sources are GLSL 330 core
  // bodies without the #version line.
  bool Build(const char* name, const std::string& vertexSource, const std::string& fragmentSource,
             std::string* error);
  void Use() const { glUseProgram(program_); }
  GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }
  GLuint id() const { return program_; }

 private:
  GLuint program_ = 0;
};

}  // namespace desktop

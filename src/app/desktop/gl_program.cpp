/*
 * Turns a pair of shader bodies into a linked program. Build compiles both stages through Compile,
 * links them and stores the program only once everything has succeeded; each failure path deletes
 * what was made so far and puts the stage and the driver's log in the error.
 */
#include "app/desktop/gl_program.h"

#include <vector>

namespace desktop {

namespace {

GLuint Compile(GLenum stage, const std::string& body, std::string* log) {
  const std::string source = "#version 330 core\n" + body;
  const char* text = source.c_str();
  GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // The length counts the closing zero. At least one byte is kept, so an empty log still reads as
  // an empty string.
  std::vector<char> buffer(static_cast<size_t>(length > 1 ? length : 1), '\0');
  glGetShaderInfoLog(shader, length, nullptr, buffer.data());
  *log = buffer.data();
  glDeleteShader(shader);
  return 0;
}

}  // namespace

GlProgram::~GlProgram() {
  if (program_) glDeleteProgram(program_);
}

bool GlProgram::Build(const char* name, const std::string& vertexSource, const std::string& fragmentSource,
                      std::string* error) {
  std::string log;
  GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, &log);
  if (!vertex) {
    *error = std::string(name) + " vertex shader: " + log;
    return false;
  }
  GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, &log);
  if (!fragment) {
    glDeleteShader(vertex);
    *error = std::string(name) + " fragment shader: " + log;
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // Shaders still attached are only marked here; GL frees them along with the program.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> buffer(static_cast<size_t>(length > 1 ? length : 1), '\0');
    glGetProgramInfoLog(program, length, nullptr, buffer.data());
    *error = std::string(name) + " link: " + buffer.data();
    glDeleteProgram(program);
    return false;
  }
  // Replaced this late, the old program survives a failed rebuild. Uniform locations taken from it
  // must be looked up again.
  if (program_) glDeleteProgram(program_);
  program_ = program;
  return true;
}

}  // namespace desktop

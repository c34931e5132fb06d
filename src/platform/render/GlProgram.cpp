/*
 * Compiles a vertex and a fragment shader, links them into one program and looks up its uniform
 * locations. Build has to succeed before Use, and SetUniform writes to whichever program is bound
 * at that moment. A failure at any stage comes back as false with the driver's log in `error`.
 */
#include "platform/render/GlProgram.h"

#include "platform/render/Gl.h"

namespace bw {

namespace {

GLuint Compile(GLenum kind, const char* source, bool gles, std::string& error) {
  // GLSL wants the version line ahead of all other code, so it goes in as the first of two strings
  // and the sources must not carry their own.
  const char* header = gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
  const char* parts[2] = {header, source};
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const char* vs, const char* fs, bool gles, std::string& error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, gles, error);
  if (!v) return false;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, gles, error);
  if (!f) {
    glDeleteShader(v);
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, v);
  glAttachShader(id_, f);
  glLinkProgram(id_);
  // Attached shaders are only marked for deletion here; GL frees them together with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetProgramInfoLog(id_, sizeof log, nullptr, log);
    error = std::string("shader link: ") + log;
    return false;
  }
  return true;
}

void GlProgram::Use() const {
  glUseProgram(id_);
}

int GlProgram::Uniform(const char* name) const {
  return glGetUniformLocation(id_, name);
}

void SetUniform(int location, Vec3 v) {
  glUniform3f(location, v.x, v.y, v.z);
}

}  // namespace bw

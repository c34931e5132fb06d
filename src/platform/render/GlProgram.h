// A compiled GL shader program. Sources are written in the GLSL that ES 3.0 and desktop GL 3.3
// share; Build puts the matching version line in front.
#pragma once

#include <string>

#include "platform/core/Math.h"

namespace bw {

class GlProgram {
 public:
  GlProgram() = default;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  ~GlProgram();

  bool Build(const char* vertexSource, const char* fragmentSource, bool gles, std::string& error);
  void Use() const;
  int Uniform(const char* name) const;
  unsigned id() const { return id_; }

 private:
  unsigned id_ = 0;
};

// Sets a vec3 uniform of the program in use.
void SetUniform(int location, Vec3 v);

}  // namespace bw

// A triangle mesh as plain data: the track builder fills it from code, scene files give it as
// lists. Indices come in threes, one triangle each, wound clockwise seen from the front (the
// left-handed world's front face).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace bw {

struct Mesh {
  std::vector<Vec3> vertices;
  std::vector<uint32_t> indices;
  // For drawing, one per vertex where present; physics reads only the two above.
  std::vector<Vec3> normals;
  std::vector<Vec3> colors;

  size_t triangleCount() const { return indices.size() / 3; }
  void Clear() {
    vertices.clear();
    indices.clear();
    normals.clear();
    colors.clear();
  }
  // Appends a triangle by its corners and returns the index of its first corner.
  uint32_t AddTriangle(Vec3 a, Vec3 b, Vec3 c) {
    uint32_t first = static_cast<uint32_t>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    indices.push_back(first);
    indices.push_back(first + 1);
    indices.push_back(first + 2);
    return first;
  }
};

}  // namespace bw

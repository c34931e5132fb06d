// How scene files give a mesh, for the sources that describe a field of one.
#pragma once

#include "platform/core/Mesh.h"
#include "platform/scene/ClassRegistry.h"

namespace bw {

// Scene files give a mesh as {"vertices": [[x, y, z], ...], "triangles": [0, 1, 2, ...]}.
template <>
struct FieldCodec<Mesh> {
  static constexpr const char* kName =
      "mesh {\"vertices\": [[x, y, z], ...], \"triangles\": [...]}";
  static void Read(const Json& j, Mesh& v, FieldReader& r);
};

}  // namespace bw

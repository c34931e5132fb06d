// Draws a mesh at its object's transform. Scenes pick a generated shape by fields; code (the
// track builder) hands in its own mesh with SetMesh.
#pragma once

#include <memory>

#include "platform/core/Mesh.h"
#include "platform/scene/Described.h"

namespace bw {

enum class MeshPrimitive { Box, Cylinder, Wheel, Plane, Sphere, None, Tyre };
template <>
struct EnumNames<MeshPrimitive> {
  static constexpr std::pair<const char*, int> values[] = {
      {"box", 0},    {"cylinder", 1}, {"wheel", 2}, {"plane", 3},
      {"sphere", 4}, {"none", 5},     {"tyre", 6}};
};

class MeshView final : public Component {
 public:
  static void Describe(ClassBuilder<MeshView>& c);
  MeshPrimitive shape = MeshPrimitive::Box;
  Vec3 size{1, 1, 1};
  Vec3 color{0.8f, 0.8f, 0.8f};
  int32_t segments = 16;
  // Opacity below 1 draws the mesh blended, after the opaque ones.
  float alpha = 1;
  // The rim of a tyre.
  Vec3 accentColor{0.72f, 0.74f, 0.78f};
  // 1: the mesh shows its own colour whatever the light (lamps, glowing pickups).
  float emissive = 0;
  // Strength of the sun's highlight (paint, glass).
  float shine = 0;

  // The mesh to draw: the one set by code, else the shape the fields describe (made on first use).
  // Without colours it takes `color`; without normals, smooth ones are made when first drawn.
  // A mesh is not changed once set: set a new one instead.
  const std::shared_ptr<const Mesh>& mesh() const;
  void SetMesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }

 private:
  mutable std::shared_ptr<const Mesh> mesh_;
};

}  // namespace bw

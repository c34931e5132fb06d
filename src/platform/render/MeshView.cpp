/*
 * Registers the mesh component's scene fields with their checks, and supplies the mesh to draw. A
 * mesh set by code and a generated one share one cached pointer, so the shape fields are read only
 * when mesh() finds it empty.
 */
#include "platform/render/MeshView.h"

#include "platform/render/MeshShapes.h"
#include "platform/scene/ClassRegistry.h"

namespace bw {

void MeshView::Describe(ClassBuilder<MeshView>& c) {
  c.Field("shape", &MeshView::shape)
      .Check<MeshPrimitive>(
          &MeshView::shape,
          [](const MeshPrimitive& s) {
            for (auto& [name, value] : EnumNames<MeshPrimitive>::values)
              if (static_cast<int>(s) == value) return true;
            return false;
          },
          "use box, cylinder, wheel, plane, sphere, none or tyre")
      .Field("size", &MeshView::size)
      .Field("color", &MeshView::color)
      .Field("segments", &MeshView::segments)
      .Check<int32_t>(
          &MeshView::segments, [](const int32_t& s) { return s >= 3 && s <= 256; },
          "use 3 to 256 segments")
      .Field("alpha", &MeshView::alpha)
      .Field("accentColor", &MeshView::accentColor)
      .Field("emissive", &MeshView::emissive)
      .Field("shine", &MeshView::shine);
}
BW_REGISTER_COMPONENT(MeshView);

const std::shared_ptr<const Mesh>& MeshView::mesh() const {
  // Later field changes do not show until SetMesh(nullptr) empties the cache. None with nothing
  // set returns a null pointer.
  if (mesh_ || shape == MeshPrimitive::None) return mesh_;
  if (shape == MeshPrimitive::Tyre) {
    mesh_ = std::make_shared<const Mesh>(MakeTyre(size, color, accentColor, segments));
    return mesh_;
  }
  using Maker = Mesh (*)(Vec3, Vec3, int);
  // Indexed by enum value, so the order must follow MeshPrimitive: Plane is 3, the fourth entry.
  // None (5) and Tyre (6) lie past the end and must return earlier.
  static constexpr Maker kMakers[] = {
      [](Vec3 s, Vec3 c, int) { return MakeBox(s, c); },   MakeCylinder, MakeWheel,
      [](Vec3 s, Vec3 c, int) { return MakePlane(s, c); }, MakeSphere,
  };
  mesh_ = std::make_shared<const Mesh>(kMakers[static_cast<int>(shape)](size, color, segments));
  return mesh_;
}

}  // namespace bw

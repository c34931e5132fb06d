/*
 * Registers a component whose fields describe a generated shape, and builds that shape's mesh when
 * it is first asked for. The result stays in mesh_, so fields changed after that no longer affect
 * it.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/MeshShapes.h"

namespace bw {

void MeshRenderer::Describe(ClassBuilder<MeshRenderer>& c) {
  c.Field("shape", &MeshRenderer::shape)
      .Field("size", &MeshRenderer::size)
      .Field("color", &MeshRenderer::color)
      .Field("segments", &MeshRenderer::segments)
      .Check<int32_t>(
          &MeshRenderer::segments, [](const int32_t& s) { return s >= 3 && s <= 256; },
          "use 3 to 256 segments")
      .Field("alpha", &MeshRenderer::alpha);
}
BW_REGISTER_COMPONENT(MeshRenderer);

const std::shared_ptr<const Mesh>& MeshRenderer::mesh() const {
  if (mesh_ || shape == MeshShape::None) return mesh_;
  using Maker = Mesh (*)(Vec3, Vec3, int);
  // Indexed by the enum's value, so the entries must keep its order. The lambdas drop the segment
  // count, which boxes and planes do not use.
  static constexpr Maker kMakers[] = {
      [](Vec3 s, Vec3 c, int) { return MakeBox(s, c); },   MakeCylinder, MakeWheel,
      [](Vec3 s, Vec3 c, int) { return MakePlane(s, c); }, MakeSphere,
  };
  mesh_ = std::make_shared<const Mesh>(kMakers[static_cast<int>(shape)](size, color, segments));
  return mesh_;
}

}  // namespace bw

// What the quality level changes in the 3D view beside the renderer's own detail: a lower level
// sees less far (the fog comes in, the far plane with it) and leaves out the scenery tiles wholly
// beyond that distance, so a slow phone draws fewer triangles. The level is the player's setting,
// else the one the frames are drawn at; the highest draws the scene as it was designed.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/RenderQuality.h"
#include "platform/scene/Described.h"

namespace bw {

class Camera;
class MeshView;

class ViewQuality final : public Component {
 public:
  static void Describe(ClassBuilder<ViewQuality>& c);
  // The share of the designed view distance kept at each level, low to high.
  float lowDistance = 0.5f;
  float mediumDistance = 0.75f;

  void OnSceneStart() override;
  void OnFrame() override;

 private:
  struct Lens {
    Ref<Camera> camera;
    float fogStart, fogEnd, farClip;  // as designed
  };
  struct Tile {
    Ref<MeshView> view;
    Vec3 centre;  // of its bounding sphere, in the world
    float radius;
    float alpha;  // as designed
  };
  void Apply();
  std::vector<Lens> lenses_;
  std::vector<Tile> tiles_;
  int32_t version_ = -1;
  RenderQuality level_ = RenderQuality::High;
  float share_ = 1;
};

}  // namespace bw

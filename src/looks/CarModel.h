// A car's look built from its description when the scene loads (see CarModelMesh): the painted
// body on its object's MeshView, and a child "Lights" with the head and tail lights, which glow.
// The tail lights brighten while any wheel of the car under it brakes.
#pragma once

#include <memory>
#include <vector>

#include "looks/CarModelMesh.h"
#include "platform/scene/Described.h"

namespace bw {

class MeshView;
class WheelCollider;

class CarModel final : public Component {
 public:
  static void Describe(ClassBuilder<CarModel>& c);

  std::vector<CarSection> body;
  std::vector<CabinSection> cabin;
  std::vector<CarPart> parts;
  // Wheels the arches fit: [half track, centre height, front axle z, rear axle z, tyre radius].
  std::vector<float> wheels{0.8f, 0.35f, 1.3f, -1.3f, 0.35f};
  Vec3 paint{0.7f, 0.7f, 0.72f};
  Vec3 accent{0.95f, 0.95f, 0.95f};
  Vec3 trim{0.1f, 0.1f, 0.11f};
  Vec3 glass{0.12f, 0.16f, 0.22f};
  float stripeWidth = 0;
  bool accentRoof = false;
  bool accentSides = false;
  float shine = 0.6f;  // the paint's highlight
  int32_t smoothing = 2;

  CarModelSpec Spec() const;
  size_t triangles() const;  // of the body and its lights

  void OnSceneStart() override;
  void OnFrame() override;

 private:
  void Build();
  std::shared_ptr<const Mesh> body_, tail_, brake_;
  Ref<MeshView> lights_;
  std::vector<Ref<WheelCollider>> wheels_;
  bool lit_ = false;
};

}  // namespace bw

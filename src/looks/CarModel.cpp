#include "looks/CarModel.h"

#include <nlohmann/json.hpp>

#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshView.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"

namespace bw {

template <>
struct FieldCodec<CarSection> {
  static constexpr const char* kName = "body section [z, halfWidth, bottom, top]";
  static void Read(const Json& j, CarSection& v, FieldReader& r);
};
template <>
struct FieldCodec<CabinSection> {
  static constexpr const char* kName = "cabin section [z, halfWidth, height]";
  static void Read(const Json& j, CabinSection& v, FieldReader& r);
};
template <>
struct FieldCodec<CarPart> {
  static constexpr const char* kName = "part {\"at\", \"size\", \"color\", \"tilt\"}";
  static void Read(const Json& j, CarPart& v, FieldReader& r);
};

namespace {

// A list of `n` numbers into `out`.
bool Numbers(const Json& j, size_t n, float* out, FieldReader& r, const char* kind) {
  if (!j.is_array() || j.size() != n) {
    r.Error(std::string("expected a ") + kind);
    return false;
  }
  for (size_t i = 0; i < n; ++i) FieldCodec<float>::Read(j[i], out[i], r);
  return true;
}

}  // namespace

void FieldCodec<CarSection>::Read(const Json& j, CarSection& v, FieldReader& r) {
  float f[4];
  if (!Numbers(j, 4, f, r, kName)) return;
  v = {f[0], f[1], f[2], f[3]};
  if (v.halfWidth < 0 || v.top < v.bottom)
    r.Error("a body section's width is 0 or more and its top above its bottom");
}

void FieldCodec<CabinSection>::Read(const Json& j, CabinSection& v, FieldReader& r) {
  float f[3];
  if (!Numbers(j, 3, f, r, kName)) return;
  v = {f[0], f[1], f[2]};
  if (v.halfWidth < 0) r.Error("a cabin section's width is 0 or more");
}

void FieldCodec<CarPart>::Read(const Json& j, CarPart& v, FieldReader& r) {
  if (!j.is_object() || !j.contains("at") || !j.contains("size"))
    return r.Error(std::string("expected a ") + kName);
  for (auto& [key, value] : j.items()) {
    if (key == "at") {
      FieldCodec<Vec3>::Read(value, v.at, r);
    } else if (key == "size") {
      FieldCodec<Vec3>::Read(value, v.size, r);
    } else if (key == "tilt") {
      FieldCodec<float>::Read(value, v.tilt, r);
    } else if (key == "color") {
      if (value.is_string()) {
        static const char* kNames[] = {"paint",  "accent", "trim", "glass",
                                       "chrome", "light",  "dark"};
        v.color = value.get<std::string>();
        bool known = false;
        for (const char* n : kNames) known = known || v.color == n;
        if (!known) r.Error("unknown part colour '" + v.color + "'");
      } else {
        v.color.clear();
        FieldCodec<Vec3>::Read(value, v.rgb, r);
      }
    } else {
      r.Error("unknown part key '" + key + "'");
    }
  }
}

void CarModel::Describe(ClassBuilder<CarModel>& c) {
  c.Field("body", &CarModel::body)
      .Field("cabin", &CarModel::cabin)
      .Field("parts", &CarModel::parts)
      .Field("wheels", &CarModel::wheels)
      .Field("paint", &CarModel::paint)
      .Field("accent", &CarModel::accent)
      .Field("trim", &CarModel::trim)
      .Field("glass", &CarModel::glass)
      .Field("stripeWidth", &CarModel::stripeWidth)
      .Field("accentRoof", &CarModel::accentRoof)
      .Field("accentSides", &CarModel::accentSides)
      .Field("shine", &CarModel::shine)
      .Field("smoothing", &CarModel::smoothing)
      .Check<int32_t>(
          &CarModel::smoothing, [](const int32_t& s) { return s >= 1 && s <= 8; },
          "use 1 to 8 steps between body sections")
      .Validate([](const CarModel& m, CheckReport& r) {
        if (m.body.size() < 2) r.Error("body", "a car body needs at least two sections");
        if (m.wheels.size() != 5)
          r.Error("wheels", "give [half track, centre height, front axle, rear axle, radius]");
      })
      .Generate(&CarModel::Build);
}
BW_REGISTER_COMPONENT(CarModel);

CarModelSpec CarModel::Spec() const {
  CarModelSpec s;
  s.body = body;
  s.cabin = cabin;
  s.parts = parts;
  if (wheels.size() == 5) {
    s.wheelX = wheels[0];
    s.wheelY = wheels[1];
    s.frontAxle = wheels[2];
    s.rearAxle = wheels[3];
    s.wheelRadius = wheels[4];
  }
  s.livery = {paint, accent, trim, glass, stripeWidth, accentRoof, accentSides};
  s.smoothing = smoothing;
  return s;
}

size_t CarModel::triangles() const {
  return (body_ ? body_->triangleCount() : 0) + (tail_ ? tail_->triangleCount() : 0);
}

void CarModel::Build() {
  CarModelMeshes meshes = BuildCarModel(Spec());
  if (meshes.body.indices.empty()) return;  // reported by the load check
  body_ = std::make_shared<const Mesh>(std::move(meshes.body));
  tail_ = std::make_shared<const Mesh>(std::move(meshes.tailLights));
  brake_ = std::make_shared<const Mesh>(std::move(meshes.brakeLights));
  MeshView& view = object().FindOrAdd<MeshView>();
  view.shape = MeshPrimitive::None;
  view.shine = shine;
  view.SetMesh(body_);
  SceneObject& lights = scene().CreateObject("Lights", &transform());
  MeshView& glow = lights.Add<MeshView>();
  glow.shape = MeshPrimitive::None;
  glow.emissive = 1;
  glow.SetMesh(tail_);
}

void CarModel::OnSceneStart() {
  lights_ = {};
  for (Transform* t : transform().children())
    if (t->object().name() == "Lights") lights_ = t->object().Find<MeshView>();
  wheels_.clear();
  RigidBody* car = object().FindInParents<RigidBody>();
  if (!car) return;
  for (Component* c : scene().components())
    if (auto* w = dynamic_cast<WheelCollider*>(c);
        w && w->object().FindInParents<RigidBody>() == car)
      wheels_.push_back(w);
}

void CarModel::OnFrame() {
  if (!lights_ || !tail_) return;
  bool braking = false;
  for (const Ref<WheelCollider>& w : wheels_)
    if (w && w->brakeTorque() > 1) braking = true;
  if (braking == lit_) return;
  lit_ = braking;
  lights_->SetMesh(braking ? brake_ : tail_);
}

}  // namespace bw

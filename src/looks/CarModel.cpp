/*
 * Reads a car's look from scene data, checks it, builds its meshes and switches its lights. The
 * field codecs parse sections and parts and report values out of range; the validator then checks
 * the look as a whole. Build, registered as the generate step, repeats the LookProblems test,
 * lofts the meshes and creates the lights' child object. Scene start finds that child again by
 * name and collects the car's wheels, and the frame step swaps the lights' mesh when braking
 * starts or stops.
 */
#include "looks/CarModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshView.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"

namespace bw {

// These specialisations must be declared before Describe registers the section and part lists,
// since the language requires a specialisation to be declared before the use that would
// instantiate the general template. kName doubles as the text of the "expected a" errors.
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
  static void ReadPartFields(const Json& j, CarPart& v, FieldReader& r);
};

namespace {

// What a car's look may hold: a car is a few metres long, drawn from a few dozen sections and
// parts (each section is lofted into the menu picture and every race's mesh).
constexpr float kMostMetres = 10;  // any length, height, width or place, either way
// Counted as written in the scene, before smoothing multiplies the body sections: 64 of them at 8
// steps become 63 * 8 + 1 = 505.
constexpr size_t kMostSections = 64;
constexpr size_t kMostParts = 64;

// A list of `n` numbers into `out`, each within kMostMetres.
bool Numbers(const Json& j, size_t n, float* out, FieldReader& r, const char* kind) {
  if (!j.is_array() || j.size() != n) {
    r.Error(std::string("expected a ") + kind);
    return false;
  }
  for (size_t i = 0; i < n; ++i) FieldCodec<float>::Read(j[i], out[i], r);
  // Written as a negated "within" test so that a NaN, which fails every comparison, is refused
  // too.
  for (size_t i = 0; i < n; ++i)
    if (!(std::fabs(out[i]) <= kMostMetres)) {
      r.Error(std::string("a ") + kind + " has values within " + std::to_string(int(kMostMetres)) +
              " m either way");
      return false;
    }
  return true;
}

bool IsColour(const Vec3& c) {
  return c.x >= 0 && c.x <= 1 && c.y >= 0 && c.y <= 1 && c.z >= 0 && c.z <= 1;
}

// What keeps a look from being built, as (field, message): too many pieces to loft, or a cabin
// that stands outside its body.
std::vector<std::pair<std::string, std::string>> LookProblems(const CarModel& m) {
  // Used by both the validator and Build, so whatever is reported here is also never lofted.
  std::vector<std::pair<std::string, std::string>> out;
  struct Count {
    const char* field;
    size_t count, most;
    const char* what;
  } const counts[] = {{"body", m.body.size(), kMostSections, "sections"},
                      {"cabin", m.cabin.size(), kMostSections, "sections"},
                      {"parts", m.parts.size(), kMostParts, "parts"}};
  for (const Count& c : counts)
    if (c.count > c.most)
      out.emplace_back(c.field, std::string("a car's ") + c.field + " has at most " +
                                    std::to_string(c.most) + " " + c.what + " (this one " +
                                    std::to_string(c.count) + ")");
  // The cabin is compared only when the counts are within their limits, and the extents below
  // start from the first body section, so an empty body has to leave here.
  if (!out.empty() || m.body.empty()) return out;
  float front = m.body[0].z, back = m.body[0].z, widest = 0;
  for (const CarSection& b : m.body) {
    front = std::max(front, b.z), back = std::min(back, b.z);
    widest = std::max(widest, b.halfWidth);
  }
  // The cabin sits on the body: within its length and width, and on it rather than under it.
  constexpr float kRoom = 0.01f;
  for (size_t i = 0; i < m.cabin.size(); ++i) {
    const CabinSection& c = m.cabin[i];
    // A centimetre of slack absorbs rounding: on a body ending at z 2.00 a cabin section at 2.005
    // passes and one at 2.02 is reported. The height is held against the bottom of the first
    // listed body section only.
    if (c.z < back - kRoom || c.z > front + kRoom || c.halfWidth > widest + kRoom ||
        c.height < m.body[0].bottom) {
      char text[200];
      std::snprintf(text, sizeof text,
                    "cabin section %zu (z %.2f, half width %.2f, height %.2f) stands outside the "
                    "body (z %.2f to %.2f, half width up to %.2f)",
                    i + 1, c.z, c.halfWidth, c.height, back, front, widest);
      // One message is enough: the loop stops at the first section that does not fit.
      out.emplace_back("cabin", text);
      break;
    }
  }
  return out;
}

}  // namespace

// The numbers are taken in the order z, half width, bottom, top. On a wrong count or an excessive
// value v keeps what it held; a negative width or inverted height is reported after v has been
// assigned.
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
  // The range checks below run even when this call has reported an error, on whatever values v
  // holds by then, so one bad part can give several messages.
  ReadPartFields(j, v, r);
  const Vec3& s = v.size;
  if (!(s.x > 0 && s.x <= kMostMetres && s.y > 0 && s.y <= kMostMetres && s.z > 0 &&
        s.z <= kMostMetres))
    r.Error("a part's size is above 0 and at most 10 m on each axis");
  const Vec3& a = v.at;
  if (!(std::fabs(a.x) <= kMostMetres && std::fabs(a.y) <= kMostMetres &&
        std::fabs(a.z) <= kMostMetres))
    r.Error("a part stands within 10 m of the car's centre");
  if (!(std::fabs(v.tilt) <= 180)) r.Error("a part's tilt is from -180 to 180 degrees");
  // The numbers matter only when no colour name is set; with a name, rgb is not looked at.
  if (v.color.empty() && !IsColour(v.rgb)) r.Error("a part's colour has values from 0 to 1");
}

void FieldCodec<CarPart>::ReadPartFields(const Json& j, CarPart& v, FieldReader& r) {
  // Place and size are required; tilt and colour may be left out and then keep the values v came
  // with.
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
        // An empty name is what makes the mesh builder fall through to rgb, so a name held from
        // before must go when numbers are given.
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
        // Two sections are the least that enclose a length: the loft joins neighbouring pairs, and
        // BuildCarModel returns empty meshes for fewer.
        if (m.body.size() < 2) r.Error("body", "a car body needs at least two sections");
        // The count is tested first because the radius check reads wheels[4].
        if (m.wheels.size() != 5)
          r.Error("wheels", "give [half track, centre height, front axle, rear axle, radius]");
        else if (!std::all_of(m.wheels.begin(), m.wheels.end(),
                              [](float w) { return std::fabs(w) <= kMostMetres; }) ||
                 !(m.wheels[4] > 0))
          r.Error("wheels", "the wheels' sizes and places are within 10 m, their radius above 0");
        for (auto& [field, message] : LookProblems(m)) r.Error(field, message);
        struct Colour {
          const char* field;
          const Vec3& value;
        } const colours[] = {
            {"paint", m.paint}, {"accent", m.accent}, {"trim", m.trim}, {"glass", m.glass}};
        for (const Colour& c : colours)
          if (!IsColour(c.value)) r.Error(c.field, "a colour has values from 0 to 1");
        if (!(m.stripeWidth >= 0 && m.stripeWidth <= kMostMetres))
          r.Error("stripeWidth", "a stripe is from 0 to 10 m wide");
        if (!(m.shine >= 0 && m.shine <= 1)) r.Error("shine", "the paint's shine is from 0 to 1");
      })
      .Generate(&CarModel::Build);
}
BW_REGISTER_COMPONENT(CarModel);

CarModelSpec CarModel::Spec() const {
  CarModelSpec s;
  s.body = body;
  s.cabin = cabin;
  s.parts = parts;
  // Spec indexes all five numbers, so a list of another length is passed over and the spec keeps
  // its own wheel defaults.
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
  // The brake mesh is left out because it replaces the tail mesh rather than being drawn beside
  // it. Before a successful Build both pointers are null and the count is 0.
  return (body_ ? body_->triangleCount() : 0) + (tail_ ? tail_->triangleCount() : 0);
}

void CarModel::Build() {
  // Tested before the loft, so an oversized list costs no mesh work. Leaving here keeps tail_
  // null, which makes OnFrame return at once.
  if (!LookProblems(*this).empty()) return;  // reported by the load check
  CarModelMeshes meshes = BuildCarModel(Spec());
  if (meshes.body.indices.empty()) return;  // reported by the load check
  // The meshes become shared and constant here; brake_ is kept although no view shows it yet, so
  // that braking later needs only a pointer swap.
  body_ = std::make_shared<const Mesh>(std::move(meshes.body));
  tail_ = std::make_shared<const Mesh>(std::move(meshes.tailLights));
  brake_ = std::make_shared<const Mesh>(std::move(meshes.brakeLights));
  MeshView& view = object().FindOrAdd<MeshView>();
  view.shape = MeshPrimitive::None;
  view.shine = shine;
  view.SetMesh(body_);
  // OnSceneStart looks this child up by the name "Lights", so the two strings must stay the same.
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
  // A model with no rigid body above it has no wheels to watch: the list stays empty and the
  // lights keep their current mesh.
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
  // One braking wheel is enough. The torque has to exceed 1, so a value of exactly 1 or a small
  // remainder does not light the lamps.
  for (const Ref<WheelCollider>& w : wheels_)
    if (w && w->brakeTorque() > 1) braking = true;
  // The mesh is set only on a change: holding the brake for 100 frames makes one swap when it
  // starts and one when it ends.
  if (braking == lit_) return;
  lit_ = braking;
  lights_->SetMesh(braking ? brake_ : tail_);
}

}  // namespace bw

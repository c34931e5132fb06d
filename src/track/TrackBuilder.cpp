/*
 * Turns a track described in scene JSON into scene objects, in two stages. As the scene loads, the
 * codecs fill the fields and Build makes the centre line, the road meshes with their colliders,
 * the scenery boxes and the lane waypoints. When the scene is created, OnCreate sets the placed
 * objects on the road and Dress adds what is drawn beyond it. Both stages rely on shape_, which
 * stays null if Problems reports anything, and on the child named Scenery, whose boxes Dress reads
 * back so that drawn trees stand where the colliders are.
 */
#include "track/TrackBuilder.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/physics/Collider.h"
#include "platform/render/MeshView.h"
#include "platform/render/Particles.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"
#include "track/Path.h"
#include "track/SceneryKit.h"
#include "track/TrackScenery.h"
#include "track/TrackSetting.h"
#include "track/Turntable.h"

namespace bw {

template <>
struct FieldCodec<TrackPlacement> {
  static constexpr const char* kName =
      "placement {\"object\", \"distance\", \"offset\", \"height\"}";
  static void Read(const Json& j, TrackPlacement& v, FieldReader& r);
};
template <>
struct FieldCodec<TrackLane> {
  static constexpr const char* kName = "lane {\"name\", \"offset\", \"spacing\", \"start\"}";
  static void Read(const Json& j, TrackLane& v, FieldReader& r);
};

template <>
struct FieldCodec<TrackStyle> {
  static constexpr const char* kName =
      "style {\"kerbWidth\", \"barrierGap\", ..., \"roadColor\", ...}";
  static void Read(const Json& j, TrackStyle& v, FieldReader& r);
};

namespace {

// Bounds of what a track may be: far beyond any level, near enough that building one takes
// moments and little memory, and that no number overflows on the way.
constexpr float kMaxDistance = 1e6f;   // metres: control points, distances along the road
constexpr float kMaxSpan = 1000;       // metres: widths, offsets, spacings, style sizes
constexpr double kMaxLength = 10000;   // metres around the control points
constexpr double kMaxSamples = 10000;  // cross sections of the road
constexpr size_t kMaxPoints = 1000;
// AddScenery compares every piece with every cross section, so the cost is their product: 10000 m
// with a piece each 5 m and 10000 sections is already 20 million distances.
constexpr float kMinSceneryEvery = 5;  // metres: each piece looks along the whole road

}  // namespace

// The object and the distance are required; a missing offset or height keeps the value v came
// with. The limits are tested after reading, so they cover defaults and read values alike.
void FieldCodec<TrackPlacement>::Read(const Json& j, TrackPlacement& v, FieldReader& r) {
  if (!j.is_object() || !j.contains("object") || !j.contains("distance"))
    return r.Error(std::string("expected a ") + kName);
  FieldCodec<Ref<SceneObject>>::Read(j["object"], v.target, r);
  FieldCodec<float>::Read(j["distance"], v.distance, r);
  if (j.contains("offset")) FieldCodec<float>::Read(j["offset"], v.offset, r);
  if (j.contains("height")) FieldCodec<float>::Read(j["height"], v.height, r);
  if (std::fabs(v.distance) > kMaxDistance) r.Error("a placement's distance is within 1000 km");
  if (std::fabs(v.offset) > kMaxSpan || std::fabs(v.height) > kMaxSpan)
    r.Error("a placement's offset and height are at most 1000 m");
}

// A lane needs only its name. Build divides the track's length by the spacing, so the lower limit
// of 1 m rules out a division by zero and also bounds the number of waypoints.
void FieldCodec<TrackLane>::Read(const Json& j, TrackLane& v, FieldReader& r) {
  if (!j.is_object() || !j.contains("name")) return r.Error(std::string("expected a ") + kName);
  FieldCodec<std::string>::Read(j["name"], v.name, r);
  if (j.contains("offset")) FieldCodec<float>::Read(j["offset"], v.offset, r);
  if (j.contains("spacing")) FieldCodec<float>::Read(j["spacing"], v.spacing, r);
  if (j.contains("start")) FieldCodec<float>::Read(j["start"], v.start, r);
  if (v.spacing < 1) r.Error("a lane's waypoints are at least 1 m apart");
  if (v.spacing > kMaxSpan) r.Error("a lane's waypoints are at most 1000 m apart");
  if (std::fabs(v.offset) > kMaxSpan) r.Error("a lane's offset is at most 1000 m either side");
  if (std::fabs(v.start) > kMaxDistance) r.Error("a lane's start is within 1000 km");
}

// Fields are matched by key through two tables of member pointers, so a new number or colour needs
// just a table row. Keys that are absent leave the style's defaults, and a key that matches
// nothing is an error, which catches misspellings.
void FieldCodec<TrackStyle>::Read(const Json& j, TrackStyle& v, FieldReader& r) {
  if (!j.is_object()) return r.Error(std::string("expected a ") + kName);
  struct Number {
    const char* key;
    float TrackStyle::*member;
  };
  static constexpr Number kNumbers[] = {{"kerbWidth", &TrackStyle::kerbWidth},
                                        {"barrierGap", &TrackStyle::barrierGap},
                                        {"barrierHeight", &TrackStyle::barrierHeight},
                                        {"barrierThickness", &TrackStyle::barrierThickness},
                                        {"groundMargin", &TrackStyle::groundMargin},
                                        {"sceneryEvery", &TrackStyle::sceneryEvery},
                                        {"sceneryOffset", &TrackStyle::sceneryOffset},
                                        {"sceneryHeight", &TrackStyle::sceneryHeight},
                                        {"barrierBlock", &TrackStyle::barrierBlock}};
  struct Colour {
    const char* key;
    Vec3 TrackStyle::*member;
  };
  static constexpr Colour kColours[] = {
      {"roadColor", &TrackStyle::roadColor},         {"kerbColorA", &TrackStyle::kerbColorA},
      {"kerbColorB", &TrackStyle::kerbColorB},       {"barrierColor", &TrackStyle::barrierColor},
      {"barrierColorB", &TrackStyle::barrierColorB}, {"groundColor", &TrackStyle::groundColor}};
  for (auto& [key, value] : j.items()) {
    bool known = false;
    for (const Number& n : kNumbers)
      if (key == n.key) {
        FieldCodec<float>::Read(value, v.*n.member, r);
        if (std::fabs(v.*n.member) > kMaxSpan)
          r.Error(std::string("style ") + n.key + " is at most 1000 m either way");
        known = true;
      }
    for (const Colour& c : kColours)
      if (key == c.key) {
        FieldCodec<Vec3>::Read(value, v.*c.member, r);
        known = true;
      }
    if (key == "setting") {
      FieldCodec<std::string>::Read(value, v.setting, r);
      // Build and Dress both look the setting up by this name, so a wrong one is reported here,
      // while the file is read.
      if (!IsTrackSetting(v.setting))
        r.Error("unknown setting '" + v.setting +
                "'; use meadow, dusk, canyon, autumn, snow or night");
      known = true;
    }
    if (!known) r.Error("unknown style key '" + key + "'");
  }
  // Tested after the loop, when the final value is known. A value of 3 is refused; zero and
  // negative values pass, and AddScenery returns at once for them.
  if (v.sceneryEvery > 0 && v.sceneryEvery < kMinSceneryEvery)
    r.Error("style sceneryEvery is 0 (no scenery) or at least 5 m");
}

void TrackBuilder::Describe(ClassBuilder<TrackBuilder>& c) {
  c.Field("points", &TrackBuilder::points)
      .Field("widths", &TrackBuilder::widths)
      .Field("spacing", &TrackBuilder::spacing)
      .Field("lanes", &TrackBuilder::lanes)
      .Field("placements", &TrackBuilder::placements)
      .Validate([](const TrackBuilder& t, CheckReport& r) {
        // Problems is the same test that Build makes before it starts, so whatever stops the build
        // is also reported, under the field that caused it.
        for (auto& [field, message] : t.Problems()) r.Error(field, message);
        // Placed along the built road: within a lap of the start either way (a negative
        // distance is before the start line, as a car on the grid behind it).
        if (!t.shape()) return;
        // The lap is measured on the smooth line, not around the control points, so this check has
        // to wait for a built shape.
        const float lap = t.shape()->length();
        for (size_t i = 0; i < t.placements.size(); ++i)
          if (!(std::fabs(t.placements[i].distance) <= lap)) {
            r.Error("placements",
                    "placement " + std::to_string(i + 1) + " at " +
                        std::to_string(static_cast<long long>(t.placements[i].distance)) +
                        " m lies beyond a lap of the track (" +
                        std::to_string(static_cast<long long>(lap)) + " m) from its start");
            break;
          }
      })
      .Generate(&TrackBuilder::Build);
  c.Field("style", &TrackBuilder::style);
}
BW_REGISTER_COMPONENT(TrackBuilder);

namespace {

// Makes a child whose mesh serves as its collider and, if drawn, as its look as well. The view
// takes a copy first, because the last step moves the mesh into the collider and leaves nothing to
// copy.
SceneObject& Part(Scene& scene, Transform& parent, const char* name, const char* tag, Mesh mesh,
                  bool drawn = true) {
  SceneObject& o = scene.CreateObject(name, &parent);
  o.SetTag(tag);
  if (drawn) o.Add<MeshView>().SetMesh(std::make_shared<const Mesh>(mesh));
  o.Add<MeshShape>().SetMesh(std::move(mesh));
  return o;
}

// Blocks and trees off the road on both sides, each a box collider (its look comes with the
// track's drawing), tagged "Terrain":
// opponents' sensors look past them. A piece that would stand near another stretch of the road
// (inside a tight bend, where the loop passes close) is left out.
void AddScenery(Scene& scene, Transform& parent, const TrackShape& shape, const TrackStyle& st) {
  if (st.sceneryEvery <= 0) return;
  SceneObject& group = scene.CreateObject("Scenery", &parent);
  group.SetTag("Terrain");
  const auto& samples = shape.samples();
  // Rounded down: 1000 m with a piece every 30 m gives 33 pieces. Sides alternate, beginning on
  // the left, so pieces on one side are about 60 m apart.
  int count = static_cast<int>(shape.length() / st.sceneryEvery);
  for (int i = 0; i < count; ++i) {
    float side = i % 2 ? 1.0f : -1.0f;
    // A fixed pattern of sizes and set-backs, so the same track always looks the same.
    float vary = static_cast<float>((i * 7919) % 13) / 12.0f;
    // Dividing 7919 by 13 leaves 2, so vary steps through 0, 2/12, 4/12 and so on, reaches 1 at
    // piece 6 and repeats after 13 pieces. It moves a piece forward by at most half a step, which
    // keeps the pieces in order along the road.
    TrackSample at = shape.At(st.sceneryEvery * (i + 0.5f * vary));
    float width = 2.0f + 2.0f * vary, height = st.sceneryHeight * (0.5f + 0.5f * vary);
    // Measured from the centre line to the middle of the piece. With the default style and a 10 m
    // road this is 5 + 1 + 3 + 0.6 + 8 = 17.6 m, and up to 3 m more as vary grows.
    float out = at.width / 2 + st.kerbWidth + st.barrierGap + st.barrierThickness +
                st.sceneryOffset + 3.0f * vary;
    Vec3 position = at.position + at.right * (side * out);
    bool clear = true;
    // The piece's own stretch is tested along with the rest, so a sceneryOffset below 2 m can rule
    // out small pieces everywhere: with an offset of 1 and vary 0 the piece stands 1 m beyond the
    // barrier but needs 2.
    for (const TrackSample& s : samples)
      if ((s.position - position).Length() <
          s.width / 2 + st.kerbWidth + st.barrierGap + st.barrierThickness + width)
        clear = false;
    if (!clear) continue;
    SceneObject& piece = scene.CreateObject("Tree" + std::to_string(i), &group.transform());
    piece.SetTag("Terrain");
    piece.transform().SetPosition(position);
    // The box is raised by half its height so that it stands on the road's level at that point.
    // Dress later takes the drawn piece's width and height from this size.
    auto& box = piece.Add<BoxShape>();
    box.size = {width, height, width};
    box.center = {0, height / 2, 0};
  }
}

}  // namespace

// Works in two steps: the fields one by one, then the length of the loop. The second step divides
// by the spacing and walks the points, so it runs only once the first has found nothing.
std::vector<std::pair<std::string, std::string>> TrackBuilder::Problems() const {
  std::vector<std::pair<std::string, std::string>> out;
  if (points.size() < 3) out.emplace_back("points", "a track needs at least three control points");
  if (points.size() > kMaxPoints)
    out.emplace_back("points",
                     "a track has at most " + std::to_string(kMaxPoints) + " control points");
  // The comparisons ask for values within the limit, not for values beyond it, so a coordinate
  // that is not a number counts as out of reach.
  bool inReach = true;
  for (const Vec3& p : points)
    inReach = inReach && std::fabs(p.x) <= kMaxDistance && std::fabs(p.y) <= kMaxDistance &&
              std::fabs(p.z) <= kMaxDistance;
  if (!inReach) out.emplace_back("points", "control points lie within 1000 km of the origin");
  if (widths.size() != 1 && widths.size() != points.size())
    out.emplace_back("widths", "give one width for all points, or one per point");
  for (float w : widths)
    if (!(w > 0 && w <= kMaxSpan)) {
      out.emplace_back("widths", "road widths are above 0 and at most 1000 m");
      break;
    }
  if (!(spacing >= 0.5f && spacing <= kMaxSpan))
    out.emplace_back("spacing",
                     "the road's cross sections are at least 0.5 m and at most 1000 m apart");
  if (!out.empty()) return out;
  // The closed loop through the points; the smooth line is a little longer.
  double around = 0;
  // The remainder joins the last point back to the first, since the track is a closed loop.
  for (size_t i = 0; i < points.size(); ++i)
    around += (points[(i + 1) % points.size()] - points[i]).Length();
  auto metres = [](double m) { return std::to_string(static_cast<long long>(m)) + " m"; };
  if (around < 1)
    out.emplace_back("points", "the control points are all in one place");
  else if (around > kMaxLength)
    out.emplace_back("points", "the track is " + metres(around) +
                                   " around its control points; at most " + metres(kMaxLength));
  else if (around / spacing > kMaxSamples)
    out.emplace_back("spacing", "the track would have more than " +
                                    std::to_string(static_cast<long long>(kMaxSamples)) +
                                    " cross sections; space them wider");
  return out;
}

void TrackBuilder::Build() {
  if (!Problems().empty()) return;  // reported by the load check
  // Kept in shape_ before anything else is made, because PoseAt reads it when the lanes are laid
  // out below.
  auto shape = std::make_shared<TrackShape>(points, widths, spacing);
  shape_ = shape;
  const TrackSetting& setting = FindTrackSetting(style.setting);
  // The setting's barrier colours replace those in the style. This has to come before the meshes
  // are built, since colours are stored in their vertices.
  style.barrierColor = setting.barrierA;
  style.barrierColorB = setting.barrierB;
  TrackMeshes meshes = BuildTrackMeshes(*shape, style);
  Scene& s = scene();
  // The builder's object stays at the origin: the meshes are in world space.
  transform().SetPositionAndRotation({}, Quat::Identity());
  Part(s, transform(), "Road", "Terrain", std::move(meshes.road));
  Part(s, transform(), "Kerbs", "Terrain", std::move(meshes.kerbs));
  // The flat ground holds the cars; the terrain drawn over it comes with the scenery.
  Part(s, transform(), "Ground", "Terrain", std::move(meshes.ground), false);
  // Unlike the other parts, the barriers do not carry the Terrain tag, so opponents' sensors do
  // not look past them.
  Part(s, transform(), "Barriers", "Untagged", std::move(meshes.barriers));
  AddScenery(s, transform(), *shape, style);
  for (const TrackLane& lane : lanes) {
    SceneObject& path = s.CreateObject(lane.name, &transform());
    path.Add<Path>();
    // The spacing is a target: the count is rounded and the waypoints are spread evenly, so that
    // the gap from last to first equals the others. 1000 m at 12 m gives 83 waypoints about 12.05
    // m apart. At least three are made, so a short track still has a loop.
    int count = std::max(3, static_cast<int>(std::round(shape->length() / lane.spacing)));
    for (int i = 0; i < count; ++i) {
      Vec3 p;
      Quat q;
      PoseAt(lane.start + shape->length() * i / count, lane.offset, p, q);
      SceneObject& node = s.CreateObject("Waypoint" + std::to_string(i), &path.transform());
      node.transform().SetPositionAndRotation(p, q);
    }
  }
}

// Takes the cross section at the distance, steps sideways along its right vector and turns to face
// along the road. Without a shape it leaves both outputs as they were.
void TrackBuilder::PoseAt(float distance, float offset, Vec3& position, Quat& rotation) const {
  if (!shape_) return;  // not built: the scene has errors and does not start
  TrackSample sample = shape_->At(distance);
  position = sample.position + sample.right * offset;
  // Yaw alone is used, so objects stay upright on slopes. A road running along +z gives 0 degrees,
  // one along +x gives 90.
  float yaw = std::atan2(sample.forward.x, sample.forward.z) * kRadToDeg;
  rotation = Quat::FromEuler({0, yaw, 0});
}

// Sets the placed objects on the road, replacing the position and rotation they had, then dresses
// the track. Placements whose object is not found are skipped here and in Dress.
void TrackBuilder::OnCreate() {
  for (const TrackPlacement& p : placements) {
    SceneObject* target = p.target.get();
    if (!target) continue;
    Vec3 position;
    Quat rotation;
    PoseAt(p.distance, p.offset, position, rotation);
    target->transform().SetPositionAndRotation(position + Vec3{0, p.height, 0}, rotation);
  }
  Dress();
}

void TrackBuilder::Dress() {
  if (!shape_) return;
  const TrackSetting& setting = FindTrackSetting(style.setting);
  ApplyTrackSetting(scene(), setting);
  // The input borrows the shape, the style and the setting by pointer; all three outlive the call
  // that uses them below.
  TrackSceneryInput in;
  in.shape = shape_.get();
  in.style = &style;
  in.setting = &setting;
  // The seed comes from the control points, so the same track gets the same scenery on every load.
  in.seed = TrackSeed(points);
  auto canister = std::make_shared<const Mesh>(MakeNitroCanister());
  for (const TrackPlacement& p : placements) {
    SceneObject* target = p.target.get();
    if (!target) continue;
    // The order of these tests matters: a nitro pickup or the finish may have a trigger box too,
    // and must not get a gate as well. Any other placed object with a trigger box gets one; the
    // rest get no marker.
    if (target->tag() == "Nitro") {
      // Nearly two metres tall, so that it shows over the car ahead from the chase camera.
      SceneObject& look = scene().CreateObject("NitroLook", &target->transform());
      look.transform().SetLocalScale({1.7f, 1.7f, 1.7f});
      MeshView& view = look.Add<MeshView>();
      view.shape = MeshPrimitive::None;
      view.emissive = 0.6f;
      view.shine = 0.8f;
      view.SetMesh(canister);
      // The spin sits on the child, so the pickup itself and its collider do not turn. One turn
      // takes 2.4 seconds.
      look.Add<Turntable>().degreesPerSecond = 150;
    } else if (target->name() == "Finish") {
      in.markers.push_back({TrackMarker::Kind::Finish, p.distance});
    } else if (const BoxShape* box = target->Find<BoxShape>(); box && box->isTrigger) {
      in.markers.push_back({TrackMarker::Kind::Gate, p.distance});
    }
  }
  // Finds the boxes AddScenery made, by the group's name; renaming the group there would leave the
  // colliders without anything drawn on them.
  for (Transform* child : transform().children()) {
    if (child->object().name() != "Scenery") continue;
    for (Transform* piece : child->children())
      if (const BoxShape* box = piece->object().Find<BoxShape>())
        in.blocks.push_back({piece->position(), box->size.x, box->size.y});
  }
  scene().CreateObject("Effects", &transform()).Add<Particles>();
  SceneObject& group = scene().CreateObject("Land", &transform());
  int n = 0;
  // The returned list lives until the loop ends, so the meshes can be moved out of it without a
  // copy.
  for (SceneryTile& tile : BuildTrackScenery(in)) {
    SceneObject& o = scene().CreateObject("Tile" + std::to_string(n++), &group.transform());
    if (!tile.batch.solid.indices.empty()) {
      MeshView& view = o.Add<MeshView>();
      view.shape = MeshPrimitive::None;
      view.SetMesh(std::make_shared<const Mesh>(std::move(tile.batch.solid)));
    }
    // Glowing parts need a view of their own because emissive applies to a whole view. A tile with
    // no such parts gets none.
    if (!tile.batch.glow.indices.empty()) {
      MeshView& glow = o.Add<MeshView>();
      glow.shape = MeshPrimitive::None;
      glow.emissive = 1;
      glow.SetMesh(std::make_shared<const Mesh>(std::move(tile.batch.glow)));
    }
  }
}

}  // namespace bw

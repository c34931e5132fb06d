/*
 * Builds whole tracks from JSON text and checks the scene that results. BuildTrack loads the text
 * and runs the create hooks, then hands back the scene with its load errors; the tests look up the
 * generated objects by name and measure them against the builder's own track shape. Tests of valid
 * tracks first require an empty error list, while the refusal test expects a given message and no
 * road. Only the test that casts a ray goes on to start the scene and step its physics.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshView.h"
#include "platform/scene/SceneLoader.h"
#include "track/Path.h"
#include "track/TrackBuilder.h"
#include "track/TrackScenery.h"
#include "track/TrackSetting.h"
#include "track/Turntable.h"

namespace bw {
namespace {

// The scene's services hold a pointer to `time`, so `time` is declared first and outlives the
// scene on destruction. BuildTrack keeps the whole struct on the heap, so that pointer stays valid
// when the result is returned.
struct Built {
  Time time;
  std::unique_ptr<Scene> scene;
  std::vector<LoadError> errors;
};

std::unique_ptr<Built> BuildTrack(const std::string& json) {
  auto b = std::make_unique<Built>();
  Services services;
  services.time = &b->time;
  b->scene = std::make_unique<Scene>("Track", 0, services);
  b->errors = SceneLoader(".").LoadJson(*b->scene, Json::parse(json), "level.json");
  // The create hooks run even when loading reported errors. The refusal test depends on this: it
  // shows that a refused track builds nothing when its hooks have had their turn.
  b->scene->RunCreateHooks();
  return b;
}

// A square loop with sides of about 200 m. "InnerLane" is not an object of this text: the builder
// makes it, so Follower's reference resolves only if the lanes exist by the time references are
// looked up. InnerLane gives no spacing, which leaves it at the default of 12 m that the test
// expects.
const char* kSquareTrackScene = R"({"objects": [
  {"name": "Track", "components": [{"class": "TrackBuilder",
    "points": [[0,0,0], [0,0,200], [200,0,200], [200,0,0]], "widths": [12],
    "lanes": [{"name": "InnerLane", "offset": 2}, {"name": "OuterLane", "offset": -2, "spacing": 20}],
    "placements": [{"object": "Finish", "distance": 0}, {"object": "Gate", "distance": 150, "height": 1}]}]},
  {"name": "Finish"}, {"name": "Gate"},
  {"name": "Watcher", "components": [{"class": "Path"}], "children": [{"name": "W"}]},
  {"name": "Follower", "components": [{"class": "Holder2", "lane": "Track/InnerLane"}]}
]})";

struct Holder2 final : Component {
  static void Describe(ClassBuilder<Holder2>& c) { c.Field("lane", &Holder2::lane).Required(); }
  Ref<SceneObject> lane;
};
BW_REGISTER_COMPONENT(Holder2);

TEST(TrackBuilder, BuildsGroundRoadAndLanesOthersCanNameAndPlacesObjects) {
  auto b = BuildTrack(kSquareTrackScene);
  // The streamed message is evaluated only when the assertion fails, so errors[0] is not read from
  // an empty list.
  ASSERT_TRUE(b->errors.empty()) << b->errors[0].ToString();
  Scene& s = *b->scene;
  auto* builder = s.FindFirst<TrackBuilder>();
  ASSERT_NE(builder, nullptr);
  // The flat ground holds the cars but is not drawn: the terrain of the scenery shows instead.
  ASSERT_NE(s.Find("Ground"), nullptr);
  EXPECT_NE(s.Find("Ground")->Find<MeshShape>(), nullptr);
  EXPECT_EQ(s.Find("Ground")->Find<MeshView>(), nullptr);
  for (const char* part : {"Road", "Kerbs", "Barriers"}) {
    SceneObject* o = s.Find(part);
    ASSERT_NE(o, nullptr) << part;
    EXPECT_NE(o->Find<MeshShape>(), nullptr) << part;
    ASSERT_NE(o->Find<MeshView>(), nullptr) << part;
    // Equal triangle counts tie what is drawn to what cars collide with.
    EXPECT_EQ(o->Find<MeshView>()->mesh()->triangleCount(),
              o->Find<MeshShape>()->mesh.triangleCount());
  }
  EXPECT_EQ(s.Find("Road")->tag(), "Terrain");
  EXPECT_EQ(s.Find("Barriers")->tag(), "Untagged");  // opponents steer away from walls
  // Lanes resolve as references and hold waypoints along the loop, offset to the right.
  SceneObject* lane = s.Find("Follower")->Find<Holder2>()->lane.get();
  ASSERT_EQ(lane, s.Find("InnerLane"));
  float length = builder->shape()->length();
  // The number of waypoints is the loop's length over the spacing, rounded to the nearest whole
  // number. A loop of 805 m, for example, would have 67 waypoints at 12 m and 40 at 20 m.
  EXPECT_EQ(static_cast<float>(lane->transform().children().size()), std::round(length / 12));
  EXPECT_EQ(static_cast<float>(s.Find("OuterLane")->transform().children().size()),
            std::round(length / 20));
  Vec3 first = lane->transform().children()[0]->position();
  TrackSample start = builder->shape()->At(0);
  EXPECT_NEAR((first - (start.position + start.right * 2)).Length(), 0, 1e-3);

  Vec3 finish = s.Find("Finish")->transform().position();
  EXPECT_NEAR((finish - start.position).Length(), 0, 1e-3);
  // A placement's height is added straight up from the centre line. The object is also turned to
  // face along the track: a dot product above 0.999 allows less than 3 degrees between the two
  // directions.
  Vec3 gate = s.Find("Gate")->transform().position();
  TrackSample at150 = builder->shape()->At(150);
  EXPECT_NEAR((gate - (at150.position + Vec3{0, 1, 0})).Length(), 0, 1e-3);
  EXPECT_GT(Dot(s.Find("Gate")->transform().forward(), at150.forward), 0.999f);

  // The road is solid where it runs, and a ray down onto it says "Terrain".
  b->time.frame = 1;
  // BuildTrack stops after the create hooks, so the scene is started and stepped once here before
  // the physics world is asked for a hit.
  s.StartPending();
  s.PhysicsStep();
  RaycastHit hit;
  Vec3 above = at150.position + Vec3{0, 5, 0};
  // The ray runs from 5 m above the centre line to 5 m below it, and must meet the road within 1
  // mm of the centre line's height.
  ASSERT_TRUE(s.System<PhysicsWorld>()->Raycast(above, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.collider->object().name(), "Road");
  EXPECT_NEAR(hit.point.y, at150.position.y, 1e-3);
}

// Each case splices its fields into an otherwise bare TrackBuilder component and names a part of
// the error it must cause.
TEST(TrackBuilder, RejectsTracksItCannotBuild) {
  struct Case {
    const char* fields;
    const char* message;
  };
  // Some cases pass one limit to reach another. The 3000 m track is about 6010 m around, within
  // the 10000 m allowed, but at 0.5 m spacing it would need about 12020 cross sections. The
  // coordinates 3e38 and -3e38 each fit a 32-bit float, though their difference does not, so the
  // range check has to come before any distance is computed.
  const Case cases[] = {
      {R"("points": [[0,0,0], [0,0,10]])",
       "field 'points': a track needs at least three control points"},
      {R"("points": [[0,0,0], [0,0,10], [10,0,0]], "widths": [8, 9])",
       "field 'widths': give one width"},
      {R"("points": [[0,0,0], [0,0,10], [10,0,0]], "widths": [0])", "road widths are above 0"},
      {R"("points": [[0,0,0], [0,0,10], [10,0,0]], "style": {"kerbwidth": 1})",
       "unknown style key 'kerbwidth'"},
      {R"("points": [[0,0,0], [0,0,10], [10,0,0]], "lanes": [{"name": "L", "spacing": 0}])",
       "a lane's waypoints are at least 1 m apart"},
      // Fields that would make a huge, endless or undefined build are refused before building.
      {R"("points": [[2147483648,0,0], [0,0,10], [10,0,0]])",
       "field 'points': control points lie within 1000 km of the origin"},
      {R"("points": [[1e308,0,0], [0,0,10], [10,0,0]])",
       "field 'points': the number 1e+308 is too large for a 32-bit float"},
      {R"("points": [[3e38,0,0], [-3e38,0,10], [10,0,0]])", "control points lie within 1000 km"},
      {R"("points": [[0,0,0], [0,0,900000], [10,0,0]])",
       "field 'points': the track is 1800010 m around its control points; at most 10000 m"},
      {R"("points": [[0,0,0], [0,0,3000], [10,0,0]], "spacing": 0.5)",
       "field 'spacing': the track would have more than 10000 cross sections"},
      {R"("points": [[0,0,0], [0,0,10], [10,0,0]], "spacing": 1e-4)",
       "field 'spacing': the road's cross sections are at least 0.5 m"},
      {R"("points": [[0,0,0], [0,0,10], [10,0,0]], "spacing": 1e30)", "at most 1000 m apart"},
      {R"("points": [[5,0,5], [5,0,5], [5,0,5]])", "the control points are all in one place"},
      {R"("points": [[0,0,0], [0,0,10], [10,0,0]], "widths": [1e30])",
       "road widths are above 0 and at most 1000 m"},
      {R"("points": [[0,0,0], [0,0,10], [10,0,0]], "lanes": [{"name": "L", "offset": 1e20}])",
       "a lane's offset is at most 1000 m"},
      {R"("points": [[0,0,0], [0,0,10], [10,0,0]], "style": {"sceneryEvery": 1e-30})",
       "style sceneryEvery is 0 (no scenery) or at least 5 m"},
      {R"("points": [[0,0,0], [0,0,10], [10,0,0]], "style": {"barrierGap": 3e38})",
       "style barrierGap is at most 1000 m"},
      {R"("points": [[0,0,0], [0,0,10], [10,0,0]],
          "placements": [{"object": "", "distance": 1e30}])",
       "a placement's distance is within 1000 km"},
      {R"("points": [[0,0,0], [0,0,10], [10,0,0]], "style": {"setting": "moon"})",
       "unknown setting 'moon'"},
  };
  for (const Case& c : cases) {
    auto b = BuildTrack(
        std::string(R"({"objects": [{"name": "Track", "components": [{"class": "TrackBuilder", )") +
        c.fields + "}]}]}");
    std::string all;
    for (auto& e : b->errors) all += e.ToString() + "\n";
    // All errors are joined and searched, so a case passes whatever the order of its messages and
    // whatever else is reported.
    EXPECT_NE(all.find(c.message), std::string::npos) << c.fields << "\n" << all;
    // Nothing is built from a refused value (a lane sampled every micrometre would fill memory).
    EXPECT_EQ(b->scene->Find("Road"), nullptr) << c.fields;
  }
}

}  // namespace
}  // namespace bw

namespace bw {
namespace {

TEST(TrackBuilder, SceneryStandsBeyondTheBarriersTaggedForOpponentsToIgnore) {
  auto b = BuildTrack(R"({"objects": [{"name": "Track", "components": [{"class": "TrackBuilder",
    "points": [[0,0,0], [0,0,200], [200,0,200], [200,0,0]], "widths": [12],
    "style": {"sceneryEvery": 20}}]}]})");
  ASSERT_TRUE(b->errors.empty()) << b->errors[0].ToString();
  SceneObject* scenery = b->scene->Find("Scenery");
  ASSERT_NE(scenery, nullptr);
  const auto& pieces = scenery->transform().children();
  ASSERT_GT(pieces.size(), 20u);
  const TrackShape& shape = *b->scene->FindFirst<TrackBuilder>()->shape();
  // The scene overrides only sceneryEvery, so a default style has the same kerb and barrier sizes
  // as the built track.
  TrackStyle style;
  for (Transform* piece : pieces) {
    EXPECT_EQ(piece->object().tag(), "Terrain");
    auto* box = piece->object().Find<BoxShape>();
    ASSERT_NE(box, nullptr);
    // The piece's distance is taken from its centre to the closest sample of the centre line. Half
    // the box's width is then subtracted, so a box 4 m wide at 12 m counts as 10 m away, and that
    // must exceed the distance to the barrier's outer face. The 6 is half of the 12 m road.
    float nearest = 1e9f;
    for (const TrackSample& s : shape.samples())
      nearest = std::min(nearest, (s.position - piece->position()).Length());
    EXPECT_GT(nearest - box->size.x / 2,
              6 + style.kerbWidth + style.barrierGap + style.barrierThickness);
  }
}

}  // namespace
}  // namespace bw

namespace bw {
namespace {

// What the track shows beyond its road is drawing only: no collider, nothing standing where a car
// can drive (the chequered line lies on the road, gate beams pass high over it), the same land
// from the same points, and the setting's sky on the camera.
TEST(TrackBuilder, DressesTheTrackWithDrawnSceneryThatLeavesTheRoadClear) {
  // The uneven five-point loop brings in bends of different sharpness. Boost carries the "Nitro"
  // tag and Eye the camera, whose new looks are checked near the end. The text is kept in a
  // variable because it is built twice.
  const char* kDressed = R"({"objects": [
    {"name": "Track", "components": [{"class": "TrackBuilder",
      "points": [[0,0,0], [0,0,200], [120,0,260], [200,0,120], [200,0,0]], "widths": [12],
      "placements": [{"object": "Finish", "distance": 0}, {"object": "Gate", "distance": 150},
                     {"object": "Boost", "distance": 300, "height": 1}],
      "style": {"sceneryEvery": 20, "setting": "night"}}]},
    {"name": "Finish", "components": [{"class": "BoxShape", "isTrigger": true, "size": [19, 4, 1]}]},
    {"name": "Gate", "components": [{"class": "BoxShape", "isTrigger": true, "size": [19, 4, 1]}]},
    {"name": "Boost", "tag": "Nitro"},
    {"name": "Eye", "components": [{"class": "Camera"}]},
    {"name": "Sun", "components": [{"class": "DirectionalLight"}]}
  ]})";
  auto b = BuildTrack(kDressed);
  ASSERT_TRUE(b->errors.empty()) << b->errors[0].ToString();
  Scene& s = *b->scene;
  SceneObject* land = s.Find("Land");
  ASSERT_NE(land, nullptr);
  const TrackShape& shape = *s.FindFirst<TrackBuilder>()->shape();
  TrackStyle style;
  size_t triangles = 0;
  bool glows = false;
  for (Transform* tile : land->transform().children()) {
    EXPECT_EQ(tile->object().Find<Collider>(), nullptr);
    // A tile may hold several meshes, and each of its components has to be a MeshView. One glowing
    // mesh anywhere on the land is enough for the lamp check after the loops.
    for (auto& c : tile->object().components()) {
      auto* view = dynamic_cast<MeshView*>(c.get());
      ASSERT_NE(view, nullptr);
      glows = glows || view->emissive > 0;
      const Mesh& m = *view->mesh();
      triangles += m.triangleCount();
      for (Vec3 v : m.vertices) {
        // DistanceFromRoad counts from the road's edge, so half the width is not added here.
        // Within this strip a vertex must lie flat, below 5 cm, or pass overhead, above 4 m.
        if (DistanceFromRoad(shape, v) < style.kerbWidth + style.barrierGap - 0.3f) {
          ASSERT_TRUE(v.y < 0.05f || v.y > 4.0f) << v.x << " " << v.y << " " << v.z;
        }
      }
    }
  }
  EXPECT_GT(triangles, 5000u);
  EXPECT_TRUE(glows) << "a night track has lit lamps";

  // The land hidden under the road is left out, but between each kerb and its barrier, bends
  // included, the ground stays whole: every point there lies over a triangle of the land.
  struct Flat {
    Vec3 a, b, c;
  };
  // Holds the land triangles worth searching, gathered once because each probe point below scans
  // the whole list.
  std::vector<Flat> near;
  for (Transform* tile : land->transform().children())
    for (auto& c : tile->object().components()) {
      const Mesh& m = *dynamic_cast<MeshView*>(c.get())->mesh();
      for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Flat f{m.vertices[m.indices[i]], m.vertices[m.indices[i + 1]],
               m.vertices[m.indices[i + 2]]};
        // Keeps triangles that lie wholly below height 0 and have a corner within 20 m of the
        // road. The height test leaves out things standing on the land: a triangle with corners at
        // -0.1, -0.1 and 0.2 is dropped and cannot pass for ground.
        if (std::max({f.a.y, f.b.y, f.c.y}) < 0 &&
            std::min({DistanceFromRoad(shape, f.a), DistanceFromRoad(shape, f.b),
                      DistanceFromRoad(shape, f.c)}) < 20)
          near.push_back(f);
      }
    }
  // Looks straight down, ignoring height: a point is inside when it is on the same side of all
  // three edges. Both signs are accepted, so winding does not matter, and a point on an edge
  // counts as covered. For corners (0,0), (4,0), (0,4) in x and z, the point (1,1) gives 4, 8, 4
  // and is inside; (5,1) gives 4, -8, 5 and is outside.
  auto covered = [&](Vec3 p) {
    auto side = [](Vec3 p, Vec3 a, Vec3 b) {
      return (b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x);
    };
    for (const Flat& f : near) {
      float s0 = side(p, f.a, f.b), s1 = side(p, f.b, f.c), s2 = side(p, f.c, f.a);
      if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) return true;
    }
    return false;
  };
  for (const TrackSample& t : shape.samples())
    for (float side : {-1.0f, 1.0f})
      for (float beyond : {style.kerbWidth + 0.05f, style.kerbWidth + style.barrierGap * 0.5f,
                           style.kerbWidth + style.barrierGap - 0.05f}) {
        // Six probes per sample, three on either side: just past the kerb, halfway across the gap
        // and just short of the barrier. Half the sample's own width moves each from the centre
        // line to the road's edge first.
        Vec3 p = t.position + t.right * (side * (t.width / 2 + beyond));
        ASSERT_TRUE(covered(p)) << "no ground at " << p.x << ", " << p.z << ", " << beyond
                                << " m beyond the road's edge";
      }
  // The nitro pickup shows a spinning canister, the pickup itself keeps no new collider.
  SceneObject* canister = s.Find("NitroLook");
  ASSERT_NE(canister, nullptr);
  // As a child of the pickup, the canister follows it wherever the placement puts it.
  EXPECT_EQ(canister->transform().parent(), &s.Find("Boost")->transform());
  EXPECT_EQ(s.Find("Boost")->Find<Collider>(), nullptr);
  EXPECT_NE(canister->Find<Turntable>(), nullptr);
  // The track's setting must reach a camera that is a separate object, listed after the track.
  EXPECT_EQ(s.Find("Eye")->Find<Camera>()->skyTopColor.x, FindTrackSetting("night").skyTop.x);

  // The same points give the same land.
  auto again = BuildTrack(kDressed);
  SceneObject* land2 = again->scene->Find("Land");
  ASSERT_EQ(land2->transform().children().size(), land->transform().children().size());
  // One tile, the fourth, stands for the whole land. The size checks before the loop keep its
  // indexing within both meshes, and the comparison has no tolerance: any varied scenery has to
  // come out identical on each build.
  const Mesh& a = *land->transform().children()[3]->object().Find<MeshView>()->mesh();
  const Mesh& c = *land2->transform().children()[3]->object().Find<MeshView>()->mesh();
  ASSERT_EQ(a.vertices.size(), c.vertices.size());
  for (size_t i = 0; i < a.vertices.size(); ++i)
    EXPECT_EQ((a.vertices[i] - c.vertices[i]).SqrLength(), 0.0f);
}

}  // namespace
}  // namespace bw

/*
 * Turns collider fields into Bullet shapes and tells the physics world when a collider comes, goes
 * or changes shape. The activation calls add and remove it, while Shape builds the Bullet shape on
 * demand through the class's own MakeShape and keeps it until it is marked dirty. Building and
 * overlay drawing start from the same absolute world scale, so the outline follows the shape.
 * Meshes also have their JSON reader here, which checks the indices before a shape is built from
 * them.
 */
#include "platform/physics/Collider.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/DebugDraw.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/MeshField.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"

namespace bw {

namespace {

Vec3 Abs(Vec3 v) {
  return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// The twelve edges of a box of half extents `h` at pose (p, q).
void DrawBox(DebugDraw& draw, Vec3 p, Quat q, Vec3 h) {
  // The bits of i pick the sign along x, y and z: corner 5 (binary 101) is at +x, -y, +z.
  auto corner = [&](int i) {
    return p + q * Vec3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
  };
  // An edge joins two corners that differ in one bit. Drawing it only from the corner where that
  // bit is clear gives each edge once: 8 * 3 / 2 = 12 lines.
  for (int i = 0; i < 8; ++i)
    for (int bit = 1; bit < 8; bit <<= 1)
      if (!(i & bit)) draw.DrawLine(corner(i), corner(i | bit));
}

}  // namespace

// ---- the common part ------------------------------------------------------------------------

Collider::~Collider() {
  if (rt_->world) rt_->world->Remove(*this);
}

void Collider::OnCreate() {
  if (PhysicsWorld* world = scene().System<PhysicsWorld>()) world->Expect(*this);
}

void Collider::OnActivated() {
  if (!enabled_ || rt_->world) return;  // switched off, or already in the world
  if (PhysicsWorld* world = scene().System<PhysicsWorld>()) world->Add(*this);
}

void Collider::OnDeactivated() {
  if (rt_->world) rt_->world->Remove(*this);
}

// The flag is written before OnActivated, which tests it. On an inactive object only the flag
// changes, and the object's next activation adds the collider.
void Collider::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (!on)
    OnDeactivated();
  else if (IsActive())
    OnActivated();
}

// The dirty mark is set even outside a world, so a collider changed while inactive is rebuilt when
// its shape is next asked for.
void Collider::ShapeChanged() {
  rt_->shapeDirty = true;
  if (rt_->world) rt_->world->ShapeChanged(*this);
}

// The reference holds only until the next rebuild, which frees the old shape. A changed world
// scale is not noticed here: the cached shape keeps the scale it was built with until shapeDirty
// is set.
btCollisionShape& Collider::Shape() {
  auto& rt = *rt_;
  if (rt.shapeDirty || !rt.shape) {
    ShapeData data;
    auto shape = MakeShape(Abs(WorldScale(transform())), data);
    rt.shape = std::move(shape);  // the old shape goes before the data it used
    rt.shapeData = std::move(data);
    rt.shapeDirty = false;
  }
  return *rt.shape;
}

void Collider::DrawDevOverlay(DebugDraw& draw) {
  const Transform& t = transform();
  Vec3 scale = Abs(WorldScale(t));
  Vec3 color = draw.color();
  draw.SetColor(isTrigger ? Vec3{1, 0.8f, 0.2f} : Vec3{0.4f, 0.8f, 1});
  // The centre is scaled before it is rotated: a centre of (1, 0, 0) at scale 2 lies 2 units along
  // the object's own x axis.
  DrawShape(draw, t.position() + t.rotation() * Scale(center, scale), t.rotation(), scale);
  draw.SetColor(color);
}

// ---- box, sphere, capsule ---------------------------------------------------------------------

void BoxShape::Describe(ClassBuilder<BoxShape>& c) {
  DescribeCommon(c);
  c.Field("size", &BoxShape::size)
      .Check<Vec3>(
          &BoxShape::size, [](const Vec3& s) { return s.x > 0 && s.y > 0 && s.z > 0; },
          "a box needs a size above 0 along every axis");
}
BW_REGISTER_COMPONENT(BoxShape);

BulletPtr<btCollisionShape> BoxShape::MakeShape(Vec3 scale, ShapeData&) {
  // Bullet takes half extents: a size of 4 at scale 0.5 gives 1. Abs keeps a negative size set
  // from code from making a negative extent.
  return MakeBullet<btBoxShape>(ToBt(Scale(Abs(size), scale) * 0.5f));
}

void BoxShape::DrawShape(DebugDraw& draw, Vec3 p, Quat q, Vec3 scale) const {
  DrawBox(draw, p, q, Scale(Abs(size), scale) * 0.5f);
}

void SphereShape::Describe(ClassBuilder<SphereShape>& c) {
  DescribeCommon(c);
  c.Field("radius", &SphereShape::radius)
      .Check<float>(
          &SphereShape::radius, [](const float& r) { return r > 0; },
          "a sphere needs a radius above 0");
}
BW_REGISTER_COMPONENT(SphereShape);

BulletPtr<btCollisionShape> SphereShape::MakeShape(Vec3 scale, ShapeData&) {
  // A sphere cannot stretch, so the largest scale counts: radius 0.5 at scale (1, 3, 2) becomes
  // 1.5.
  return MakeBullet<btSphereShape>(radius * std::max({scale.x, scale.y, scale.z}));
}

void SphereShape::DrawShape(DebugDraw& draw, Vec3 p, Quat, Vec3 scale) const {
  draw.DrawWireSphere(p, radius * std::max({scale.x, scale.y, scale.z}));
}

void CapsuleShape::Describe(ClassBuilder<CapsuleShape>& c) {
  DescribeCommon(c);
  c.Field("radius", &CapsuleShape::radius)
      .Check<float>(
          &CapsuleShape::radius, [](const float& r) { return r > 0; },
          "a capsule needs a radius above 0")
      .Field("height", &CapsuleShape::height)
      .Field("direction", &CapsuleShape::direction)
      .Check<int32_t>(
          &CapsuleShape::direction, [](const int32_t& d) { return d >= 0 && d <= 2; },
          "a capsule's direction is 0 (x), 1 (y) or 2 (z)");
}
BW_REGISTER_COMPONENT(CapsuleShape);

namespace {
// Radius and length of the straight part of a capsule at a scale.
void CapsuleSize(const CapsuleShape& c, Vec3 scale, float& radius, float& straight) {
  float along[3] = {scale.x, scale.y, scale.z};
  int axis = std::clamp(c.direction, 0, 2);
  // The two axes across the capsule, wrapping round: for y (1) they are z (2) and x (0). The
  // larger scale wins, so the cross-section stays round.
  float across = std::max(along[(axis + 1) % 3], along[(axis + 2) % 3]);
  radius = c.radius * across;
  // Height 2 and radius 0.5 at scale 1 leave 2 - 1 = 1. A height below two radii leaves 0, which
  // makes the capsule a sphere.
  straight = std::max(0.0f, c.height * along[axis] - 2 * radius);
}
}  // namespace

BulletPtr<btCollisionShape> CapsuleShape::MakeShape(Vec3 scale, ShapeData&) {
  float r, straight;
  CapsuleSize(*this, scale, r, straight);
  // Bullet's capsules take the distance between the centres of the round ends, not the full
  // height, hence the straight part. The clamp matches the one in CapsuleSize, so a direction out
  // of range picks the same axis in both.
  switch (std::clamp(direction, 0, 2)) {
    case 0:
      return MakeBullet<btCapsuleShapeX>(r, straight);
    case 2:
      return MakeBullet<btCapsuleShapeZ>(r, straight);
    default:
      return MakeBullet<btCapsuleShape>(r, straight);
  }
}

void CapsuleShape::DrawShape(DebugDraw& draw, Vec3 p, Quat q, Vec3 scale) const {
  float r, straight;
  CapsuleSize(*this, scale, r, straight);
  const Vec3 axes[3] = {Vec3::Right(), Vec3::Up(), Vec3::Forward()};
  int axis = std::clamp(direction, 0, 2);
  // Half the straight part, from the middle to the centre of one round end; the four lines below
  // join the two spheres along the sides.
  Vec3 a = q * axes[axis] * (straight * 0.5f);
  Vec3 side1 = q * axes[(axis + 1) % 3] * r, side2 = q * axes[(axis + 2) % 3] * r;
  draw.DrawWireSphere(p + a, r);
  draw.DrawWireSphere(p - a, r);
  for (Vec3 s : {side1, -side1, side2, -side2}) draw.DrawLine(p + a + s, p - a + s);
}

// ---- meshes -----------------------------------------------------------------------------------

void MeshShape::Describe(ClassBuilder<MeshShape>& c) {
  DescribeCommon(c);
  c.Field("mesh", &MeshShape::mesh)
      .Check<Mesh>(
          &MeshShape::mesh, [](const Mesh& m) { return !m.vertices.empty(); },
          "a mesh collider needs at least one vertex")
      .Field("convex", &MeshShape::convex)
      .Validate([](const MeshShape& m, CheckReport& report) {
        // The same parent search as in MakeShape, which would quietly build a hull for such a
        // mesh; here the scene's author is told.
        if (!m.convex && m.object().FindInParents<RigidBody>())
          report.Error("convex",
                       "a triangle mesh cannot move with a rigid body: set convex to true, or move "
                       "the collider out from under the rigid body");
      });
}
BW_REGISTER_COMPONENT(MeshShape);

void MeshShape::SetMesh(Mesh m) {
  mesh = std::move(m);
  ShapeChanged();
}

BulletPtr<btCollisionShape> MeshShape::MakeShape(Vec3 scale, ShapeData& data) {
  // Triangles serve static scenery only. The parent search finds a rigid body even before Body()
  // has been resolved, and a mesh without triangles can only be a hull of its points.
  const bool hull =
      convex || Body() || mesh.triangleCount() == 0 || object().FindInParents<RigidBody>();
  if (hull) {
    auto shape = MakeBullet<btConvexHullShape>();
    // The false puts off the bounds until every point is in, so recalcLocalAabb must follow the
    // loop.
    for (Vec3 v : mesh.vertices) shape->addPoint(ToBt(Scale(v, scale)), false);
    // A single point at the origin keeps the hull of an empty mesh from having no points at all.
    if (mesh.vertices.empty()) shape->addPoint(btVector3(0, 0, 0), false);
    shape->recalcLocalAabb();
    shape->optimizeConvexHull();
    return shape;
  }
  auto triangles = MakeBullet<btTriangleMesh>(true, false);
  triangles->preallocateVertices(static_cast<int>(mesh.vertices.size()));
  const size_t n = mesh.vertices.size();
  // Indices left over after the last full triangle are ignored: 7 indices make two triangles.
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    if (a >= n || b >= n || c >= n) continue;  // the loader reports these; code-built meshes skip
    triangles->addTriangle(ToBt(Scale(mesh.vertices[a], scale)),
                           ToBt(Scale(mesh.vertices[b], scale)),
                           ToBt(Scale(mesh.vertices[c], scale)), false);
  }
  // With every triangle skipped there is nothing to build a tree over, so a sphere of radius 0
  // takes its place and Shape still has something to return.
  if (triangles->getNumTriangles() == 0) {
    auto shape = MakeBullet<btSphereShape>(0.0f);
    return shape;
  }
  auto shape = MakeBullet<btBvhTriangleMeshShape>(triangles.get(), true, true);
  // Edge information lets contacts on the shared edge of two triangles use the face's normal,
  // so a body sliding over the track does not catch on the seams.
  auto edges = MakeBullet<btTriangleInfoMap>();
  btGenerateInternalEdgeInfo(shape.get(), edges.get());
  // The shape holds plain pointers to both objects, so they must live as long as it does. Moving
  // the owning pointers leaves the objects at the same addresses.
  data.triangles = std::move(triangles);
  data.edges = std::move(edges);
  return shape;
}

void MeshShape::DrawShape(DebugDraw& draw, Vec3 p, Quat q, Vec3 scale) const {
  if (mesh.vertices.empty()) return;
  // The bounds only: a track's thousands of triangles would drown the overlay.
  Vec3 lo = mesh.vertices[0], hi = lo;
  for (Vec3 v : mesh.vertices) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  // The mesh need not be centred on its origin, so the box is shifted to the middle of the bounds:
  // x from 0 to 4 gives a middle of 2 and a half extent of 2.
  DrawBox(draw, p + q * Scale((lo + hi) * 0.5f, scale), q, Scale(hi - lo, scale) * 0.5f);
}

void FieldCodec<Mesh>::Read(const Json& j, Mesh& v, FieldReader& r) {
  if (!j.is_object() || !j.contains("vertices"))
    return r.Error(std::string("expected a ") + kName + ", got " + JsonKind(j));
  for (auto& [key, value] : j.items())
    if (key != "vertices" && key != "triangles") r.Error("unknown key '" + key + "' in a mesh");
  // The vertices are read first because the index check below needs their number.
  FieldCodec<std::vector<Vec3>>::Read(j["vertices"], v.vertices, r);
  // Cleared before the early return, so a mesh given without triangles keeps no old ones and
  // becomes a hull.
  v.indices.clear();
  if (!j.contains("triangles")) return;
  const Json& t = j["triangles"];
  if (!t.is_array() || t.size() % 3 != 0)
    return r.Error("a mesh's triangles are a list of vertex indices, three per triangle");
  for (const Json& index : t) {
    // The type is tested before the value is read, and the range is compared as signed, so -1 is
    // refused rather than wrapped to a huge index. With 4 vertices, 0 to 3 pass. The first bad
    // index ends the reading, and those before it stay in the mesh.
    if (!index.is_number_integer() || index.get<int64_t>() < 0 ||
        index.get<int64_t>() >= static_cast<int64_t>(v.vertices.size()))
      return r.Error("a triangle's index " + index.dump() + " is not one of the " +
                     std::to_string(v.vertices.size()) + " vertices");
    v.indices.push_back(static_cast<uint32_t>(index.get<int64_t>()));
  }
}

}  // namespace bw

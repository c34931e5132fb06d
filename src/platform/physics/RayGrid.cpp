#include "platform/physics/RayGrid.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/WatchedBroadphase.h"

namespace bw {

namespace {

constexpr float kCellSize = 4.0f;          // metres: a wheel's cast stays in one or two cells
constexpr size_t kMostCells = 1u << 20;    // a vast world gets coarser cells, not more memory
constexpr float kMargin = 0.01f;           // the triangle test's edge tolerance, with room
constexpr uint32_t kStaticBit = 1u << 31;  // a cell entry that is a static shape, not a triangle
// A ray test accepts points up to 1e-4 of a triangle's size outside its edges: the bounds allow ten
// times that, and for the rounding of the mesh's pose, a little more far from the origin.
constexpr float kEdgeSlack = 1e-3f;
constexpr float kRoundingSlack = 1e-5f;
constexpr int kCarCellsPerSide = 4;  // a car cell is 4 x 4 triangle cells: a car is small

// Each triangle of a mesh, in the mesh's own space, as Bullet's tree hands them to a ray.
struct Collect : btInternalTriangleIndexCallback {
  void internalProcessTriangleIndex(btVector3* t, int part, int index) override {
    (void)part;
    out->push_back({t[0], t[1], t[2], index});
  }
  struct Item {
    btVector3 a, b, c;
    int index;
  };
  std::vector<Item>* out;
};

bool IsGridMesh(const btCollisionObject& o) {
  return o.isStaticObject() && o.getCollisionShape() &&
         o.getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE;
}

// The segment from + t (to - from), t in [0, fraction], against a box: a conservative slab test.
bool SegmentMeetsBox(const btVector3& from, const btVector3& to, btScalar fraction,
                     const btVector3& lo, const btVector3& hi) {
  btScalar t0 = 0, t1 = fraction;
  for (int i = 0; i < 3; ++i) {
    const btScalar d = to[i] - from[i];
    if (std::fabs(d) < 1e-12f) {
      if (from[i] < lo[i] - kMargin || from[i] > hi[i] + kMargin) return false;
      continue;
    }
    btScalar a = (lo[i] - kMargin - from[i]) / d, b = (hi[i] + kMargin - from[i]) / d;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

void RayGrid::Build(btCollisionWorld& world, int rayMask) {
  meshes_.clear();
  triangles_.clear();
  statics_.clear();
  moving_.clear();
  btVector3 lo(BT_LARGE_FLOAT, 0, BT_LARGE_FLOAT), hi(-BT_LARGE_FLOAT, 0, -BT_LARGE_FLOAT);
  Gather(world, rayMask, lo, hi);
  watched_ = dynamic_cast<const WatchedBroadphase*>(world.getBroadphase());
  candidates_.clear();
  candidates_.reserve(moving_.size());
  bodyStamp_.assign(moving_.size(), 0);
  carCellBodies_.reserve(moving_.size() * 9);  // room for each body across 3 x 3 cells
  bodyCast_ = 0;
  stamp_.assign(triangles_.size(), 0);
  staticStamp_.assign(statics_.size(), 0);
  cast_ = 0;
  meshCast_.assign(meshes_.size(), 0);
  meshFrom_.resize(meshes_.size());
  meshTo_.resize(meshes_.size());
  meshAllowed_.assign(meshes_.size(), 0);
  if (triangles_.empty() && statics_.empty()) {
    nx_ = nz_ = 0;
    cellStart_.assign(1, 0);
    cellEntries_.clear();
    return;
  }
  SizeCells(lo, hi);
  FillCells();
  NoteCellHeights();
  carCell_ = cell_ * kCarCellsPerSide;
  perCarCell_ = 1.0f / carCell_;
  carNx_ = (nx_ + kCarCellsPerSide - 1) / kCarCellsPerSide;
  carNz_ = (nz_ + kCarCellsPerSide - 1) / kCarCellsPerSide;
  carCellStart_.assign(static_cast<size_t>(carNx_) * carNz_ + 1, 0);
  carCellFill_.assign(carCellStart_.size(), 0);
  if (watched_) sortedAt_ = watched_->boundsChanges - 1;  // sort at the first cast
}

void RayGrid::Gather(btCollisionWorld& world, int rayMask, btVector3& lo, btVector3& hi) {
  const btCollisionObjectArray& objects = world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject* o = objects[i];
    const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    if (!proxy || (proxy->m_collisionFilterGroup & rayMask) == 0) continue;
    if (!o->isStaticObject()) {
      moving_.push_back(o);
      continue;
    }
    if (IsGridMesh(*o)) {
      AddMesh(*o, lo, hi);
      continue;
    }
    statics_.push_back(o);
    lo.setX(std::min(lo.x(), proxy->m_aabbMin.x()));
    lo.setZ(std::min(lo.z(), proxy->m_aabbMin.z()));
    hi.setX(std::max(hi.x(), proxy->m_aabbMax.x()));
    hi.setZ(std::max(hi.z(), proxy->m_aabbMax.z()));
  }
}

void RayGrid::AddMesh(btCollisionObject& o, btVector3& lo, btVector3& hi) {
  auto* shape = static_cast<btBvhTriangleMeshShape*>(o.getCollisionShape());
  std::vector<Collect::Item> items;
  Collect collect;
  collect.out = &items;
  btVector3 big(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
  shape->getMeshInterface()->InternalProcessAllTriangles(&collect, -big, big);
  const int mesh = static_cast<int>(meshes_.size());
  const btTransform& pose = o.getWorldTransform();
  meshes_.push_back({&o, pose, pose.inverse()});
  for (const Collect::Item& it : items) {
    // The plane as Bullet's triangle ray test computes it, once.
    const btVector3 normal = (it.b - it.a).cross(it.c - it.a);
    btScalar tolerance = normal.length2();
    tolerance *= btScalar(-0.0001);
    triangles_.push_back({{it.a, it.b, it.c}, normal, it.a.dot(normal), tolerance, mesh, it.index});
    for (const btVector3& v : {it.a, it.b, it.c}) {
      btVector3 w = pose * v;
      lo.setX(std::min(lo.x(), w.x()));
      lo.setZ(std::min(lo.z(), w.z()));
      hi.setX(std::max(hi.x(), w.x()));
      hi.setZ(std::max(hi.z(), w.z()));
    }
  }
}

void RayGrid::SizeCells(const btVector3& lo, const btVector3& hi) {
  cell_ = kCellSize;
  const float width = hi.x() - lo.x() + 2 * kMargin, depth = hi.z() - lo.z() + 2 * kMargin;
  while (static_cast<double>(std::ceil(width / cell_)) * std::ceil(depth / cell_) > kMostCells)
    cell_ *= 2;
  minX_ = lo.x() - kMargin;
  minZ_ = lo.z() - kMargin;
  nx_ = std::max(1, static_cast<int>(std::ceil(width / cell_)));
  nz_ = std::max(1, static_cast<int>(std::ceil(depth / cell_)));
}

// An entry's bounds (a triangle's, or a static shape's with kStaticBit). A triangle's grow with
// its distance from the origin and, as the ray test's edge tolerance reaches out in the
// triangle's plane, with its size along each axis the plane leans into (a level triangle's
// heights grow by the margin only).
RayGrid::Entry RayGrid::BoundsOf(uint32_t entry) const {
  Entry e{{BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT},
          {-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT},
          entry};
  float grow[3] = {kMargin, kMargin, kMargin};
  if (entry & kStaticBit) {
    const btBroadphaseProxy* proxy = statics_[entry & ~kStaticBit]->getBroadphaseHandle();
    for (int a = 0; a < 3; ++a) {
      e.lo[a] = proxy->m_aabbMin[a];
      e.hi[a] = proxy->m_aabbMax[a];
    }
  } else {
    const Triangle& t = triangles_[entry];
    const btTransform& pose = meshes_[t.mesh].pose;
    float far = 0;
    for (const btVector3& v : t.v) {
      const btVector3 w = pose * v;
      for (int a = 0; a < 3; ++a) {
        e.lo[a] = std::min(e.lo[a], w[a]);
        e.hi[a] = std::max(e.hi[a], w[a]);
        far = std::max(far, std::fabs(w[a]));
      }
    }
    const float longest = std::max(
        {(t.v[1] - t.v[0]).length(), (t.v[2] - t.v[1]).length(), (t.v[0] - t.v[2]).length()});
    btVector3 n = pose.getBasis() * (t.v[1] - t.v[0]).cross(t.v[2] - t.v[0]);
    const float n2 = n.length2();
    for (int a = 0; a < 3; ++a) {
      // The longest in-plane step along axis a is sqrt(1 - n_a^2) of a unit step.
      const float lean = n2 > 0 ? std::sqrt(std::max(0.0f, 1 - n[a] * n[a] / n2)) : 1.0f;
      grow[a] += kEdgeSlack * longest * lean + kRoundingSlack * far;
    }
  }
  for (int a = 0; a < 3; ++a) {
    e.lo[a] -= grow[a];
    e.hi[a] += grow[a];
  }
  return e;
}

// The cells under an entry's bounds.
void RayGrid::Footprint(const Entry& e, int& x0, int& x1, int& z0, int& z1) const {
  x0 = std::clamp(static_cast<int>((e.lo[0] - minX_) / cell_), 0, nx_ - 1);
  x1 = std::clamp(static_cast<int>((e.hi[0] - minX_) / cell_), 0, nx_ - 1);
  z0 = std::clamp(static_cast<int>((e.lo[2] - minZ_) / cell_), 0, nz_ - 1);
  z1 = std::clamp(static_cast<int>((e.hi[2] - minZ_) / cell_), 0, nz_ - 1);
}

void RayGrid::FillCells() {
  const uint32_t triangleCount = static_cast<uint32_t>(triangles_.size());
  const uint32_t staticCount = static_cast<uint32_t>(statics_.size());
  std::vector<Entry> entries;
  entries.reserve(triangleCount + staticCount);
  for (uint32_t i = 0; i < triangleCount; ++i) entries.push_back(BoundsOf(i));
  for (uint32_t i = 0; i < staticCount; ++i) entries.push_back(BoundsOf(i | kStaticBit));
  // Two passes over the footprints: count per cell, then fill.
  cellStart_.assign(static_cast<size_t>(nx_) * nz_ + 1, 0);
  for (const Entry& e : entries) {
    int x0, x1, z0, z1;
    Footprint(e, x0, x1, z0, z1);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) ++cellStart_[static_cast<size_t>(z) * nx_ + x + 1];
  }
  for (size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
  cellEntries_.resize(cellStart_.back());
  std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
  for (const Entry& e : entries) {
    int x0, x1, z0, z1;
    Footprint(e, x0, x1, z0, z1);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) cellEntries_[fill[static_cast<size_t>(z) * nx_ + x]++] = e;
  }
}

// Each cell's range of heights, over its entries' bounds (an empty cell has none).
void RayGrid::NoteCellHeights() {
  cellLow_.assign(cellStart_.size() - 1, BT_LARGE_FLOAT);
  cellHigh_.assign(cellStart_.size() - 1, -BT_LARGE_FLOAT);
  for (size_t c = 0; c + 1 < cellStart_.size(); ++c)
    for (uint32_t k = cellStart_[c]; k < cellStart_[c + 1]; ++k) {
      cellLow_[c] = std::min(cellLow_[c], cellEntries_[k].lo[1]);
      cellHigh_[c] = std::max(cellHigh_[c], cellEntries_[k].hi[1]);
    }
}

bool RayGrid::TestTriangle(const Triangle& t, const btVector3& from, const btVector3& to,
                           unsigned flags, btScalar& fraction, btVector3& normal) const {
  // Bullet's own triangle ray test, step for step, so a hit lands where its tree walk puts it.
  const btVector3 &vert0 = t.v[0], &vert1 = t.v[1], &vert2 = t.v[2];
  btVector3 triangleNormal = t.normal;
  const btScalar dist = t.offset;
  btScalar distA = triangleNormal.dot(from);
  distA -= dist;
  btScalar distB = triangleNormal.dot(to);
  distB -= dist;
  if (distA * distB >= btScalar(0.0)) return false;
  if ((flags & btTriangleRaycastCallback::kF_FilterBackfaces) != 0 && distA <= btScalar(0.0))
    return false;
  const btScalar projLength = distA - distB;
  const btScalar distance = distA / projLength;
  if (!(distance < fraction)) return false;
  const btScalar edgeTolerance = t.tolerance;
  btVector3 point;
  point.setInterpolate3(from, to, distance);
  const btVector3 v0p = vert0 - point, v1p = vert1 - point;
  if (v0p.cross(v1p).dot(triangleNormal) < edgeTolerance) return false;
  const btVector3 v2p = vert2 - point;
  if (v1p.cross(v2p).dot(triangleNormal) < edgeTolerance) return false;
  if (v2p.cross(v0p).dot(triangleNormal) < edgeTolerance) return false;
  triangleNormal.normalize();
  const bool flip =
      (flags & btTriangleRaycastCallback::kF_KeepUnflippedNormal) == 0 && distA <= btScalar(0.0);
  normal = flip ? -triangleNormal : triangleNormal;
  fraction = distance;
  return true;
}

void RayGrid::CastTriangles(btCollisionWorld::RayResultCallback& callback, const btVector3& from,
                            const btVector3& to) {
  if (nx_ == 0) return;
  if (++cast_ == 0) {  // the stamps wrapped: start them over
    std::fill(stamp_.begin(), stamp_.end(), 0);
    std::fill(staticStamp_.begin(), staticStamp_.end(), 0);
    std::fill(meshCast_.begin(), meshCast_.end(), 0);
    cast_ = 1;
  }
  const unsigned flags = callback.m_flags;
  const btVector3 &lo = segmentLo_, &hi = segmentHi_;
  // The cells the segment's ground track crosses, in order along it (a 2D grid walk).
  const float x0 = (from.x() - minX_) / cell_, z0 = (from.z() - minZ_) / cell_;
  const float dx = (to.x() - from.x()) / cell_, dz = (to.z() - from.z()) / cell_;
  // Clip the segment to the grid.
  float tEnter = 0, tLeave = 1;
  for (auto [p, d, n] : {std::tuple{x0, dx, nx_}, std::tuple{z0, dz, nz_}}) {
    if (std::fabs(d) < 1e-12f) {
      if (p < 0 || p > static_cast<float>(n)) return;
      continue;
    }
    float a = (0 - p) / d, b = (static_cast<float>(n) - p) / d;
    if (a > b) std::swap(a, b);
    tEnter = std::max(tEnter, a);
    tLeave = std::min(tLeave, b);
  }
  if (tEnter > tLeave) return;
  int cx = std::clamp(static_cast<int>(x0 + dx * tEnter), 0, nx_ - 1);
  int cz = std::clamp(static_cast<int>(z0 + dz * tEnter), 0, nz_ - 1);
  const int sx = dx > 0 ? 1 : -1, sz = dz > 0 ? 1 : -1;
  const float inf = BT_LARGE_FLOAT;
  const float stepX = std::fabs(dx) < 1e-12f ? inf : std::fabs(1 / dx);
  const float stepZ = std::fabs(dz) < 1e-12f ? inf : std::fabs(1 / dz);
  float nextX = std::fabs(dx) < 1e-12f ? inf : ((cx + (sx > 0 ? 1 : 0)) - x0) / dx;
  float nextZ = std::fabs(dz) < 1e-12f ? inf : ((cz + (sz > 0 ? 1 : 0)) - z0) / dz;
  // A cell whose entries all lie above or below the part of the segment over it is passed by
  // (an opponent's level sensor ray over the road): its heights, a little wider for rounding.
  const float fromY = from.y(), dy = to.y() - from.y(), slack = kMargin + 1e-4f * std::fabs(dy);
  float cellEnter = tEnter;
  for (;;) {
    const size_t c = static_cast<size_t>(cz) * nx_ + cx;
    const float cellLeave = std::min({nextX, nextZ, tLeave});
    const float yA = fromY + dy * cellEnter, yB = fromY + dy * cellLeave;
    const bool passes =
        cellHigh_[c] < std::min(yA, yB) - slack || cellLow_[c] > std::max(yA, yB) + slack;
    for (uint32_t k = passes ? cellStart_[c + 1] : cellStart_[c]; k < cellStart_[c + 1]; ++k) {
      const Entry& e = cellEntries_[k];
      if (e.hi[0] < lo.x() || e.lo[0] > hi.x() || e.hi[1] < lo.y() || e.lo[1] > hi.y() ||
          e.hi[2] < lo.z() || e.lo[2] > hi.z())
        continue;
      const uint32_t i = e.id;
      if (i & kStaticBit) {
        CastStatic(callback, i & ~kStaticBit);
        continue;
      }
      if (stamp_[i] == cast_) continue;
      stamp_[i] = cast_;
      const Triangle& t = triangles_[i];
      if (meshCast_[t.mesh] != cast_) {
        meshCast_[t.mesh] = cast_;
        const Mesh& m = meshes_[t.mesh];
        meshAllowed_[t.mesh] = callback.needsCollision(m.object->getBroadphaseHandle()) ? 1 : 0;
        meshFrom_[t.mesh] = m.toLocal * from;
        meshTo_[t.mesh] = m.toLocal * to;
      }
      if (!meshAllowed_[t.mesh]) continue;
      btScalar fraction = callback.m_closestHitFraction;
      btVector3 normal;
      if (!TestTriangle(t, meshFrom_[t.mesh], meshTo_[t.mesh], flags, fraction, normal)) continue;
      const btCollisionObject* object = meshes_[t.mesh].object;
      btCollisionWorld::LocalShapeInfo shape;
      shape.m_shapePart = 0;
      shape.m_triangleIndex = t.index;
      btCollisionWorld::LocalRayResult result(
          object, &shape, object->getWorldTransform().getBasis() * normal, fraction);
      callback.addSingleResult(result, true);
    }
    const float leave = std::min(nextX, nextZ);
    // Nothing in a later cell can be closer than a hit already before this cell's far edge.
    if (leave >= tLeave || callback.m_closestHitFraction <= leave) return;
    cellEnter = leave;
    if (nextX < nextZ) {
      cx += sx;
      nextX += stepX;
    } else {
      cz += sz;
      nextZ += stepZ;
    }
    if (cx < 0 || cz < 0 || cx >= nx_ || cz >= nz_) return;
  }
}

void RayGrid::CastObject(btCollisionWorld::RayResultCallback& callback, btCollisionObject& o) {
  // The caller has seen the segment's bounds meet the object's (grown by kMargin).
  btBroadphaseProxy* proxy = o.getBroadphaseHandle();
  if (!callback.needsCollision(proxy)) return;
  if (!SegmentMeetsBox(from_.getOrigin(), to_.getOrigin(), callback.m_closestHitFraction,
                       proxy->m_aabbMin, proxy->m_aabbMax))
    return;
  btCollisionWorld::rayTestSingle(from_, to_, &o, o.getCollisionShape(), o.getWorldTransform(),
                                  callback);
}

void RayGrid::CastStatic(btCollisionWorld::RayResultCallback& callback, uint32_t i) {
  if (staticStamp_[i] == cast_) return;
  staticStamp_[i] = cast_;
  CastObject(callback, *statics_[i]);
}

void RayGrid::Cast(btCollisionWorld::RayResultCallback& callback, const btVector3& from,
                   const btVector3& to, const btCollisionObject* skip) {
  // Bullet's ray test starts from poses with no turn.
  from_.setIdentity();
  from_.setOrigin(from);
  to_.setIdentity();
  to_.setOrigin(to);
  segmentLo_ = from;
  segmentLo_.setMin(to);
  segmentHi_ = from;
  segmentHi_.setMax(to);
  CastTriangles(callback, from, to);
  FindMoving();
  for (int i : candidates_) CastMoving(callback, *moving_[static_cast<size_t>(i)], skip);
}

// The car cells under a box: outside the ground plan, the edge cells (a body and a ray that
// meet beyond the edge meet in the same edge cell, the clamp keeping their order).
void RayGrid::CarFootprint(const btVector3& lo, const btVector3& hi, int& x0, int& x1, int& z0,
                           int& z1) const {
  // Clamped before the cut to a whole number, which for a value at or above zero is its floor
  // (a lost body's NaN bounds land in the first cell).
  auto cell = [this](btScalar v, float origin, int n) {
    const float at = (static_cast<float>(v) - origin) * perCarCell_;
    return at > 0 ? static_cast<int>(std::min(at, static_cast<float>(n - 1))) : 0;
  };
  x0 = cell(lo.x(), minX_, carNx_);
  x1 = cell(hi.x(), minX_, carNx_);
  z0 = cell(lo.z(), minZ_, carNz_);
  z1 = cell(hi.z(), minZ_, carNz_);
}

void RayGrid::SortCars() {
  // Each body in the cells under its bounds, widened past the bounds test's margin.
  const btVector3 grow(2 * kMargin, 2 * kMargin, 2 * kMargin);
  std::fill(carCellStart_.begin(), carCellStart_.end(), 0);
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < moving_.size(); ++i) {
      const btBroadphaseProxy* proxy = moving_[i]->getBroadphaseHandle();
      if (!proxy) continue;
      int x0, x1, z0, z1;
      CarFootprint(proxy->m_aabbMin - grow, proxy->m_aabbMax + grow, x0, x1, z0, z1);
      for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
          const size_t c = static_cast<size_t>(z) * carNx_ + x;
          if (pass == 0)
            ++carCellStart_[c + 1];
          else
            carCellBodies_[carCellFill_[c]++] = static_cast<uint32_t>(i);
        }
    }
    if (pass == 1) break;
    for (size_t c = 1; c < carCellStart_.size(); ++c) carCellStart_[c] += carCellStart_[c - 1];
    carCellBodies_.resize(carCellStart_.back());  // grows only as far as the most ever sorted
    std::copy(carCellStart_.begin(), carCellStart_.end(), carCellFill_.begin());
  }
}

void RayGrid::FindMoving() {
  candidates_.clear();
  if (!watched_ || nx_ == 0) {  // no cells: every body, as they come
    for (size_t i = 0; i < moving_.size(); ++i) candidates_.push_back(static_cast<int>(i));
    return;
  }
  if (sortedAt_ != watched_->boundsChanges) {
    SortCars();
    sortedAt_ = watched_->boundsChanges;
  }
  if (++bodyCast_ == 0) {
    std::fill(bodyStamp_.begin(), bodyStamp_.end(), 0);
    bodyCast_ = 1;
  }
  int x0, x1, z0, z1;
  CarFootprint(segmentLo_, segmentHi_, x0, x1, z0, z1);
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      const size_t c = static_cast<size_t>(z) * carNx_ + x;
      for (uint32_t k = carCellStart_[c]; k < carCellStart_[c + 1]; ++k) {
        const uint32_t i = carCellBodies_[k];
        if (bodyStamp_[i] == bodyCast_) continue;
        bodyStamp_[i] = bodyCast_;
        candidates_.push_back(static_cast<int>(i));
      }
    }
  std::sort(candidates_.begin(), candidates_.end());
}

void RayGrid::CastMoving(btCollisionWorld::RayResultCallback& callback, btCollisionObject& o,
                         const btCollisionObject* skip) {
  if (&o == skip) return;  // the casting car's own body, before anything is looked at
  const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
  if (!proxy) return;
  const btVector3 &lo = proxy->m_aabbMin, &hi = proxy->m_aabbMax;
  if (hi.x() + kMargin < segmentLo_.x() || lo.x() - kMargin > segmentHi_.x() ||
      hi.y() + kMargin < segmentLo_.y() || lo.y() - kMargin > segmentHi_.y() ||
      hi.z() + kMargin < segmentLo_.z() || lo.z() - kMargin > segmentHi_.z())
    return;  // the slab test could not pass either
  CastObject(callback, o);
}

}  // namespace bw

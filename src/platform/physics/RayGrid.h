// Ray casts for the track. The static triangle meshes (road, kerbs, ground, barriers) sit in a
// uniform grid over the ground plane, with the other static shapes by their bounds, so a wheel's
// short cast or an opponent's sensor ray tests the few triangles and shapes of the cells it
// crosses instead of walking the broadphase and each mesh's tree. The moving bodies (the cars) sit
// in coarser cells of their own, sorted again whenever the broadphase has seen any bounds change,
// so a ray meets only the cars near it however many race; they are tested in the order they
// were gathered, as one by one they were. A hit is found with the same arithmetic Bullet's own
// ray test uses, in each mesh's own space, so results match it.
#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include <cstdint>
#include <tuple>
#include <vector>

namespace bw {

class RayGrid {
 public:
  // Rebuilds the grid from the world's static triangle meshes and lists its other objects; only
  // objects whose collision group meets `rayMask` take part.
  void Build(btCollisionWorld& world, int rayMask);
  // The closest hit along the segment, reported to the callback as btCollisionWorld::rayTest
  // does (with its flags); objects the callback's needsCollision refuses are skipped.
  // `skip` (the casting car, if any) is passed by before anything is tested.
  void Cast(btCollisionWorld::RayResultCallback& callback, const btVector3& from,
            const btVector3& to, const btCollisionObject* skip = nullptr);

  size_t triangleCount() const { return triangles_.size(); }

 private:
  struct Mesh {
    btCollisionObject* object;
    btTransform pose;     // the mesh's own space to the world
    btTransform toLocal;  // and back, as Bullet's ray test computes it
  };
  struct Triangle {
    btVector3 v[3];      // in the mesh's own space
    btVector3 normal;    // (v1 - v0) x (v2 - v0), unnormalised, as the ray test makes it
    btScalar offset;     // v0 . normal
    btScalar tolerance;  // the ray test's edge tolerance: -1e-4 |normal|^2
    int mesh;
    int index;  // its index in the mesh
  };
  // A cell's entry: a triangle, or a static shape with kStaticBit, with its world bounds grown by
  // more than any hit on it can stray, so a segment whose bounds miss them skips it unopened.
  struct Entry {
    float lo[3], hi[3];
    uint32_t id;
  };
  // The steps of Build: sort the world's objects into meshes' triangles, other statics and
  // bodies, widening the ground plan's bounds; size the cells over that plan; put each entry in
  // the cells under its bounds; note each cell's heights.
  void Gather(btCollisionWorld& world, int rayMask, btVector3& lo, btVector3& hi);
  void AddMesh(btCollisionObject& o, btVector3& lo, btVector3& hi);
  void SizeCells(const btVector3& lo, const btVector3& hi);
  Entry BoundsOf(uint32_t entry) const;
  void Footprint(const Entry& e, int& x0, int& x1, int& z0, int& z1) const;
  void FillCells();
  void NoteCellHeights();
  void CastTriangles(btCollisionWorld::RayResultCallback& callback, const btVector3& from,
                     const btVector3& to);
  void CastObject(btCollisionWorld::RayResultCallback& callback, btCollisionObject& o);
  void CastStatic(btCollisionWorld::RayResultCallback& callback, uint32_t i);
  // The places in moving_ of the bodies whose bounds may meet the cast's, into candidates_, in
  // order; the bodies are sorted into their cells again first if any bounds changed.
  void FindMoving();
  void SortCars();
  void CarFootprint(const btVector3& lo, const btVector3& hi, int& x0, int& x1, int& z0,
                    int& z1) const;
  void CastMoving(btCollisionWorld::RayResultCallback& callback, btCollisionObject& o,
                  const btCollisionObject* skip);
  bool TestTriangle(const Triangle& t, const btVector3& from, const btVector3& to, unsigned flags,
                    btScalar& fraction, btVector3& normal) const;

  std::vector<Mesh> meshes_;
  std::vector<Triangle> triangles_;
  std::vector<uint32_t> cellStart_;  // cells' entry lists, one after another (CSR)
  std::vector<Entry> cellEntries_;
  std::vector<float> cellLow_, cellHigh_;  // each cell's entries' lowest and highest point
  btVector3 segmentLo_, segmentHi_;        // the bounds of the cast under way, in the world
  std::vector<uint32_t> stamp_;            // the cast that last tested each triangle
  uint32_t cast_ = 0;
  btTransform from_, to_;  // the ray of the cast under way
  float minX_ = 0, minZ_ = 0, cell_ = 4;
  int nx_ = 0, nz_ = 0;
  std::vector<btCollisionObject*> statics_;  // static shapes other than triangle meshes
  std::vector<uint32_t> staticStamp_;
  std::vector<btCollisionObject*> moving_;  // everything else: the bodies
  // The bodies' cells (CSR, places in moving_), over the same ground plan as the triangles'
  // cells; sorted when the broadphase's count of bounds changes differs from sortedAt_.
  const struct WatchedBroadphase* watched_ = nullptr;
  uint64_t sortedAt_ = 0;
  float carCell_ = 16, perCarCell_ = 1.0f / 16;
  int carNx_ = 0, carNz_ = 0;
  std::vector<uint32_t> carCellStart_, carCellFill_, carCellBodies_;
  std::vector<uint32_t> bodyStamp_;  // the cast that last gathered each body
  uint32_t bodyCast_ = 0;
  std::vector<int> candidates_;
  // Per-cast scratch: each mesh's ray in its own space, made on the mesh's first triangle.
  std::vector<uint32_t> meshCast_;
  std::vector<uint8_t> meshAllowed_;
  std::vector<btVector3> meshFrom_, meshTo_;
};

}  // namespace bw

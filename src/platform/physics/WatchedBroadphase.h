// Bullet's bounds-tree broadphase, counting every change to an object's bounds, so the ray grid
// knows when the cars it has sorted into cells may have moved (each step, a teleport, a new body)
// without looking at each of them on every cast.
#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <cstdint>

namespace bw {

struct WatchedBroadphase : btDbvtBroadphase {
  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                 void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                 btDispatcher* dispatcher) override {
    ++boundsChanges;
    return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                         collisionFilterMask, dispatcher);
  }
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
    ++boundsChanges;
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
  }
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override {
    ++boundsChanges;
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
  }

  uint64_t boundsChanges = 0;
};

}  // namespace bw

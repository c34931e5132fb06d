#include "platform/physics/BulletPtr.h"

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include "platform/physics/BulletWorld.h"

namespace bw {

// The types that headers hold; sources that include Bullet create the rest themselves.
template void BulletDeleter::operator()(btCollisionShape*) const;
template void BulletDeleter::operator()(btCollisionObject*) const;
template void BulletDeleter::operator()(btStridingMeshInterface*) const;
template void BulletDeleter::operator()(btCompoundShape*) const;
template void BulletDeleter::operator()(btRigidBody*) const;
template void BulletDeleter::operator()(btTriangleInfoMap*) const;

}  // namespace bw

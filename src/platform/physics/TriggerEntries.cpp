// Trigger volumes: which colliders of bodies touch each volume after a step, and the entries
// that follow from it.
#include <algorithm>

#include "platform/physics/BulletWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"

namespace bw {

namespace {

// The components of `object` hear of an entry (started, active ones only).
void TellEntered(SceneObject& object, const Collider& other) {
  const auto& components = object.components();
  for (size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i].get();
    if (!c->destroyed() && c->started() && c->IsActive()) c->OnVolumeEntered(other);
  }
}

}  // namespace

void PhysicsWorld::ReportTriggerEntries() {
  Impl& w = *impl_;
  // Trigger entries: a collider of a body counts once it touches the volume (a contact, not just
  // overlapping bounds), and again only after it has left.
  for (Collider* t : w.triggers) {
    auto* ghost = static_cast<btPairCachingGhostObject*>(t->rt_->standalone.get());
    const RigidBody* ownBody = nullptr;
    bool ownBodyKnown = false;
    w.found.clear();
    btBroadphasePairArray& pairs = ghost->getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
      btBroadphasePair* pair =
          w.world.getPairCache()->findPair(pairs[i].m_pProxy0, pairs[i].m_pProxy1);
      if (!pair || !pair->m_algorithm) continue;
      w.manifolds.resize(0);
      pair->m_algorithm->getAllContactManifolds(w.manifolds);
      for (int m = 0; m < w.manifolds.size(); ++m) {
        btPersistentManifold* manifold = w.manifolds[m];
        bool ghostFirst = manifold->getBody0() == ghost;
        const btCollisionObject* other = ghostFirst ? manifold->getBody1() : manifold->getBody0();
        for (int k = 0; k < manifold->getNumContacts(); ++k) {
          const btManifoldPoint& pt = manifold->getContactPoint(k);
          if (pt.getDistance() > 0) continue;
          Collider* c = Impl::ColliderOf(other, ghostFirst ? pt.m_index1 : pt.m_index0);
          if (!c || c == t) continue;
          if (!ownBodyKnown) {  // looked up once, and only for a trigger something touches
            ownBody = t->object().FindInParents<RigidBody>();
            ownBodyKnown = true;
          }
          if (ownBody && c->rt_->body == ownBody) continue;
          if (std::find(w.found.begin(), w.found.end(), c) == w.found.end()) w.found.push_back(c);
        }
      }
    }
    auto& inside = t->rt_->inside;
    for (Collider* c : w.found)
      if (std::find(inside.begin(), inside.end(), c) == inside.end())
        w.entries.push_back({Ref<Collider>(t), Ref<Collider>(c)});
    inside.assign(w.found.begin(), w.found.end());  // each list keeps its room: no allocation
  }

  // Entries go out after the step: to the trigger's object, then to the object that carries the
  // entering collider's body. A trigger that removes itself on entry still lets the body hear of
  // it; a collider destroyed before its turn counts no more.
  for (size_t i = 0; i < w.entries.size(); ++i) {
    Collider* t = w.entries[i].trigger.get();
    Collider* c = w.entries[i].other.get();
    if (!t || !c || !t->IsActive() || !c->IsActive()) continue;
    TellEntered(t->object(), *c);
    if (c->destroyed() || !c->IsActive()) continue;
    if (RigidBody* body = c->rt_->body; body && !body->destroyed()) TellEntered(body->object(), *t);
  }
  w.entries.clear();
}

}  // namespace bw

/*
 * Stateless searches through a scene; the car lookup returns its first match, so component order
 * decides between several.
 */
#include "ai/LevelLookups.h"

#include "ai/CarAI.h"
#include "track/Path.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"

namespace bw {

RigidBody* FindPlayerCar(Scene& scene) {
  for (Component* c : scene.components()) {
    auto* body = dynamic_cast<RigidBody*>(c);
    if (!body || c->destroyed() || !c->IsActive()) continue;
    if (body->object().tag() == "Player" && !body->object().Find<CarAI>()) return body;
  }
  return nullptr;
}

Path* FindRacingLine(Scene& scene) {
  // An object of this name without a Path still falls through to the wider search.
  if (SceneObject* named = scene.Find("RacingLine"))
    if (auto* path = named->Find<Path>()) return path;
  return scene.FindFirst<Path>(/*includeInactive=*/true);
}

}  // namespace bw

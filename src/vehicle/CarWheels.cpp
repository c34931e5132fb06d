/*
 * Copies the physics wheel's pose onto this object's transform, and skips the work when nothing is
 * drawn.
 */
#include "vehicle/CarWheels.h"

#include "platform/physics/WheelCollider.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace bw {

void CarWheels::Describe(ClassBuilder<CarWheels>& c) {
  c.Field("targetWheels", &CarWheels::targetWheels).Required();
}
BW_REGISTER_COMPONENT(CarWheels);

void CarWheels::OnFrame() {
  if (!scene().services().drawn) return;  // the wheel models only show
  // Fills both members, so it has to come before the two writes below.
  targetWheels->Pose(wheelPosition, wheelRotation);
  transform().SetPosition(wheelPosition);
  transform().SetRotation(wheelRotation);
}

}  // namespace bw

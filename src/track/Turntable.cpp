/*
 * Multiplies a small turn onto its object's local rotation each frame, sized by the frame's time
 * so the rate does not depend on the frame rate.
 */
#include "track/Turntable.h"

#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"

namespace bw {

void Turntable::Describe(ClassBuilder<Turntable>& c) {
  c.Field("degreesPerSecond", &Turntable::degreesPerSecond);
}
BW_REGISTER_COMPONENT(Turntable);

void Turntable::OnFrame() {
  Transform& t = transform();
  t.SetLocalRotation(Quat::AngleAxis(degreesPerSecond * scene().time().deltaTime(), Vec3::Up()) *
                     t.localRotation());
}

}  // namespace bw

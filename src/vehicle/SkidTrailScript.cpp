#include "vehicle/SkidTrailScript.h"

#include "platform/scene/Scene.h"

namespace bw {

void SkidTrailScript::Describe(ClassBuilder<SkidTrailScript>& c) {
  c.Field("m_PersistTime", &SkidTrailScript::m_PersistTime);
}
BW_REGISTER_COMPONENT(SkidTrailScript);

void SkidTrailScript::OnSceneStart() {
  StartSequence(WatchForFinish());
}

Sequence SkidTrailScript::WatchForFinish() {
  for (;;) {
    co_await NextFrame{};
    const Transform* parent = transform().parent();
    if (parent && !parent->parent()) scene().Destroy(object(), m_PersistTime);
  }
}

}  // namespace bw

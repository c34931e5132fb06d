#include "vehicle/SkidTrailScript.h"

#include <limits>

#include "platform/scene/ClassRegistry.h"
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
  // Every frame in the container asks for removal m_PersistTime later and the earliest request
  // wins, so a request that would fall due no earlier than the standing one changes nothing and
  // is not made: the scene's list of delayed removals stays short.
  double standing = std::numeric_limits<double>::infinity();  // seconds until it falls due
  for (;;) {
    co_await NextFrame{};
    standing -= scene().time().scaledDelta();
    const Transform* parent = transform().parent();
    if (parent && !parent->parent() && m_PersistTime < standing) {
      scene().Destroy(object(), m_PersistTime);
      standing = m_PersistTime;
    }
  }
}

}  // namespace bw

// On every skid trail: once the trail hangs under a top-level object (the container of finished
// trails), it asks every frame for its removal m_PersistTime seconds later; the earliest wins.
#pragma once

#include "platform/scene/Described.h"

namespace bw {

class SkidTrailScript final : public Component {
 public:
  static void Describe(ClassBuilder<SkidTrailScript>& c);

  float m_PersistTime = 0;

  void OnSceneStart() override;

 private:
  Sequence WatchForFinish();
};

}  // namespace bw

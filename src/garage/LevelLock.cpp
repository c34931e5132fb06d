#include "garage/LevelLock.h"

#include <algorithm>

#include "garage/ProgressKeys.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/store/ProgressStore.h"

namespace bw {

void LevelLock::Describe(ClassBuilder<LevelLock>& c) {
  c.Field("lvlButtons", &LevelLock::lvlButtons).Required();
}
BW_REGISTER_COMPONENT(LevelLock);

void LevelLock::OnSceneStart() {
  // A fresh install has the first level open, and so has a save edited to 0 or below.
  const int64_t unlocked = std::max(scene().services().store->GetInt(kLevelAtKey, 1), 1);
  for (size_t k = 0; k < lvlButtons.size(); ++k)
    if (static_cast<int64_t>(k) + 1 > unlocked)
      if (Button* b = lvlButtons[k].get()) b->SetInteractable(false);
}

}  // namespace bw

/*
 * When the panel activates, raises the saved level to the next build index; a missing key reads as
 * 0, so a next index of 1 is written.
 */
#include "garage/LevelWon.h"

#include "garage/ProgressKeys.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/store/ProgressStore.h"

namespace bw {

void LevelWon::Describe(ClassBuilder<LevelWon>&) {}
BW_REGISTER_COMPONENT(LevelWon);

void LevelWon::OnActivated() {
  const Services& s = scene().services();
  const int next = s.scenes->ActiveSceneIndex() + 1;
  if (next >= s.scenes->SceneCount()) return;
  if (next > s.store->GetInt(kLevelAtKey, 0)) s.store->SetInt(kLevelAtKey, next);
}

}  // namespace bw

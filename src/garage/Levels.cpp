/*
 * Scene start stores the next build index, which LoadNextLevel later checks against the scene
 * count, loads and records as progress; Restart and theButton do not use it.
 */
#include "garage/Levels.h"

#include "garage/ProgressKeys.h"
#include "garage/SceneNavigation.h"
#include "platform/core/Log.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/store/ProgressStore.h"

namespace bw {

void Levels::Describe(ClassBuilder<Levels>& c) {
  c.Field("LoadNextScene", &Levels::LoadNextScene)
      .Op("LoadNextLevel", &Levels::LoadNextLevel)
      .Op("Restart", &Levels::Restart)
      .Op("theButton", &Levels::theButton);
}
BW_REGISTER_COMPONENT(Levels);

void Levels::OnSceneStart() {
  LoadNextScene = scene().services().scenes->ActiveSceneIndex() + 1;
}

void Levels::LoadNextLevel() {
  const Services& s = scene().services();
  if (LoadNextScene >= s.scenes->SceneCount()) {
    Warn("LoadNextLevel in '" + scene().name() +
         "': it is the last scene of the build list, there is no next level to load");
    return;
  }
  // Progress is raised only once the load has been accepted, so a refused load leaves the saved
  // level as it was. With 3 saved, going on to 3 writes nothing, while going on to 4 writes 4.
  if (!s.scenes->LoadScene(LoadNextScene)) return;
  if (LoadNextScene > s.store->GetInt(kLevelAtKey, 0)) s.store->SetInt(kLevelAtKey, LoadNextScene);
}

void Levels::Restart() {
  const Services& s = scene().services();
  s.scenes->LoadScene(s.scenes->ActiveSceneIndex());
}

void Levels::theButton(const std::string& sceneName) {
  LoadSceneAtNormalSpeed(scene().services(), sceneName);
}

}  // namespace bw

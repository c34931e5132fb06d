/*
 * Registers the test components so that scene data can name them by class, and gives the dice
 * their work on the scene.
 */
#include "support/TestComponents.h"

#include "platform/core/Format.h"
#include "platform/core/Random.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"

namespace bw::test {

BW_REGISTER_COMPONENT(Probe);
BW_REGISTER_COMPONENT(Singleton);
BW_REGISTER_COMPONENT(Dice);
BW_REGISTER_COMPONENT(Holder);

void Dice::Roll() {
  label->SetText(FormatGeneral(scene().services().random->Range(1, 6)));
}

// The name is taken by value, since the coroutine still needs it after the caller's string may be
// gone.
static Sequence ShowLater(Scene& scene, std::string name) {
  co_await Wait{0.25f};
  if (SceneObject* o = scene.Find(name)) o->SetActive(true);
}

void Dice::Show(const std::string& name) {
  StartSequence(ShowLater(scene(), name));
}

}  // namespace bw::test

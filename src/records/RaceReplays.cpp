#include "records/RaceReplays.h"

#include "garage/CarSelector.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"
#include "race/RaceClock.h"
#include "race/ScoreManager.h"
#include "race/FinishGate.h"
#include "ai/LevelLookups.h"

namespace bw {

ReplayHooks RaceReplayHooks() {
  ReplayHooks hooks;
  hooks.classValues = {{"car", &CarSelector::CarSelectorNumber}, {"coins", &ScoreManager::Coins}};
  // Every level runs the race clock; the menu has none.
  hooks.isRace = [](Scene& scene) { return scene.FindFirst<TimeController>(true) != nullptr; };
  hooks.judge = [](Scene& scene, bool& won, double& seconds) {
    SceneObject* panel = scene.Find("WinPanel");
    won = panel && panel->IsActive();
    if (auto* clock = scene.FindFirst<TimeController>(true))
      seconds = clock->minuteCount * 60.0 + clock->SecondCount + clock->Millicount / 10.0;
  };
  hooks.playerPose = [](Scene& scene, ReplayPose& pose) {
    RigidBody* car = FindPlayerCar(scene);
    if (!car) return false;
    pose.position = car->object().transform().position();
    pose.rotation = car->object().transform().rotation();
    return true;
  };
  hooks.lapPointsPassed = [](Scene& scene) {
    FinishGate* gate = scene.FindFirst<FinishGate>();
    return gate ? static_cast<int>(gate->passed()) : 0;
  };
  return hooks;
}

}  // namespace bw

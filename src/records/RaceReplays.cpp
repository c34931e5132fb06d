#include "records/RaceReplays.h"

#include "ai/LevelLookups.h"
#include "garage/CarSelector.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Widgets.h"
#include "race/FinishGate.h"
#include "race/RaceClock.h"
#include "race/RaceEnd.h"
#include "race/ScoreManager.h"

namespace bw {

namespace {
constexpr const char* kDrivingControls[] = {"DriveControls", "PauseButton", "ResetButton"};
}  // namespace

void DressReplay(Scene& scene) {
  for (const char* name : kDrivingControls)
    if (SceneObject* o = scene.Find(name)) SetShown(*o, false);
  // A badge where the steering buttons were, made once: made at run time, it writes no event.
  SceneObject* screen = scene.Find("Screen");
  if (!screen || scene.Find("ReplayMark")) return;
  SceneObject& mark = scene.CreateObject("ReplayMark", &screen->transform());
  Widget& w = mark.Add<Widget>();
  w.anchorX = 0;
  w.anchorY = 0;
  w.x = 40;
  w.y = 60;
  w.width = 240;
  w.height = 72;
  Image& badge = mark.Add<Image>();
  badge.color = {0.75f, 0.1f, 0.12f};
  badge.alpha = 0.85f;
  badge.shape = ImageShape::Rounded;
  Label& text = mark.Add<Label>();
  text.SetMessage("replay.badge", {});
  text.fontSize = 40;
  text.bold = true;
  text.logged = false;
}

ReplayHooks RaceReplayHooks() {
  ReplayHooks hooks;
  hooks.classValues = {{"car", &CarSelector::CarSelectorNumber}, {"coins", &ScoreManager::Coins}};
  // Every level runs the race clock; the menu has none.
  hooks.isRace = [](Scene& scene) { return scene.FindFirst<TimeController>(true) != nullptr; };
  hooks.judge = [](Scene& scene, bool& won, double& seconds) {
    SceneObject* panel = scene.Find("WinPanel");
    won = panel && panel->IsActive();
    // Timed by the race: its final time, not the clock that runs on behind the end panel.
    if (ShownFinalTime(scene, won ? "Win" : "Lose", seconds)) return;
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

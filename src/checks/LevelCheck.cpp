/*
 * Runs a series of independent checks on a level scene and appends one error for each fault, so a
 * single pass can report several. CheckLevelPlayable first decides whether the scene is a level at
 * all, then builds a `problem` callback that puts the level's name before each message and hands
 * it to the helpers. The helpers only look things up in the scene and return nothing; their
 * results travel through that callback alone.
 */
#include "checks/LevelCheck.h"

#include <vector>

#include "ai/CarAI.h"
#include "controls/CarSelect.h"
#include "controls/Pedals.h"
#include "platform/scene/Scene.h"
#include "race/RaceTimeLimit.h"
#include "race/TimedLevelFinish.h"
#include "track/Path.h"
#include "track/TrackBuilder.h"

namespace bw {

namespace {

template <class T>
bool Has(const Scene& scene) {
  // Inactive objects count too, so a component on a panel or car that starts switched off is still
  // found.
  return scene.FindFirst<T>(/*includeInactive=*/true) != nullptr;
}

template <class T>
bool ObjectHas(const Scene& scene, const char* name) {
  SceneObject* o = scene.Find(name);
  // False both when no object has the name and when the one found lacks the component, so the
  // caller's message names both.
  return o && o->Find<T>();
}

// Stops at a missing CarSelect or at the first empty slot, but goes on past an active car, so
// every active car before an empty slot is named.
template <class Problem>
void CheckCars(const Scene& scene, const Problem& problem) {
  const CarSelect* select = scene.FindFirst<CarSelect>(true);
  if (!select)
    return problem(std::string("has no CarSelect with the eight garage cars (place LevelCars)"));
  for (const Ref<SceneObject>& car : select->cars) {
    if (!car) return problem(std::string("its CarSelect lacks one of the eight garage cars"));
    if (car->IsActiveSelf())
      problem("the garage car '" + car->name() +
              "' starts active; all eight start inactive and CarSelect enables the chosen one");
  }
}

template <class Problem>
void CheckFormat(const Scene& scene, const Problem& problem) {
  struct Format {
    const char* name;
    bool finish, limit;
  };
  // The timed race is one component, so both its flags come from the same test and it can't be
  // reported as half present.
  const Format formats[] = {
      {"lap race (LevelFinish, LevelManager)", Has<LevelFinish>(scene), Has<LevelManager>(scene)},
      {"checkpoint race (CheckPointCounter, CheckPointLevelManager)", Has<CheckPointCounter>(scene),
       Has<CheckPointLevelManager>(scene)},
      {"timed checkpoint race (TimedLevelFinish)", Has<TimedLevelFinish>(scene),
       Has<TimedLevelFinish>(scene)},
  };
  // A LevelFinish alone gives touched 1 and complete 0, so only the half message appears. A full
  // lap race plus a lone CheckPointCounter gives touched 2 and complete 1, so both the half and
  // the mixing messages appear.
  int complete = 0, touched = 0;
  for (const Format& f : formats) {
    complete += f.finish && f.limit;
    touched += f.finish || f.limit;
    if (f.finish != f.limit) problem(std::string("has half of a ") + f.name + ": add the other");
  }
  if (touched == 0)
    problem(
        "has no race format: add a lap race (LevelFinish and LevelManager), a checkpoint race "
        "(CheckPointCounter and CheckPointLevelManager) or a timed race (TimedLevelFinish)");
  else if (complete > 1 || touched > 1)
    problem("mixes race formats; a level runs one");
}

}  // namespace

// The index test matters besides the name: a scene "Level0" at index 0 would match its own name. A
// scene "Level3" at index 4 is passed over without an error.
void CheckLevelPlayable(const Scene& scene, std::vector<LoadError>& errors) {
  // Level n is the scene "Level<n>" at build index n; the menu and other scenes are no levels.
  if (!scene.services().checkingContent || scene.buildIndex() < 1 ||
      scene.name() != "Level" + std::to_string(scene.buildIndex()))
    return;
  auto problem = [&](const std::string& what) {
    errors.push_back({"", "", "", "", "level '" + scene.name() + "' " + what});
  };
  CheckCars(scene, problem);
  if (!ObjectHas<ForwardButton>(scene, "Forward"))
    problem("has no accelerator pedal: an object 'Forward' with a ForwardButton");
  if (!ObjectHas<BackButton>(scene, "Backward"))
    problem("has no brake pedal: an object 'Backward' with a BackButton");
  CheckFormat(scene, problem);
  std::vector<Transform*> nodes;
  for (Component* c : scene.components())
    if (auto* ai = dynamic_cast<CarAI*>(c)) {
      // The list is shared by all opponents; without this, one with no path would keep the nodes
      // of the opponent before it and pass.
      nodes.clear();
      if (ai->path) Path::CollectNodes(ai->path->transform(), nodes);
      if (nodes.empty())
        problem("has the opponent '" + ai->object().name() +
                "' without a waypoint path; set its CarAI.path to a lane with waypoints");
    }
  for (const char* panel : {"WinPanel", "LosePanel"})
    if (!scene.Find(panel)) problem(std::string("has no ") + panel);
  // A level's track sets its finish, checkpoints and grid along the road; one that places
  // nothing leaves them where the file put them, off the road.
  for (Component* c : scene.components())
    if (auto* track = dynamic_cast<TrackBuilder*>(c); track && track->placements.empty())
      problem("has the track '" + track->object().name() +
              "' with no placements: place its finish and checkpoints along the road");
}

}  // namespace bw

// The engine services a scene hands to its components. The app owns them; they outlive scenes.
#pragma once

#include <cstdint>
#include <string_view>

namespace bw {

class AdService;
class Scene;
class SceneObject;
class EventLog;
class Input;
class MenuFocus;
class Messages;
class ProgressStore;
class Random;
class SoundDevice;

// Game time. The time scale is global: it outlives scenes until something sets it again.
struct Time {
  double frameDelta = 1.0 / 60.0;  // unscaled duration of the current frame
  float physicsStep = 0.02f;
  float timeScale = 1.0f;
  int64_t frame = 0;  // counts from 1 across the whole run

  float deltaTime() const { return static_cast<float>(frameDelta * timeScale); }
  double scaledDelta() const { return frameDelta * timeScale; }
};

// Which platform the game reports to the ad controller.
enum class RunningPlatform { Other, IPhone };

// Scene loading by the game: a request takes effect at the end of the frame.
class SceneControl {
 public:
  virtual ~SceneControl() = default;
  // A name not in the build list is refused with a message on standard error; returns false then.
  virtual bool LoadScene(std::string_view name) = 0;
  virtual bool LoadScene(int buildIndex) = 0;
  virtual int ActiveSceneIndex() const = 0;
  virtual int SceneCount() const = 0;
};

// The app's replays as the game's buttons reach them.
class ReplayRequests {
 public:
  virtual ~ReplayRequests() = default;
  // Shows the race just run, once the frame is over (the win and lose panels' Replay button);
  // a run with nothing to show it on (headless) lets it be.
  virtual void ShowLastRace() = 0;
};

// Told when an object of the scene file changes its own active flag (the input script's `after`).
class ActiveObserver {
 public:
  virtual ~ActiveObserver() = default;
  virtual void ActiveChanged(const SceneObject& object, bool active) = 0;
};

struct Services {
  Time* time = nullptr;
  ProgressStore* store = nullptr;
  EventLog* events = nullptr;
  Input* input = nullptr;
  Random* random = nullptr;
  SceneControl* scenes = nullptr;
  AdService* ads = nullptr;
  ActiveObserver* activeObserver = nullptr;
  SoundDevice* sound = nullptr;  // the app's sound output; nullptr: sources keep state only
  ReplayRequests* replays = nullptr;
  // The object the scene is seen from (its main camera's), or nullptr: a scene without a sound
  // listener is heard from there. The app hands the renderer's choice to the sound this way.
  SceneObject* (*mainView)(const Scene& scene) = nullptr;
  MenuFocus* focus = nullptr;    // the menus' focus, which the screens' focus groups join
  Messages* messages = nullptr;  // the catalogues of what players read, in the chosen language
  RunningPlatform platform = RunningPlatform::Other;
  // False when nothing draws this run's frames (a headless run): work that only the picture
  // needs (wheel models' poses, skid trails, the overlay's ray lines) is left out. Sound and
  // everything the events file sees stay the same.
  bool drawn = true;
  // Set while `--validate` checks content: scene checks of what a shipped scene must hold (a
  // playable level) run then, not on every load of a test's partial scene.
  bool checkingContent = false;
};

}  // namespace bw

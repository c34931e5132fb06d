// Scripted input for headless runs: a JSON array of events, each at a `frame` or `after` an object
// becomes active (with a `delay` in frames), doing one of
//   {"press": W} {"release": W} {"click": W}       pointer down / up / both on the widget named W
//   {"axis": "Horizontal", "value": -0.5}           the axis holds the value until changed
//   {"key": "space", "down": true}                   up, down, left, right, space, escape, r
// and, as replays record them:
//   {"axis": A, "value": V, "source": S}             the value held by source S ("script" if none)
//   {"pad": "RightTrigger", "down": true}            a controller's RightTrigger, LeftTrigger,
//   Start
//   {"window": "hidden"}                             the window was hidden or minimised
// `after` events are armed in file order: each waits until the one before it has fired.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/scene/Described.h"
#include "platform/scene/Services.h"

namespace bw {

using Json = nlohmann::json;

class Game;
class Scene;

class InputScript final : public ActiveObserver {
 public:
  // False with `error` naming the file and the event when the script is malformed.
  bool Load(const std::string& path, std::string& error);
  bool Parse(const std::string& text, const std::string& label, std::string& error);
  bool ParseEvents(const Json& events, const std::string& label, std::string& error);
  // Step 2 of each frame: fires what is due.
  void Apply(Game& game);
  void ActiveChanged(const SceneObject& object, bool active) override;
  // For the end of the run: the objects the events name (widgets, `after` objects) that no scene
  // of the run has had, with the events that name them; empty when every name was found.
  std::string NamesNeverFound() const;

 private:
  enum class Action { Press, Release, Click, Axis, Key, Pad, WindowHidden };
  struct Event {
    int64_t frame = -1;  // fires at this frame, or
    std::string after;   // this many frames after this object becomes active
    int64_t delay = 0;
    Action action = Action::Click;
    std::string target;  // widget, axis, key or pad control name
    std::string source = "script";
    float value = 0;
    bool down = false;
    // run-time
    bool fired = false;
    bool armed = false;
    int64_t activatedFrame = -1;
  };
  // An object name the script uses, and whether a scene of the run has had it yet.
  struct Name {
    std::string name;
    std::string events;  // "3, 7": the events that use it, counted from 1
    size_t lastEvent = 0;
    bool found = false;
  };
  void Fire(Game& game, Event& e);
  void ArmNext();
  void NoteName(const std::string& name, size_t event);
  void LookForNames(const Scene& scene);

  std::string label_;
  std::vector<Event> events_;
  std::vector<Name> names_;
  size_t namesNotFound_ = 0;
  int64_t currentFrame_ = 0;
  size_t firstUnfired_ = 0;  // events before it have all fired
  bool sorted_ = false;      // only `frame` events, in frame order (a replay's)
};

}  // namespace bw

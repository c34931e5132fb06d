// Scripted input for headless runs: a JSON array of events, each at a `frame` or `after` an object
// becomes active (with a `delay` in frames), doing one of
//   {"press": W} {"release": W} {"click": W}       pointer down / up / both on the widget named W
//   {"tap": [X, Y]}                                  a finger down and up at screen pixel X, Y
//   {"tap": [X, Y], "down": true}, ..."down": false  put down there and held, then lifted
//   {"axis": "Horizontal", "value": -0.5}           the axis holds the value until changed
//   {"key": "space", "down": true}                   up, down, left, right, space, escape, r
// and, as replays record them:
//   {"axis": A, "value": V, "source": S}             the value held by source S ("script" if none)
//   {"pad": "RightTrigger", "down": true}            a controller's RightTrigger, LeftTrigger,
//   Start
//   {"window": "hidden"}                             the window was hidden or minimised
// `after` events are armed in file order: each waits until the one before it has fired.
// A script run as a player's fingers (SetFingers) presses a named widget only where a finger could:
// one that is inactive, not clickable, hidden or covered by another takes nothing, and is listed
// at the end (Missed). Taps always go through the screen's pointer routing, as a finger's do, on
// a screen of the size given (1280x720 unless told). A replay's input is what fingers did: it
// plays as recorded.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/scene/Described.h"
#include "platform/scene/Services.h"
#include "platform/ui/PointerRouter.h"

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
  // Named widgets pressed as fingers: only where a finger could.
  void SetFingers(bool fingers) { fingers_ = fingers; }
  // The screen taps land on, in pixels.
  void SetScreen(int width, int height) { screenWidth_ = width, screenHeight_ = height; }
  // For the end of the run: the events that reached nothing a finger could press, and why; empty
  // when every one did.
  std::string Missed() const;

 private:
  enum class Action { Press, Release, Click, Axis, Key, Pad, WindowHidden, Tap };
  enum class TapKind { Both, Down, Up };
  struct Event {
    int64_t frame = -1;  // fires at this frame, or
    std::string after;   // this many frames after this object becomes active
    int64_t delay = 0;
    Action action = Action::Click;
    std::string target;  // widget, axis, key or pad control name
    std::string source = "script";
    float value = 0;
    bool down = false;
    float x = 0, y = 0;  // a tap's screen pixel
    TapKind tap = TapKind::Both;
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
  // The steps of reading one event: when it fires, what it does (each kind of action from its
  // own key), and that it has no key of another kind. Each returns why the event is wrong, or "".
  static std::string ReadTiming(const Json& e, Event& ev);
  static std::string ReadWidget(const Json& e, Event& ev, int& actions);
  static std::string ReadAxis(const Json& e, Event& ev, int& actions);
  static std::string ReadPad(const Json& e, Event& ev, int& actions);
  static std::string ReadTap(const Json& e, Event& ev, int& actions);
  static std::string ReadWindow(const Json& e, Event& ev, int& actions);
  static std::string ReadKey(const Json& e, Event& ev, int& actions);
  static std::string ReadAction(const Json& e, Event& ev);
  static std::string CheckKeys(const Json& e);
  void Fire(Game& game, Event& e);
  // False, with the reason kept for Missed, when a finger could not press the named widget.
  bool Reachable(Game& game, const Event& e);
  void FireTap(Game& game, const Event& e);
  size_t IndexOf(const Event& e) const { return static_cast<size_t>(&e - events_.data()); }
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
  bool fingers_ = false;
  int screenWidth_ = 1280, screenHeight_ = 720;
  PointerRouter taps_;
  std::string missed_;
  size_t missedCount_ = 0;
};

}  // namespace bw

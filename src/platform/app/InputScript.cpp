/*
 * Plays a JSON list of input events into a running Game. Parsing checks each event and stops at
 * the first bad one; Apply, meant to be called in each frame's input step, then fires the events
 * that are due. An event waits either for a frame number or for a named object to become active:
 * ArmNext arms such events in file order, ActiveChanged notes when the object appeared, and Apply
 * counts the delay from there. Events that reached nothing and names that no scene had are
 * collected along the way for Missed and NamesNeverFound.
 */
#include "platform/app/InputScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/app/Game.h"
#include "platform/core/FilePaths.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/JsonText.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UiLayout.h"

namespace bw {

bool InputScript::Load(const std::string& path, std::string& error) {
  std::string text;
  if (!ReadFileText(path, text, error)) return false;
  // The path doubles as the label that opens the messages about this script.
  return Parse(text, path, error);
}

bool InputScript::Parse(const std::string& text, const std::string& label, std::string& error) {
  Json j;
  if (!ParseJsonText(text, j, error)) {
    error = label + ": " + error;
    return false;
  }
  return ParseEvents(j, label, error);
}

// Returns an empty string on success, else what is wrong, as the other readers do. A "frame"
// settles the timing by itself: an "after" or "delay" beside it is not read.
std::string InputScript::ReadTiming(const Json& e, Event& ev) {
  if (e.contains("frame")) {
    if (!e["frame"].is_number_integer() || e["frame"].get<int64_t>() < 1)
      return "frame is a whole number from 1";
    ev.frame = e["frame"].get<int64_t>();
    return "";
  }
  if (!e.contains("after")) return "needs a \"frame\" or an \"after\"";
  if (!e["after"].is_string()) return "after names an object";
  ev.after = e["after"].get<std::string>();
  if (e.contains("delay")) {
    if (!e["delay"].is_number_integer() || e["delay"].get<int64_t>() < 0)
      return "delay is a whole number of frames";
    ev.delay = e["delay"].get<int64_t>();
  }
  return "";
}

// Like each reader called by ReadAction, returns an empty string when its key is absent and adds
// one to `actions` when it takes the event. Two widget keys in one event count twice, which
// ReadAction then refuses.
std::string InputScript::ReadWidget(const Json& e, Event& ev, int& actions) {
  struct Named {
    const char* key;
    Action action;
  };
  static constexpr Named kWidgetActions[] = {
      {"press", Action::Press}, {"release", Action::Release}, {"click", Action::Click}};
  for (const Named& n : kWidgetActions)
    if (e.contains(n.key)) {
      if (!e[n.key].is_string()) return std::string(n.key) + " names a widget";
      ev.action = n.action;
      ev.target = e[n.key].get<std::string>();
      ++actions;
    }
  return "";
}

std::string InputScript::ReadAxis(const Json& e, Event& ev, int& actions) {
  if (!e.contains("axis")) return "";
  if (!e["axis"].is_string() || !e.contains("value") || !e["value"].is_number())
    return "an axis event is {\"axis\": NAME, \"value\": NUMBER}";
  // Checked as a double, before narrowing: 1e39 is a fine double but lies beyond a float's largest
  // value, about 3.4e38. Written as a negated comparison so that a NaN would fail it too.
  if (!(std::fabs(e["value"].get<double>()) <= std::numeric_limits<float>::max()))
    return "an axis value fits in a 32-bit float";
  ev.action = Action::Axis;
  ev.target = e["axis"].get<std::string>();
  ev.value = e["value"].get<float>();
  if (e.contains("source")) {
    if (!e["source"].is_string() || e["source"].get_ref<const std::string&>().empty())
      return "source names what holds the axis value";
    ev.source = e["source"].get<std::string>();
  }
  ++actions;
  return "";
}

std::string InputScript::ReadPad(const Json& e, Event& ev, int& actions) {
  if (!e.contains("pad")) return "";
  const std::string name = e["pad"].is_string() ? e["pad"].get<std::string>() : "";
  bool known = false;
  for (const char* n : kPadControlNames) known = known || name == n;
  if (!known) {
    // Built from the same table the check uses, so the message keeps up with the controls.
    std::string names;
    for (const char* n : kPadControlNames) names += (names.empty() ? "" : ", ") + std::string(n);
    return "pad is one of " + names;
  }
  if (!e.contains("down") || !e["down"].is_boolean())
    return "a pad event needs \"down\": true or false";
  ev.action = Action::Pad;
  ev.target = name;
  ev.down = e["down"].get<bool>();
  ++actions;
  return "";
}

std::string InputScript::ReadTap(const Json& e, Event& ev, int& actions) {
  if (!e.contains("tap")) return "";
  const Json& at = e["tap"];
  // The limit of a million pixels also keeps the finger number in FireTap well inside 64 bits,
  // where the x is shifted left by 24.
  if (!at.is_array() || at.size() != 2 || !at[0].is_number() || !at[1].is_number() ||
      !(std::fabs(at[0].get<double>()) <= 1e6) || !(std::fabs(at[1].get<double>()) <= 1e6))
    return "a tap is at [X, Y], screen pixels from the top left";
  ev.action = Action::Tap;
  ev.x = at[0].get<float>();
  ev.y = at[1].get<float>();
  // Without "down" the event keeps its default kind; with it, the tap is only the touch or only
  // the lift, so a script can hold a finger in place between two events.
  if (e.contains("down")) {
    if (!e["down"].is_boolean()) return "a tap's \"down\" is true or false";
    ev.tap = e["down"].get<bool>() ? TapKind::Down : TapKind::Up;
  }
  ++actions;
  return "";
}

std::string InputScript::ReadWindow(const Json& e, Event& ev, int& actions) {
  if (!e.contains("window")) return "";
  if (e["window"] != "hidden") return "window is \"hidden\"";
  ev.action = Action::WindowHidden;
  ++actions;
  return "";
}

std::string InputScript::ReadKey(const Json& e, Event& ev, int& actions) {
  if (!e.contains("key")) return "";
  // Used only to check the name; the event keeps the text, and Fire looks the key up again.
  Key k;
  if (!e["key"].is_string() || !KeyFromName(e["key"].get<std::string>(), k))
    return "key is one of up, down, left, right, space, escape, r";
  if (!e.contains("down") || !e["down"].is_boolean())
    return "a key event needs \"down\": true or false";
  ev.action = Action::Key;
  ev.target = e["key"].get<std::string>();
  ev.down = e["down"].get<bool>();
  ++actions;
  return "";
}

std::string InputScript::ReadAction(const Json& e, Event& ev) {
  using Reader = std::string (*)(const Json&, Event&, int&);
  // All the readers run on each event, in this order, unless one reports an error.
  static constexpr Reader kReaders[] = {&ReadWidget, &ReadAxis,   &ReadPad,
                                        &ReadTap,    &ReadWindow, &ReadKey};
  int actions = 0;
  for (Reader read : kReaders)
    if (std::string why = read(e, ev, actions); !why.empty()) return why;
  // Zero means the event does nothing, and two would overwrite each other in `ev`: a "press"
  // together with a "key" gives 2 and is refused.
  if (actions != 1)
    return "needs exactly one of press, release, click, tap, axis, key, pad, window";
  return "";
}

// Catches misspelled keys, which the readers would pass over in silence: "dealy" would otherwise
// mean no delay. It does not check that the keys belong together, so a "value" beside a "press"
// passes.
std::string InputScript::CheckKeys(const Json& e) {
  static const char* const kKeys[] = {"frame", "after",  "delay", "press", "release",
                                      "click", "tap",    "axis",  "value", "key",
                                      "down",  "source", "pad",   "window"};
  for (auto& [key, value] : e.items()) {
    bool known = false;
    for (const char* k : kKeys) known = known || key == k;
    if (!known) return "unknown key '" + key + "'";
  }
  return "";
}

bool InputScript::ParseEvents(const Json& j, const std::string& label, std::string& error) {
  if (!j.is_array()) {
    error = label + ": an input script is a list of events";
    return false;
  }
  events_.clear();
  names_.clear();
  firstUnfired_ = 0;
  label_ = label;
  for (size_t i = 0; i < j.size(); ++i) {
    const Json& e = j[i];
    Event ev;
    std::string why = e.is_object() ? "" : "expected an object";
    if (why.empty()) why = ReadTiming(e, ev);
    if (why.empty()) why = ReadAction(e, ev);
    if (why.empty()) why = CheckKeys(e);
    if (!why.empty()) {
      // Events are counted from 1 in messages, here and in the reports after the run.
      error = label + ": event " + std::to_string(i + 1) + " " + e.dump() + ": " + why;
      return false;
    }
    // Only names of scene objects are noted. The targets of axis, pad and key events name
    // controls, which no scene search would find.
    if (!ev.after.empty()) NoteName(ev.after, i + 1);
    if (ev.action == Action::Press || ev.action == Action::Release || ev.action == Action::Click)
      NoteName(ev.target, i + 1);
    events_.push_back(std::move(ev));
  }
  namesNotFound_ = names_.size();
  // True when no event waits on an object and the frames never go down: 3, 3, 7 is sorted, while
  // 3, 7, 5 or a single "after" is not. Apply relies on it to stop early.
  sorted_ = true;
  for (size_t i = 0; i < events_.size(); ++i)
    sorted_ =
        sorted_ && events_[i].after.empty() && (i == 0 || events_[i - 1].frame <= events_[i].frame);
  // Needed here for a script that opens with an "after" event, as otherwise arming happens only
  // once something has fired.
  ArmNext();
  return true;
}

// Keeps one entry per name with the events that use it, such as "2, 5". An event that both waits
// for and clicks the same object is listed once, thanks to lastEvent. The list takes no more
// numbers once its text reaches 40 characters.
void InputScript::NoteName(const std::string& name, size_t event) {
  auto it =
      std::find_if(names_.begin(), names_.end(), [&](const Name& n) { return n.name == name; });
  if (it == names_.end()) {
    names_.push_back({name, std::to_string(event), event});
  } else if (it->lastEvent != event && it->events.size() < 40) {
    it->events += ", " + std::to_string(event);
    it->lastEvent = event;
  }
}

// Runs each frame only while some name is still unseen: the usual script finds all of its names in
// the first scenes and stops looking.
void InputScript::LookForNames(const Scene& scene) {
  // A name found once stays found, whatever later scenes hold. When the count reaches 0, Apply
  // stops calling this.
  for (Name& n : names_) {
    if (n.found || !scene.Find(n.name)) continue;
    n.found = true;
    --namesNotFound_;
  }
}

// Empty when all names were seen. The search runs as Apply is called, so an object that came and
// went between two calls counts as never found.
std::string InputScript::NamesNeverFound() const {
  std::string list;
  for (const Name& n : names_) {
    if (n.found) continue;
    // A comma in the list means more than one event, giving "(events 2, 5)" rather than "(event
    // 2)".
    bool several = n.events.find(',') != std::string::npos;
    list += (list.empty() ? "'" : ", '") + n.name + "' (event" + (several ? "s " : " ") + n.events +
            ")";
  }
  if (list.empty()) return {};
  return label_ + ": no scene of this run had an object named " + list +
         "; those events did nothing";
}

void InputScript::ArmNext() {
  // An `after` event is armed once every event before it in the file has fired.
  for (Event& e : events_) {
    // Fired events are passed over, and the first unfired one ends the search, armed here if it
    // waits on an object. So at most one event is armed and waiting at a time.
    if (!e.after.empty() && !e.fired && !e.armed) {
      e.armed = true;
      return;
    }
    if (!e.fired) return;
  }
}

void InputScript::ActiveChanged(const SceneObject& object, bool active) {
  if (!active) return;
  // Only the first activation after arming counts. An object that was already active when the
  // event was armed has to be switched on anew.
  for (Event& e : events_)
    if (e.armed && !e.fired && e.activatedFrame < 0 && e.after == object.name())
      e.activatedFrame = object.scene().frame();
}

std::string InputScript::Missed() const {
  if (missed_.empty()) return {};
  return label_ + ": " + std::to_string(missedCount_) + (missedCount_ == 1 ? " event" : " events") +
         " reached nothing, as a finger would not: " + missed_;
}

// Asks a layout built afresh for the script's screen size whether a finger could press the widget,
// and notes the reason if not.
bool InputScript::Reachable(Game& game, const Event& e) {
  Scene* scene = game.scene();
  SceneObject* widget = scene ? scene->Find(e.target) : nullptr;
  if (!widget) return true;  // no such name: nothing happens, and the end says so
  UiLayout layout;
  layout.Build(*scene, screenWidth_, screenHeight_);
  std::string why = layout.WhyUnreachable(*widget);
  if (why.empty()) return true;
  // Details are kept for the first 40 misses; the count goes on, so the report still gives the
  // full number.
  if (missedCount_ < 40)
    missed_ += (missed_.empty() ? "'" : "; '") + e.target + "' (event " +
               std::to_string(IndexOf(e) + 1) + ", frame " + std::to_string(game.time().frame) +
               ": " + why + ")";
  ++missedCount_;
  return false;
}

// The finger's number comes from the whole pixels of the place, so a touch at 100.2, 50 and a lift
// at 100.7, 50 belong to the same finger, while a lift one pixel away does not.
void InputScript::FireTap(Game& game, const Event& e) {
  Scene* scene = game.scene();
  if (!scene) return;
  // One finger for each place: the up lifts the finger that went down there.
  const int64_t finger = (static_cast<int64_t>(e.x) << 24) ^ static_cast<int64_t>(e.y);
  if (e.tap != TapKind::Up) {
    UiLayout layout;
    layout.Build(*scene, screenWidth_, screenHeight_);
    // When the touch lands on nothing, the miss is noted and the return below skips the lift as
    // well.
    if (!taps_.Down(finger, e.x, e.y, layout, *scene)) {
      char at[64];
      std::snprintf(at, sizeof at, "tap at %g, %g (event %zu, frame %lld", e.x, e.y, IndexOf(e) + 1,
                    static_cast<long long>(game.time().frame));
      if (missedCount_ < 40)
        missed_ +=
            std::string(missed_.empty() ? "" : "; ") + at + ": nothing a finger can press there)";
      ++missedCount_;
      return;
    }
  }
  // A tap that is neither just a touch nor just a lift does both within this one call.
  if (e.tap != TapKind::Down) taps_.Up(finger, *scene);
}

void InputScript::Fire(Game& game, Event& e) {
  switch (e.action) {
    case Action::Press:
      // The layout is consulted only when fingers_ is set; otherwise the widget is worked by name
      // wherever it shows. Releases are not checked in either case.
      if (!fingers_ || Reachable(game, e)) game.PressWidget(e.target);
      break;
    case Action::Release:
      game.ReleaseWidget(e.target);
      break;
    case Action::Click:
      if (!fingers_ || Reachable(game, e)) game.ClickWidget(e.target);
      break;
    case Action::Tap:
      FireTap(game, e);
      break;
    case Action::Axis:
      game.input().SetAxisSource(e.target, e.source, e.value);
      break;
    case Action::Pad:
      // The position in the name table is taken as the PadControl value, so the table has to
      // follow the enum's order.
      for (size_t i = 0; i < std::size(kPadControlNames); ++i)
        if (e.target == kPadControlNames[i]) game.SetPad(static_cast<PadControl>(i), e.down);
      break;
    case Action::WindowHidden:
      game.WindowHidden();
      break;
    case Action::Key: {
      Key k;
      if (KeyFromName(e.target, k)) game.SetKey(k, e.down);
      break;
    }
  }
  // Set even when the event reached nothing, so a miss does not hold up the "after" events behind
  // it.
  e.fired = true;
}

void InputScript::Apply(Game& game) {
  if (namesNotFound_ > 0 && game.scene()) LookForNames(*game.scene());
  const int64_t now = game.time().frame;
  while (firstUnfired_ < events_.size() && events_[firstUnfired_].fired) ++firstUnfired_;
  // Events due in the same frame fire in file order.
  for (size_t i = firstUnfired_; i < events_.size(); ++i) {
    Event& e = events_[i];
    if (e.fired) continue;
    // A replay's events come in frame order: the rest are for later frames.
    if (e.after.empty() && e.frame > now && sorted_) break;
    // A frame event needs an exact match, so one whose frame has passed does not fire late. An
    // "after" event waits at least one frame: for an object activated in frame 10, delays of 0 and
    // 1 both fire in frame 11, and a delay of 5 fires in frame 15.
    bool due = e.after.empty() ? e.frame == now
                               : e.armed && e.activatedFrame >= 0 && now > e.activatedFrame &&
                                     now >= e.activatedFrame + e.delay;
    if (!due) continue;
    Fire(game, e);
    // Done after each event, so an "after" event next in line is already listening when a later
    // event of this same frame activates its object.
    ArmNext();
  }
  currentFrame_ = now;
}

}  // namespace bw

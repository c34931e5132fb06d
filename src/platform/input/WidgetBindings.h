// Keys, game controller controls and the window's hiding that work on-screen widgets: the game
// names the widgets (its pedals, its pause button) in one table it hands the frame loop.
#pragma once

#include <iterator>
#include <span>

#include "platform/input/Input.h"

namespace bw {

// The controller's controls that work widgets or the menus. The d-pad's left and right also
// steer and A holds the handbrake, as the keys do; the stick's pushes (past half way) only move a
// menu's focus, its steering is an axis of its own.
enum class PadControl {
  RightTrigger,
  LeftTrigger,
  Start,
  A,
  B,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  StickUp,
  StickDown,
  StickLeft,
  StickRight,
  Count
};
// Their names in input scripts.
inline constexpr const char* kPadControlNames[] = {
    "RightTrigger", "LeftTrigger", "Start",   "A",         "B",         "DpadUp",    "DpadDown",
    "DpadLeft",     "DpadRight",   "StickUp", "StickDown", "StickLeft", "StickRight"};
static_assert(std::size(kPadControlNames) == static_cast<size_t>(PadControl::Count));

struct WidgetBinding {
  enum class Control { Key, Pad, WindowHidden };
  enum class Action { Hold, Click };  // held down while the control is (a pedal), or clicked once

  Control control;
  Key key;
  PadControl pad;
  const char* widget;
  Action action;

  static constexpr WidgetBinding OnKey(Key k, const char* w, Action a) {
    return {Control::Key, k, PadControl::Count, w, a};
  }
  static constexpr WidgetBinding OnPad(PadControl p, const char* w, Action a) {
    return {Control::Pad, Key::Count, p, w, a};
  }
  // Clicked when the window is hidden or minimised (a tab in the background, a phone turned off).
  static constexpr WidgetBinding OnWindowHidden(const char* w) {
    return {Control::WindowHidden, Key::Count, PadControl::Count, w, Action::Click};
  }
};

using WidgetBindings = std::span<const WidgetBinding>;

}  // namespace bw

// Keys, game controller controls and the window's hiding that work on-screen widgets: the game
// names the widgets (its pedals, its pause button) in one table it hands the frame loop.
#pragma once

#include <span>

#include "platform/input/Input.h"

namespace bw {

// The controller's controls that may work a widget (the stick and pad steer axes, not widgets).
enum class PadControl { RightTrigger, LeftTrigger, Start, Count };
// Their names in input scripts: "RightTrigger", "LeftTrigger", "Start".
inline constexpr const char* kPadControlNames[] = {"RightTrigger", "LeftTrigger", "Start"};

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

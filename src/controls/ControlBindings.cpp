/*
 * Holds one constant table that ties keys, pad controls and the window's hiding to on-screen
 * widgets by name, and hands it out whole.
 */
#include "controls/ControlBindings.h"

namespace bw {

namespace {
using B = WidgetBinding;
constexpr WidgetBinding kBindings[] = {
    B::OnKey(Key::Up, "Forward", B::Action::Hold),
    B::OnKey(Key::Down, "Backward", B::Action::Hold),
    // Escape closes the settings, then the pause panel, or else pauses.
    B::OnKey(Key::Escape, "SettingsCloseButton", B::Action::Click),
    B::OnKey(Key::Escape, "ResumeButton", B::Action::Click),
    B::OnKey(Key::Escape, "PauseButton", B::Action::Click),
    B::OnPad(PadControl::RightTrigger, "Forward", B::Action::Hold),
    B::OnPad(PadControl::LeftTrigger, "Backward", B::Action::Hold),
    B::OnPad(PadControl::Start, "PauseButton", B::Action::Click),
    B::OnWindowHidden("PauseButton"),
};
}  // namespace

WidgetBindings PlayerControlBindings() {
  // The table has static storage, so a view of it stays valid for the whole run.
  return kBindings;
}

}  // namespace bw

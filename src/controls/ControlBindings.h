// The keys and game controller controls that work the on-screen pedals and the pause button:
// up/W and the right trigger hold "Forward", down/S and the left trigger hold "Backward", escape
// and the start button click "PauseButton", as does the window's hiding (the race pauses when the
// player looks away; outside a race there is no pause button and it does nothing).
#pragma once

#include "platform/input/WidgetBindings.h"

namespace bw {

WidgetBindings PlayerControlBindings();

}  // namespace bw

// The player's choices for how often and how finely frames are drawn, set from the game's
// settings and read by the frame loop: a cap on the frame rate (the battery saver), and the share
// of the screen's pixels the browser build draws (0: its default, at most two pixels a CSS pixel).
#pragma once

namespace bw {

struct DisplayChoices {
  int maxFps = 0;         // 0: as often as the display shows frames
  float renderScale = 0;  // 0: the default; else a share of the device's own pixels (0.5 to 1)
};
DisplayChoices& PlayerDisplay();

}  // namespace bw

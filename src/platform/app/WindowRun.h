// The runs that draw: a screenshot (N frames with the fixed headless delta, drawn offscreen at a
// given size, then a PNG) and play in a window (real frame deltas, capped, until it is closed).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace bw {

class Game;

struct DisplayOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
};

// How a drawing run ended.
enum class RunOutcome {
  Done,
  SceneErrors,  // a scene failed to load
  NoDisplay,    // no window or GL context (with a message)
  OutputFailed  // the screenshot could not be written (with a message)
};

// `input` runs at step 2 of each frame, as in a headless run (the input script).
RunOutcome RunScreenshot(Game& game, const std::string& contentDir, const DisplayOptions& display,
                         int64_t frames, const std::string& file,
                         const std::function<void(Game&)>& input = {});
// Until the window is closed, or `frames` frames when that is not negative. `extraInput` runs
// at step 2 of each frame, after the window's own events (the input script, the autopilot, the
// race report's observer).
RunOutcome RunWindowed(Game& game, const std::string& contentDir, const DisplayOptions& display,
                       int64_t frames = -1, const std::function<void(Game&)>& extraInput = {});

}  // namespace bw

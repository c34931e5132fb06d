// The runs that draw: a screenshot (N frames with the fixed headless delta, drawn offscreen at a
// given size, then a PNG) and play in a window (real frame deltas, capped, until it is closed).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/render/RenderQuality.h"

namespace bw {

class Game;
struct WindowReplays;

struct DisplayOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  // Forced; else a window picks it from the frame time of its first seconds and a screenshot
  // draws at medium.
  std::optional<RenderQuality> quality;
};

// How a drawing run ended.
enum class RunOutcome {
  Done,
  SceneErrors,  // a scene failed to load, or the font is missing or damaged (with a message)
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
// With `replays`, a replay to watch instead of playing and the race just run for the game's
// Replay button (see ReplayViewer).
RunOutcome RunWindowed(Game& game, const std::string& contentDir, const DisplayOptions& display,
                       int64_t frames = -1, const std::function<void(Game&)>& extraInput = {},
                       WindowReplays* replays = nullptr);

}  // namespace bw

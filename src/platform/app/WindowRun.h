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

struct DisplayOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  // Forced; else a window picks it from the frame time of its first seconds and a screenshot
  // draws at medium.
  std::optional<RenderQuality> quality;
};

// Exit status 0, or 4 with a message when there is no GL context or the file cannot be written.
// `input` runs at step 2 of each frame, as in a headless run (the input script).
int RunScreenshot(Game& game, const std::string& contentDir, const DisplayOptions& display,
                  int64_t frames, const std::string& file,
                  const std::function<void(Game&)>& input = {});
// Until the window is closed, or `frames` frames when that is not negative. `extraInput` runs
// at step 2 of each frame, after the window's own events (the race report's observer).
int RunWindowed(Game& game, const std::string& contentDir, const DisplayOptions& display,
                int64_t frames = -1, const std::function<void(Game&)>& extraInput = {});

}  // namespace bw

// The debug log (one line of text per call) and engine warnings on standard error.
#pragma once

#include <functional>
#include <string_view>

namespace bw {

// Game debug log. The only game code that writes it is the ad controller.
void LogLine(std::string_view text);
// Where debug log lines go (the events file in headless runs, standard output in play).
void SetLogSink(std::function<void(std::string_view)> sink);
// Engine warnings: a refused scene name, a set-aside save file.
void Warn(std::string_view text);

}  // namespace bw

// How much the renderer draws: low has blob shadows only; medium and high add the sun's shadow
// map (high: sharper, over a wider area). The game starts on the best level that the frame time
// of its first seconds allows, unless the command line forces one.
#pragma once

#include <optional>
#include <string>

namespace bw {

enum class RenderQuality { Low, Medium, High };

std::optional<RenderQuality> ParseRenderQuality(const std::string& name);
const char* RenderQualityName(RenderQuality q);

// The player's choice from the game's settings (none: leave it to the command line or the
// chooser), and the quality the frames are drawn at, which the app tells back each frame so the
// game can match what it shows to it. The command line's choice wins over the player's.
struct QualityRequest {
  std::optional<RenderQuality> asked;
  RenderQuality drawn = RenderQuality::High;
};
QualityRequest& PlayerQuality();

// Picks the quality from measured frame times: starts high and steps down while the frames of a
// trial window average above the budget; settles once a window fits or low is reached.
class QualityChooser {
 public:
  explicit QualityChooser(double budgetSeconds = 1.0 / 55, int warmupFrames = 20,
                          int windowFrames = 60)
      : budget_(budgetSeconds), warmup_(warmupFrames), window_(windowFrames) {}
  RenderQuality quality() const { return quality_; }
  bool settled() const { return settled_; }
  // One frame's duration in seconds; returns true when the quality changed.
  bool AddFrame(double seconds);

 private:
  double budget_;
  int warmup_, window_;
  RenderQuality quality_ = RenderQuality::High;
  bool settled_ = false;
  int seen_ = 0;
  double sum_ = 0;
};

}  // namespace bw

/*
 * Converts quality levels to and from their names, holds the process-wide player choices, and
 * lowers the level from measured frame times until it settles.
 */
#include "platform/render/RenderQuality.h"

#include "platform/render/DisplayChoices.h"

namespace bw {

namespace {
constexpr const char* kQualityNames[] = {"low", "medium", "high"};
}

std::optional<RenderQuality> ParseRenderQuality(const std::string& name) {
  for (int i = 0; i < 3; ++i)
    if (name == kQualityNames[i]) return RenderQuality(i);
  return std::nullopt;
}

const char* RenderQualityName(RenderQuality q) {
  return kQualityNames[int(q)];
}

QualityRequest& PlayerQuality() {
  static QualityRequest request;
  return request;
}

DisplayChoices& PlayerDisplay() {
  static DisplayChoices choices;
  return choices;
}

bool QualityChooser::AddFrame(double seconds) {
  if (settled_) return false;
  ++seen_;
  // With the defaults, frames 1 to 20 are skipped and 21 to 80 averaged against about 18.2 ms.
  if (seen_ <= warmup_) return false;  // shaders compile and meshes upload in the first frames
  sum_ += seconds;
  if (seen_ < warmup_ + window_) return false;
  bool tooSlow = sum_ / window_ > budget_;
  // Starting again from zero gives the next level its own warm-up and window, free of the slower
  // level's times.
  seen_ = 0;
  sum_ = 0;
  if (!tooSlow || quality_ == RenderQuality::Low) {
    settled_ = true;
    return false;
  }
  quality_ = RenderQuality(int(quality_) - 1);
  if (quality_ == RenderQuality::Low) settled_ = true;
  return true;
}

}  // namespace bw

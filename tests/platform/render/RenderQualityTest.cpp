#include <gtest/gtest.h>

#include <vector>

#include "platform/render/RenderQuality.h"

namespace bw {
namespace {

// Frame times by trial window (high, then medium, then low while they run slow).
TEST(QualityChooser, StepsDownWhileTheFirstSecondsRunSlowAndThenSettles) {
  struct Case {
    std::vector<double> windows;  // mean frame time of each trial, seconds
    RenderQuality expected;
  };
  const Case cases[] = {
      {{0.010}, RenderQuality::High},
      {{0.030, 0.012}, RenderQuality::Medium},
      {{0.030, 0.025}, RenderQuality::Low},
      {{0.050, 0.040, 0.030}, RenderQuality::Low},
  };
  for (const Case& c : cases) {
    QualityChooser chooser(1.0 / 55, 5, 10);
    // Slow warm-up frames (shader compiles) count for nothing.
    for (int i = 0; i < 5; ++i) chooser.AddFrame(0.5);
    for (double mean : c.windows) {
      for (int i = 0; i < 10; ++i) chooser.AddFrame(mean);
      if (chooser.settled()) break;
      for (int i = 0; i < 5; ++i) chooser.AddFrame(0.5);  // the next level's warm-up
    }
    EXPECT_TRUE(chooser.settled());
    EXPECT_EQ(chooser.quality(), c.expected) << c.windows.size();
    // Once settled, slow frames change nothing.
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(chooser.AddFrame(1.0));
    EXPECT_EQ(chooser.quality(), c.expected);
  }
}

TEST(RenderQuality, NamesRoundTripAndUnknownNamesAreRefused) {
  for (RenderQuality q : {RenderQuality::Low, RenderQuality::Medium, RenderQuality::High})
    EXPECT_EQ(ParseRenderQuality(RenderQualityName(q)), q);
  EXPECT_FALSE(ParseRenderQuality("auto"));
  EXPECT_FALSE(ParseRenderQuality("ultra"));
}

}  // namespace
}  // namespace bw

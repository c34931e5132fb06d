/*
 * Checks the grip curve for three sets of parameters: no grip at zero slip, a steady rise to the
 * peak, and the same sliding grip at slideSlip as far beyond it, then compares the stated slope
 * with one measured from the curve.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/GripCurve.h"

namespace bw {
namespace {

TEST(GripCurve, RisesToItsPeakFallsToSlidingAndItsSlopeMatches) {
  const GripCurve curves[] = {GripCurve{}, GripCurve{0.2f, 1.0f, 0.6f, 0.75f, 1.2f},
                              GripCurve{0.1f, 1.2f, 0.5f, 0.9f, 0.5f}};
  for (const GripCurve& c : curves) {
    EXPECT_EQ(c.Evaluate(0), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(c.peakSlip), c.peak());
    EXPECT_FLOAT_EQ(c.Evaluate(c.slideSlip), c.slideGrip * c.stiffness);
    EXPECT_FLOAT_EQ(c.Evaluate(5), c.slideGrip * c.stiffness);
    float last = 0;
    for (float s = 0.01f; s < c.peakSlip; s += 0.01f) {
      EXPECT_GT(c.Evaluate(s), last);
      last = c.Evaluate(s);
    }
    // The slope is what the wheel's implicit spin relies on: it must be the curve's derivative.
    for (float s : {0.02f, 0.5f * c.peakSlip, 0.9f * c.peakSlip, 1.5f * c.peakSlip,
                    0.5f * (c.peakSlip + c.slideSlip), 2 * c.slideSlip}) {
      // Central difference across 0.002 of slip; the tolerance is 2% of the slope but at least
      // 0.02, so flat stretches are not held to rounding noise.
      const float h = 1e-3f;
      float numeric = (c.Evaluate(s + h) - c.Evaluate(s - h)) / (2 * h);
      EXPECT_NEAR(c.Slope(s), numeric, 0.02f * std::max(1.0f, std::fabs(numeric))) << s;
    }
  }
}

}  // namespace
}  // namespace bw

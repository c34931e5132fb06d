// How much of the tyre's load a tyre turns into grip at a given slip: it rises from nothing to a
// peak, falls to a sliding grip and stays there. `stiffness` scales the whole curve (per wheel and
// direction; the ground's friction scales it again).
#pragma once

namespace bw {

struct GripCurve {
  float peakSlip = 0.2f;
  float peakGrip = 1.0f;
  float slideSlip = 0.8f;
  float slideGrip = 0.7f;
  float stiffness = 1.0f;

  // Grip per unit of load at |slip| = s (s >= 0).
  float Evaluate(float s) const;
  // d(grip)/d(slip) at s.
  float Slope(float s) const;
  float peak() const { return peakGrip * stiffness; }
};

}  // namespace bw

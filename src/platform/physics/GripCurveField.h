// How scene files give a grip curve, for the sources that describe a field of one.
#pragma once

#include "platform/physics/GripCurve.h"
#include "platform/scene/ClassRegistry.h"

namespace bw {

// Scene files give a curve as {"peakSlip": 0.2, "peakGrip": 1, "slideSlip": 0.8, "slideGrip": 0.7,
// "stiffness": 1}; keys left out keep their values.
template <>
struct FieldCodec<GripCurve> {
  static constexpr const char* kName =
      "grip curve {peakSlip, peakGrip, slideSlip, slideGrip, stiffness}";
  static void Read(const Json& j, GripCurve& v, FieldReader& r);
};

}  // namespace bw

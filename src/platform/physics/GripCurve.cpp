/*
 * Models tyre grip against slip as two cubic pieces that meet at peakSlip, then a constant from
 * slideSlip on. Slope is the derivative of Evaluate for s > 0, so a change to one piece needs the
 * same change in the other. Read fills a curve from scene JSON and checks the order of slips that
 * both divide by.
 */
#include "platform/physics/GripCurve.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/physics/GripCurveField.h"
#include "platform/scene/ClassRegistry.h"

namespace bw {

float GripCurve::Evaluate(float s) const {
  if (s <= 0) return 0;
  if (s < peakSlip) {
    float t = s / peakSlip;
    // Reaches peakGrip with zero slope at t = 1; with the defaults, s = 0.1 gives t = 0.5 and grip
    // 0.6875.
    return stiffness * peakGrip * (1.5f * t - 0.5f * t * t * t);
  }
  if (s < slideSlip) {
    float u = (s - peakSlip) / (slideSlip - peakSlip);
    // Smoothstep weight, flat at both ends, so the joins have no kink: by default s = 0.5 gives u
    // = 0.5 and grip 0.85.
    return stiffness * (peakGrip + (slideGrip - peakGrip) * u * u * (3 - 2 * u));
  }
  return stiffness * slideGrip;
}

float GripCurve::Slope(float s) const {
  if (s < 0) s = 0;
  if (s < peakSlip) {
    float t = s / peakSlip;
    return stiffness * peakGrip * 1.5f * (1 - t * t) / peakSlip;
  }
  if (s < slideSlip) {
    float u = (s - peakSlip) / (slideSlip - peakSlip);
    return stiffness * (slideGrip - peakGrip) * 6 * u * (1 - u) / (slideSlip - peakSlip);
  }
  return 0;
}

void FieldCodec<GripCurve>::Read(const Json& j, GripCurve& v, FieldReader& r) {
  if (!j.is_object()) return r.Error(std::string("expected a ") + kName + ", got " + JsonKind(j));
  static const std::pair<const char*, float GripCurve::*> kKeys[] = {
      {"peakSlip", &GripCurve::peakSlip},
      {"peakGrip", &GripCurve::peakGrip},
      {"slideSlip", &GripCurve::slideSlip},
      {"slideGrip", &GripCurve::slideGrip},
      {"stiffness", &GripCurve::stiffness}};
  for (auto& [key, value] : j.items()) {
    const std::string& name = key;  // clang 14 cannot capture a structured binding
    auto it = std::find_if(std::begin(kKeys), std::end(kKeys),
                           [&](const auto& k) { return name == k.first; });
    if (it == std::end(kKeys)) {
      r.Error("unknown key '" + key + "' in a grip curve");
      continue;
    }
    FieldCodec<float>::Read(value, v.*(it->second), r);
  }
  // Checked after the loop because omitted keys keep their earlier values: slideSlip 0.1 alone
  // fails against the default peakSlip 0.2. The negated comparisons also reject NaN.
  if (!(v.peakSlip > 0) || !(v.slideSlip > v.peakSlip))
    r.Error("a grip curve needs 0 < peakSlip < slideSlip");
}

}  // namespace bw

/*
 * Implements the larger vector, angle and rotation functions, taking and returning degrees but
 * computing in radians. Facing builds on FromEuler, which multiplies AngleAxis turns, and ToEuler
 * reads the angles back from rotation matrix entries.
 */
#include "platform/core/Math.h"

#include <algorithm>

namespace bw {

bool Vec3::operator==(Vec3 o) const {
  return (*this - o).SqrLength() < 1e-10f;
}

float AngleBetween(Vec3 a, Vec3 b) {
  float denom = std::sqrt(a.SqrLength() * b.SqrLength());
  if (denom < 1e-15f) return 0;
  // Rounding can push the ratio just past 1, where acos would give NaN.
  float c = std::clamp(Dot(a, b) / denom, -1.0f, 1.0f);
  return std::acos(c) * kRadToDeg;
}

float InverseLerp(float a, float b, float x) {
  // Equal ends would divide by zero. Descending ends work: from 10 to 0, 7.5 gives 0.25.
  if (a == b) return 0;
  return Clamp01((x - a) / (b - a));
}

int32_t RoundToInt(float x) {
  return static_cast<int32_t>(std::nearbyint(x));
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.Normalized();
  float half = degrees * kDegToRad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::FromEuler(Vec3 d) {
  // Applied z first, then x, then y: q = qy * qx * qz.
  return AngleAxis(d.y, Vec3::Up()) * AngleAxis(d.x, Vec3::Right()) *
         AngleAxis(d.z, Vec3::Forward());
}

Quat Quat::Facing(Vec3 dir) {
  float yaw = std::atan2(dir.x, dir.z) * kRadToDeg;
  float flat = std::sqrt(dir.x * dir.x + dir.z * dir.z);
  // A positive turn about x tips forward downwards, so looking up needs a negative pitch.
  float pitch = -std::atan2(dir.y, flat) * kRadToDeg;
  return FromEuler({pitch, yaw, 0});
}

static float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // Adding 360 to a tiny negative such as -1e-6 rounds to exactly 360, which must become 0.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

Vec3 Quat::ToEuler() const {
  // Rotation matrix entries of q = qy * qx * qz.
  Quat q = Normalized();
  float m12 = 2 * (q.y * q.z - q.w * q.x);  // row 1, column 2 = -sin(x)
  float sx = std::clamp(-m12, -1.0f, 1.0f);
  float ex = std::asin(sx);
  float ey, ez;
  // Beyond about 89.2 degrees of x, the atan2 arguments here shrink towards zero and y and z turn
  // about nearly the same axis.
  if (std::fabs(sx) < 0.9999f) {
    float m02 = 2 * (q.x * q.z + q.w * q.y);
    float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    float m10 = 2 * (q.x * q.y + q.w * q.z);
    float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Gimbal lock: put all of the remaining turn into y.
    float m01 = 2 * (q.x * q.y - q.w * q.z);
    float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    ey = std::atan2(m01 * (sx > 0 ? 1.0f : -1.0f), m00);
    ez = 0;
  }
  return {Wrap360(ex * kRadToDeg), Wrap360(ey * kRadToDeg), Wrap360(ez * kRadToDeg)};
}

}  // namespace bw

// 4x4 matrices for the renderer, column-major as GL takes them.
#pragma once

#include "platform/core/Math.h"

namespace bw {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  Mat4 operator*(const Mat4& o) const;
  Vec3 TransformPoint(Vec3 p) const;
  // Position, rotation and scale of an object.
  static Mat4 FromPose(Vec3 position, Quat rotation, Vec3 scale);
  // World to camera for a camera at `position` turned by `rotation` (looking along +z).
  static Mat4 View(Vec3 position, Quat rotation);
  // Camera space (+z forward) to clip space; depth runs -1 at near to 1 at far.
  static Mat4 Perspective(float verticalFovDegrees, float aspect, float nearClip, float farClip);
};

// The matrix that turns normals of a posed object: rotation divided by scale, as 3x3 columns.
void NormalMatrix(Quat rotation, Vec3 scale, float out[9]);

}  // namespace bw

/*
 * Builds and multiplies the matrices that take a point from object to world to camera to clip
 * space. Element (row, column) sits at m[column * 4 + row] and vectors are columns, so the
 * right-hand matrix of a product acts first: Perspective * View * FromPose. Normals go separately,
 * through NormalMatrix.
 */
#include "platform/render/Mat4.h"

#include <cmath>

namespace bw {

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[c * 4 + k];
      r.m[c * 4 + row] = s;
    }
  return r;
}

// Takes the point's w as 1 and drops the resulting w, so there is no perspective divide.
Vec3 Mat4::TransformPoint(Vec3 p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
          m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Mat4 Mat4::FromPose(Vec3 position, Quat rotation, Vec3 scale) {
  Vec3 x = rotation * Vec3::Right() * scale.x;
  Vec3 y = rotation * Vec3::Up() * scale.y;
  Vec3 z = rotation * Vec3::Forward() * scale.z;
  Mat4 r;
  float v[16] = {x.x, x.y, x.z, 0, y.x,        y.y,        y.z,        0,
                 z.x, z.y, z.z, 0, position.x, position.y, position.z, 1};
  for (int i = 0; i < 16; ++i) r.m[i] = v[i];
  return r;
}

// Inverts the camera's pose directly: its axes become the rows, which undoes a pure rotation, and
// the dot products undo the move. An unturned camera at (0, 0, -5) sees the world origin at z = 5.
Mat4 Mat4::View(Vec3 position, Quat rotation) {
  Vec3 x = rotation * Vec3::Right(), y = rotation * Vec3::Up(), z = rotation * Vec3::Forward();
  Mat4 r;
  float v[16] = {x.x,
                 y.x,
                 z.x,
                 0,
                 x.y,
                 y.y,
                 z.y,
                 0,
                 x.z,
                 y.z,
                 z.z,
                 0,
                 -Dot(x, position),
                 -Dot(y, position),
                 -Dot(z, position),
                 1};
  for (int i = 0; i < 16; ++i) r.m[i] = v[i];
  return r;
}

Mat4 Mat4::Perspective(float fov, float aspect, float n, float f) {
  float t = 1.0f / std::tan(fov * kDegToRad * 0.5f);
  Mat4 r;
  // The lone 1 copies camera z into w for the divide. With n = 1 and f = 3, z = 1 gives -1 / 1 =
  // -1 and z = 3 gives 3 / 3 = 1.
  float v[16] = {t / aspect,           0, 0, 0, 0, t, 0, 0, 0, 0, (f + n) / (f - n), 1, 0, 0,
                 -2 * f * n / (f - n), 0};
  for (int i = 0; i < 16; ++i) r.m[i] = v[i];
  return r;
}

void NormalMatrix(Quat rotation, Vec3 scale, float out[9]) {
  // An axis scaled to zero contributes nothing here, where dividing would put infinities into the
  // normals.
  auto inv = [](float s) { return s != 0 ? 1 / s : 0.0f; };
  Vec3 x = rotation * Vec3::Right() * inv(scale.x);
  Vec3 y = rotation * Vec3::Up() * inv(scale.y);
  Vec3 z = rotation * Vec3::Forward() * inv(scale.z);
  float v[9] = {x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z};
  for (int i = 0; i < 9; ++i) out[i] = v[i];
}

}  // namespace bw

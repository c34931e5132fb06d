// Shared math types of the game world: y-up, left-handed, angles in degrees where the game sees
// them.
#pragma once

#include <cmath>
#include <cstdint>

namespace bw {

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vec3& operator-=(Vec3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vec3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  // Equal when the squared length of the difference is below 1e-10.
  bool operator==(Vec3 o) const;
  bool operator!=(Vec3 o) const { return !(*this == o); }

  float SqrLength() const { return x * x + y * y + z * z; }
  float Length() const { return std::sqrt(SqrLength()); }
  // The vector divided by its length; the zero vector stays zero.
  Vec3 Normalized() const {
    float len = Length();
    return len > 0 ? *this / len : Vec3{};
  }

  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 Up() { return {0, 1, 0}; }
  static constexpr Vec3 Forward() { return {0, 0, 1}; }
  static constexpr Vec3 Right() { return {1, 0, 0}; }
};

constexpr Vec3 operator*(float s, Vec3 v) {
  return v * s;
}
inline float Dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Angle between two vectors in degrees, 0 to 180; 0 when either is zero.
float AngleBetween(Vec3 a, Vec3 b);

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quat Identity() { return {}; }
  // Rotation by `degrees` about `axis` (any length but zero).
  static Quat AngleAxis(float degrees, Vec3 axis);
  // Euler angles in degrees, applied about z, then x, then y (the world's convention).
  static Quat FromEuler(Vec3 degrees);
  // Looking along `dir` (any length but zero), level: yaw and pitch, no roll.
  static Quat Facing(Vec3 dir);
  // The inverse of FromEuler, each angle in [0, 360).
  Vec3 ToEuler() const;

  // In the header: the physics step and the wheels turn thousands of vectors a step.
  Quat operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  Vec3 operator*(Vec3 v) const {  // rotate a vector
    Vec3 u{x, y, z};
    Vec3 t = Cross(u, v) * 2.0f;
    return v + t * w + Cross(u, t);
  }
  Quat Conjugate() const { return {-x, -y, -z, w}; }
  Quat Normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n <= 0) return Identity();
    return {x / n, y / n, z / n, w / n};
  }
  bool operator==(const Quat& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};

// Helpers with the exact meanings the game's rules use.
inline float Clamp(float x, float a, float b) {
  return x < a ? a : (x > b ? b : x);
}
inline int Clamp(int x, int a, int b) {
  return x < a ? a : (x > b ? b : x);
}
inline float Clamp01(float x) {
  return Clamp(x, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}
float InverseLerp(float a, float b, float x);
// (1 - value) * from + value * to, not clamped.
inline float ULerp(float from, float to, float value) {
  return (1 - value) * from + value * to;
}
// `v` with its height dropped: its part along the ground.
inline Vec3 Flat(Vec3 v) {
  return {v.x, 0, v.z};
}
// Nearest integer, halves to even.
int32_t RoundToInt(float x);

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831853f;
constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kRadToDeg = 57.29577951308232f;
constexpr float kMaxFloat = 3.4028235e38f;

}  // namespace bw

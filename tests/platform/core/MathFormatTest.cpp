/*
 * Pins number formatting and small math helpers to worked results. The format test builds a table
 * of got and want strings and compares them in one loop, so a new case is one more row. The math
 * tests call the helpers directly, comparing exactly where the result is a plain number and with a
 * tolerance where trigonometry or square roots round. The last test sends Euler angles through a
 * quaternion and back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Format.h"
#include "platform/core/Math.h"

namespace bw {
namespace {

TEST(Format, LabelsAndClockTexts) {
  struct Case {
    std::string got, want;
  };
  const Case cases[] = {
      {FormatBlankRounded(12.5f), " 12"},  // halves to even
      {FormatBlankRounded(13.5f), " 14"},
      {FormatBlankRounded(0.4f), " 0"},
      {FormatBlankRounded(99.5f), " 100"},
      {FormatBlankRounded(100.5f), " 100"},
      {FormatBlankRounded(-2.5f), " -2"},
      {FormatF0(9.5f), "10"},  // F0: halves away from zero
      {FormatF0(10.9f), "11"},
      {FormatF0(-0.5f), "-1"},
      {FormatF0(0.4f), "0"},
      {FormatF0(-0.4f), "0"},
      {FormatGeneral(4.25f), "4.25"},
      {FormatGeneral(0.1f), "0.1"},
      {FormatGeneral(9.9f), "9.9"},
      {FormatGeneral(59.0f), "59"},
      {FormatGeneral(1234567.0f), "1234567"},
      {FormatGeneral(12345678.0f), "1.234568E+07"},
      {FormatGeneral(0.0001f), "0.0001"},
      {FormatGeneral(0.00001f), "1E-05"},
      {FormatGeneral(-3.5f), "-3.5"},
      {FormatTwoDigits(0), "00"},
      {FormatTwoDigits(9), "09"},
      {FormatTwoDigits(10), "10"},
      {FormatTwoDigits(123), "123"},
      {FormatTwoDigits(-1), "-1"},
      {FormatBlankNumber(700), " 700"},
      {FormatInt(-42), "-42"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Math, Helpers) {
  EXPECT_EQ(Clamp(5.0f, 0.0f, 1.0f), 1.0f);
  EXPECT_EQ(Clamp(-5.0f, 0.0f, 1.0f), 0.0f);
  EXPECT_EQ(Lerp(2, 4, 1.5f), 4.0f);  // t clamped
  EXPECT_EQ(Lerp(2, 4, 0.5f), 3.0f);
  // The two ends are equal, so (7 - 2) / (2 - 2) would divide by zero; the result must be 0.
  EXPECT_EQ(InverseLerp(2, 2, 7), 0.0f);
  EXPECT_EQ(InverseLerp(2, 4, 3), 0.5f);
  EXPECT_EQ(InverseLerp(2, 4, 9), 1.0f);
  // 2 + 1.5 * (4 - 2) = 5, beyond the far end.
  EXPECT_EQ(ULerp(2, 4, 1.5f), 5.0f);  // not clamped
  // Halves go to the even neighbour: 2.5 to 2, 3.5 to 4.
  EXPECT_EQ(RoundToInt(2.5f), 2);
  EXPECT_EQ(RoundToInt(3.5f), 4);
  EXPECT_EQ(RoundToInt(-0.5f), 0);
  EXPECT_NEAR(AngleBetween({1, 0, 0}, {0, 0, 1}), 90, 1e-4);
  EXPECT_NEAR(AngleBetween({1, 0, 0}, {-1, 0, 0}), 180, 1e-4);
  // A zero vector has no direction; the answer is 0, not NaN.
  EXPECT_EQ(AngleBetween({0, 0, 0}, {1, 0, 0}), 0);
  // Vec3 equality has a tolerance: a difference of 1e-6 passes, 1e-3 does not.
  EXPECT_TRUE((Vec3{1, 2, 3} == Vec3{1, 2, 3.000001f}));
  EXPECT_FALSE((Vec3{1, 2, 3} == Vec3{1, 2, 3.001f}));
  EXPECT_NEAR(Vec3(3, 0, 4).Normalized().Length(), 1, 1e-6);
  EXPECT_EQ(Vec3().Normalized(), Vec3());
}

TEST(Math, EulerRoundTripAndHeading) {
  // Left-handed, y up: a yaw of 90 degrees turns forward (+z) to right (+x).
  Quat yaw90 = Quat::FromEuler({0, 90, 0});
  Vec3 f = yaw90 * Vec3::Forward();
  EXPECT_NEAR(f.x, 1, 1e-5);
  EXPECT_NEAR(f.z, 0, 1e-5);
  const Vec3 angles[] = {{0, 0, 0}, {10, 20, 30}, {350, 359.5f, 1}, {0, 270, 0}, {45, 180, 90}};
  for (Vec3 a : angles) {
    Quat q = Quat::FromEuler(a);
    Quat back = Quat::FromEuler(q.ToEuler());
    Vec3 v{0.3f, -0.7f, 0.2f};
    // Compares a rotated vector, not the angles, because different Euler triples can describe the
    // same rotation.
    EXPECT_TRUE((q * v) == (back * v)) << a.x << "," << a.y << "," << a.z;
    Vec3 e = q.ToEuler();
    for (float c : {e.x, e.y, e.z}) {
      EXPECT_GE(c, 0);
      EXPECT_LT(c, 360);
    }
  }
  // Negative angles wrap into 0 to 360: -1 comes back as 359.
  EXPECT_NEAR(Quat::FromEuler({0, -1, 0}).ToEuler().y, 359, 1e-3);
}

}  // namespace
}  // namespace bw

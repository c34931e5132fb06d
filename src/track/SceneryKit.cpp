/*
 * Builds simple trackside scenery by appending flat-coloured quads and triangles to meshes.
 * AddKitPiece composes each kind from boxes, prisms and blobs, set on the ground point g, turned
 * by yaw and sized by k. Windows and lamp heads go to the batch's glow mesh when the setting's
 * lamps are lit, everything else to the solid one. Shapes and tints draw from the caller's Random,
 * so adding or reordering a draw changes the pieces built after it.
 */
#include "track/SceneryKit.h"

#include <algorithm>
#include <cmath>

#include "platform/render/MeshShapes.h"

namespace bw {

namespace {

Vec3 Jitter(Vec3 c, Random& r, float amount = 0.06f) {
  // One factor for all three channels changes the brightness and keeps the hue, except where a
  // channel is cut off at 1.
  float k = 1 + r.Range(-amount, amount);
  return {std::min(1.0f, c.x * k), std::min(1.0f, c.y * k), std::min(1.0f, c.z * k)};
}

Quat Yaw(float degrees) {
  return Quat::FromEuler({0, degrees, 0});
}

}  // namespace

void AddKitBox(Mesh& m, Vec3 centre, Quat rotation, Vec3 size, Vec3 color) {
  // Size means full edge lengths, halved because the face corners run from -1 to 1. The centre is
  // the middle of the box, so callers lift standing boxes by half their height.
  Vec3 h = size * 0.5f;
  for (const BoxFace& f : kBoxFaces) {
    auto at = [&](float su, float sv) {
      Vec3 p = f.n + f.u * su + f.v * sv;
      return centre + rotation * Vec3{p.x * h.x, p.y * h.y, p.z * h.z};
    };
    AddFlatQuad(m, at(-1, -1), at(1, -1), at(1, 1), at(-1, 1), rotation * f.n, color);
  }
}

void AddKitPrism(Mesh& m, Vec3 base, float r0, float r1, float height, int sides, Vec3 color,
                 float turn) {
  Vec3 top = base + Vec3{0, height, 0};
  for (int i = 0; i < sides; ++i) {
    float a0 = turn + kTwoPi * i / sides, a1 = turn + kTwoPi * (i + 1) / sides, am = (a0 + a1) / 2;
    Vec3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
    // The normal tilts up as the sides lean in: radii 2 and 0 over a height of 4 give a y part of
    // 0.5 before normalizing. The lower bound avoids a division by zero for a flat prism.
    Vec3 out{std::cos(am), (r0 - r1) / std::max(height, 0.01f), std::sin(am)};
    out = out.Normalized();
    // With almost no top radius, each side is one triangle meeting at a point, and the cap is left
    // out. No underside is made in either case.
    if (r1 > 0.001f)
      AddFlatQuad(m, base + d0 * r0, base + d1 * r0, top + d1 * r1, top + d0 * r1, out, color);
    else
      AddFlatTriangle(m, base + d0 * r0, base + d1 * r0, top, out, color);
    if (r1 > 0.001f) AddFlatTriangle(m, top, top + d0 * r1, top + d1 * r1, {0, 1, 0}, color);
  }
}

void AddKitBlob(Mesh& m, Vec3 centre, float radius, float squash, Vec3 color, Random& random) {
  // An octahedron split once: 32 faces, each corner pushed in or out a little.
  static const Vec3 kCorners[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                   {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
  static const int kFaces[8][3] = {{0, 2, 4}, {4, 2, 1}, {1, 2, 5}, {5, 2, 0},
                                   {0, 4, 3}, {4, 1, 3}, {1, 5, 3}, {5, 0, 3}};
  Vec3 p[6];
  // The six corners are drawn once and shared by the faces around them.
  for (int i = 0; i < 6; ++i) p[i] = kCorners[i] * (radius * random.Range(0.8f, 1.15f));
  // The squash flattens height alone, around the centre, after the corners have been pushed.
  auto place = [&](Vec3 v) { return centre + Vec3{v.x, v.y * squash, v.z}; };
  for (const auto& f : kFaces) {
    Vec3 a = p[f[0]], b = p[f[1]], c = p[f[2]];
    Vec3 ab = (a + b).Normalized() * (radius * random.Range(0.85f, 1.1f));
    Vec3 bc = (b + c).Normalized() * (radius * random.Range(0.85f, 1.1f));
    Vec3 ca = (c + a).Normalized() * (radius * random.Range(0.85f, 1.1f));
    // Three triangles at the corners and one in the middle: 8 faces become 32.
    const Vec3 tris[4][3] = {{a, ab, ca}, {ab, b, bc}, {ca, bc, c}, {ab, bc, ca}};
    for (const auto& t : tris) {
      Vec3 q0 = place(t[0]), q1 = place(t[1]), q2 = place(t[2]);
      Vec3 n = Cross(q1 - q0, q2 - q0).Normalized();
      // Turns a normal that points towards the centre, so the order of the corners in the tables
      // does not decide the lighting.
      if (Dot(n, (q0 + q1 + q2) * (1.0f / 3) - centre) < 0) n = -n;
      AddFlatTriangle(m, q0, q1, q2, n, Jitter(color, random));
    }
  }
}

void AddFence(Mesh& m, Vec3 a, Vec3 b, Vec3 color) {
  Vec3 d = b - a;
  float len = d.Length();
  // Very short fences are skipped, which also rules out a zero length.
  if (len < 0.5f) return;
  // Turns local z along the fence, the axis on which the rails below have their length; the factor
  // converts radians to degrees.
  Quat q = Yaw(std::atan2(d.x, d.z) * 57.29578f);
  // Counts the gaps between posts, not the posts: a length of 10 gives 4 gaps, and the loop sets 5
  // posts.
  int posts = std::max(1, int(len / 2.5f));
  for (int i = 0; i <= posts; ++i)
    AddKitBox(m, a + d * (float(i) / posts) + Vec3{0, 0.55f, 0}, q, {0.14f, 1.1f, 0.14f},
              color * 0.8f);
  for (float y : {0.45f, 0.9f})
    AddKitBox(m, (a + b) * 0.5f + Vec3{0, y, 0}, q, {0.06f, 0.12f, len}, color);
}

void AddGrandstand(SceneryBatch& b, Vec3 ground, float yaw, float length, const TrackSetting& s,
                   Random& random) {
  Quat q = Yaw(yaw);
  Vec3 along = q * Vec3{0, 0, 1}, back = q * Vec3{1, 0, 0};
  const int steps = 5;
  for (int i = 0; i < steps; ++i) {
    // Every step is a box standing on the ground, with heights of 0.8, 1.5, 2.2, 2.9 and 3.6
    // towards the back.
    float h = 0.8f + i * 0.7f;
    Vec3 c = ground + back * (i * 1.1f) + Vec3{0, h / 2, 0};
    AddKitBox(b.solid, c, q, {1.1f, h, length}, i % 2 ? Vec3{0.75f, 0.75f, 0.78f} : s.accent);
    // The crowd: a row of coloured heads on each step.
    for (float z = -length / 2 + 0.6f; z < length / 2; z += 1.3f) {
      // For a length of 14 the row runs from -6.4 to 6.6 in strides of 1.3, which makes 11 figures
      // a step.
      Vec3 shirt{random.Range(0.2f, 1), random.Range(0.2f, 1), random.Range(0.2f, 1)};
      AddKitBox(b.solid, c + Vec3{0, h / 2 + 0.3f, 0} + along * z, q, {0.4f, 0.6f, 0.45f}, shirt);
    }
  }
  // Comes to 6.5, which is 2.9 above the highest step.
  float roofY = 0.8f + steps * 0.7f + 2.2f;
  for (float z : {-length / 2, length / 2})
    AddKitBox(b.solid, ground + back * (steps * 1.1f) + along * z + Vec3{0, roofY / 2, 0}, q,
              {0.25f, roofY, 0.25f}, {0.3f, 0.3f, 0.32f});
  AddKitBox(b.solid, ground + back * (steps * 0.55f) + Vec3{0, roofY, 0},
            q * Quat::FromEuler({0, 0, -8}), {steps * 1.1f + 1.5f, 0.2f, length + 0.6f}, s.roof);
}

void AddKitPiece(SceneryBatch& b, KitPiece piece, Vec3 g, float yaw, float k, const TrackSetting& s,
                 Random& r) {
  Mesh& m = b.solid;
  Quat q = Yaw(yaw);
  switch (piece) {
    case KitPiece::Conifer: {
      AddKitPrism(m, g, 0.3f * k, 0.22f * k, 1.4f * k, 5, s.trunk);
      float y = 1.0f * k;
      for (int i = 0; i < 3; ++i) {
        // Three cones with radii 2.1, 1.6 and 1.1 start at heights 1.0, 2.6 and 4.2. Each is 2.6
        // tall, so it overlaps the next by 1.0 and leaves no gap; all of it scales with k.
        float rr = (2.1f - 0.5f * i) * k;
        AddKitPrism(m, g + Vec3{0, y, 0}, rr, 0, 2.6f * k, 6, Jitter(i % 2 ? s.leafA : s.leafB, r),
                    r.Range(0, 1));
        y += 1.6f * k;
      }
      break;
    }
    case KitPiece::Broadleaf:
      AddKitPrism(m, g, 0.3f * k, 0.2f * k, 2.4f * k, 5, s.trunk);
      // Even with the smallest push the crown's bottom corner lies at 3.6 - 2.2 * 0.8 * 0.85 =
      // 2.1, below the trunk's top at 2.4, so the two stay joined.
      AddKitBlob(m, g + Vec3{0, 3.6f * k, 0}, 2.2f * k, 0.85f,
                 r.Range(0, 1) < 0.5f ? s.leafA : s.leafB, r);
      break;
    case KitPiece::Bush:
      // The centre sits low enough for the bottom corner to end below ground: at least 1.1 * 0.8 *
      // 0.6 = 0.53 down from a height of 0.5.
      AddKitBlob(m, g + Vec3{0, 0.5f * k, 0}, 1.1f * k, 0.6f, s.leafB, r);
      break;
    case KitPiece::Rock:
      AddKitBlob(m, g + Vec3{0, 0.4f * k, 0}, 1.6f * k, 0.7f, s.rock, r);
      break;
    case KitPiece::Cactus: {
      Vec3 c{0.3f, 0.5f, 0.22f};
      AddKitPrism(m, g, 0.35f * k, 0.3f * k, 3.6f * k, 6, c);
      for (float side : {-1.0f, 1.0f}) {
        // The side also shifts the height, so one arm leaves at 1.3 and the other at 1.9.
        Vec3 arm = g + q * Vec3{side * 0.7f * k, 1.6f * k + side * 0.3f * k, 0};
        AddKitBox(m, arm, q, {1.0f * k, 0.4f * k, 0.4f * k}, c);
        AddKitPrism(m, arm + q * Vec3{side * 0.45f * k, 0, 0}, 0.2f * k, 0.18f * k, 1.3f * k, 5, c);
      }
      break;
    }
    case KitPiece::Palm: {
      Vec3 top = g;
      Vec3 lean = q * Vec3{0.35f * k, 0, 0};
      for (int i = 0; i < 4; ++i) {
        AddKitPrism(m, top, 0.28f * k, 0.24f * k, 1.6f * k, 5, s.trunk);
        // Segments are 1.6 tall but rise by 1.55, which hides the joints. The sideways step grows
        // with i, so the trunk bends more towards the top.
        top = top + Vec3{0, 1.55f * k, 0} + lean * (0.3f * i);
      }
      for (int i = 0; i < 6; ++i) {
        Quat fq = Yaw(yaw + i * 60) * Quat::FromEuler({25, 0, 0});
        // The centre lies half a frond's length out, which puts the inner end at the trunk's top.
        AddKitBox(m, top + fq * Vec3{0, 0, 1.4f * k}, fq, {0.9f * k, 0.08f * k, 2.8f * k},
                  Jitter(s.leafB, r));
      }
      break;
    }
    case KitPiece::House: {
      Vec3 size{6 * k, 3.2f * k, 5 * k};
      AddKitBox(m, g + Vec3{0, size.y / 2, 0}, q, size, Jitter(s.wall, r, 0.08f));
      // A gabled roof: two slopes and the gable ends.
      float ridge = size.y + 2.2f * k, eave = size.y;
      Vec3 x = q * Vec3{size.x / 2 + 0.4f * k, 0, 0}, z = q * Vec3{0, 0, size.z / 2 + 0.3f * k};
      Vec3 r0 = g + Vec3{0, ridge, 0};
      for (float sd : {-1.0f, 1.0f}) {
        // At a scale of 1 the slope rises 2.2 over a run of 2.8, so its normal has 2.8 up and 2.2
        // outwards.
        Vec3 n = (q * Vec3{0, 0, sd * 2.2f} + Vec3{0, size.z / 2 + 0.3f, 0}).Normalized();
        AddFlatQuad(m, r0 - x, r0 + x, g + Vec3{0, eave, 0} + x + z * sd,
                    g + Vec3{0, eave, 0} - x + z * sd, n, s.roof);
        // The gable stands in line with the end wall, while the roof reaches 0.4 further out.
        Vec3 e = g + Vec3{0, eave, 0} + q * Vec3{sd * size.x / 2, 0, 0};
        AddFlatTriangle(m, e - q * Vec3{0, 0, size.z / 2}, e + q * Vec3{0, 0, size.z / 2},
                        r0 + q * Vec3{sd * size.x / 2, 0, 0}, q * Vec3{sd, 0, 0}, s.wall * 0.9f);
      }
      // Slightly in front of the wall, so that door and windows do not share a plane with it and
      // flicker.
      Vec3 front = q * Vec3{0, 0, -size.z / 2 - 0.02f};
      AddKitBox(m, g + front + Vec3{0, 1.0f * k, 0}, q, {0.9f * k, 2 * k, 0.06f},
                {0.35f, 0.22f, 0.12f});
      Mesh& win = s.lampsLit ? b.glow : b.solid;
      Vec3 lit = s.lampsLit ? Vec3{1, 0.85f, 0.45f} : Vec3{0.25f, 0.35f, 0.45f};
      for (float wx : {-1.8f, 1.8f})
        AddKitBox(win, g + front + q * Vec3{wx * k, 1.9f * k, 0}, q, {1.0f * k, 0.9f * k, 0.08f},
                  lit);
      break;
    }
    case KitPiece::Lamp: {
      AddKitBox(m, g + Vec3{0, 3.5f * k, 0}, q, {0.16f, 7 * k, 0.16f}, {0.3f, 0.3f, 0.33f});
      AddKitBox(m, g + Vec3{0, 7 * k, 0} + q * Vec3{0.9f * k, 0, 0}, q, {1.8f * k, 0.12f, 0.12f},
                {0.3f, 0.3f, 0.33f});
      AddKitBox(s.lampsLit ? b.glow : m, g + Vec3{0, 6.85f * k, 0} + q * Vec3{1.7f * k, 0, 0}, q,
                {0.6f * k, 0.18f, 0.35f},
                s.lampsLit ? Vec3{1, 0.92f, 0.7f} : Vec3{0.8f, 0.8f, 0.75f});
      break;
    }
    case KitPiece::Grandstand:
      // Only the length follows the scale; step heights and depths are fixed.
      AddGrandstand(b, g, yaw, 14 * k, s, r);
      break;
  }
}

}  // namespace bw

namespace bw {

Mesh MakeNitroCanister() {
  Mesh m;
  // The six parts add up to a height of 1.1, so starting at -0.55 centres the canister on the
  // origin, the point it turns about.
  Vec3 base{0, -0.55f, 0};
  Vec3 blue{0.1f, 0.65f, 1.0f}, white{0.95f, 0.97f, 1}, steel{0.7f, 0.72f, 0.76f};
  AddKitPrism(m, base, 0.34f, 0.34f, 0.08f, 10, steel);
  AddKitPrism(m, base + Vec3{0, 0.08f, 0}, 0.32f, 0.32f, 0.3f, 10, blue);
  // A little wider than the blue parts, so the band stands out from them.
  AddKitPrism(m, base + Vec3{0, 0.38f, 0}, 0.325f, 0.325f, 0.14f, 10, white);
  AddKitPrism(m, base + Vec3{0, 0.52f, 0}, 0.32f, 0.32f, 0.3f, 10, blue);
  AddKitPrism(m, base + Vec3{0, 0.82f, 0}, 0.32f, 0.14f, 0.14f, 10, steel);
  AddKitPrism(m, base + Vec3{0, 0.96f, 0}, 0.08f, 0.08f, 0.14f, 6, {0.95f, 0.2f, 0.1f});
  return m;
}

}  // namespace bw

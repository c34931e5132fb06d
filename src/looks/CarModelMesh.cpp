/*
 * Builds a car's body mesh and two alternative light meshes from its spec. The body sections are
 * sorted from rear to front and smoothed first, and the result is shared by the later steps, which
 * seat the cabin, arches, fittings and lights on it; free parts come last. Surfaces are laid as
 * quads whose facing is settled by a point on their inner side, so left and right can use the same
 * code. In the lofted list front() is therefore the car's rear end and back() its nose.
 */
#include "looks/CarModelMesh.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/render/MeshShapes.h"
#include "track/SceneryKit.h"

namespace bw {

namespace {

const Vec3 kDark{0.03f, 0.03f, 0.035f};
const Vec3 kChrome{0.75f, 0.76f, 0.78f};
const Vec3 kHeadLight{1.0f, 0.96f, 0.82f};
const Vec3 kTailDim{0.42f, 0.04f, 0.04f};
const Vec3 kTailLit{1.0f, 0.12f, 0.08f};
const Vec3 kPlate{0.92f, 0.92f, 0.86f};

// A quad whose normal points away from `inside`; degenerate quads are left out.
void OutwardQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside, Vec3 color) {
  // The cross product of the diagonals still gives a normal when two corners coincide and the quad
  // is really a triangle. Its sign depends on the corner order, so the test against `inside` below
  // decides the direction.
  Vec3 n = Cross(c - a, d - b);
  if (n.SqrLength() < 1e-10f) return;
  n = n.Normalized();
  if (Dot(n, (a + b + c + d) * 0.25f - inside) < 0) n = -n;
  AddFlatQuad(m, a, b, c, d, n, color);
}

// A box turned by `tilt` degrees about the x axis.
void AddBox(Mesh& m, Vec3 centre, Vec3 size, float tilt, Vec3 color) {
  AddKitBox(m, centre, Quat::FromEuler({tilt, 0, 0}), size, color);
}

float CatmullRom(float p0, float p1, float p2, float p3, float t) {
  // The curve passes through p1 at t = 0 and p2 at t = 1 but can overshoot between them: for 0, 1,
  // 1, 0 at t = 0.5 it gives 1.125.
  float t2 = t * t, t3 = t2 * t;
  return 0.5f * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 +
                 (3 * p1 - p0 - 3 * p2 + p3) * t3);
}

// The body sections with `steps` smooth sections between each pair.
std::vector<CarSection> Smooth(std::vector<CarSection> s, int steps) {
  // Sorting lets the scene list sections in any order; BodyAt and the end caps rely on z rising.
  std::sort(s.begin(), s.end(), [](auto& a, auto& b) { return a.z < b.z; });
  if (steps <= 1 || s.size() < 3) return s;
  std::vector<CarSection> out;
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    // At either end the missing neighbour is replaced by the end section itself.
    const CarSection& p0 = s[i ? i - 1 : 0];
    const CarSection& p1 = s[i];
    const CarSection& p2 = s[i + 1];
    const CarSection& p3 = s[std::min(i + 2, s.size() - 1)];
    for (int k = 0; k < steps; ++k) {
      float t = float(k) / steps;
      CarSection c;
      // z runs straight rather than along the curve, so the new sections cannot overshoot and get
      // out of order.
      c.z = p1.z + (p2.z - p1.z) * t;
      c.halfWidth = CatmullRom(p0.halfWidth, p1.halfWidth, p2.halfWidth, p3.halfWidth, t);
      c.bottom = CatmullRom(p0.bottom, p1.bottom, p2.bottom, p3.bottom, t);
      c.top = CatmullRom(p0.top, p1.top, p2.top, p3.top, t);
      out.push_back(c);
    }
  }
  // The loop emits only the start of each pair, so the last section is added here: 3 sections at 2
  // steps give 2 * 2 + 1 = 5.
  out.push_back(s.back());
  return out;
}

// The body's section at z, by straight interpolation between the lofted sections.
CarSection BodyAt(const std::vector<CarSection>& s, float z) {
  // Places beyond the body take its nearest end section, so an axle or cabin outside the length
  // still gets a width.
  if (z <= s.front().z) return s.front();
  for (size_t i = 0; i + 1 < s.size(); ++i)
    if (z <= s[i + 1].z) {
      // The floor on the gap avoids dividing by zero when two sections share the same z.
      float t = (z - s[i].z) / std::max(s[i + 1].z - s[i].z, 1e-4f);
      CarSection c;
      c.z = z;
      c.halfWidth = s[i].halfWidth + (s[i + 1].halfWidth - s[i].halfWidth) * t;
      c.bottom = s[i].bottom + (s[i + 1].bottom - s[i].bottom) * t;
      c.top = s[i].top + (s[i + 1].top - s[i].top) * t;
      return c;
    }
  return s.back();
}

// Ten points around a body section, left sill to left roof edge and back down the right side.
constexpr int kRing = 10;
std::array<Vec3, kRing> Ring(const CarSection& s, float stripeHalf) {
  float w = s.halfWidth, b = s.bottom, h = s.top - s.bottom;
  // The two centre points mark the stripe's edges, held to 0.8 of the half width so they stay
  // inside the roof edge at 0.88. With a half width of 0.9, a stripe half of 0.2 is used as it is,
  // 1.0 becomes 0.72, and no stripe gives 0.378.
  float centre = stripeHalf > 0 ? std::min(stripeHalf, 0.8f * w) : 0.42f * w;
  std::array<Vec3, 5> right = {Vec3{0.86f * w, b, s.z}, Vec3{w, b + 0.35f * h, s.z},
                               Vec3{w, b + 0.78f * h, s.z}, Vec3{0.88f * w, s.top, s.z},
                               Vec3{centre, s.top + 0.02f, s.z}};
  std::array<Vec3, kRing> ring;
  for (int k = 0; k < 5; ++k) {
    // Point k on the left mirrors point 9 - k on the right, so 0 and 9 are the two sills and 4 and
    // 5 flank the middle of the top.
    ring[k] = {-right[k].x, right[k].y, right[k].z};
    ring[kRing - 1 - k] = right[k];
  }
  return ring;
}

class CarMeshBuilder {
 public:
  CarMeshBuilder(const CarModelSpec& spec, CarModelMeshes& out)
      : spec_(spec), liv_(spec.livery), out_(out) {}

  void Run() {
    // Must come first: the steps that follow, apart from Parts, read body_.
    body_ = Smooth(spec_.body, spec_.smoothing);
    Body();
    Cabin();
    Arches();
    Fittings();
    Lights();
    Parts();
  }

 private:
  Vec3 Named(const std::string& name, Vec3 rgb) const {
    struct Entry {
      const char* name;
      Vec3 CarLivery::*member;
    };
    static constexpr Entry kNames[] = {{"paint", &CarLivery::paint},
                                       {"accent", &CarLivery::accent},
                                       {"trim", &CarLivery::trim},
                                       {"glass", &CarLivery::glass}};
    for (const Entry& e : kNames)
      if (name == e.name) return liv_.*e.member;
    if (name == "chrome") return kChrome;
    if (name == "light") return kHeadLight;
    if (name == "dark") return kDark;
    // An empty or unknown name ends here and takes the part's own numbers.
    return rgb;
  }

  void Body() {
    float stripe = liv_.stripeWidth * 0.5f;
    Vec3 side = liv_.accentSides ? liv_.accent : liv_.paint;
    // Band k colours the strip from ring point k to the next: 0, 1, 7 and 8 are the lower sides, 4
    // is the stripe and 9, which closes the ring from sill to sill, is the underside.
    const Vec3 bands[kRing] = {
        side,       side,       liv_.paint, liv_.paint, stripe > 0 ? liv_.accent : liv_.paint,
        liv_.paint, liv_.paint, side,       side,       kDark};
    Mesh& m = out_.body;
    for (size_t i = 0; i + 1 < body_.size(); ++i) {
      auto a = Ring(body_[i], stripe), b = Ring(body_[i + 1], stripe);
      Vec3 inside{0, (body_[i].bottom + body_[i].top) * 0.5f, (body_[i].z + body_[i + 1].z) * 0.5f};
      for (int k = 0; k < kRing; ++k) {
        int n = (k + 1) % kRing;
        OutwardQuad(m, a[k], a[n], b[n], b[k], inside, bands[k]);
      }
    }
    // End caps, fanned from the middle of the section.
    for (int end = 0; end < 2; ++end) {
      const CarSection& s = end ? body_.back() : body_.front();
      auto ring = Ring(s, stripe);
      Vec3 mid{0, (s.bottom + s.top) * 0.5f, s.z};
      Vec3 n{0, 0, end ? 1.0f : -1.0f};
      for (int k = 0; k < kRing; ++k)
        AddFlatTriangle(m, mid, ring[k], ring[(k + 1) % kRing], n,
                        k == kRing - 1 ? kDark : liv_.paint);
    }
  }

  struct CabinRing {
    Vec3 bl, tl, tr, br;
  };
  CabinRing CabinAt(const CabinSection& c) const {
    CarSection s = BodyAt(body_, c.z);
    // The cabin's foot sits 1 cm below the body's top so that no gap shows. Its roof never drops
    // under that foot: with a body top of 0.90 and a cabin height of 0.70, both come out at 0.89.
    float base = s.top - 0.01f, wb = 0.87f * s.halfWidth;
    float h = std::max(c.height, base);
    return {{-wb, base, c.z}, {-c.halfWidth, h, c.z}, {c.halfWidth, h, c.z}, {wb, base, c.z}};
  }

  // A glass pane over part of a painted quad: corners by (u, v) in the quad, lifted off it.
  void Pane(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside, float u0, float u1, float v0, float v1,
            const Vec3* color = nullptr) {
    // u runs from a to b and v from that edge towards d and c, both as fractions, so the pane
    // follows a tapered quad.
    auto at = [&](float u, float v) {
      Vec3 p = a + (b - a) * u, q = d + (c - d) * u;
      return p + (q - p) * v;
    };
    Vec3 n = Cross(c - a, d - b);
    if (n.SqrLength() < 1e-8f) return;
    n = n.Normalized();
    if (Dot(n, (a + c) * 0.5f - inside) < 0) n = -n;
    // Lifting the pane 12 mm keeps it from lying in the same plane as the paint, where the two
    // would flicker through each other.
    Vec3 lift = n * 0.012f;
    OutwardQuad(out_.body, at(u0, v0) + lift, at(u1, v0) + lift, at(u1, v1) + lift,
                at(u0, v1) + lift, inside, color ? *color : liv_.glass);
  }

  void Cabin() {
    std::vector<CabinSection> cab = spec_.cabin;
    // One section encloses nothing, and the mirrors below read the last but one, so two are
    // needed.
    if (cab.size() < 2) return;
    std::sort(cab.begin(), cab.end(), [](auto& a, auto& b) { return a.z < b.z; });
    Vec3 roof = liv_.accentRoof ? liv_.accent : liv_.paint;
    Mesh& m = out_.body;
    for (size_t i = 0; i + 1 < cab.size(); ++i) {
      CabinRing a = CabinAt(cab[i]), b = CabinAt(cab[i + 1]);
      Vec3 inside{0, (a.bl.y + a.tl.y) * 0.5f - 0.2f, (cab[i].z + cab[i + 1].z) * 0.5f};
      // A panel counts as a window when it rises or falls by more than half its length: 0.4 over
      // 0.6 m is glass, 0.1 over 1 m is roof.
      bool steep = std::fabs(a.tl.y - b.tl.y) > 0.5f * std::fabs(cab[i + 1].z - cab[i].z);
      // Top: roof, or a windscreen / rear window in a painted frame.
      OutwardQuad(m, a.tl, a.tr, b.tr, b.tl, inside, steep ? liv_.paint : roof);
      if (steep)
        Pane(a.tl, a.tr, b.tr, b.tl, inside, 0.07f, 0.93f, 0.08f, 0.92f);
      else if (liv_.stripeWidth > 0) {
        // Turns the stripe's width into a fraction of the roof's: 0.4 m on a half width of 0.5
        // gives u = 0.3, so it covers 0.3 to 0.7. The cap of 0.45 leaves a margin on a narrow
        // roof.
        float u = 0.5f - std::min(0.45f, liv_.stripeWidth * 0.5f / (2 * cab[i].halfWidth));
        Pane(a.tl, a.tr, b.tr, b.tl, inside, u, 1 - u, 0, 1, &liv_.accent);
      }
      // Sides with their windows; the margins read as pillars.
      OutwardQuad(m, a.bl, a.tl, b.tl, b.bl, inside, liv_.paint);
      OutwardQuad(m, a.br, a.tr, b.tr, b.br, inside, liv_.paint);
      Pane(a.bl, b.bl, b.tl, a.tl, inside, 0.07f, 0.93f, 0.16f, 0.88f);
      Pane(a.br, b.br, b.tr, a.tr, inside, 0.07f, 0.93f, 0.16f, 0.88f);
    }
    // Closed ends: a cabin that stops above the belt line gets a glass end.
    for (int end = 0; end < 2; ++end) {
      CabinRing r = CabinAt(end ? cab.back() : cab.front());
      // An end that has come down to the body has no face to close.
      if (r.tl.y - r.bl.y < 0.02f) continue;
      // The quad's own middle lies in its plane and could not tell front from back, so the point
      // is moved half a metre into the cabin.
      Vec3 inside = (r.bl + r.tr) * 0.5f + Vec3{0, 0, end ? -0.5f : 0.5f};
      OutwardQuad(m, r.bl, r.tl, r.tr, r.br, inside, liv_.paint);
      Pane(r.bl, r.br, r.tr, r.tl, inside, 0.08f, 0.92f, 0.12f, 0.9f);
    }
    // Door mirrors at the foot of the windscreen.
    const CabinSection& front = cab.back();
    CabinRing fr = CabinAt(cab[cab.size() - 2]);
    for (float s : {-1.0f, 1.0f})
      AddBox(m, {s * (std::fabs(fr.bl.x) + 0.09f), fr.bl.y + 0.12f, front.z - 0.25f},
             {0.14f, 0.1f, 0.12f}, 0, liv_.paint);
  }

  void Arches() {
    constexpr int kSteps = 8;
    // The arch clears the tyre by 6 cm and its face is 8 cm wide: a radius of 0.35 gives 0.41 and
    // 0.49. The angles below run over half a circle, from ahead of the axle across the top to
    // behind it.
    float r0 = spec_.wheelRadius + 0.06f, r1 = r0 + 0.08f;
    for (float zc : {spec_.frontAxle, spec_.rearAxle})
      for (float s : {-1.0f, 1.0f}) {
        float xo = s * (BodyAt(body_, zc).halfWidth + 0.03f);
        // The rim reaches 16 cm inwards from the arch's face and the dark well 50 cm. The well's
        // reference point is set above the arch, which turns its surface down towards the wheel.
        float xi = xo - s * 0.16f, xw = xo - s * 0.5f;
        auto p = [&](float x, float r, float a) {
          return Vec3{x, spec_.wheelY + r * std::sin(a), zc + r * std::cos(a)};
        };
        Vec3 hub{xo, spec_.wheelY, zc}, hubIn{xw, spec_.wheelY, zc};
        for (int k = 0; k < kSteps; ++k) {
          float a = kPi * k / kSteps, b = kPi * (k + 1) / kSteps;
          OutwardQuad(out_.body, p(xo, r0, a), p(xo, r1, a), p(xo, r1, b), p(xo, r0, b),
                      hub - Vec3{s, 0, 0}, liv_.trim);
          OutwardQuad(out_.body, p(xi, r1, a), p(xo, r1, a), p(xo, r1, b), p(xi, r1, b), hub,
                      liv_.trim);
          // The wheel well: dark, seen from below and outside.
          OutwardQuad(out_.body, p(xw, r0, a), p(xo, r0, a), p(xo, r0, b), p(xw, r0, b),
                      (hub + hubIn) * 0.5f + Vec3{0, 2 * r1, 0}, kDark);
        }
      }
  }

  void Fittings() {
    Mesh& m = out_.body;
    const CarSection &rear = body_.front(), &front = body_.back();
    for (int end = 0; end < 2; ++end) {
      const CarSection& s = end ? front : rear;
      // The floor of 0.6 keeps the bumper broad on a car with pointed ends: a half width of 0.5
      // still gives 1.24 m.
      float dir = end ? 1.0f : -1.0f, w = std::max(s.halfWidth, 0.6f);
      AddBox(m, {0, s.bottom + 0.09f, s.z - dir * 0.04f}, {2 * w + 0.04f, 0.18f, 0.24f}, 0,
             liv_.trim);
      // The bumper's face lies 8 cm beyond the body's end and the plate's 9.5 cm, so the plate
      // stands out instead of being buried.
      AddBox(m, {0, s.bottom + 0.1f, s.z + dir * 0.085f}, {0.52f, 0.12f, 0.02f}, 0, kPlate);
    }
    float h = front.top - front.bottom;
    AddBox(m, {0, front.bottom + 0.55f * h, front.z}, {front.halfWidth * 0.8f, 0.1f, 0.04f}, 0,
           kDark);
    AddBox(m, {rear.halfWidth * 0.55f, rear.bottom + 0.03f, rear.z - 0.08f}, {0.1f, 0.08f, 0.16f},
           0, kChrome);
  }

  void Lights() {
    const CarSection &rear = body_.front(), &front = body_.back();
    // Both meshes hold the same boxes and differ only in the tail colour, so swapping one for the
    // other leaves the headlights unchanged.
    for (Mesh* m : {&out_.tailLights, &out_.brakeLights}) {
      Vec3 tail = m == &out_.tailLights ? kTailDim : kTailLit;
      for (float s : {-1.0f, 1.0f}) {
        AddBox(*m,
               {s * 0.64f * front.halfWidth, front.bottom + 0.62f * (front.top - front.bottom),
                front.z},
               {std::min(0.36f, 0.5f * front.halfWidth), 0.11f, 0.08f}, 0, kHeadLight);
        AddBox(*m,
               {s * 0.68f * rear.halfWidth, rear.bottom + 0.66f * (rear.top - rear.bottom), rear.z},
               {std::min(0.32f, 0.45f * rear.halfWidth), 0.12f, 0.08f}, 0, tail);
      }
    }
  }

  void Parts() {
    for (const CarPart& p : spec_.parts)
      AddBox(out_.body, p.at, p.size, p.tilt, Named(p.color, p.rgb));
  }

  const CarModelSpec& spec_;
  const CarLivery& liv_;
  CarModelMeshes& out_;
  std::vector<CarSection> body_;
};

}  // namespace

CarModelMeshes BuildCarModel(const CarModelSpec& spec) {
  CarModelMeshes out;
  // Empty meshes are the sign of failure here: CarModel::Build checks the body's indices and then
  // shows nothing.
  if (spec.body.size() < 2) return out;
  CarMeshBuilder(spec, out).Run();
  return out;
}

}  // namespace bw

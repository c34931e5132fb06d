/*
 * Builds what is drawn around a track: land rising into hills, grass verges, gates, bend boards,
 * lamps, fences and scattered pieces of the kit. A Dresser lays a grid of square tiles over the
 * track's surroundings, then runs one pass after another, each appending world-space geometry to
 * the tile it falls in; tiles left empty are dropped. Nearly every pass asks DistanceFromRoad
 * whether a spot is clear of the whole loop, not just of the stretch it was placed from. The
 * passes share one random sequence, so their order is part of the result: the same input gives the
 * same scenery.
 */
#include "track/TrackScenery.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/render/MeshShapes.h"

namespace bw {

namespace {

// A tile is eight cells of 12 m on a side, and both grids start at the same corner, so no cell
// straddles two tiles.
constexpr float kTile = 96;
constexpr float kCell = 12;
// The verges: grass strips from under each kerb to under its barrier, level with the kerbs' outer
// edges (5 cm below the lowest road) and this far above the land, which lies lower by as much so
// that the two never fight for a pixel; in pieces this many cross sections long.
constexpr int kVergeStep = 3;
constexpr float kVergeLift = 0.03f;
// How far inside the barriers a cell's triangle must lie to be left out (bends bow a chord).
constexpr float kHiddenMargin = 1.0f;
// Metres of land added on every side of the box around the centre line.
constexpr float kSceneryMargin = 240;

// Gives a grid point a repeatable value from 0 to 1. Going through uint32_t gives negative
// coordinates a defined bit pattern, and the 24 bits kept fit a float exactly.
float Hash(int x, int z, uint64_t seed) {
  uint64_t h = seed ^ (uint64_t(uint32_t(x)) * 0x9E3779B97F4A7C15ull) ^
               (uint64_t(uint32_t(z)) * 0xC2B2AE3D27D4EB4Full);
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 29;
  return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

// Smooth value noise in [0, 1] with features about `scale` metres wide.
float Noise(float x, float z, float scale, uint64_t seed) {
  float fx = x / scale, fz = z / scale;
  // Rounded down, not towards zero, so that cells stay the same size across the origin: -0.5 falls
  // in cell -1, halfway along.
  int ix = int(std::floor(fx)), iz = int(std::floor(fz));
  float tx = fx - ix, tz = fz - iz;
  // The smoothed weight has no slope at 0 and 1, so neighbouring cells meet without a crease. A
  // weight of 0.25 becomes about 0.16.
  tx = tx * tx * (3 - 2 * tx);
  tz = tz * tz * (3 - 2 * tz);
  float a = Hash(ix, iz, seed), b = Hash(ix + 1, iz, seed), c = Hash(ix, iz + 1, seed),
        d = Hash(ix + 1, iz + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
}

Quat YawOf(Vec3 forward) {
  return Quat::FromEuler({0, std::atan2(forward.x, forward.z) * 57.29578f, 0});
}

// Dresses one track. It keeps references into its input, which must outlive it, and Run moves the
// tiles out, so an instance serves for a single run.
class Dresser {
 public:
  explicit Dresser(const TrackSceneryInput& in)
      : in_(in), shape_(*in.shape), st_(*in.style), set_(*in.setting), random_(in.seed) {
    float inf = std::numeric_limits<float>::max();
    lo_ = {inf, 0, inf};
    hi_ = {-inf, 0, -inf};
    for (const TrackSample& s : shape_.samples()) {
      lo_ = {std::min(lo_.x, s.position.x), 0, std::min(lo_.z, s.position.z)};
      hi_ = {std::max(hi_.x, s.position.x), 0, std::max(hi_.z, s.position.z)};
      groundY_ = std::min(groundY_, s.position.y);
    }
    lo_ = lo_ - Vec3{kSceneryMargin, 0, kSceneryMargin};
    hi_ = hi_ + Vec3{kSceneryMargin, 0, kSceneryMargin};
    // The drop of 5 cm matches the flat collision ground in the track's meshes. The verges, laid
    // kVergeLift higher than this, therefore lie level with the ground the cars drive on.
    groundY_ -= 0.05f + kVergeLift;
    tilesX_ = std::max(1, int(std::ceil((hi_.x - lo_.x) / kTile)));
    tilesZ_ = std::max(1, int(std::ceil((hi_.z - lo_.z) / kTile)));
    tiles_.resize(size_t(tilesX_) * tilesZ_);
    for (int z = 0; z < tilesZ_; ++z)
      for (int x = 0; x < tilesX_; ++x)
        tiles_[z * tilesX_ + x].centre = lo_ + Vec3{(x + 0.5f) * kTile, 0, (z + 0.5f) * kTile};
    // From the road's edge to the barrier's outer face, 4.6 m with the default style. The passes
    // below measure their set-backs from here.
    wall_ = st_.kerbWidth + st_.barrierGap + st_.barrierThickness;
  }

  // Terrain and the verges use random sequences of their own, while the markers, blocks, lamps and
  // kit use the shared one. An extra draw in one of those shifts everything placed after it.
  std::vector<SceneryTile> Run() {
    Terrain();
    Markers();
    Chevrons();
    Blocks();
    Lamps();
    Fences();
    Kit();
    std::vector<SceneryTile> out;
    for (SceneryTile& t : tiles_)
      if (!t.batch.solid.indices.empty() || !t.batch.glow.indices.empty())
        out.push_back(std::move(t));
    return out;
  }

 private:
  // Points beyond the grid go to the nearest border tile. The reference stays valid during a run
  // because tiles_ is sized once, in the constructor.
  SceneryBatch& TileAt(Vec3 p) {
    int x = std::clamp(int((p.x - lo_.x) / kTile), 0, tilesX_ - 1);
    int z = std::clamp(int((p.z - lo_.z) / kTile), 0, tilesZ_ - 1);
    return tiles_[z * tilesX_ + x].batch;
  }

  // Beyond the barriers and a strip of flat land the ground rises into hills.
  float Height(float x, float z, float edge) const {
    // With the default style the land stays flat up to 18.6 m from the road's edge, which leaves
    // level ground for lamps, fences and boards.
    float flat = wall_ + 14;
    if (edge < flat) return groundY_;
    // The hills reach their full height 110 m further out, eased at both ends so that no edge
    // shows where they begin.
    float rise = std::min(1.0f, (edge - flat) / 110.0f);
    rise = rise * rise * (3 - 2 * rise);
    // The three weights add up to 1, so n stays within 0 to 1 and a hill reaches between 0.25 and
    // 1.25 of hillHeight. With hillHeight 20, halfway up the rise and n at 0.5, the land is 20 *
    // 0.5 * 0.75 = 7.5 m high.
    float n = 0.55f * Noise(x, z, 90, in_.seed) + 0.3f * Noise(x, z, 37, in_.seed + 1) +
              0.15f * Noise(x, z, 15, in_.seed + 2);
    return groundY_ + set_.hillHeight * rise * (0.25f + n);
  }
  float HeightAt(Vec3 p) const { return Height(p.x, p.z, DistanceFromRoad(shape_, p)); }

  // The land under the road and its verges is never seen, yet software GL pays for every block
  // of a triangle that the road hides: a cell's triangle wholly inside the barriers (its corners,
  // edge middles and centre) is left out, and the verges cover what it left.
  void Terrain() {
    int nx = int((hi_.x - lo_.x) / kCell) + 1, nz = int((hi_.z - lo_.z) / kCell) + 1;
    // Distances are kept per corner because DistanceFromRoad walks the whole road, and up to four
    // cells share a corner.
    std::vector<float> h(size_t(nx + 1) * (nz + 1)), edge(h.size());
    auto vertex = [&](int i, int k) {
      return Vec3{lo_.x + i * kCell, h[size_t(k) * (nx + 1) + i], lo_.z + k * kCell};
    };
    for (int k = 0; k <= nz; ++k)
      for (int i = 0; i <= nx; ++i) {
        float x = lo_.x + i * kCell, z = lo_.z + k * kCell;
        size_t at = size_t(k) * (nx + 1) + i;
        edge[at] = DistanceFromRoad(shape_, {x, 0, z});
        h[at] = Height(x, z, edge[at]);
      }
    // This is 3 m with the default style, while the verges reach out 4.3 m, so they overlap the
    // edge of what is left out.
    const float hidden = st_.kerbWidth + st_.barrierGap - kHiddenMargin;
    auto inside = [&](Vec3 p) { return DistanceFromRoad(shape_, p) < hidden; };
    auto unseen = [&](const Vec3(&t)[3], const float(&e)[3]) {
      // The stored corner distances settle most cells far from the road; the four further walks
      // along the road are made only when all three corners lie inside.
      if (e[0] >= hidden || e[1] >= hidden || e[2] >= hidden) return false;
      return inside((t[0] + t[1]) * 0.5f) && inside((t[1] + t[2]) * 0.5f) &&
             inside((t[2] + t[0]) * 0.5f) && inside((t[0] + t[1] + t[2]) * (1.0f / 3));
    };
    Random shade(in_.seed + 7);
    for (int k = 0; k < nz; ++k)
      for (int i = 0; i < nx; ++i) {
        Vec3 a = vertex(i, k), b = vertex(i + 1, k), c = vertex(i + 1, k + 1), d = vertex(i, k + 1);
        auto edgeAt = [&](int di, int dk) { return edge[size_t(k + dk) * (nx + 1) + i + di]; };
        const float ea = edgeAt(0, 0), eb = edgeAt(1, 0), ec = edgeAt(1, 1), ed = edgeAt(0, 1);
        Mesh& m = TileAt((a + c) * 0.5f).solid;
        bool flip = (i + k) % 2 == 0;
        // The diagonal alternates like a chequerboard, a-c in one cell and b-d in the next, so the
        // land has no grain in one direction. The distances below must keep the same corner order,
        // as unseen pairs them by index.
        const Vec3 tris[2][3] = {{a, b, flip ? c : d}, {flip ? a : b, c, d}};
        const float edges[2][3] = {{ea, eb, flip ? ec : ed}, {flip ? ea : eb, ec, ed}};
        for (int which = 0; which < 2; ++which) {
          const auto& t = tris[which];
          // (The shade is drawn first, so the land beyond keeps its colours.)
          const float jitter = shade.Range(0.94f, 1.05f);
          if (unseen(t, edges[which])) continue;
          Vec3 n = Cross(t[1] - t[0], t[2] - t[0]);
          // The normal is turned upwards whatever order the corners run in, so the land is lit
          // from above.
          if (n.y < 0) n = -n;
          n = n.Normalized();
          // The triangle's mean height as a fraction of hillHeight. The divisor is at least 1, so
          // a setting without hills does not divide by zero.
          float lift =
              ((t[0].y + t[1].y + t[2].y) / 3 - groundY_) / std::max(set_.hillHeight, 1.0f);
          // The grass has turned fully to the slope colour at a lift of about 0.45. Faces steeper
          // than about 35 degrees then take a mostly slope colour, and the peak colour comes last,
          // so above 0.62 height wins over steepness.
          Vec3 col = set_.grass + (set_.slope - set_.grass) * std::min(1.0f, lift * 2.2f);
          if (n.y < 0.82f) col = set_.slope * 0.9f + set_.peak * 0.1f;
          if (lift > 0.62f) col = set_.peak;
          col = col * jitter;
          AddFlatTriangle(m, t[0], t[1], t[2], n, col);
        }
      }
    Verges();
  }

  void Verges() {
    const auto& s = shape_.samples();
    Random shade(in_.seed + 11);
    for (float side : {-1.0f, 1.0f})
      for (size_t i = 0; i < s.size(); i += kVergeStep) {
        const TrackSample& p = s[i];
        // The last piece is cut short to end at the first cross section. With 10 sections the
        // pieces start at 0, 3, 6 and 9, and the one from 9 ends at 0.
        const TrackSample& q = s[std::min(i + kVergeStep, s.size()) % s.size()];
        auto at = [&](const TrackSample& t, float beyondEdge) {
          Vec3 v = t.position + t.right * (side * (t.width / 2 + beyondEdge));
          // The height is the same all the way round, whatever the road's own height at that
          // point.
          v.y = groundY_ + kVergeLift;
          return v;
        };
        const float under = st_.kerbWidth * 0.5f,
                    out = st_.kerbWidth + st_.barrierGap + st_.barrierThickness * 0.5f;
        AddFlatQuad(TileAt(p.position).solid, at(p, under), at(p, out), at(q, out), at(q, under),
                    Vec3::Up(), set_.grass * shade.Range(0.94f, 1.05f));
      }
  }

  // Pillars on both barriers, a beam across, a banner on it.
  void Gate(float distance, bool finish) {
    TrackSample s = shape_.At(distance);
    Quat q = YawOf(s.forward);
    float half = s.width / 2 + st_.kerbWidth + st_.barrierGap + st_.barrierThickness / 2;
    float top = 6.2f;
    SceneryBatch& b = TileAt(s.position);
    Vec3 pillar = finish ? Vec3{0.85f, 0.85f, 0.88f} : set_.accent * 0.6f;
    for (float side : {-1.0f, 1.0f})
      AddKitBox(b.solid, s.position + s.right * (side * half) + Vec3{0, top / 2, 0}, q,
                {0.7f, top, 0.7f}, pillar);
    Vec3 beam = s.position + Vec3{0, top - 0.6f, 0};
    // Reaches the outer sides of the 0.7 m pillars. On a 10 m road with the default style, half is
    // 9.3 m and the span 19.3 m.
    float span = 2 * half + 0.7f;
    AddKitBox(b.solid, beam, q, {span, 1.3f, 0.5f}, finish ? Vec3{0.1f, 0.1f, 0.1f} : set_.accent);
    if (finish) {
      // A chequered banner on both faces and the start lights under it.
      int across = int(span / 0.65f);
      for (int face = -1; face <= 1; face += 2)
        for (int row = 0; row < 2; ++row)
          for (int i = 0; i < across; ++i) {
            // Only every second square is added; the dark beam shows through as the others. The
            // squares sit 0.26 m from the beam's middle, just on its face, which is at 0.25 m.
            if ((i + row) % 2) continue;
            float x = -span / 2 + (i + 0.5f) * span / across;
            AddKitBox(b.solid, beam + q * Vec3{x, (row - 0.5f) * 0.6f, face * 0.26f}, q,
                      {span / across, 0.6f, 0.02f}, {0.95f, 0.95f, 0.95f});
          }
      // Local -z looks back at the oncoming cars. The lights stick out of the dark housing on that
      // side, since the housing's face is 0.125 m from the middle and theirs 0.25 m.
      for (int i = 0; i < 5; ++i)
        AddKitBox(b.glow, beam + q * Vec3{(i - 2) * 0.8f, -0.95f, -0.1f}, q, {0.45f, 0.45f, 0.3f},
                  {1, 0.12f, 0.08f});
      AddKitBox(b.solid, beam + Vec3{0, -0.95f, 0}, q, {4.4f, 0.6f, 0.25f}, {0.08f, 0.08f, 0.08f});
      // The chequered line across the road.
      int squares = std::max(4, int(s.width / 0.9f));
      // The squares are fitted to the road: 10 m gives 11 squares of about 0.91 m. They lie 2.5 cm
      // above the surface so that they do not fight with the road for pixels.
      float w = s.width / squares;
      for (int row = 0; row < 2; ++row)
        for (int i = 0; i < squares; ++i) {
          Vec3 c = s.position + s.right * (-s.width / 2 + (i + 0.5f) * w) +
                   s.forward * ((row - 0.5f) * w) + Vec3{0, 0.025f, 0};
          Vec3 hr = s.right * (w / 2), hf = s.forward * (w / 2);
          AddFlatQuad(b.solid, c - hr - hf, c + hr - hf, c + hr + hf, c - hr + hf, {0, 1, 0},
                      (i + row) % 2 ? Vec3{0.05f, 0.05f, 0.05f} : Vec3{0.95f, 0.95f, 0.95f});
        }
      // A grandstand on the outside of the straight.
      Vec3 g = s.position + s.right * (s.width / 2 + wall_ + 4) + s.forward * 14;
      g.y = groundY_;
      // The stand lies 14 m further on, where the road may have bent towards it or another stretch
      // may pass, so the spot is checked and the stand left out if it is too close.
      if (DistanceFromRoad(shape_, g) > wall_ + 2)
        AddGrandstand(TileAt(g), g, std::atan2(s.forward.x, s.forward.z) * 57.29578f, 26, set_,
                      random_);
    } else {
      for (int face = -1; face <= 1; face += 2)
        AddKitBox(b.solid, beam + q * Vec3{0, 0, face * 0.26f}, q, {span - 1.2f, 0.35f, 0.02f},
                  {0.95f, 0.95f, 0.95f});
    }
  }

  void Markers() {
    for (const TrackMarker& m : in_.markers) Gate(m.distance, m.kind == TrackMarker::Kind::Finish);
  }

  // Boards on the outside of each sharp bend, facing the cars that come to it.
  void Chevrons() {
    const float step = 10, look = 40;
    float len = shape_.length();
    // Far enough back that the first sharp bend is never taken for one too near the previous set.
    float last = -1e9f;
    for (float d = 0; d < len; d += step) {
      TrackSample a = shape_.At(d), b = shape_.At(d + look);
      // The signed angle between the road's direction here and 40 m on. A set of boards needs at
      // least 0.75 radians, about 43 degrees, and 60 m since the last set, so one long bend does
      // not get boards at every 10 m step.
      float turn = std::atan2(Cross(a.forward, b.forward).y, Dot(a.forward, b.forward));
      if (std::fabs(turn) < 0.75f || d - last < 60) continue;
      last = d;
      float outside = turn > 0 ? -1.0f : 1.0f;  // turning right: boards on the left
      for (int i = 0; i < 3; ++i) {
        TrackSample s = shape_.At(d + look * 0.5f + i * 9);
        Vec3 p = s.position + s.right * (outside * (s.width / 2 + wall_ + 0.8f));
        // On its own stretch a board stands wall_ + 0.8 m out; the half metre of slack allows for
        // the curve, and a board nearer than that to any stretch is dropped.
        if (DistanceFromRoad(shape_, p) < wall_ + 0.3f) continue;
        Quat q = YawOf(s.forward);
        SceneryBatch& tb = TileAt(p);
        p.y = groundY_;
        for (float x : {-0.9f, 0.9f})
          AddKitBox(tb.solid, p + q * Vec3{x, 0.7f, 0}, q, {0.12f, 1.4f, 0.12f},
                    {0.3f, 0.3f, 0.3f});
        Vec3 board = p + Vec3{0, 1.9f, 0};
        AddKitBox(tb.solid, board, q, {2.6f, 1.0f, 0.1f}, {0.1f, 0.1f, 0.1f});
        // Two bars on the face towards the cars make an arrow pointing into the bend.
        float dir = -outside;
        for (float up : {-1.0f, 1.0f})
          for (float x : {-0.6f, 0.5f})
            AddKitBox(tb.glow, board + q * Vec3{x * dir, up * 0.2f, -0.07f},
                      q * Quat::FromEuler({0, 0, up * dir * 45}), {0.5f, 0.16f, 0.02f},
                      {1.0f, 0.85f, 0.1f});
      }
    }
  }

  void Blocks() {
    for (const SceneryBlock& blk : in_.blocks) {
      // A block 6 m high gives a piece at scale 1, a 3 m one would give 0.5 and is held at 0.6.
      float k = std::max(0.6f, blk.height / 6.0f);
      float yaw = random_.Range(0, 360);
      Vec3 g{blk.position.x, groundY_, blk.position.z};
      KitPiece piece =
          set_.weights[int(KitPiece::Conifer)] >= set_.weights[int(KitPiece::Broadleaf)]
              ? KitPiece::Conifer
              : KitPiece::Broadleaf;
      // A setting with a palm or rock weight above 2 overrides the choice of tree, palms before
      // rocks. All blocks of a track thus show the same kind of piece.
      if (set_.weights[int(KitPiece::Rock)] > 2 || set_.weights[int(KitPiece::Palm)] > 2)
        piece = set_.weights[int(KitPiece::Palm)] > 2 ? KitPiece::Palm : KitPiece::Rock;
      if (piece == KitPiece::Rock)
        AddKitBlob(TileAt(g).solid, g + Vec3{0, blk.height * 0.3f, 0}, blk.width * 0.7f,
                   blk.height / std::max(blk.width, 0.5f) * 0.8f, set_.rock, random_);
      else
        AddKitPiece(TileAt(g), piece, g, yaw, k, set_, random_);
    }
  }

  void Lamps() {
    if (set_.weights[int(KitPiece::Lamp)] <= 0) return;
    // The weight sets how densely lamps stand: 1 gives one every 60 m, 2 one every 30 m. Zero has
    // already returned, so the division is sound.
    float every = 60 / set_.weights[int(KitPiece::Lamp)];
    int i = 0;
    // Starting at 20 m and stopping 10 m short keeps the last lamp from crowding the first where
    // the lap closes. The index also counts lamps that are skipped, so the sides keep alternating.
    for (float d = 20; d < shape_.length() - 10; d += every, ++i) {
      TrackSample s = shape_.At(d);
      float side = i % 2 ? 1.0f : -1.0f;
      Vec3 p = s.position + s.right * (side * (s.width / 2 + wall_ + 1.2f));
      if (DistanceFromRoad(shape_, p) < wall_ + 0.8f) continue;
      p.y = groundY_;
      // The arm reaches over the barrier towards the road.
      float yaw = std::atan2(-side * s.right.x, -side * s.right.z) * 57.29578f - 90;
      // The yaw is the direction to the road less 90 degrees, which points the lamp's own +x axis
      // at the road.
      AddKitPiece(TileAt(p), KitPiece::Lamp, p, yaw, 1, set_, random_);
    }
  }

  void Fences() {
    if (set_.weights[int(KitPiece::House)] < 0.4f) return;
    Vec3 color = set_.wall * 0.7f;
    // Stretches of 48 m begin every 150 m on both sides. The last starts more than 60 m before the
    // end, so none runs over the start line.
    for (float d0 = 60; d0 < shape_.length() - 60; d0 += 150)
      for (float side : {-1.0f, 1.0f}) {
        Vec3 prev;
        bool have = false;
        for (float d = d0; d <= d0 + 48; d += 8) {
          TrackSample s = shape_.At(d);
          Vec3 p = s.position + s.right * (side * (s.width / 2 + wall_ + 5));
          bool clear = DistanceFromRoad(shape_, p) > wall_ + 3;
          p.y = groundY_;
          // A panel needs both ends clear, and have remembers whether the previous end was. One
          // blocked point therefore leaves a gap of two panels instead of a fence across the road.
          if (have && clear) AddFence(TileAt(p).solid, prev, p, color);
          prev = p;
          have = clear;
        }
      }
  }

  // Draws a kind in proportion to its weight. Lamps and grandstands are left out of both loops,
  // since other passes place them.
  KitPiece Pick() {
    float total = 0;
    for (int i = 0; i < 9; ++i)
      if (i != int(KitPiece::Lamp) && i != int(KitPiece::Grandstand)) total += set_.weights[i];
    float r = random_.Range(0, total);
    for (int i = 0; i < 9; ++i) {
      if (i == int(KitPiece::Lamp) || i == int(KitPiece::Grandstand)) continue;
      // With weights 3 and 1 and r at 3.5, the first leaves 0.5 and the second brings it below
      // zero, so the second is picked. The bush at the end covers a remainder left by rounding.
      r -= set_.weights[i];
      if (r <= 0) return KitPiece(i);
    }
    return KitPiece::Bush;
  }

  // The kit along the road on both sides, thinning out with distance, and over the hills.
  void Kit() {
    auto place = [&](Vec3 p, float minEdge) {
      KitPiece piece = Pick();
      float k = random_.Range(0.75f, 1.35f);
      float room = piece == KitPiece::House ? 7 : piece == KitPiece::Rock ? 3 : 2.5f;
      float edge = DistanceFromRoad(shape_, p);
      // The kind and scale are drawn before this test because they decide how much room is needed:
      // a house at scale 1 needs 7 m beyond minEdge. A rejected spot is not tried again.
      if (edge < minEdge + room * k) return;
      p.y = Height(p.x, p.z, edge);
      // A house more than 1.5 m above the flat land would stand on a slope, so a bush takes its
      // place.
      if (piece == KitPiece::House && p.y - groundY_ > 1.5f) piece = KitPiece::Bush;
      AddKitPiece(TileAt(p), piece, p, random_.Range(0, 360), k, set_, random_);
    };
    for (float d = 0; d < shape_.length(); d += 7) {
      TrackSample s = shape_.At(d);
      for (float side : {-1.0f, 1.0f}) {
        float u = random_.Range(0, 1);
        // Squaring u crowds the pieces towards the road: half of them fall within the first 17.5
        // of the 70 m.
        float out = s.width / 2 + wall_ + 4 + u * u * 70;
        Vec3 p = s.position + s.right * (side * out) + s.forward * random_.Range(-3, 3);
        place(p, wall_ + 2);
      }
    }
    for (int i = 0; i < 500; ++i) {
      Vec3 p{random_.Range(lo_.x + 40, hi_.x - 40), 0, random_.Range(lo_.z + 40, hi_.z - 40)};
      // These are 500 tries, not 500 pieces: spots within 30 m of the barriers are refused,
      // leaving those to the loop above.
      place(p, wall_ + 30);
    }
  }

  const TrackSceneryInput& in_;
  const TrackShape& shape_;
  const TrackStyle& st_;
  const TrackSetting& set_;
  Random random_;
  Vec3 lo_, hi_;
  float groundY_ = std::numeric_limits<float>::max();
  float wall_ = 0;
  int tilesX_ = 1, tilesZ_ = 1;
  std::vector<SceneryTile> tiles_;
};

}  // namespace

// Horizontal distance from p to the road's edge, negative on the road; heights are ignored. Each
// cross section counts as a disc as wide as the road, so between sections the result is slightly
// high: at the edge of a 10 m road, midway between sections 2 m apart, it gives about 0.1 instead
// of 0.
float DistanceFromRoad(const TrackShape& shape, Vec3 p) {
  float best = std::numeric_limits<float>::max();
  for (const TrackSample& s : shape.samples()) {
    float dx = s.position.x - p.x, dz = s.position.z - p.z;
    float d = std::sqrt(dx * dx + dz * dz) - s.width / 2;
    best = std::min(best, d);
  }
  return best;
}

// Mixes in the raw bits of each coordinate in turn, so moving a point slightly or reordering the
// points gives another seed. It reads x, y and z as the first three floats of a Vec3.
uint64_t TrackSeed(const std::vector<Vec3>& points) {
  uint64_t h = 1469598103934665603ull;
  for (const Vec3& p : points) {
    uint32_t bits[3];
    std::memcpy(bits, &p, sizeof bits);
    for (uint32_t b : bits) h = (h ^ b) * 1099511628211ull;
  }
  return h;
}

std::vector<SceneryTile> BuildTrackScenery(const TrackSceneryInput& in) {
  // The Dresser turns these pointers into references, so an unset one has to be caught here; the
  // result is then an empty list.
  if (!in.shape || !in.style || !in.setting) return {};
  return Dresser(in).Run();
}

}  // namespace bw

/*
 * Turns a few control points into evenly spaced samples of a closed loop and answers position
 * queries on it. The constructor traces a dense curve, measures it, then walks it again at equal
 * steps; directions come last because they need the neighbours' final positions. Afterwards the
 * samples do not change, and the flat coordinate arrays mirror them index for index. At relies on
 * the even spacing to find a sample by division, while NearestOnGround searches a run of them.
 */
#include "track/TrackShape.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace bw {

namespace {

// Centripetal Catmull-Rom between p1 and p2: smooth, no cusps or loops at sharp corners.
Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
  // Knots lie apart by the square root of the distance between points. The floor of 1e-4 keeps
  // them at least about 0.01 apart, so coinciding points cause no division by zero in mix.
  auto knot = [](float ti, Vec3 a, Vec3 b) {
    return ti + std::sqrt(std::max((b - a).Length(), 1e-4f));
  };
  float t0 = 0, t1 = knot(t0, p0, p1), t2 = knot(t1, p1, p2), t3 = knot(t2, p2, p3);
  float u = t1 + (t2 - t1) * t;
  auto mix = [](Vec3 a, Vec3 b, float ta, float tb, float x) {
    return a * ((tb - x) / (tb - ta)) + b * ((x - ta) / (tb - ta));
  };
  // Three rounds of blending, each over a wider or narrower knot span, end in a curve that passes
  // through p1 at t = 0 and p2 at t = 1.
  Vec3 a1 = mix(p0, p1, t0, t1, u), a2 = mix(p1, p2, t1, t2, u), a3 = mix(p2, p3, t2, t3, u);
  Vec3 b1 = mix(a1, a2, t0, t2, u), b2 = mix(a2, a3, t1, t3, u);
  return mix(b1, b2, t1, t2, u);
}

}  // namespace

TrackShape::TrackShape(std::vector<Vec3> points, std::vector<float> widths, float spacing) {
  const size_t n = points.size();
  if (n < 3) throw std::invalid_argument("a track needs at least three control points");
  // Written as a negated test so that NaN is refused too.
  if (!(spacing > 0)) throw std::invalid_argument("a track's samples are more than 0 m apart");
  if (widths.empty()) widths.push_back(10);
  auto widthAt = [&](size_t i) {
    return widths.size() == 1 ? widths[0] : widths[i % widths.size()];
  };

  // A dense polyline first, then even resampling by arc length.
  struct Dense {
    Vec3 p;
    float width;
  };
  std::vector<Dense> dense;
  const int perSegment = 64;
  for (size_t i = 0; i < n; ++i) {
    Vec3 p0 = points[(i + n - 1) % n], p1 = points[i], p2 = points[(i + 1) % n],
         p3 = points[(i + 2) % n];
    // The segment's end is left out because the next segment starts there: 4 control points give
    // 256 points, and the closing copy makes 257.
    for (int k = 0; k < perSegment; ++k) {
      float t = static_cast<float>(k) / perSegment;
      dense.push_back(
          {CatmullRom(p0, p1, p2, p3, t), widthAt(i) + (widthAt(i + 1) - widthAt(i)) * t});
    }
  }
  dense.push_back(dense.front());  // closed
  std::vector<float> along(dense.size(), 0);
  for (size_t i = 1; i < dense.size(); ++i)
    along[i] = along[i - 1] + (dense[i].p - dense[i - 1].p).Length();
  length_ = along.back();
  // The builder's field checks keep real tracks far inside these.
  if (!std::isfinite(length_) || length_ <= 0)
    throw std::invalid_argument("a track's control points make no line of finite length");
  if (length_ / spacing > 1e6f) throw std::invalid_argument("a track of over a million samples");

  // Rounding to a whole count and dividing again makes the last gap equal to the others: 100 m at
  // a spacing of 3 gives 33 samples about 3.03 m apart.
  int count = std::max(3, static_cast<int>(std::round(length_ / spacing)));
  float step = length_ / count;
  // Distances only grow, so j carries on from the previous sample and the dense line is walked
  // once.
  size_t j = 0;
  for (int s = 0; s < count; ++s) {
    float d = s * step;
    while (j + 1 < dense.size() && along[j + 1] < d) ++j;
    float span = along[j + 1] - along[j];
    float t = span > 0 ? (d - along[j]) / span : 0;
    TrackSample sample;
    sample.position = dense[j].p + (dense[j + 1].p - dense[j].p) * t;
    sample.width = dense[j].width + (dense[j + 1].width - dense[j].width) * t;
    sample.distance = d;
    samples_.push_back(sample);
  }
  for (size_t s = 0; s < samples_.size(); ++s) {
    Vec3 next = samples_[(s + 1) % samples_.size()].position;
    Vec3 prev = samples_[(s + samples_.size() - 1) % samples_.size()].position;
    // The direction from the previous sample to the next, wrapped at the ends, so the seam is as
    // smooth as the rest.
    samples_[s].forward = (next - prev).Normalized();
    samples_[s].right = Cross(Vec3::Up(), samples_[s].forward).Normalized();
  }
  groundX_.reserve(samples_.size());
  groundZ_.reserve(samples_.size());
  for (const TrackSample& s : samples_) {
    groundX_.push_back(s.position.x);
    groundZ_.push_back(s.position.z);
  }
}

void TrackShape::NearestOnGround(Vec3 p, size_t first, size_t count, size_t& best,
                                 float& bestDistance) const {
  const size_t n = samples_.size();
  if (n == 0) return;
  count = std::min(count, n);
  first %= n;
  // Two straight runs: up to the end of the loop, then on from its start. Four samples at a time
  // are measured together (the same arithmetic as one by one) and looked at in order only when
  // one of them is nearer than the best so far.
  using Four = float __attribute__((vector_size(16)));
  const Four px = {p.x, p.x, p.x, p.x}, pz = {p.z, p.z, p.z, p.z};
  auto scan = [&](size_t from, size_t to) {
    size_t i = from;
    for (; i + 4 <= to; i += 4) {
      Four x, z;
      // Copied rather than cast, as the run may start at an index not aligned for a vector.
      std::memcpy(&x, &groundX_[i], sizeof x);
      std::memcpy(&z, &groundZ_[i], sizeof z);
      const Four dx = x - px, dz = z - pz;
      const Four d = dx * dx + dz * dz;
      if (!(d[0] < bestDistance || d[1] < bestDistance || d[2] < bestDistance ||
            d[3] < bestDistance))
        continue;
      for (int k = 0; k < 4; ++k)
        if (d[k] < bestDistance) {
          bestDistance = d[k];
          best = i + k;
        }
    }
    for (; i < to; ++i) {
      const float dx = groundX_[i] - p.x, dz = groundZ_[i] - p.z;
      const float d = dx * dx + dz * dz;
      if (d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
  };
  // With 100 samples, first 95 and count 10, this scans 95 to 99 and then 0 to 4.
  const size_t end = first + count;
  scan(first, std::min(end, n));
  if (end > n) scan(0, end - n);
}

TrackSample TrackShape::At(float distance) const {
  // fmod keeps the sign, so on a 400 m loop -10 stays -10 and the next line makes it 390.
  float d = std::fmod(distance, length_);
  if (d < 0) d += length_;
  float step = length_ / samples_.size();
  size_t i = static_cast<size_t>(d / step) % samples_.size();
  const TrackSample& a = samples_[i];
  const TrackSample& b = samples_[(i + 1) % samples_.size()];
  // With samples 2 m apart, 403 m on a 400 m loop gives d = 3, sample 1 and t = 0.5.
  float t = (d - a.distance) / step;
  TrackSample out;
  out.position = a.position + (b.position - a.position) * t;
  // A blend of two unit vectors is shorter than one, hence the new normalising.
  out.forward = (a.forward + (b.forward - a.forward) * t).Normalized();
  out.right = Cross(Vec3::Up(), out.forward).Normalized();
  out.width = a.width + (b.width - a.width) * t;
  out.distance = d;
  return out;
}

}  // namespace bw

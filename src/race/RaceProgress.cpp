/*
 * Measures how far each car has driven round a looped track, as laps times length plus the
 * distance of its nearest sample, and ranks the player by it. Reset sets the car count first,
 * since Update ignores cars beyond it.
 */
#include "race/RaceProgress.h"

#include <cstdio>

namespace bw {

namespace {
constexpr size_t kSearchSpan = 24;  // samples either side of the last nearest one
}  // namespace

void RaceProgress::Reset(size_t cars) {
  cars_.assign(cars, Car{});
}

size_t RaceProgress::Nearest(Vec3 position, size_t from, size_t span) const {
  const size_t n = track_->samples().size();
  size_t best = from;
  float bestDistance = 1e30f;
  // Adding n keeps the unsigned start from going below zero: sample 5 of 100 with a span of 24
  // starts at 81 and takes 49 samples, across the seam to 29.
  track_->NearestOnGround(position, from + n - span % n, 2 * span + 1, best, bestDistance);
  return best;
}

void RaceProgress::Update(size_t car, Vec3 position) {
  const auto& samples = track_->samples();
  if (car >= cars_.size() || samples.empty()) return;
  Car& c = cars_[car];
  const size_t n = samples.size();
  size_t sample;
  if (!c.placed) {
    sample = Nearest(position, 0, n);
    // A car nearer the end of the loop than its start sits on the grid behind the line.
    c.laps = samples[sample].distance > 0.5f * track_->length() ? -1 : 0;
    c.placed = true;
  } else {
    sample = Nearest(position, c.sample, kSearchSpan);
    // Crossing the seam of the loop either way.
    if (c.sample > 3 * n / 4 && sample < n / 4) ++c.laps;
    // Backing from sample 3 to 97 of 100 takes a lap off, so crossing again gains nothing.
    if (c.sample < n / 4 && sample > 3 * n / 4) --c.laps;
  }
  c.sample = sample;
  // With a length of 1000, a grid place at 990 gives -1000 + 990 = -10, behind a car just over the
  // line at 5.
  c.progress = c.laps * track_->length() + samples[sample].distance;
}

int RaceProgress::PlayerPlace() const {
  int place = 1;
  // Car 0 is the player, and a tie leaves the player in front.
  for (size_t i = 1; i < cars_.size(); ++i)
    if (cars_[i].placed && cars_[i].progress > cars_[0].progress) ++place;
  return place;
}

Vec3 RaceProgress::ForwardAt(size_t car) const {
  const auto& samples = track_->samples();
  if (car >= cars_.size() || samples.empty()) return {0, 0, 1};
  return samples[cars_[car].sample].forward;
}

std::string_view Ordinal(int n, char (&buffer)[16]) {
  int lastTwo = n % 100, last = n % 10;
  const char* suffix = (lastTwo >= 11 && lastTwo <= 13) ? "th"
                       : last == 1                      ? "st"
                       : last == 2                      ? "nd"
                       : last == 3                      ? "rd"
                                                        : "th";
  int length = std::snprintf(buffer, sizeof buffer, "%d%s", n, suffix);
  // The view points into the caller's buffer, which must outlive it.
  return {buffer, size_t(length > 0 ? length : 0)};
}

}  // namespace bw

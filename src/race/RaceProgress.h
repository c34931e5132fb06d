// How far each car has come along the track's centre line, counted on across the start so a car
// that has gone round once is ahead of one on the grid behind the line. Ranks the player among the
// cars and notices a player driving the wrong way.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "track/TrackShape.h"

namespace bw {

class RaceProgress {
 public:
  explicit RaceProgress(const TrackShape& track) : track_(&track) {}

  // Sets the number of cars followed; car 0 is the player.
  void Reset(size_t cars);
  // The car's position this frame; the first call places it anywhere on the loop, later ones
  // look near where it was, so a car beside another stretch of road is not moved onto it.
  void Update(size_t car, Vec3 position);
  // Metres along the line since the start, negative behind it.
  float Progress(size_t car) const { return cars_[car].progress; }
  // 1 for the leader: one more than the cars ahead of the player.
  int PlayerPlace() const;
  // The line's direction of travel at the car.
  Vec3 ForwardAt(size_t car) const;

 private:
  struct Car {
    bool placed = false;
    size_t sample = 0;
    int laps = 0;
    float progress = 0;
  };
  size_t Nearest(Vec3 position, size_t from, size_t span) const;
  const TrackShape* track_;
  std::vector<Car> cars_;
};

// "1st", "2nd", "3rd", "4th", ... "11th", "12th", "13th", "21st".
std::string_view Ordinal(int n, char (&buffer)[16]);

}  // namespace bw

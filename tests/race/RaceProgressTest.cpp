// Race position from progress along the track: cars counted on across the start line, a car on
// the grid behind the line behind one that has crossed it, and ordinals as the position reads.
#include <gtest/gtest.h>

#include <cmath>

#include "race/RaceProgress.h"

namespace bw {
namespace {

// A circle of radius 100 m, driven from (0, 0, 100) towards +x.
TrackShape Circle() {
  std::vector<Vec3> p;
  for (int i = 0; i < 12; ++i) {
    float a = kTwoPi * i / 12;
    p.push_back({100 * std::sin(a), 0, 100 * std::cos(a)});
  }
  return TrackShape(p, {12}, 2.0f);
}

Vec3 At(const TrackShape& t, float distance) {
  return t.At(distance).position;
}

TEST(RaceProgress, CountsOnAcrossTheStartAndRanksThePlayer) {
  TrackShape track = Circle();
  const float length = track.length();
  RaceProgress progress(track);
  progress.Reset(3);
  // The player 20 m past the line, one opponent 10 m behind it on the grid, one 50 m ahead.
  progress.Update(0, At(track, 20));
  progress.Update(1, At(track, length - 10));
  progress.Update(2, At(track, 70));
  EXPECT_NEAR(progress.Progress(1), -10, 2.5f);
  EXPECT_EQ(progress.PlayerPlace(), 2);
  // The grid car drives on across the line in small steps: it is ahead of the player at 30 m.
  for (float d = length - 10; d < length + 30; d += 3) progress.Update(1, At(track, d));
  EXPECT_NEAR(progress.Progress(1), 30, 3.0f);
  EXPECT_EQ(progress.PlayerPlace(), 3);
  // The player goes round once more: a lap counts on, never back to the start of the loop.
  for (float d = 20; d < length + 100; d += 3) progress.Update(0, At(track, d));
  EXPECT_NEAR(progress.Progress(0), length + 100, 3.0f);
  EXPECT_EQ(progress.PlayerPlace(), 1);
  // Reversing back across the line takes the lap off again.
  for (float d = length + 100; d > length - 40; d -= 3) progress.Update(0, At(track, d));
  EXPECT_NEAR(progress.Progress(0), length - 40, 3.0f);
}

TEST(RaceProgress, OrdinalsReadAsPositions) {
  const std::pair<int, const char*> cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},
                                               {4, "4th"},   {11, "11th"}, {12, "12th"},
                                               {13, "13th"}, {21, "21st"}, {102, "102nd"}};
  for (auto [n, text] : cases) {
    char buffer[16];
    EXPECT_EQ(Ordinal(n, buffer), text) << n;
  }
}

}  // namespace
}  // namespace bw

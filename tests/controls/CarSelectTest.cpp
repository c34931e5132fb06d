// The in-level activation: the chosen car enabled in frame 1, its dispatch number one frame
// later, the stored number one frame after that.
#include <gtest/gtest.h>

#include "controls/CarSelect.h"
#include "garage/CarSelector.h"
#include "vehicle/CarRoster.h"
#include "vehicle/support/CarTestKit.h"

namespace bw {
namespace {

using cartest::CarGame;

// The garage cars whose level object is active, in garage order.
std::string ActiveCars(CarGame& g) {
  std::string s;
  for (int32_t position = 0; position < static_cast<int32_t>(kGarageCount); ++position) {
    const std::string car(CarAtGarage(position)->name);
    // Two active cars would give "Bison,Moose", so a match with a single name also shows that no
    // other garage car is active.
    if (g.Object(car).IsActiveSelf()) s += (s.empty() ? "" : ",") + car;
  }
  return s;
}

struct Frame {
  std::string active;
  int32_t number;
  int32_t stored;  // -1: no key yet
};

std::vector<Frame> FirstFrames(CarGame& g, int n) {
  std::vector<Frame> frames;
  auto& select = g.Get<CarSelect>("CarSelect");
  ProgressStore& store = g.game().store();
  for (int i = 0; i < n; ++i) {
    g.Frames(1);
    // Sampled after the whole frame has run. HasKey comes first because a missing key and a stored
    // 0 would otherwise look alike.
    frames.push_back(
        {ActiveCars(g), select.CarSelectNumber,
         store.HasKey(CarSelect::kStoreKey) ? store.GetInt(CarSelect::kStoreKey) : -1});
  }
  return frames;
}

void ExpectFrames(const std::vector<Frame>& got, const std::vector<Frame>& want) {
  // Stops this helper before the loop indexes past the shorter list.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "frame " << i + 1);
    EXPECT_EQ(got[i].active, want[i].active);
    EXPECT_EQ(got[i].number, want[i].number);
    EXPECT_EQ(got[i].stored, want[i].stored);
  }
}

TEST(CarSelect, FramesOneToThreeByGaragePosition) {
  struct Row {
    int32_t position;
    std::vector<Frame> frames;
  };
  // For position 7, frame 1 enables the DarkStoat with the number still 0, frame 2 gives its
  // number 2, and frame 3 stores that 2.
  const Row rows[] = {
      {0, {{"Bison", 0, 0}, {"Bison", 6, 0}, {"Bison", 6, 6}}},
      {7, {{"DarkStoat", 0, 0}, {"DarkStoat", 2, 0}, {"DarkStoat", 2, 2}}},
      {9, {{"", 0, 0}, {"", 0, 0}, {"", 0, 0}}},  // no flag changes, no car: the number stays
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.position);
    CarGame g(cartest::FlatContent());
    CarSelector::CarSelectorNumber = r.position;
    ASSERT_TRUE(g.Start());
    ExpectFrames(FirstFrames(g, 3), r.frames);
  }
}

TEST(CarSelect, TheStoredNumberServesTheFirstFrame) {
  CarGame g(cartest::FlatContent());
  CarSelector::CarSelectorNumber = 2;
  // 5 is not the Heron's number, which is 7, so a 5 in frame 1 can have come from the store alone.
  g.game().store().SetInt(CarSelect::kStoreKey, 5);
  ASSERT_TRUE(g.Start());
  ExpectFrames(FirstFrames(g, 3), {{"Heron", 5, 5}, {"Heron", 7, 5}, {"Heron", 7, 7}});
}

TEST(CarSelect, AChangeOfGaragePositionMidLevel) {
  CarGame g(cartest::FlatContent());
  ASSERT_TRUE(g.Start());
  // Lets the Bison settle at number 6, stored 6, so the lag measured next starts from a steady
  // state.
  FirstFrames(g, 3);
  CarSelector::CarSelectorNumber = 1;
  ExpectFrames(FirstFrames(g, 3), {{"Moose", 6, 6}, {"Moose", 8, 6}, {"Moose", 8, 8}});
}

TEST(CarSelect, SeveralActiveCarsGiveTheLastInTestOrder) {
  CarGame g(cartest::FlatContent());
  // No garage car has position 99, so the activation leaves the flags set below as they are.
  CarSelector::CarSelectorNumber = 99;
  ASSERT_TRUE(g.Start());
  g.Object("Moose").SetActive(true);
  g.Object("Tapir").SetActive(true);
  // One frame is enough here: the flags were set before it, whereas a car that the activation
  // enables in frame 1 gets its number in frame 2.
  g.Frames(1);
  // 8 is the Moose's number; the Tapir is active too, but its test comes earlier and is
  // overridden.
  EXPECT_EQ(g.Get<CarSelect>("CarSelect").CarSelectNumber, 8);
}

}  // namespace
}  // namespace bw

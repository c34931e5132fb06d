// The pedals' dispatch: which registered input component a press reaches.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "controls/CarSelect.h"
#include "controls/CarUserControl.h"
#include "controls/Pedals.h"
#include "garage/CarSelector.h"
#include "vehicle/support/CarTestKit.h"

namespace bw {
namespace {

using cartest::CarGame;

// One car per input class, in dispatch order, then the Hawk (no dispatch number). All start
// inactive, so none registers by itself.
const std::vector<std::string> kCarNames = [] {
  std::vector<std::string> names;
  // An index into this list doubles as the dispatch number, so InputOf(g, 7) gives the input of
  // the car that number 7 selects. The Hawk has to stay last, at index kDispatchCount.
  for (size_t d = 0; d < kDispatchCount; ++d)
    names.emplace_back(CarWithDispatch(static_cast<int32_t>(d))->name);
  names.emplace_back(kCarRoster[RosterIndex("Hawk")].name);
  return names;
}();

Json InputScene(bool secondPedals = false) {
  Json objects = Json::array();
  for (size_t i = 0; i < std::size(kCarNames); ++i) {
    const std::string& name = kCarNames[i];
    // The cars stand 6 apart along x, so index 7 lands at x = 42 and none overlaps its neighbour.
    objects.push_back(cartest::PlaceCar(name == "Base" ? "Car" : name, name,
                                        {6.0f * static_cast<float>(i), 0.1f, 0}, {}, false));
  }
  objects.push_back(cartest::Pedals());
  if (secondPedals)
    objects.push_back({{"name", "Forward2"},
                       {"components", {{{"class", "Widget"}}, {{"class", "ForwardButton"}}}}});
  return cartest::GroundScene(objects);
}

// Takes the first component that casts to DriveInput, which covers the input class of each car
// through their common base. A car without one throws instead of returning. The reference belongs
// to the loaded scene, so fetch it again after a reload.
DriveInput& InputOf(CarGame& g, size_t i) {
  for (auto& c : g.Object(kCarNames[i]).components())
    if (auto* d = dynamic_cast<DriveInput*>(c.get())) return *d;
  throw std::runtime_error("no input");
}

TEST(Pedals, APressReachesOnlyTheRegisteredCarOfTheDispatchNumber) {
  CarGame g({{"Test", InputScene()}});
  CarSelector::CarSelectorNumber = 99;  // the activation leaves every car alone
  ASSERT_TRUE(g.Start());
  g.Frames(1);
  auto& select = g.Get<CarSelect>("CarSelect");
  for (size_t registered = 0; registered < kCarNames.size(); ++registered) {
    // Both pedals keep their own registrations, so each is told. The loop below reads only the car
    // registered now; an entry left over from an earlier car would show up only in the slot check
    // after the loops.
    ForwardButton::instance->SetPlayer(g.Object(kCarNames[registered]));
    BackButton::instance->SetPlayer(g.Object(kCarNames[registered]));
    for (int32_t n = -1; n <= static_cast<int32_t>(kDispatchCount); ++n) {
      SCOPED_TRACE(testing::Message() << kCarNames[registered] << " registered, number " << n);
      select.CarSelectNumber = n;
      // The Hawk's index equals the last n tried, so equality alone would expect a press to reach
      // it. The first condition rules that out.
      const bool reaches = registered < kDispatchCount && static_cast<int32_t>(registered) == n;
      DriveInput& input = InputOf(g, registered);
      // Clears what the previous number left, so a state of 1 can only come from the press below.
      input.PointerUP();
      g.game().PressWidget("Forward");
      EXPECT_EQ(input.pedalState(), reaches ? 1 : 0);
      // Forward is still held here, so the step from 1 to -1 also shows that the later press wins.
      g.game().PressWidget("Backward");
      EXPECT_EQ(input.pedalState(), reaches ? -1 : 0);
      g.game().ReleaseWidget("Forward");  // a release of either pedal clears the state
      EXPECT_EQ(input.pedalState(), 0);
    }
  }
  // After the Hawk registers, both pedals hold nothing.
  for (size_t i = 0; i < ForwardButton::kDispatchCount; ++i) {
    EXPECT_EQ(ForwardButton::instance->registered(i), nullptr);
    EXPECT_EQ(BackButton::instance->registered(i), nullptr);
  }
}

TEST(Pedals, ASecondPedalNeverBecomesTheInstanceAndItsPressesDoNothing) {
  CarGame g({{"Test", InputScene(true)}});
  CarSelector::CarSelectorNumber = 99;
  ASSERT_TRUE(g.Start());
  EXPECT_EQ(ForwardButton::instance.get(), &g.Get<ForwardButton>("Forward"));
  g.Object("Heron").SetActive(true);  // registers at the start of the next frame
  g.Frames(2);
  g.Get<CarSelect>("CarSelect").CarSelectNumber = 7;
  DriveInput& heron = InputOf(g, 7);
  // The second pedal goes first, while the state is still 0. The press of the first pedal
  // afterwards proves that the Heron was registered and selected, so the 0 was not just a car out
  // of reach.
  g.game().PressWidget("Forward2");
  EXPECT_EQ(heron.pedalState(), 0);
  g.game().PressWidget("Forward");
  EXPECT_EQ(heron.pedalState(), 1);
}

TEST(Pedals, AReloadedLevelsPedalsTakeOverAndItsCarRegistersWithThem) {
  CarGame g({{"Test", InputScene()}});
  CarSelector::CarSelectorNumber = 99;
  ASSERT_TRUE(g.Start());
  g.Frames(1);
  // Kept only as an address to compare with; it must not be dereferenced once the scene is loaded
  // again.
  ForwardButton* old = ForwardButton::instance.get();
  g.game().LoadScene("Test");
  g.Frames(1);
  // A null instance would also differ from the old pointer, so this check has to come before the
  // comparison.
  ASSERT_TRUE(ForwardButton::instance);
  EXPECT_NE(ForwardButton::instance.get(), old);
  EXPECT_EQ(ForwardButton::instance.get(), &g.Get<ForwardButton>("Forward"));
  EXPECT_EQ(BackButton::instance.get(), &g.Get<BackButton>("Backward"));
  g.Object("Bison").SetActive(true);
  g.Frames(2);
  // InputOf runs after the reload and so finds the new scene's Bison, which registered itself on
  // activation without a SetPlayer call.
  EXPECT_EQ(ForwardButton::instance->registered(6), &InputOf(g, 6));
  EXPECT_EQ(BackButton::instance->registered(6), &InputOf(g, 6));
}

}  // namespace
}  // namespace bw

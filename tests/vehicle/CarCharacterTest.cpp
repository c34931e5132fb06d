// Each garage car drives as its garage line says, whatever its pace: on the flat ground the Moose
// is the hardest to shove sideways, the Tapir holds the least sideways acceleration in a full-lock
// turn and the Gecko the most.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "vehicle/CarRoster.h"
#include "vehicle/support/CarManoeuvres.h"

namespace bw {
namespace {

struct Character {
  std::string name;
  float shoved = 0;
  cartest::FullLockTurn turn;
};

TEST(CarCharacter, TheMooseIsHardestToShoveTheTapirHoldsLeastInABendTheGeckoMost) {
  std::vector<Character> cars;
  for (int32_t position = 0; position < static_cast<int32_t>(kGarageCount); ++position) {
    Character c{std::string(CarAtGarage(position)->name), cartest::ShovedSideways(position),
                cartest::TurnAtFullLock(position)};
    // The garage's grip figures are read from these lines (tools/car_stats.py).
    std::printf("%-10s shoved %.2f m, cornering %.2f m/s², tail out %.1f deg\n", c.name.c_str(),
                c.shoved, c.turn.cornering, c.turn.tailAngle);
    cars.push_back(c);
  }
  auto named = [&](const char* name) {
    for (const Character& c : cars)
      if (c.name == name) return c;
    ADD_FAILURE() << "no " << name << " in the garage";
    return Character{};
  };
  const Character moose = named("Moose"), tapir = named("Tapir"), gecko = named("Gecko");
  for (const Character& c : cars) {
    SCOPED_TRACE(c.name);
    if (c.name != "Moose") {
      EXPECT_GT(c.shoved, moose.shoved + 0.5f);
    }
    if (c.name != "Tapir") {
      EXPECT_GT(c.turn.cornering, tapir.turn.cornering + 1.0f);
    }
    if (c.name != "Gecko") {
      EXPECT_LT(c.turn.cornering, gecko.turn.cornering);
    }
  }
}

}  // namespace
}  // namespace bw

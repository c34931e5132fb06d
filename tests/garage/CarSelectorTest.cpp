// The garage menu on the shipped Menu scene: loading, clamping and storing the position, paging
// without wrap-around, and showing exactly the chosen car's three objects.
#include "GarageHarness.h"
#include "garage/CarSelector.h"

namespace bw::test {
namespace {

// Steps the menu through GarageRun and checks that the static CarSelectorNumber, the stored
// position and the objects on screen agree. A click changes the number at once, even past either
// end; the rest of the frame then clamps it, stores it and shows the car. Tests therefore read
// inside the frame callback to see the raw number and after the frame to see the settled one.
// Shown and PartsOf list cars and parts in the same order, so their results compare directly.
constexpr const char* kKey = kGaragePositionKey;

// The names of the shown objects among the 24 per-car ones.
std::vector<std::string> Shown(GarageRun& run) {
  std::vector<std::string> shown;
  for (const char* car : kGarageCars)
    for (const char* part : {"Model", "InfoPanel", "BuyPanel"})
      if (run.Active(std::string(car) + part)) shown.push_back(std::string(car) + part);
  return shown;
}

std::vector<std::string> PartsOf(int position) {
  // There is no range check, so callers must pass a clamped position.
  std::string car = kGarageCars[position];
  return {car + "Model", car + "InfoPanel", car + "BuyPanel"};
}

TEST(CarSelector, StartsAtZeroWithoutAStoredPositionWhateverWasCarriedOver) {
  GarageRun run;
  // With no stored key the load falls back to 0 and must overwrite this 5.
  CarSelector::CarSelectorNumber = 5;  // as a previous scene or --car would leave it
  run.Frame();
  EXPECT_EQ(CarSelector::CarSelectorNumber, 0);
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(run.store().GetInt(kKey, -1), 0);
  EXPECT_EQ(Shown(run), PartsOf(0));
}

TEST(CarSelector, StoredPositionOutOfRangeLoadsUncheckedAndIsClampedInTheFirstFrame) {
  struct Case {
    int32_t stored, clamped;
  } cases[] = {{12, 7}, {-3, 0}, {INT32_MAX, 7}, {INT32_MIN, 0}, {4, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    GarageRun run({{kKey, c.stored}});
    int32_t seenAtInput = 0;
    // The callback runs after the position is loaded and before the clamp: a stored 12 is seen
    // here as 12 and is 7 once the frame ends.
    run.Frame([&](Game&) { seenAtInput = CarSelector::CarSelectorNumber; });
    EXPECT_EQ(seenAtInput, c.stored);
    EXPECT_EQ(CarSelector::CarSelectorNumber, c.clamped);
    EXPECT_EQ(run.store().GetInt(kKey), c.clamped);
    EXPECT_EQ(Shown(run), PartsOf(c.clamped));
  }
}

TEST(CarSelector, PagingStopsAtTheEndsAndOnlyTheFrameStepClamps) {
  struct Case {
    int32_t start;
    const char* button;
    int32_t duringFrame, afterFrame;
  } cases[] = {
      {7, "NextCar", 8, 7}, {0, "PrevCar", -1, 0}, {6, "NextCar", 7, 7}, {3, "PrevCar", 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " " + c.button);
    // Each case gets a fresh run, so its start comes from the store and not from the case before.
    GarageRun run({{kKey, c.start}});
    run.Frame();
    int32_t during = 0;
    run.Frame([&](Game& g) {
      g.ClickWidget(c.button);
      // Read straight after the click: from 7, NextCar gives 8 here, and the frame then brings it
      // back to 7.
      during = CarSelector::CarSelectorNumber;
    });
    EXPECT_EQ(during, c.duringFrame);
    EXPECT_EQ(CarSelector::CarSelectorNumber, c.afterFrame);
    EXPECT_EQ(run.store().GetInt(kKey), c.afterFrame);
  }
}

TEST(CarSelector, NextCarThreeTimesFromSixStaysOnTheLastCar) {
  GarageRun run({{kKey, 6}});
  run.Frame();
  for (int i = 0; i < 3; ++i) {
    // The first click moves 6 to 7; the other two reach 8 and are clamped. Clicks past the end do
    // not add up, because each frame clamps before the next click.
    run.Frame([](Game& g) { g.ClickWidget("NextCar"); });
    EXPECT_EQ(CarSelector::CarSelectorNumber, 7);
  }
  EXPECT_EQ(Shown(run), PartsOf(7));
}

TEST(CarSelector, ShowsExactlyTheChosenCarsThreeObjectsAtEveryPosition) {
  GarageRun run;
  run.Frame();
  for (int p = 0; p < CarSelector::kCarCount; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(Shown(run), PartsOf(p));
    // The click at position 7 has no lasting effect, so the loop back down can begin at the last
    // car.
    run.Frame([](Game& g) { g.ClickWidget("NextCar"); });
  }
  // And back down the other way.
  for (int p = CarSelector::kLastPosition; p >= 0; --p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(Shown(run), PartsOf(p));
    run.Frame([](Game& g) { g.ClickWidget("PrevCar"); });
  }
}

TEST(CarSelector, LevelsPanelOpensAndCloses) {
  GarageRun run;
  run.Frame();
  EXPECT_FALSE(run.Active("LevelsPanel"));
  run.Frame([](Game& g) { g.ClickWidget("LevelsButton"); });
  EXPECT_TRUE(run.Active("LevelsPanel"));
  run.Frame([](Game& g) { g.ClickWidget("LevelsBackButton"); });
  EXPECT_FALSE(run.Active("LevelsPanel"));
}

TEST(CarSelector, SceneButtonLoadsAtTimeScaleOneAndRefusesNamesOutsideTheBuildList) {
  GarageRun run;
  run.Frame();
  CarSelector& selector = run.First<CarSelector>();
  run.Object("LevelsPanel").SetActive(true);  // marks this copy of the scene

  run.game().time().timeScale = 0;
  // Capturing has to begin before the call, since the refusal is reported on stderr during it.
  testing::internal::CaptureStderr();
  // The build list is matched by name, so a path is refused even though it ends in a listed
  // scene's name.
  selector.Button("../scenes/Menu");
  std::string refused = testing::internal::GetCapturedStderr();
  EXPECT_NE(refused.find("not in the build list"), std::string::npos) << refused;
  EXPECT_EQ(run.game().time().timeScale, 0.0f);  // a refused load does not unpause
  run.Frame();
  // The panel opened above is still open after a frame, so the scene was not replaced.
  EXPECT_TRUE(run.Active("LevelsPanel"));

  selector.Button("Menu");
  // The time scale is reset within the call, while the new scene is looked for after the next
  // frame.
  EXPECT_EQ(run.game().time().timeScale, 1.0f);
  run.Frame();
  EXPECT_EQ(run.game().scene()->name(), "Menu");
  EXPECT_FALSE(run.Active("LevelsPanel"));  // a fresh copy
}

}  // namespace
}  // namespace bw::test

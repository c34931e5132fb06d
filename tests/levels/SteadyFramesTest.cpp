// Level6 (eight cars) in the headless frame loop, as `--headless --autopilot` plays it: the
// physics gives the same events on every run, and the race's frames make no heap allocation of
// the game's own (Bullet allocates a little inside its step when two objects first come near).
#include <gtest/gtest.h>

#include "support/AllocationCount.h"
#include "support/TestGame.h"
#include "world/Autopilot.h"

namespace bw {
namespace {

constexpr int kWarmFrames = 300;      // the countdown, and the cars up to speed
constexpr int kCountedFrames = 1500;  // racing, well before anyone finishes

struct Level6Run {
  std::string events;
  long long allocations = 0;
};

Level6Run RaceLevel6(const std::string& eventsPath) {
  auto game = test::MakeGame(BEASTWAY_SOURCE_CONTENT_DIR);
  game->services().drawn = false;
  EXPECT_TRUE(game->events().Open(eventsPath));
  game->events().SetFrame(1, game->time().frameDelta);
  EXPECT_TRUE(game->StartScene(game->sceneList().IndexOf("Level6")));
  Autopilot pilot;
  const std::function<void(Game&)> input = [&pilot](Game& g) { pilot.Apply(g.scene(), g); };
  for (int f = 0; f < kWarmFrames; ++f) game->RunFrame(input);
  Level6Run run;
  const long long before = test::heapAllocations;
  for (int f = 0; f < kCountedFrames; ++f) game->RunFrame(input);
  run.allocations = test::heapAllocations - before;
  game->events().Flush();
  run.events = test::ReadFile(eventsPath);
  return run;
}

TEST(SteadyFrames, Level6RacesTheSameEveryRunWithoutAllocating) {
  test::TempDir dir;
  const Level6Run a = RaceLevel6(dir.File("a.jsonl"));
  const Level6Run b = RaceLevel6(dir.File("b.jsonl"));
  EXPECT_EQ(a.events, b.events);
  // The race clock's labels change every frame: the runs agree on a long log, not an empty one.
  EXPECT_GT(test::Lines(a.events).size(), 500u);
  EXPECT_EQ(a.allocations, 0);
  EXPECT_EQ(b.allocations, 0);
}

}  // namespace
}  // namespace bw

// Level6 (eight cars) in the headless frame loop, as `--headless --autopilot` plays it: the
// physics gives the same events on every run, and the race's frames, from the one after the
// load to the finish, make no heap allocation, the physics library's own included.
#include <gtest/gtest.h>

#include "ai/Autopilot.h"
#include "platform/scene/Scene.h"
#include "support/AllocationCount.h"
#include "support/TestGame.h"

namespace bw {
namespace {

constexpr int kLoadFrames = 2;     // the scene's load, then its first step's contacts
constexpr int kMostFrames = 6000;  // the autopilot wins at about 4400

struct Level6Run {
  std::string events;
  long long allocations = 0;
  int frames = 0;
  bool won = false;
};

Level6Run RaceLevel6(const std::string& eventsPath) {
  auto game = test::MakeGame(BEASTWAY_SOURCE_CONTENT_DIR);
  game->services().drawn = false;
  EXPECT_TRUE(game->events().Open(eventsPath));
  game->events().SetFrame(1, game->time().frameDelta);
  EXPECT_TRUE(game->StartScene(game->sceneList().IndexOf("Level6")));
  Autopilot pilot;
  const std::function<void(Game&)> input = [&pilot](Game& g) { pilot.Apply(g.scene(), g); };
  for (int f = 0; f < kLoadFrames; ++f) game->RunFrame(input);
  const SceneObject* win = game->scene()->Find("WinPanel");
  const SceneObject* lose = game->scene()->Find("LosePanel");
  EXPECT_TRUE(win && lose);
  const auto over = [&] { return win && lose && (win->IsActive() || lose->IsActive()); };
  Level6Run run;
  while (!over() && run.frames < kMostFrames) {
    const long long before = test::heapAllocations;
    game->RunFrame(input);
    ++run.frames;
    // The finish's own frame keeps the result and fills in the panel: that one may allocate.
    if (!over()) run.allocations += test::heapAllocations - before;
  }
  run.won = win && win->IsActive();
  game->events().Flush();
  run.events = test::ReadFile(eventsPath);
  return run;
}

TEST(SteadyFrames, Level6RacesTheSameEveryRunWithoutAllocating) {
  test::TempDir dir;
  const Level6Run a = RaceLevel6(dir.File("a.jsonl"));
  const Level6Run b = RaceLevel6(dir.File("b.jsonl"));
  EXPECT_TRUE(a.won);
  EXPECT_LT(a.frames, kMostFrames);
  EXPECT_EQ(a.events, b.events);
  // The race clock's labels change every frame: the runs agree on a long log, not an empty one.
  EXPECT_GT(test::Lines(a.events).size(), 500u);
  EXPECT_EQ(a.allocations, 0);
  EXPECT_EQ(b.allocations, 0);
}

}  // namespace
}  // namespace bw

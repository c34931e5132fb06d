// A replayed race is marked as one and shows no driving controls, without a line of its events
// changing (a replay must play the same as its race).
#include <gtest/gtest.h>

#include "platform/scene/Scene.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"
#include "records/RaceReplays.h"
#include "support/TestGame.h"

namespace bw::test {
namespace {

struct DressedRun {
  uint64_t digest = 0;
  int64_t lines = 0;
  std::vector<std::string> drawn;  // of the controls and the mark
};

// 300 frames of a level with the accelerator held, dressed as a replay each frame or not.
DressedRun Drive(int level, bool dress) {
  DressedRun run;
  auto game = MakeGame(BEASTWAY_SOURCE_CONTENT_DIR);
  game->events().SetDigesting(true);
  EXPECT_TRUE(game->StartScene(level));
  for (int f = 0; f < 300; ++f) {
    if (dress) DressReplay(*game->scene());
    game->RunFrame([](Game& g) { g.PressWidget("Forward"); });
  }
  UiLayout layout;
  layout.Build(*game->scene(), 1280, 720);
  for (const char* name : {"Forward", "Backward", "SteerLeft", "SteerRight", "PauseButton",
                           "ResetButton", "ReplayMark"}) {
    SceneObject* o = game->scene()->Find(name);
    const UiItem* item = o ? layout.Find(*o) : nullptr;
    if (item && item->drawn) run.drawn.push_back(name);
  }
  if (SceneObject* mark = game->scene()->Find("ReplayMark")) {
    EXPECT_EQ(mark->Find<Label>()->text(), "REPLAY");
  }
  run.digest = game->events().digest();
  run.lines = game->events().digestedLines();
  return run;
}

TEST(DressReplay, HidesTheDrivingControlsAndMarksTheReplay) {
  for (int level = 1; level <= 6; ++level) {
    SCOPED_TRACE("Level" + std::to_string(level));
    DressedRun dressed = Drive(level, true), plain = Drive(level, false);
    EXPECT_EQ(dressed.drawn, std::vector<std::string>{"ReplayMark"});
    EXPECT_EQ(plain.drawn.size(), 6u);
    EXPECT_GT(plain.lines, 10);
    EXPECT_EQ(dressed.digest, plain.digest);
    EXPECT_EQ(dressed.lines, plain.lines);
  }
}

}  // namespace
}  // namespace bw::test

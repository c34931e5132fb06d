// The menus' focus on a small screen of buttons: where it starts, where the arrows, the d-pad and
// the stick take it, what Enter/A and Escape/B press, and a panel taking the focus while it shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Widgets.h"
#include "support/TestGame.h"
#include "support/TestTable.h"

namespace bw {
namespace {

// The screen (design pixels from its centre): Middle with Left, Right, Top and Bottom (a little
// left) around it, a not interactable Disabled between Middle and Right, FarBottomRight and
// BackButton in the corners. Middle rolls the dice; BackButton shows Panel (PanelOther above
// PanelOk) 0.25 s later.
std::unique_ptr<Game> FocusScreen() {
  // Every test gets its own game from here, so no focus, held key or open panel carries over from
  // one case to the next.
  auto game = test::MakeGame(test::TestContent("core"));
  game->StartScene(game->sceneList().IndexOf("Focus"));
  // The frames must run before the game is handed out, as the walk test reads the focus straight
  // away and expects it to be on Middle already.
  test::Frames(*game, 2);
  return game;
}

// With no focus this gives "(none)" instead of following a null pointer, so a failing comparison
// still prints something readable.
std::string Focused(Game& game) {
  SceneObject* o = game.focus().focused();
  return o ? o->name() : "(none)";
}

enum class Via { Keys, Dpad, Stick };

// One move is a full press and release over two frames. The position of `way` in "udlr" picks the
// control, so 'l' is 2 and gives Key::Left; a letter outside those four would index past the
// tables.
void Move(Game& game, Via via, char way) {
  // This table and the two pad tables must keep the order up, down, left, right, to agree with
  // "udlr".
  const Key keys[] = {Key::Up, Key::Down, Key::Left, Key::Right};
  const PadControl dpad[] = {PadControl::DpadUp, PadControl::DpadDown, PadControl::DpadLeft,
                             PadControl::DpadRight};
  const PadControl stick[] = {PadControl::StickUp, PadControl::StickDown, PadControl::StickLeft,
                              PadControl::StickRight};
  int i = std::string("udlr").find(way);
  game.RunFrame([&](Game& g) {
    if (via == Via::Keys)
      g.SetKey(keys[i], true);
    else
      g.SetPad(via == Via::Dpad ? dpad[i] : stick[i], true);
  });
  // The release gets a frame of its own, so that two moves the same way arrive as two presses and
  // not as one long hold.
  game.RunFrame([&](Game& g) {
    if (via == Via::Keys)
      g.SetKey(keys[i], false);
    else
      g.SetPad(via == Via::Dpad ? dpad[i] : stick[i], false);
  });
}

// A walk holds one letter for each move and the name of the object focused after the last one. In
// "rr" the first r only shows the focus on Middle and the second takes it to Right.
struct Walk {
  const char* name;
  const char* moves;  // u, d, l, r; the first move only shows the focus
  const char* lands;
};

class FocusWalk : public ::testing::TestWithParam<std::tuple<Walk, Via>> {};

TEST_P(FocusWalk, EndsOnTheNearestButtonEachWay) {
  auto [walk, via] = GetParam();
  auto game = FocusScreen();
  EXPECT_EQ(Focused(*game), "Middle") << "the screen's main action is focused first";
  EXPECT_FALSE(game->focus().shown()) << "nothing drawn until keys or a controller are used";
  for (const char* m = walk.moves; *m; ++m) Move(*game, via, *m);
  EXPECT_TRUE(game->focus().shown());
  EXPECT_EQ(Focused(*game), walk.lands) << walk.moves;
}

// Since the first letter only shows the focus, "uudd" goes Middle, Top, Middle, Bottom, and "uuuu"
// reaches Top on its second letter and has two moves left that must change nothing.
const Walk kWalks[] = {
    {"FirstMoveOnlyShows", "r", "Middle"},
    {"RightSkipsTheDisabledButton", "rr", "Right"},
    {"LeftThenBackRight", "rlr", "Middle"},
    {"UpAndDown", "uudd", "Bottom"},
    {"DownFromBottomTakesTheNearerCorner", "uddd", "BackButton"},
    {"NothingFurtherThatWayStays", "uuuu", "Top"},
    {"RightPastRightFallsBackToTheCorner", "rrr", "FarBottomRight"},
    {"DownFromRightPrefersStraightBelow", "rrd", "FarBottomRight"},
    {"DownFromLeftGoesToTheCorner", "rld", "BackButton"},
};

// The enum value indexes `via`, so the names must stay in the order of Via. The result joins both
// parts, as in "UpAndDownDpad", which keeps the name of each combination unique.
std::string WalkName(const ::testing::TestParamInfo<std::tuple<Walk, Via>>& info) {
  const char* via[] = {"Keys", "Dpad", "Stick"};
  return std::string(std::get<0>(info.param).name) + via[int(std::get<1>(info.param))];
}

// Combine runs the nine walks with each of the three controls, 27 cases, so keys, d-pad and stick
// must all land on the same button.
BW_TEST_TABLE(Walks, FocusWalk,
              ::testing::Combine(::testing::ValuesIn(kWalks),
                                 ::testing::Values(Via::Keys, Via::Dpad, Via::Stick)),
              WalkName);

// Reads the text a roll through Middle changes; the press test takes "-" as its value before any
// roll.
std::string Dice(Game& game) {
  return game.scene()->Find("DiceText")->Find<Label>()->text();
}

// No move comes first, so the press must act on a focus that is not drawn yet, and must itself
// make it show.
TEST(MenuFocus, EnterOrAPressesTheFocusedButton) {
  for (bool pad : {false, true}) {
    auto game = FocusScreen();
    game->RunFrame(
        [&](Game& g) { pad ? g.SetPad(PadControl::A, true) : g.SetKey(Key::Enter, true); });
    EXPECT_NE(Dice(*game), "-") << (pad ? "A" : "Enter") << " rolls through Middle";
    EXPECT_TRUE(game->focus().shown());
  }
}

TEST(MenuFocus, EscapeOrBPressesBackAndAPanelTakesTheFocusWhileItShows) {
  for (bool pad : {false, true}) {
    auto game = FocusScreen();
    game->RunFrame(
        [&](Game& g) { pad ? g.SetPad(PadControl::B, true) : g.SetKey(Key::Escape, true); });
    // At 60 frames a second the panel's 0.25 s delay is 15 frames, so 20 leave a few to spare.
    test::Frames(*game, 20);
    ASSERT_TRUE(game->scene()->Find("Panel")->IsActive());
    EXPECT_EQ(Focused(*game), "PanelOk");
    // Two ups are one more than the panel has buttons above PanelOk, so the focus would leave the
    // panel here if it could.
    Move(*game, Via::Dpad, 'u');
    Move(*game, Via::Dpad, 'u');
    EXPECT_EQ(Focused(*game), "PanelOther") << "the focus keeps to the panel's buttons";
    Move(*game, Via::Dpad, 'd');
    game->scene()->Find("Panel")->SetActive(false);
    // The focus is worked out while a frame runs, so one must pass between hiding the panel and
    // reading the focus.
    game->RunFrame();
    EXPECT_EQ(Focused(*game), "Middle") << "back on the screen below, at its main action";
  }
}

// The first left only shows the focus and the second reaches Left. The button then stays visible
// but takes no presses, which must be enough for the focus to return to Middle.
TEST(MenuFocus, AFocusedButtonThatStopsTakingPressesHandsTheFocusBack) {
  auto game = FocusScreen();
  Move(*game, Via::Keys, 'l');
  Move(*game, Via::Keys, 'l');
  ASSERT_EQ(Focused(*game), "Left");
  game->scene()->Find("Left")->Find<Button>()->SetInteractable(false);
  game->RunFrame();
  EXPECT_EQ(Focused(*game), "Middle");
}

// The same d-pad and A that work the menu must reach the driving axes once nothing can be focused:
// left reads as -1 on Horizontal and A as 1 on Jump. Letting go of the d-pad brings Horizontal
// back to 0 while A is still held.
TEST(MenuFocus, WithNoMenuShowingTheControlsDriveAsBefore) {
  auto game = FocusScreen();
  game->scene()->Find("Menu")->SetActive(false);
  game->RunFrame([](Game& g) {
    g.SetPad(PadControl::DpadLeft, true);
    g.SetPad(PadControl::A, true);
  });
  EXPECT_EQ(game->focus().focused(), nullptr);
  EXPECT_FLOAT_EQ(game->input().Axis("Horizontal"), -1);
  EXPECT_FLOAT_EQ(game->input().Axis("Jump"), 1);
  game->RunFrame([](Game& g) { g.SetPad(PadControl::DpadLeft, false); });
  EXPECT_FLOAT_EQ(game->input().Axis("Horizontal"), 0);
}

}  // namespace
}  // namespace bw

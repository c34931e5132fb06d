// The checkpoint race scene: two of three checkpoints required, win 500, loss 50, limit 0:05.
#include <gtest/gtest.h>

#include "platform/audio/SoundSource.h"
#include "platform/ui/Widgets.h"
#include "race/RaceTestSupport.h"
#include "race/RaceTimeLimit.h"

namespace bw {
namespace {

using racetest::RaceRun;

using racetest::kLimitFrame;

// Each case scripts the player's trigger entries and then runs past the time limit, so a race that
// was not won shows up as a loss. Two checkpoints are required, and the chime count equals the
// checkpoints passed because this finish is silent.
TEST(CheckPointRace, TheFinishWinsOnlyOnceEnoughCheckpointsAreMet) {
  struct Case {
    const char* name;
    std::vector<std::pair<int64_t, const char*>> entries;  // frame, trigger (the player enters)
    bool won, lost;
    int32_t coins;
    int chimes;
    int32_t counted;
  } cases[] = {
      {"one short: the finish does nothing and the race stays open",
       {{220, "CheckPoint1"}, {230, "Finish"}},
       false,
       true,
       50,
       1,
       1},
      {"met: a new entry into the finish wins, without a chime",
       {{220, "CheckPoint1"}, {225, "Finish"}, {230, "CheckPoint2"}, {240, "Finish"}},
       true,
       false,
       500,
       2,
       2},
      {"more than required still wins",
       {{220, "CheckPoint1"}, {221, "CheckPoint2"}, {222, "CheckPoint3"}, {240, "Finish"}},
       true,
       false,
       500,
       3,
       3},
      {"a checkpoint is gone after its first pass",
       {{220, "CheckPoint1"}, {230, "CheckPoint1"}, {240, "Finish"}},
       false,
       true,
       50,
       1,
       1},
      {"both in one frame: the finish comes first",
       {{220, "CheckPoint1"}, {221, "CheckPoint2"}, {kLimitFrame, "Finish"}},
       true,
       false,
       500,
       2,
       2},
      {"after a loss the finish does nothing",
       {{220, "CheckPoint1"}, {221, "CheckPoint2"}, {kLimitFrame + 1, "Finish"}},
       false,
       true,
       50,
       2,
       2},
  };
  for (const Case& c : cases) {
    RaceRun run("CheckPointRace");
    // Entries are queued before any frame runs, since each is delivered only in the frame whose
    // number it carries.
    for (auto& [frame, trigger] : c.entries) run.EnterAt(frame, trigger);
    // Thirty frames beyond the limit leave room for the reward to reach the store, which happens
    // after the frame of the loss.
    run.RunTo(kLimitFrame + 30);
    EXPECT_EQ(run.Active("WinPanel"), c.won) << c.name;
    EXPECT_EQ(run.Active("LosePanel"), c.lost) << c.name;
    // The coins are one reward alone, 500 or 50. A run must therefore not inherit the static
    // balance of the case before it.
    EXPECT_EQ(ScoreManager::Coins, c.coins) << c.name;
    EXPECT_EQ(run.game().store().GetInt("SaveCoins"), c.coins) << c.name;
    EXPECT_EQ(run.Get<SoundSource>("Chime").playCount(), c.chimes) << c.name;
    EXPECT_EQ(run.Get<ScoreManager>("Bank").CheckPointCounter, c.counted) << c.name;
    // Win or lose, a race asks for one ad. A second request would mean that both ends had fired.
    EXPECT_EQ(run.ShowRequests(), 1u) << c.name;
    EXPECT_EQ(run.ShowingAdLines(), 1u) << c.name;
  }
}

TEST(CheckPointRace, OtherCollidersPassWithoutEffect) {
  RaceRun run("CheckPointRace");
  // With no checkpoints required, only the collider's tag can keep the finish from winning, so the
  // entry of LowerCaseCar really tests that check.
  run.Get<ScoreManager>("Bank").CheckPointMet = 0;
  run.EnterAt(220, "CheckPoint1", "OpponentCar");
  run.EnterAt(221, "Finish", "LowerCaseCar");
  run.RunTo(230);
  // A player's pass would have removed the checkpoint, so finding it shows that the opponent's
  // pass was ignored.
  EXPECT_NE(run.scene().Find("CheckPoint1"), nullptr);
  EXPECT_EQ(run.Get<ScoreManager>("Bank").CheckPointCounter, 0);
  EXPECT_FALSE(run.Active("WinPanel"));
  // With nothing required, the player's first entry wins.
  run.EnterAt(231, "Finish");
  run.RunTo(231);
  EXPECT_TRUE(run.Active("WinPanel"));
  // The clock starts in frame 211, so by frame 231 only about 20 frames, a third of a second, have
  // run.
  EXPECT_EQ(run.Get<Label>("WinSecondText").text(), "00.");
}

TEST(CheckPointRace, TheLossShowsTheAdBeforeThePanel) {
  RaceRun run("CheckPointRace");
  run.RunTo(kLimitFrame);
  // The frame is spelled out in the text and has to change together with kLimitFrame.
  auto lines = racetest::LinesWith(run.Events(), {R"("frame":511,)"});
  // Collects the matching markers in the order in which the events were written, so their
  // positions give the order of log, ad request and panel.
  std::vector<std::string> kinds;
  for (auto& l : lines)
    for (const char* k : {R"("type":"log")", R"("call":"show")", R"("object":"LosePanel")"})
      if (l.find(k) != std::string::npos) kinds.push_back(k);
  // Exactly three also rules out another log line or a second request in this frame. It must stop
  // the test here, because the lines below index into the list.
  ASSERT_EQ(kinds.size(), 3u) << run.Events();
  EXPECT_EQ(kinds[0], R"("type":"log")");
  EXPECT_EQ(kinds[1], R"("call":"show")");
  EXPECT_EQ(kinds[2], R"("object":"LosePanel")");
}

}  // namespace
}  // namespace bw

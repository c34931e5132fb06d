// The ghost car: the best run of a lap race drives along from its replay, with no body or
// collider, the gap to it shows at the lap point, it changes nothing the events file says, and
// the save's setting turns it off.
#include <gtest/gtest.h>

#include "ai/Autopilot.h"
#include "platform/app/ReplayRecorder.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshView.h"
#include "platform/ui/Widgets.h"
#include "race/GhostCar.h"
#include "records/RaceReplays.h"
#include "support/TestGame.h"

namespace bw {
namespace {

struct GhostRun {
  uint64_t digest = 0;
  bool ghost = false;
  bool solid = false;
  float ghostMoved = 0;
  std::string gap;
};

// Level1 on autopilot for `frames`, the ghost from `folder`'s best run watching.
GhostRun Race(const std::string& folder, int frames, bool ghostOff) {
  auto game = test::MakeGame(BEASTWAY_SOURCE_CONTENT_DIR);
  if (ghostOff) game->store().SetInt(kGhostSettingKey, 0);
  ReplayRecorder kept(RaceReplayHooks(), folder, BEASTWAY_SOURCE_CONTENT_DIR);
  GhostCar ghost(&kept);
  Autopilot autopilot;
  game->events().SetDigesting(true);
  game->events().SetFrame(1, game->time().frameDelta);
  EXPECT_TRUE(game->StartScene(game->sceneList().IndexOf("Level1")));
  GhostRun run;
  Vec3 start;
  for (int f = 0; f < frames; ++f) {
    game->RunFrame([&](Game& g) {
      ghost.Observe(g);
      autopilot.Apply(g.scene(), g);
    });
    SceneObject* car = game->scene()->Find("GhostCar");
    if (f == 0 && car) start = car->transform().position();
    if (car) run.ghostMoved = (car->transform().position() - start).Length();
    if (SceneObject* gap = game->scene()->Find("GhostGapText"); gap && gap->IsActive())
      run.gap = gap->Find<Label>()->text();
  }
  SceneObject* car = game->scene()->Find("GhostCar");
  run.ghost = car && car->Find<MeshView>();
  run.solid = car && (car->Find<RigidBody>() || car->Find<Collider>());
  run.digest = game->events().digest();
  return run;
}

TEST(GhostCar, TheBestRunDrivesAlongShowsTheGapAndChangesNoEvent) {
  test::TempDir dir;
  std::string out;
  ASSERT_EQ(test::RunBinary(
                "--headless --scene Level1 --autopilot --seconds 45 --replays " + dir.path(), &out),
            0)
      << out;
  // The lap point is passed about 20 s into the race clock: 1700 frames are past it.
  GhostRun with = Race(dir.path(), 1700, false);
  EXPECT_TRUE(with.ghost);
  EXPECT_FALSE(with.solid);
  EXPECT_GT(with.ghostMoved, 100);
  // The same autopilot as the best run: level with it.
  EXPECT_EQ(with.gap, "+0.0 s behind your best run");
  GhostRun off = Race(dir.path(), 1700, true);
  EXPECT_FALSE(off.ghost);
  EXPECT_EQ(off.gap, "");
  GhostRun none = Race(dir.path() + "/nothing-kept", 1700, false);
  EXPECT_FALSE(none.ghost);
  // A ghost or none, the events are the same: a race with it replays as one without.
  EXPECT_EQ(with.digest, none.digest);
}

}  // namespace
}  // namespace bw

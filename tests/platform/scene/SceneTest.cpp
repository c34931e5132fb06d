/*
 * Runs small games frame by frame and checks when component hooks, sequences and destruction
 * happen, then how references, clones and transforms behave. Scene 0 supplies the probe components
 * whose hooks write to a log; the tests that build their own objects start from scene 1. The
 * expected frame numbers rest on frames of 1/60 s. The probe log and the Singleton reference are
 * shared by the whole process, so the tests that check them clear them before making a game.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/scene/ClassRegistry.h"
#include "support/TestComponents.h"
#include "support/TestGame.h"

namespace bw {
namespace {

using test::Holder;
using test::Probe;

// Copies the log before emptying it, so each call returns only what was logged since the one
// before.
std::vector<std::string> Take() {
  auto log = Probe::Log();
  Probe::Log().clear();
  return log;
}

TEST(FrameLoop, HookOrderWithinAFrame) {
  Probe::Log().clear();
  auto game = test::MakeGame(test::TestContent("core"));
  ASSERT_TRUE(game->StartScene(0));
  // Creation runs for every component, active or not, in file order depth first; enabling follows.
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:create", "A:enable", "B:create", "B:enable",
                                              "Hidden:create", "C:create", "C:enable"}));
  game->RunFrame();  // 1/60 s owes no 0.02 s physics step yet
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:start", "B:start", "C:start", "A:frame", "B:frame",
                                              "C:frame"}));
  game->RunFrame();  // two frames owe one step, which comes before the frame hooks
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:step", "B:step", "C:step", "A:frame", "B:frame",
                                              "C:frame"}));
  int steps = 0;
  for (int f = 3; f <= 60; ++f) {
    game->RunFrame();
    // Only A's entries are counted, since every step logs one line for each active probe. The step
    // of frame 2 was already taken from the log, hence the + 1 below.
    for (auto& e : Take()) steps += e == "A:step";
  }
  EXPECT_EQ(steps + 1, 50);  // one second of frames, fifty fixed steps

  // A component enabled during a frame starts at the beginning of the next one.
  game->scene()->Find("Hidden")->SetActive(true);
  // Enabling happens inside SetActive itself, with no frame run in between; only the start hook
  // waits for the next frame.
  EXPECT_EQ(Take(), (std::vector<std::string>{"Hidden:enable"}));
  game->RunFrame();
  auto log = Take();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "Hidden:start");
  // A parent made inactive disables its children; destroying tells every component.
  game->scene()->Find("A")->SetActive(false);
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:disable", "B:disable"}));
  game->scene()->Destroy(*game->scene()->Find("C"));
  EXPECT_EQ(Take(), (std::vector<std::string>{"C:disable", "C:destroyed"}));
  EXPECT_EQ(game->scene()->Find("C"), nullptr);
}

// Records the frames in which a sequence resumes. OnSceneStart picks the sequence from everyFrame,
// so a test must set everyFrame and waits after Add but before the first RunFrame.
struct Recorder final : Component {
  static void Describe(ClassBuilder<Recorder>&) {}
  std::vector<int64_t> resumed;
  std::vector<float> waits;
  bool everyFrame = false;
  int64_t startedIn = -1;
  void OnSceneStart() override { StartSequence(everyFrame ? Frames() : Waits()); }
  Sequence Waits() {
    startedIn = scene().frame();
    // The loop's iterators live on across each co_await, so waits must not be changed while the
    // sequence runs.
    for (float w : waits) {
      co_await Wait{w};
      resumed.push_back(scene().frame());
    }
  }
  Sequence Frames() {
    for (int i = 0; i < 5; ++i) {
      int64_t before = scene().frame();
      co_await NextFrame{};
      // Stores the frames passed rather than the frame number, so a resume within the same frame
      // would show as 0.
      resumed.push_back(scene().frame() - before);
    }
  }
};
BW_REGISTER_COMPONENT(Recorder);

TEST(Sequences, WaitsCountScaledFrameTime) {
  struct Case {
    float timeScale;
    std::vector<int64_t> want;
  };
  // The sequence starts in frame 1 and that frame's time does not count towards the wait. At full
  // speed 0.5 s is 30 frames, giving 31, and each further second adds 60. At half speed the same
  // waits take 60 and 120 frames, giving 61, 181, 301 and 421, so the 430 frames run below are
  // enough for both.
  const Case cases[] = {{1.0f, {31, 91, 151, 211}}, {0.5f, {61, 181, 301, 421}}};
  for (const Case& c : cases) {
    auto game = test::MakeGame(test::TestContent("core"));
    ASSERT_TRUE(game->StartScene(1));
    game->time().timeScale = c.timeScale;
    auto& r = game->scene()->CreateObject("R").Add<Recorder>();
    r.waits = {0.5f, 1, 1, 1};
    for (int f = 0; f < 430; ++f) game->RunFrame();
    EXPECT_EQ(r.startedIn, 1);
    EXPECT_EQ(r.resumed, c.want) << "time scale " << c.timeScale;
  }
}

TEST(Sequences, NextFrameNeverResumesInTheSameFrameAndTimeScaleZeroHoldsWaits) {
  auto game = test::MakeGame(test::TestContent("core"));
  ASSERT_TRUE(game->StartScene(1));
  auto& frames = game->scene()->CreateObject("F").Add<Recorder>();
  frames.everyFrame = true;
  auto& waits = game->scene()->CreateObject("W").Add<Recorder>();
  waits.waits = {0.0f, 0.1f};
  game->time().timeScale = 0;
  for (int f = 0; f < 30; ++f) game->RunFrame();
  // NextFrame does not depend on scaled time, so all five resumes happen although the time scale
  // is 0.
  EXPECT_EQ(frames.resumed, (std::vector<int64_t>{1, 1, 1, 1, 1}));
  EXPECT_EQ(waits.resumed, (std::vector<int64_t>{2}));  // a zero wait still waits a frame
  game->time().timeScale = 1;
  for (int f = 0; f < 6; ++f) game->RunFrame();
  // The 0.1 s wait gained nothing during the 30 frames at scale 0. It needs six frames at full
  // speed, 31 to 36.
  EXPECT_EQ(waits.resumed, (std::vector<int64_t>{2, 36}));
}

TEST(Destruction, EarliestDelayedRequestWinsAndRefsEmpty) {
  auto game = test::MakeGame(test::TestContent("core"));
  ASSERT_TRUE(game->StartScene(1));
  Scene& s = *game->scene();
  game->RunFrame();  // frame 1
  SceneObject& a = s.CreateObject("Doomed");
  SceneObject& child = s.CreateObject("Child", &a.transform());
  Ref<SceneObject> ref(&a);
  Ref<Probe> probe(&child.Add<Probe>());
  // The shortest delay is asked for second, so neither the first nor the last request winning
  // would pass. Those would remove the object around frames 61 and 121, both within the loop's
  // bound of 130, and so show up as a wrong goneIn.
  s.Destroy(a, 1.0f);
  s.Destroy(a, 0.5f);
  s.Destroy(a, 2.0f);
  int64_t goneIn = -1;
  for (int f = 2; f <= 130 && goneIn < 0; ++f) {
    game->RunFrame();
    if (!ref) goneIn = game->time().frame;
  }
  EXPECT_EQ(goneIn, 31);  // 0.5 s after frame 1
  // The probe sits on the child, which was never destroyed by name: it goes with its parent.
  EXPECT_FALSE(probe);
  EXPECT_EQ(s.Find("Doomed"), nullptr);
  EXPECT_EQ(s.Find("Child"), nullptr);

  SceneObject& now = s.CreateObject("Now");
  s.Destroy(now, 0.0f);  // due in this frame's destruction step
  game->RunFrame();
  EXPECT_EQ(s.Find("Now"), nullptr);
}

TEST(Refs, ClassWideRefIsReplacedByTheNextScenesObject) {
  test::Singleton::instance.Reset();
  auto game = test::MakeGame(test::TestContent("core"));
  ASSERT_TRUE(game->StartScene(0));
  test::Singleton* first = test::Singleton::instance.get();
  ASSERT_NE(first, nullptr);
  // The new scene holds a Singleton of its own, so the shared reference must end up on that one
  // and not be left empty by the old one's removal. The pointer first is stale after the next
  // frame and is not used again.
  game->LoadScene("Probes");  // the same scene again: the old one is torn down first
  game->RunFrame();
  ASSERT_TRUE(test::Singleton::instance);
  EXPECT_EQ(game->scene()->FindFirst<test::Singleton>(), test::Singleton::instance.get());
  game->LoadScene("Empty");
  game->RunFrame();
  EXPECT_FALSE(test::Singleton::instance);
}

TEST(Clone, CopiesAreDeepAndReferencesPointIntoTheCopy) {
  auto game = test::MakeGame(test::TestContent("core"));
  ASSERT_TRUE(game->StartScene(1));
  Scene& s = *game->scene();
  SceneObject& world = s.CreateObject("World");
  SceneObject& root = s.CreateObject("Template");
  root.transform().SetPosition({1, 2, 3});
  SceneObject& part = s.CreateObject("Part", &root.transform());
  auto& h = root.Add<Holder>();
  // One reference points inside the cloned tree and one outside it. The clone must redirect the
  // first to its own part and keep the second on the same object.
  h.target = &part;
  h.outside = &world;
  h.value = 7;
  SceneObject& copy = s.Clone(root);
  auto* ch = copy.Find<Holder>();
  ASSERT_NE(ch, nullptr);
  ASSERT_EQ(copy.transform().children().size(), 1u);
  EXPECT_EQ(ch->target.get(), &copy.transform().children()[0]->object());
  EXPECT_EQ(ch->outside.get(), &world);
  EXPECT_TRUE((copy.transform().position() == Vec3{1, 2, 3}));
  ch->value = 9;
  EXPECT_EQ(h.value, 7);
  s.Destroy(root);
  // Frees the original at once, as no frame is run here. Had the copy's target still pointed at
  // the original part, it would now be empty.
  s.FreeDestroyed();
  EXPECT_TRUE(ch->target);  // the copy's part is its own
}

TEST(Transform, HierarchyPosesAndReparenting) {
  auto game = test::MakeGame(test::TestContent("core"));
  ASSERT_TRUE(game->StartScene(1));
  Scene& s = *game->scene();
  SceneObject& car = s.CreateObject("Car");
  // A turn of 90 degrees about y takes local +z to world +x and local +x to world -z. The wheel's
  // local (0, 0, 2) therefore lands at x = 10 + 2 = 12, z = 0, and the car's right has z = -1.
  car.transform().SetPositionAndRotation({10, 0, 0}, Quat::FromEuler({0, 90, 0}));
  SceneObject& wheel = s.CreateObject("Wheel", &car.transform());
  wheel.transform().SetLocalPosition({0, 0, 2});  // two metres ahead of the car
  Vec3 p = wheel.transform().position();
  EXPECT_NEAR(p.x, 12, 1e-5);
  EXPECT_NEAR(p.z, 0, 1e-5);
  Vec3 local = car.transform().WorldToLocal({12, 0, 0});
  EXPECT_NEAR(local.z, 2, 1e-5);
  EXPECT_NEAR(car.transform().eulerAngles().y, 90, 1e-3);
  EXPECT_NEAR(car.transform().right().z, -1, 1e-5);
  // With true the world pose is kept and the local one recomputed, so the wheel stays at x = 12
  // when detached and gets its local z of 2 back when attached again.
  wheel.transform().SetParent(nullptr, true);
  EXPECT_TRUE((wheel.transform().position() == Vec3{12, 0, 0}));
  wheel.transform().SetParent(&car.transform(), true);
  EXPECT_NEAR(wheel.transform().localPosition().z, 2, 1e-5);
}

}  // namespace
}  // namespace bw

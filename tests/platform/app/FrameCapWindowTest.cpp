// A real window on a virtual X server, whose swap does not wait for a display: the garage menu's
// frames come no faster than the display's rate (60 a second where it does not say), and at most
// 30 a second with the battery saver; a hidden window holds the sound, which comes back once the
// window shows and the clock runs (at once in the menu, with Resume in a race). Skipped where
// Xvfb is not installed.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "controls/ControlBindings.h"
#include "platform/app/Game.h"
#include "platform/app/SceneList.h"
#include "platform/app/WindowRun.h"
#include "platform/audio/SoundDevice.h"
#include "platform/render/DisplayChoices.h"
#include "platform/store/ProgressStore.h"
#include "screens/GameSettings.h"
#include "support/TestGame.h"
#include "support/VirtualDisplay.h"

namespace bw {
namespace {

using test::OnPath;

class FrameCapWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!OnPath("Xvfb")) return;
    if (!server_.Start()) return;
    display_ = server_.name();
    ::setenv("DISPLAY", display_.c_str(), 1);
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
  }
  static void TearDownTestSuite() {
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    server_.Stop();
  }
  void SetUp() override {
    if (!server_.running()) GTEST_SKIP() << "needs Xvfb";
  }
  void TearDown() override {
    PlayerSettings::Current() = PlayerSettings{};
    PlayerDisplay() = DisplayChoices{};
  }

  // The mean time between the frames of a windowed run of the menu, in seconds, leaving out its
  // first frames (the window opening, the first drawing).
  double MeanFrameTime(int frames, bool batterySaver) {
    std::string error;
    SceneList list;
    EXPECT_TRUE(list.Load(BEASTWAY_SOURCE_CONTENT_DIR, error)) << error;
    Game game(BEASTWAY_SOURCE_CONTENT_DIR, list, ProgressStore::InMemory());
    game.SetWidgetBindings(PlayerControlBindings());
    game.store().SetInt("SettingBatterySaver", batterySaver ? 1 : 0);  // the player's setting
    EXPECT_TRUE(game.StartScene(list.IndexOf("Menu")));
    std::vector<std::chrono::steady_clock::time_point> starts;
    DisplayOptions display;
    display.width = 640;
    display.height = 360;
    display.quality = RenderQuality::Low;
    RunWindowed(game, BEASTWAY_SOURCE_CONTENT_DIR, display, frames,
                [&](Game&) { starts.push_back(std::chrono::steady_clock::now()); });
    constexpr size_t kSkipped = 5;
    if (starts.size() < kSkipped + 2) return 0;
    return std::chrono::duration<double>(starts.back() - starts[kSkipped]).count() /
           double(starts.size() - 1 - kSkipped);
  }

  static inline std::string display_;
  static inline test::VirtualDisplay server_;
};

TEST_F(FrameCapWindowTest, FramesComeNoFasterThanTheDisplayOrTheBatterySaver) {
  struct Case {
    bool batterySaver;
    double leastFrameTime;
  };
  // Within 3 % of the interval: the clock's and the sleep's rounding.
  const Case cases[] = {{false, 0.97 / 60}, {true, 0.97 / 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.batterySaver ? "battery saver" : "display rate");
    EXPECT_GE(MeanFrameTime(c.batterySaver ? 40 : 70, c.batterySaver), c.leastFrameTime);
  }
}

TEST_F(FrameCapWindowTest, AHiddenWindowHoldsTheSoundUntilItShowsAndTheClockRuns) {
  struct Step {
    int frame;
    const char* act;  // done at the frame's input: "hide", "show", "resume" or nothing
    bool mutedAfter;  // the sound's state once the frame is over
  };
  struct Case {
    const char* scene;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"Menu", {{9, "", false}, {10, "hide", true}, {13, "", true}, {14, "show", false}}},
      // The race pauses as the window hides, and stays silent on its pause panel once shown.
      {"Level1",
       {{9, "", false},
        {10, "hide", true},
        {14, "show", true},
        {20, "", true},
        {21, "resume", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    std::string error;
    SceneList list;
    ASSERT_TRUE(list.Load(BEASTWAY_SOURCE_CONTENT_DIR, error)) << error;
    Game game(BEASTWAY_SOURCE_CONTENT_DIR, list, ProgressStore::InMemory());
    game.SetWidgetBindings(PlayerControlBindings());
    ASSERT_TRUE(game.StartScene(list.IndexOf(c.scene)));
    DisplayOptions display;
    display.width = 640;
    display.height = 360;
    display.quality = RenderQuality::Low;
    int frame = 0;
    size_t next = 0;
    std::vector<std::string> wrong;
    RunWindowed(game, BEASTWAY_SOURCE_CONTENT_DIR, display, 30, [&](Game& g) {
      ++frame;
      // The frame before has ended: its sound as the step expects.
      if (next > 0 && frame == c.steps[next - 1].frame + 1 &&
          g.sound().muted() != c.steps[next - 1].mutedAfter)
        wrong.push_back("after frame " + std::to_string(frame - 1));
      if (next >= c.steps.size() || frame != c.steps[next].frame) return;
      const std::string act = c.steps[next].act;
      SDL_Window* w = SDL_GL_GetCurrentWindow();
      if (act == "hide") SDL_HideWindow(w);
      if (act == "show") SDL_ShowWindow(w);
      if (act == "resume") g.ClickWidget("ResumeButton");
      ++next;
    });
    EXPECT_EQ(next, c.steps.size());
    EXPECT_TRUE(wrong.empty()) << (wrong.empty() ? "" : wrong.front());
  }
}

}  // namespace
}  // namespace bw

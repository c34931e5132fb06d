// The frame cap in a real window on a virtual X server, whose swap does not wait for a display:
// the garage menu's frames come no faster than the display's rate (60 a second where it does
// not say), and at most 30 a second with the battery saver. Skipped where Xvfb is not installed.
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
#include "platform/render/DisplayChoices.h"
#include "platform/store/ProgressStore.h"
#include "screens/GameSettings.h"
#include "support/TestGame.h"

namespace bw {
namespace {

using test::OnPath;

class FrameCapWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!OnPath("Xvfb")) return;
    display_ = ":" + std::to_string(100 + (::getpid() + 350) % 700);
    server_ = ::fork();
    if (server_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      ::execlp("Xvfb", "Xvfb", display_.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    std::string socket = "/tmp/.X11-unix/X" + display_.substr(1);
    for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::setenv("DISPLAY", display_.c_str(), 1);
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
  }
  static void TearDownTestSuite() {
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (server_ > 0) {
      ::kill(server_, SIGTERM);
      ::waitpid(server_, nullptr, 0);
      server_ = -1;
    }
  }
  void SetUp() override {
    if (server_ <= 0) GTEST_SKIP() << "needs Xvfb";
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
  static inline pid_t server_ = -1;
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

}  // namespace
}  // namespace bw

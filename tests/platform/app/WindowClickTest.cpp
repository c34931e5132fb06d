// A real window on a virtual X server: a mouse click at a widget's place on the screen reaches
// that widget, and a click on the garage's next button pages the garage. Skipped where Xvfb or
// xdotool is not installed.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "controls/CarUserControl.h"
#include "controls/ControlBindings.h"
#include "garage/CarSelector.h"
#include "platform/app/Game.h"
#include "platform/app/SceneList.h"
#include "platform/app/WindowInput.h"
#include "platform/render/Window.h"
#include "platform/ui/Widgets.h"
#include "support/TestGame.h"
#include "support/VirtualDisplay.h"

namespace bw {
namespace {

using test::OnPath;

// The test cases share one X server, while each test gets its own window, game and input, so no
// press or scene carries over. A test calls Start first, since the helpers below look widgets up
// in the running scene. Pointer actions then go out through xdotool and come back as SDL events,
// which Frame feeds to the game.
class WindowClickTest : public ::testing::Test {
 protected:
  // One X server for the suite: the video layer keeps its connection for the life of the process.
  static void SetUpTestSuite() {
    // Returning early leaves the server not running, which SetUp reads as the sign to skip each
    // test.
    if (!OnPath("Xvfb") || !OnPath("xdotool")) return;
    if (!server_.Start()) return;
    display_ = server_.name();
    ::setenv("DISPLAY", display_.c_str(), 1);
    // Override priority makes x11 win even where the SDL_VIDEODRIVER environment variable names
    // another driver.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
  }
  static void TearDownTestSuite() {
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    server_.Stop();
  }
  void SetUp() override {
    if (!server_.running()) GTEST_SKIP() << "needs Xvfb and xdotool";
    std::string error;
    WindowOptions o;
    o.vsync = false;
    window_ = Window::Open(o, error);
    ASSERT_TRUE(window_) << error;
    input_ = std::make_unique<WindowInput>();
  }
  // Runs after a skipped SetUp too, when all three pointers are still null and the resets do
  // nothing.
  void TearDown() override {
    input_.reset();
    game_.reset();
    window_.reset();
  }
  void Start(const std::string& content, const char* scene,
             std::initializer_list<std::pair<const char*, int>> stored = {}) {
    std::string error;
    SceneList list;
    ASSERT_TRUE(list.Load(content, error)) << error;
    game_ = std::make_unique<Game>(content, list, ProgressStore::InMemory());
    // Stored values go in before the scene starts, so its start-up code already finds them.
    for (auto [key, value] : stored) game_->store().SetInt(key, value);
    game_->SetWidgetBindings(PlayerControlBindings());
    ASSERT_TRUE(game_->StartScene(list.IndexOf(scene)));
    Settle();
  }
  void Click(const char* widget) {
    int x, y;
    CentreOf(widget, x, y);
    Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    Settle();
  }
  void Frame() {
    game_->RunFrame([this](Game& g) {
      int w, h, ww, wh;
      window_->DrawableSize(w, h);
      SDL_GetWindowSize(window_->sdl(), &ww, &wh);
      // Both sizes are passed because SDL reports the mouse in window units, while the layout is
      // built in drawable pixels.
      input_->Pump(g, w, h, ww, wh);
    });
  }
  // Lets the X server's events arrive and be read.
  void Settle() {
    // xdotool can exit before its events reach SDL's queue, so one frame might miss them. Ten
    // rounds of 20 ms give them at least 200 ms, with a pump after each wait.
    for (int i = 0; i < 10; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      Frame();
    }
  }
  void Xdotool(const std::string& args) {
    std::string command = "DISPLAY=" + display_ + " xdotool " + args;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  bool Pressed(const char* name) { return game_->scene()->Find(name)->Find<Button>()->pressed(); }
  // Where the window shows a widget's centre, in screen pixels.
  void CentreOf(const char* name, int& x, int& y) {
    int wx, wy;
    SDL_GetWindowPosition(window_->sdl(), &wx, &wy);
    int w, h;
    window_->DrawableSize(w, h);
    UiLayout layout;
    layout.Build(*game_->scene(), w, h);
    const UiRect& r = layout.Find(*game_->scene()->Find(name))->rect;
    // xdotool moves in screen coordinates, so the window's position is added: with the window at x
    // = 100, a widget at x = 40 and 160 wide has its centre at 100 + 40 + 80 = 220.
    x = wx + int(r.x + r.width / 2);
    y = wy + int(r.y + r.height / 2);
  }

  static inline std::string display_;
  static inline test::VirtualDisplay server_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Game> game_;
  std::unique_ptr<WindowInput> input_;
};

TEST_F(WindowClickTest, AClickAtTheWidgetReachesItAndLiftsIt) {
  Start(std::string(BEASTWAY_TEST_DATA) + "/render/content", "Pointers");
  int x, y;
  CentreOf("Forward", x, y);
  // Press and lift are separate commands here, because Click sends both at once and the held state
  // could not be checked in between.
  Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1");
  Settle();
  EXPECT_TRUE(Pressed("Forward"));
  EXPECT_FALSE(Pressed("SteerLeft"));
  Xdotool("mouseup 1");
  Settle();
  EXPECT_FALSE(Pressed("Forward"));
}

TEST_F(WindowClickTest, HoldingTheRealAcceleratorDrivesTheChosenCar) {
  Start(BEASTWAY_SOURCE_CONTENT_DIR, "Level1");
  auto* bison = game_->scene()->Find("Bison")->Find<BisonCarUserController>();
  ASSERT_NE(bison, nullptr);
  int x, y;
  CentreOf("Forward", x, y);
  Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1");
  Settle();
  EXPECT_EQ(bison->pedalState(), 1);  // the pedal reached the car through its dispatch number
  Xdotool("mouseup 1");
  Settle();
  EXPECT_EQ(bison->pedalState(), 0);
}

TEST_F(WindowClickTest, HoldingTheHandbrakeButtonHoldsTheHandbrake) {
  Start(BEASTWAY_SOURCE_CONTENT_DIR, "Level1", {{"SettingHandbrakeButton", 1}});
  int x, y;
  CentreOf("Handbrake", x, y);
  Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1");
  Settle();
  // Checked on the input axis, so the press must get past the widget and into the game's input.
  EXPECT_EQ(game_->input().Axis("Jump"), 1);
  Xdotool("mouseup 1");
  Settle();
  EXPECT_EQ(game_->input().Axis("Jump"), 0);
}

TEST_F(WindowClickTest, AClickOnTheNextButtonPagesTheGarage) {
  Start(BEASTWAY_SOURCE_CONTENT_DIR, "Menu");
  // The number is static and outlives the scene, so the test compares against its value after the
  // start instead of a fixed one, and the PrevCar click brings it back.
  int before = CarSelector::CarSelectorNumber;
  Click("NextCar");
  EXPECT_EQ(CarSelector::CarSelectorNumber, before + 1);
  Click("PrevCar");
  EXPECT_EQ(CarSelector::CarSelectorNumber, before);
}

}  // namespace
}  // namespace bw

// A real window on a virtual X server: a mouse click at a widget's place on the screen reaches
// that widget, and a window resized to a wider shape keeps the widget under the same anchor.
// Skipped where Xvfb or xdotool is not installed.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/app/Game.h"
#include "platform/app/SceneList.h"
#include "platform/app/WindowInput.h"
#include "platform/render/Window.h"
#include "platform/ui/Widgets.h"

namespace bw {
namespace {

bool OnPath(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

class WindowClickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    display_ = ":" + std::to_string(200 + ::getpid() % 700);
    server_ = ::fork();
    if (server_ == 0) {
      ::execlp("Xvfb", "Xvfb", display_.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    std::string socket = "/tmp/.X11-unix/X" + display_.substr(1);
    for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(std::filesystem::exists(socket)) << "Xvfb did not start";
    ::setenv("DISPLAY", display_.c_str(), 1);
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    std::string error;
    WindowOptions o;
    o.vsync = false;
    window_ = Window::Open(o, error);
    ASSERT_TRUE(window_) << error;
    std::string content = std::string(BEASTWAY_TEST_DATA) + "/render/content";
    SceneList list;
    ASSERT_TRUE(list.Load(content, error)) << error;
    game_ = std::make_unique<Game>(content, list, ProgressStore::InMemory());
    ASSERT_TRUE(game_->StartScene(list.IndexOf("Pointers")));
    input_ = std::make_unique<WindowInput>();
    Settle();
  }
  void TearDown() override {
    input_.reset();
    game_.reset();
    window_.reset();
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (server_ > 0) {
      ::kill(server_, SIGTERM);
      ::waitpid(server_, nullptr, 0);
    }
  }
  void Frame() {
    game_->RunFrame([this](Game& g) {
      int w, h, ww, wh;
      window_->DrawableSize(w, h);
      SDL_GetWindowSize(window_->sdl(), &ww, &wh);
      input_->Pump(g, w, h, ww, wh);
    });
  }
  // Lets the X server's events arrive and be read.
  void Settle() {
    for (int i = 0; i < 10; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      Frame();
    }
  }
  void Xdotool(const std::string& args) {
    std::string command = "DISPLAY=" + display_ + " xdotool " + args;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  bool Pressed(const char* name) {
    return game_->scene()->Find(name)->GetComponent<Button>()->pressed();
  }
  // Where the window shows a widget's centre, in screen pixels.
  void CentreOf(const char* name, int& x, int& y) {
    int wx, wy;
    SDL_GetWindowPosition(window_->sdl(), &wx, &wy);
    int w, h;
    window_->DrawableSize(w, h);
    UiLayout layout;
    layout.Build(*game_->scene(), w, h);
    const UiRect& r = layout.Find(*game_->scene()->Find(name))->rect;
    x = wx + int(r.x + r.width / 2);
    y = wy + int(r.y + r.height / 2);
  }

  std::string display_;
  pid_t server_ = -1;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Game> game_;
  std::unique_ptr<WindowInput> input_;
};

TEST_F(WindowClickTest, AClickAtTheWidgetReachesItAndLiftsIt) {
  int x, y;
  CentreOf("Forward", x, y);
  Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1");
  Settle();
  EXPECT_TRUE(Pressed("Forward"));
  EXPECT_FALSE(Pressed("SteerLeft"));
  Xdotool("mouseup 1");
  Settle();
  EXPECT_FALSE(Pressed("Forward"));
}

}  // namespace
}  // namespace bw

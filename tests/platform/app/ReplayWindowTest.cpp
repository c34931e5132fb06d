// A race played in a real window on a virtual X server, driven by real mouse and key events,
// replays headless to the same events file, byte for byte. Skipped where Xvfb or xdotool is not
// installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/ui/UiLayout.h"
#include "support/TestGame.h"

namespace bw {
namespace {

using test::OnPath;

void Sleep(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Starts a program in the background, ended with the test.
pid_t Spawn(const std::vector<std::string>& args, const std::string& log) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    FILE* out = std::freopen(log.c_str(), "w", stdout);
    if (out) ::dup2(::fileno(stdout), 2);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

// Where a widget's centre is on a 1280x720 window at the screen's origin.
void CentreOf(Scene& scene, const char* name, int& x, int& y) {
  UiLayout layout;
  layout.Build(scene, 1280, 720);
  const UiRect& r = layout.Find(*scene.Find(name))->rect;
  x = int(r.x + r.width / 2);
  y = int(r.y + r.height / 2);
}

TEST(ReplayWindow, ARaceDrivenByRealClicksReplaysHeadlessToTheSameEvents) {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
  test::TempDir dir;
  std::string display = ":" + std::to_string(100 + ::getpid() % 700);
  pid_t server = Spawn({"Xvfb", display, "-screen", "0", "1280x720x24", "-nolisten", "tcp"},
                       dir.File("xvfb.log"));
  std::string socket = "/tmp/.X11-unix/X" + display.substr(1);
  for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i) Sleep(50);

  // The pedal and the steering button's places, from the level's own layout.
  auto layoutGame = test::MakeGame(BEASTWAY_SOURCE_CONTENT_DIR);
  ASSERT_TRUE(layoutGame->StartScene(layoutGame->sceneList().IndexOf("Level1")));
  layoutGame->RunFrame();
  int fx, fy, lx, ly;
  CentreOf(*layoutGame->scene(), "Forward", fx, fy);
  CentreOf(*layoutGame->scene(), "SteerLeft", lx, ly);

  ::setenv("DISPLAY", display.c_str(), 1);
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  pid_t game = Spawn({BEASTWAY_BINARY, "--scene", "Level1", "--size", "1280x720", "--save",
                      dir.File("p.sqlite3"), "--events", dir.File("window.jsonl")},
                     dir.File("game.log"));
  for (int i = 0; i < 200 && test::ReadFile(dir.File("window.jsonl")).empty(); ++i) Sleep(50);
  Sleep(1500);
  auto xdotool = [&](const std::string& args) {
    ASSERT_EQ(std::system(("xdotool " + args).c_str()), 0) << args;
  };
  // The accelerator held through the end of the countdown, the right arrow key for a while, then
  // a tap of the left steering button.
  xdotool("mousemove " + std::to_string(fx) + " " + std::to_string(fy) + " mousedown 1");
  Sleep(3500);
  xdotool("keydown Right");
  Sleep(600);
  xdotool("keyup Right mouseup 1");
  xdotool("mousemove " + std::to_string(lx) + " " + std::to_string(ly) + " click 1");
  Sleep(400);
  ::kill(game, SIGTERM);  // the window closes as if the player closed it
  int status = 0;
  ::waitpid(game, &status, 0);
  ::kill(server, SIGTERM);
  ::waitpid(server, nullptr, 0);
  ::unsetenv("SDL_VIDEODRIVER");
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << test::ReadFile(dir.File("game.log"));

  std::string replay = dir.path() + "/replays/race-000001.json";
  std::string recorded = test::ReadFile(replay);
  for (const char* heard : {R"("press":"Forward")", R"("key":"right")", R"("press":"SteerLeft")"})
    EXPECT_NE(recorded.find(heard), std::string::npos) << heard;
  std::string out;
  ASSERT_EQ(
      test::RunBinary("--headless --replay " + replay + " --events " + dir.File("r.jsonl"), &out),
      0)
      << out;
  std::string window = test::ReadFile(dir.File("window.jsonl"));
  EXPECT_EQ(test::ReadFile(dir.File("r.jsonl")), window);
  EXPECT_NE(window.find(R"("object":"SpeedText","value":" 1)"), std::string::npos)
      << "the car never went faster than 9 mph";
}

}  // namespace
}  // namespace bw

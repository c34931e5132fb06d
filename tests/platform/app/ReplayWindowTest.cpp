// A race played in a real window on a virtual X server, driven by real mouse and key events,
// replays headless to the same events file, byte for byte. Skipped where Xvfb or xdotool is not
// installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/store/ProgressStore.h"
#include "platform/ui/UiLayout.h"
#include "support/TestGame.h"
#include "support/VirtualDisplay.h"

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
  test::VirtualDisplay server;
  ASSERT_TRUE(server.Start(dir.File("xvfb.log"))) << test::ReadFile(dir.File("xvfb.log"));
  const std::string display = server.name();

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
  server.Stop();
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

// The second of the race clock each SecondText line shows, in order, up to `until` in the text.
std::vector<int> ClockSeconds(const std::string& events, size_t from, size_t until) {
  std::vector<int> seconds;
  const std::string mark = R"("object":"SecondText","value":")";
  for (size_t at = events.find(mark, from); at != std::string::npos && at < until;
       at = events.find(mark, at + 1))
    seconds.push_back(std::atoi(events.c_str() + at + mark.size()));
  return seconds;
}

// The lose panel's Replay button, left by escape, by a tap, by the window losing focus (where
// xclock is there to take it) and by its own end: each time the
// player is back at the panel as left (the race clock goes on from where it was, no race starts
// again), and the menu button then saves the coins the loss paid.
TEST(ReplayWindow, LeavingThePanelsReplayInAnyWayReturnsToThePanelAsLeft) {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
  test::TempDir dir;
  // The shipped content with Level1's time limit cut to 4 s, so the race is lost soon.
  std::string content = dir.path() + "/content";
  std::filesystem::copy(BEASTWAY_SOURCE_CONTENT_DIR, content,
                        std::filesystem::copy_options::recursive);
  std::string level = test::ReadFile(content + "/scenes/Level1.json");
  for (auto [from, to] :
       {std::pair{R"("LevelFinishTimer": 1)", R"("LevelFinishTimer": 0)"},
        std::pair{R"("SecLevelFinishTimer": 0)", R"("SecLevelFinishTimer": 4)"}}) {
    size_t at = level.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    level.replace(at, std::string(from).size(), to);
  }
  std::ofstream(content + "/scenes/Level1.json") << level;

  test::VirtualDisplay server;
  ASSERT_TRUE(server.Start(dir.File("xvfb.log"))) << test::ReadFile(dir.File("xvfb.log"));
  const std::string display = server.name();

  auto layoutGame = test::MakeGame(content);
  ASSERT_TRUE(layoutGame->StartScene(layoutGame->sceneList().IndexOf("Level1")));
  layoutGame->RunFrame();
  layoutGame->scene()->Find("LosePanel")->SetActive(true);
  int rx, ry, mx, my;
  CentreOf(*layoutGame->scene(), "LoseReplayButton", rx, ry);
  CentreOf(*layoutGame->scene(), "LoseMenuButton", mx, my);

  ::setenv("DISPLAY", display.c_str(), 1);
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  ::setenv("BEASTWAY_CONTENT", content.c_str(), 1);
  // No interstitial to close: the panel is there at once.
  pid_t game =
      Spawn({BEASTWAY_BINARY, "--scene", "Level1", "--size", "1280x720", "--ads", "fail-show",
             "--save", dir.File("p.sqlite3"), "--events", dir.File("window.jsonl")},
            dir.File("game.log"));
  ::unsetenv("BEASTWAY_CONTENT");
  auto xdotool = [&](const std::string& args) {
    ASSERT_EQ(std::system(("xdotool " + args).c_str()), 0) << args;
  };
  const std::string lost = R"("object":"LosePanel","value":true)";
  for (int i = 0;
       i < 400 && test::ReadFile(dir.File("window.jsonl")).find(lost) == std::string::npos; ++i)
    Sleep(50);
  Sleep(500);
  // While a replay shows, the race's game waits: its events file (written every frame) stands
  // still; back at the panel it grows again, the race clock running on.
  auto size = [&] { return test::ReadFile(dir.File("window.jsonl")).size(); };
  auto replay = [&] {
    xdotool("mousemove " + std::to_string(rx) + " " + std::to_string(ry) + " click 1");
    Sleep(1500);
    size_t before = size();
    Sleep(1000);
    EXPECT_EQ(size(), before) << "the race ran on under its replay";
  };
  auto back = [&](int seconds) {
    size_t left = size();
    for (int i = 0; i < seconds * 10 && size() == left; ++i) Sleep(100);
    EXPECT_GT(size(), left) << "not back at the panel";
  };
  replay();
  xdotool("key Escape");
  back(5);
  replay();
  xdotool("mousemove 200 360 click 1");  // a tap away from the right third
  back(5);
  if (OnPath("xclock")) {
    // The window losing focus to another one.
    replay();
    pid_t other = Spawn({"xclock"}, dir.File("xclock.log"));
    xdotool("search --sync --class XClock windowfocus --sync");
    back(5);
    ::kill(other, SIGTERM);
    ::waitpid(other, nullptr, 0);
  }
  replay();
  back(40);  // its end: the race from its countdown to the last press of Replay
  Sleep(300);
  xdotool("mousemove " + std::to_string(mx) + " " + std::to_string(my) + " click 1");
  Sleep(1500);
  ::kill(game, SIGTERM);
  int status = 0;
  ::waitpid(game, &status, 0);
  server.Stop();
  ::unsetenv("SDL_VIDEODRIVER");
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << test::ReadFile(dir.File("game.log"));

  std::string events = test::ReadFile(dir.File("window.jsonl"));
  size_t lostAt = events.find(lost);
  size_t menuAt = events.find(R"("type":"scene","name":"Menu")");
  ASSERT_NE(lostAt, std::string::npos) << events;
  ASSERT_NE(menuAt, std::string::npos) << "the menu button did nothing:\n" << events;
  // Behind the panel the clock only ever goes on; a race started again would show it from 0.
  std::vector<int> seconds = ClockSeconds(events, lostAt, menuAt);
  ASSERT_FALSE(seconds.empty());
  EXPECT_TRUE(std::is_sorted(seconds.begin(), seconds.end())) << events.substr(lostAt);
  EXPECT_EQ(events.find("CountDownText", lostAt), std::string::npos) << events.substr(lostAt);
  // The loss paid 40 coins, and the menu kept them.
  std::string error;
  auto store = ProgressStore::Open(dir.File("p.sqlite3"), error);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(store->GetInt("SaveCoins", -1), 40);
}

}  // namespace
}  // namespace bw

/*
 * Runs small test scenes with scripted input, both inside the test process and through the built
 * program, and compares the recorded events, messages and exit statuses with exact expectations.
 * In process, a parsed script is made the game's active observer before a scene starts, then
 * applied once in each frame. The program runs get their content folder from an environment
 * variable or an argument, and are judged by status and printed text.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/app/InputScript.h"
#include "support/TestComponents.h"
#include "support/TestGame.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

// Plays one fixed script on a new game for 60 frames, one second at 1/60 s each, and returns the
// events file's text. Nothing is carried over between calls but the path, so two calls can be
// compared byte for byte.
std::string RunClicks(const std::string& eventsPath) {
  auto game = test::MakeGame(test::TestContent("core"));
  EXPECT_TRUE(game->events().Open(eventsPath));
  InputScript script;
  std::string error;
  EXPECT_TRUE(script.Parse(R"([
      {"frame": 5, "click": "RollButton"},
      {"frame": 6, "click": "RollButton"},
      {"frame": 10, "click": "ShowButton"},
      {"after": "Panel", "delay": 3, "click": "RollButton"},
      {"after": "Panel", "delay": 1, "click": "RollButton"},
      {"frame": 12, "press": "Nowhere"}])",
                           "script", error))
      << error;
  // Set before the scene starts so that the script misses no object becoming active; its `after`
  // events depend on that.
  game->services().activeObserver = &script;
  // The scene starts before the first RunFrame, so the frame and time its event carries are set by
  // hand: frame 1, 0.0167 s.
  game->events().SetFrame(1, game->time().frameDelta);
  game->StartScene(game->sceneList().IndexOf("Clicks"));
  for (int f = 0; f < 60; ++f) game->RunFrame([&](Game& g) { script.Apply(g); });
  // The game still holds the file open here, so buffered lines must be written out before it is
  // read back.
  game->events().Flush();
  return test::ReadFile(eventsPath);
}

TEST(Headless, SameSceneSaveAndScriptGiveTheSameEventsByteForByte) {
  test::TempDir dir;
  std::string a = RunClicks(dir.File("a.jsonl"));
  std::string b = RunClicks(dir.File("b.jsonl"));
  EXPECT_EQ(a, b);
  auto lines = test::Lines(a);
  // An ASSERT, since the checks below index into the lines.
  ASSERT_GE(lines.size(), 5u) << a;
  EXPECT_EQ(lines[0], R"({"frame":1,"time":0.0167,"type":"scene","name":"Clicks","index":2})");
  // Only the start of the line is compared, up to the rolled value; that the value repeats is
  // covered by comparing the two runs. The time is 5 / 60 = 0.0833.
  EXPECT_EQ(
      lines[1].rfind(R"({"frame":5,"time":0.0833,"type":"text","object":"DiceText","value":")", 0),
      0u);
  // Show waits 0.25 s after frame 10; the first `after` fires 3 frames later; the second is armed
  // only then and needs the panel to become active again, so it never fires.
  EXPECT_NE(a.find(R"({"frame":25,"time":0.4167,"type":"active","object":"Panel","value":true})"),
            std::string::npos)
      << a;
  EXPECT_NE(a.find(R"({"frame":28,"time":0.4667,"type":"text","object":"DiceText")"),
            std::string::npos)
      << a;
  // The five are the scene, the rolls of frames 5 and 6, the panel at 25 (10 + 0.25 * 60) and the
  // roll at 28. A sixth would mean the second `after` had fired; the press on "Nowhere" leaves no
  // line.
  EXPECT_EQ(lines.size(), 5u) << a;
}

// A name no scene of the run ever had is reported at the end; names of any scene the run passed
// through (here the first, Clicks, then Probes, whose "Hidden" starts inactive) are not.
TEST(InputScript, ReportsTheNamesNoSceneOfTheRunHad) {
  auto game = test::MakeGame(test::TestContent("core"));
  InputScript script;
  std::string error;
  ASSERT_TRUE(script.Parse(R"([
      {"frame": 2, "click": "RollButton"},
      {"frame": 3, "press": "Nowhere"},
      {"frame": 8, "click": "Hidden"},
      {"frame": 9, "release": "Nowhere"},
      {"after": "NoPanel", "click": "A"},
      {"frame": 9, "axis": "Horizontal", "value": 1},
      {"frame": 9, "key": "space", "down": true}])",
                           "s.json", error))
      << error;
  game->services().activeObserver = &script;
  game->StartScene(game->sceneList().IndexOf("Clicks"));
  for (int f = 0; f < 10; ++f) {
    // Asked for ahead of the fifth frame, so the events of frames 2 and 3 meet Clicks and those of
    // 8 and 9 meet Probes.
    if (f == 4) game->LoadScene("Probes");
    game->RunFrame([&](Game& g) { script.Apply(g); });
  }
  EXPECT_EQ(game->scene()->name(), "Probes");
  // Events are numbered from 1 in script order, and a name used twice is listed once with both
  // numbers. For event 5 the awaited 'NoPanel' is reported, not its click target 'A', which was
  // never tried.
  EXPECT_EQ(script.NamesNeverFound(),
            "s.json: no scene of this run had an object named 'Nowhere' (events 2, 4), "
            "'NoPanel' (event 5); those events did nothing");

  InputScript clean;
  ASSERT_TRUE(clean.Parse(R"([{"frame": 2, "click": "RollButton"}])", "c.json", error));
  game->services().activeObserver = &clean;
  game->LoadScene("Clicks");
  for (int f = 0; f < 3; ++f) game->RunFrame([&](Game& g) { clean.Apply(g); });
  EXPECT_EQ(clean.NamesNeverFound(), "");
}

TEST(InputScript, RejectsMalformedEventsNamingThem) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {R"({"frame": 1})", "an input script is a list of events"},
      {R"([{"click": "A"}])", "event 1 {\"click\":\"A\"}: needs a \"frame\" or an \"after\""},
      {R"([{"frame": 0, "click": "A"}])", "frame is a whole number from 1"},
      {R"([{"frame": 2, "click": "A", "press": "B"}])", "needs exactly one of press"},
      {R"([{"frame": 2, "key": "shift", "down": true}])", "key is one of up, down"},
      {R"([{"frame": 2, "axis": "Horizontal"}])", "an axis event is"},
      {R"([{"frame": 2, "click": "A", "dleay": 3}])", "unknown key 'dleay'"},
      {"[{\"frame\": 2,\n \"axis\": \"Horizontal\", \"value\": 1e999}]",
       "s.json: line 2, column 33: number overflow parsing '1e999'"},
      {R"([{"frame": 2, "axis": "Horizontal", "value": -1e300}])",
       "an axis value fits in a 32-bit"},
      {R"([{"frame": 2, "click": "A")", "s.json: line 1, column 26: syntax error"},
      {R"([{"frame": 2, "pad": "Select", "down": true}])", "pad is one of RightTrigger"},
      {R"([{"frame": 2, "pad": "Start"}])", "a pad event needs \"down\""},
      {R"([{"frame": 2, "window": "shown"}])", "window is \"hidden\""},
      {R"([{"frame": 2, "axis": "Jump", "value": 1, "source": ""}])", "source names what"},
      {R"([{"frame": 2, "tap": [10]}])", "a tap is at [X, Y]"},
      {R"([{"frame": 2, "tap": ["10", 4]}])", "a tap is at [X, Y]"},
      {R"([{"frame": 2, "tap": [10, 4], "down": 1}])", "a tap's \"down\" is true or false"},
  };
  for (const Case& c : cases) {
    InputScript script;
    std::string error;
    EXPECT_FALSE(script.Parse(c.script, "s.json", error)) << c.script;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(Headless, CommandLineModesAndExitStatus) {
  std::string content = test::TestContent("headless");
  std::string env = "BEASTWAY_CONTENT=" + content;
  std::string out;
  struct Case {
    std::string args;
    int status;
    const char* says;
  };
  // Status 2 stands for a command line that is refused, 0 for a run that worked. An empty `says`
  // is found in any output, so that row checks the status alone. The "../scenes/Start" row shows
  // that a scene is chosen by its name in the build list, not by a path.
  const Case cases[] = {
      {"--headless --frames 3", 0, ""},
      {"--headless", 2, "--frames N or --seconds S"},
      {"--headless --frames 3 --seconds 1", 2, "excludes"},
      {"--headless --frames 3 --scene ../scenes/Start", 2, "not a scene of the build list"},
      {"--headless --frames 3 --ads maybe", 2, "maybe"},
      {"--validate", 0, "checked 2 scenes and 0 templates"},
      {"--help", 0, "5  the run's last progress could not be saved"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(test::RunBinary(c.args, &out, env), c.status) << c.args << "\n" << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.args << "\n" << out;
  }
}

TEST(Headless, ValidateAndRunRefuseABrokenCopyNamingTheMisspeltField) {
  test::TempDir dir;
  fs::copy(test::TestContent("headless"), dir.path(), fs::copy_options::recursive);
  std::string path = dir.path() + "/scenes/Second.json";
  std::string text = test::ReadFile(path);
  // The 6 counts both quotes of "text". If the field were gone from Second.json, replace would
  // throw on npos and fail the test here.
  text.replace(text.find("\"text\""), 6, "\"txt\"");
  // The unnamed stream closes at the end of the statement, so the whole file is on disk before the
  // program reads it.
  std::ofstream(path) << text;
  std::string out;
  EXPECT_EQ(test::RunBinary("--validate " + dir.path(), &out), 1);
  EXPECT_NE(out.find("Second.json: object 'Title', component 'Label', field 'txt': unknown field"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("1 problems"), std::string::npos) << out;
  // The same broken copy, now given through the environment, must stop a real run too, with status
  // 1 for bad content rather than 2 for bad arguments.
  EXPECT_EQ(test::RunBinary("--headless --frames 2 --scene Second", &out,
                            "BEASTWAY_CONTENT=" + dir.path()),
            1);
  EXPECT_NE(out.find("has errors and does not start"), std::string::npos) << out;
}

TEST(Headless, EventsFileFromTheBinary) {
  test::TempDir dir;
  std::ofstream(dir.File("in.json")) << R"([{"frame": 3, "click": "Go"}])";
  std::string out;
  ASSERT_EQ(test::RunBinary("--headless --seconds 0.1 --input " + dir.File("in.json") +
                                " --events " + dir.File("ev.jsonl"),
                            &out, "BEASTWAY_CONTENT=" + test::TestContent("headless")),
            0)
      << out;
  // The whole file is compared: 0.1 s is about 6 frames, enough to reach the click of frame 3,
  // which adds no line of its own.
  EXPECT_EQ(test::ReadFile(dir.File("ev.jsonl")),
            "{\"frame\":1,\"time\":0.0167,\"type\":\"scene\",\"name\":\"Start\",\"index\":0}\n");
}

}  // namespace
}  // namespace bw

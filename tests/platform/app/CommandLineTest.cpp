// The binary's command line: values out of range or malformed, outputs that cannot be kept, what a
// script named that no scene had, and what --seed changes.
#include <gtest/gtest.h>

#include "support/TestGame.h"

namespace bw {
namespace {

std::string HeadlessContent() {
  return "BEASTWAY_CONTENT=" + test::TestContent("headless");
}

// Each is refused before the run with exit status 2 and a message naming the option.
TEST(CommandLine, RefusesOutOfRangeAndMalformedValues) {
  struct Case {
    const char* args;
    const char* says;
  } const cases[] = {
      {"--headless --seconds 1e30", "--seconds: expected seconds from 0"},
      {"--headless --seconds 1e308", "--seconds: expected seconds"},
      {"--headless --seconds 1e999", "--seconds: expected seconds"},
      {"--headless --seconds nan", "--seconds: expected seconds"},
      {"--headless --seconds inf", "--seconds: expected seconds"},
      {"--headless --seconds -1", "--seconds"},
      {"--headless --frames 1e23", "--frames: expected a whole number from 0 to 2147483647"},
      {"--headless --frames 2147483648", "--frames: expected a whole number"},
      {"--headless --frames 1.5", "--frames: expected a whole number"},
      {"--headless --frames 3 --seed -1", "--seed: expected a whole number"},
      {"--headless --frames 3 --seed 18446744073709551616", "--seed: expected a whole number"},
      {"--headless --frames 3 --seed 0x10", "--seed: expected a whole number"},
      {"--headless --frames 3 --scene ''", "--scene: expected a name"},
      {"--headless --frames 3 --save ''", "--save: expected a name"},
      {"--headless --frames 3 --events ''", "--events: expected a name"},
      {"--headless --frames 3 --car 2147483648", "--car"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(test::RunBinary(c.args, &out, HeadlessContent()), 2) << c.args << "\n" << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.args << "\n" << out;
  }
  // The edges of the ranges still run.
  for (const char* args : {"--headless --seconds 0.05 --seed 18446744073709551615",
                           "--headless --frames 0 --seed 0", "--headless --seconds 0"}) {
    std::string out;
    EXPECT_EQ(test::RunBinary(args, &out, HeadlessContent()), 0) << args << "\n" << out;
  }
}

// An output that cannot be kept is found before the run (status 2); one whose writes fail during
// the run (a full disk) ends it with status 6. Either way the message names the option and file.
TEST(CommandLine, OutputsThatCannotBeWrittenAreErrors) {
  test::TempDir dir;
  const std::string missing = dir.File("nodir");
  struct Case {
    std::string args;
    int status;
    std::string says;
  } const cases[] = {
      {"--screenshot " + missing + "/x.png --frames 1", 2,
       "--screenshot " + missing + "/x.png: the folder '" + missing + "' does not exist"},
      {"--headless --frames 3 --events " + missing + "/e.jsonl", 2, "does not exist"},
      {"--headless --frames 3 --audio-out " + missing + "/a.wav", 2, "does not exist"},
      {"--headless --frames 3 --report " + missing + "/r.json", 2, "does not exist"},
      {"--headless --frames 3 --events " + dir.path(), 2, "is a folder, not a file"},
      {"--headless --seconds 30000 --audio-out " + dir.File("a.wav"), 2,
       "a WAV file holds at most 24347 s of the mix; this run is 30000 s"},
      {"--headless --frames 3 --events /dev/full", 6,
       "--events /dev/full: writing failed (No space left on device)"},
      {"--headless --frames 3 --audio-out /dev/full", 6,
       "--audio-out /dev/full: writing failed (No space left on device)"},
      {"--headless --frames 3 --report /dev/full", 2, "--report /dev/full"},
      {"--screenshot /dev/full --frames 1", 6,
       "--screenshot /dev/full: writing failed (No space left on device)"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(test::RunBinary(c.args, &out, HeadlessContent()), c.status) << c.args << "\n" << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.args << "\n" << out;
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
  std::string out;
  EXPECT_EQ(test::RunBinary("--headless --frames 3 --events /dev/null --audio-out /dev/null", &out,
                            HeadlessContent()),
            0)
      << out;
}

// An output named as the save, the script or another output is refused before the run: the save
// and the script are as they were.
TEST(CommandLine, NoOutputWritesOverTheSaveTheScriptOrAnotherOutput) {
  test::TempDir dir;
  const std::string save = dir.File("p.sqlite3"), script = dir.File("in.json");
  ASSERT_EQ(test::RunBinary("--headless --frames 2 --save " + save, nullptr, HeadlessContent()), 0);
  std::ofstream(script) << R"([{"frame": 2, "click": "Go"}])";
  const std::string saved = test::ReadFile(save);
  struct Case {
    std::string args;
    std::string says;
  } const cases[] = {
      {"--save " + save + " --events " + save, "--events " + save + ": the same file as --save"},
      {"--save " + save + " --report " + dir.path() + "/../" +
           std::filesystem::path(dir.path()).filename().string() + "/p.sqlite3",
       "the same file as --save"},
      {"--input " + script + " --audio-out " + script, "the same file as --input"},
      {"--events " + dir.File("out") + " --report " + dir.File("out"),
       "--report " + dir.File("out") + ": the same file as --events"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(test::RunBinary("--headless --frames 3 " + c.args, &out, HeadlessContent()), 2)
        << c.args << "\n"
        << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.args << "\n" << out;
  }
  EXPECT_EQ(test::ReadFile(save), saved);
  EXPECT_EQ(test::ReadFile(script), R"([{"frame": 2, "click": "Go"}])");
  EXPECT_FALSE(std::filesystem::exists(dir.File("out")));
}

TEST(CommandLine, ReportsScriptNamesNoSceneHadAndStillRuns) {
  test::TempDir dir;
  std::ofstream(dir.File("in.json"))
      << R"([{"frame": 2, "click": "Go"}, {"frame": 3, "press": "Stpo"},
             {"after": "Stpo", "release": "Stpo"}])";
  std::string out;
  EXPECT_EQ(test::RunBinary("--headless --frames 5 --input " + dir.File("in.json"), &out,
                            HeadlessContent()),
            0)
      << out;
  EXPECT_NE(out.find(dir.File("in.json") +
                     ": no scene of this run had an object named 'Stpo' (events 2, 3)"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("'Go'"), std::string::npos) << out;
}

// A window plays the script as a headless run does, and says which names no scene had.
TEST(CommandLine, AWindowPlaysTheInputScript) {
  test::TempDir dir;
  std::ofstream(dir.File("in.json"))
      << R"([{"frame": 5, "click": "NextCar"}, {"frame": 6, "click": "Nowhere"}])";
  std::string out;
  EXPECT_EQ(test::RunBinary("--frames 20 --save " + dir.File("p.sqlite3") + " --events " +
                                dir.File("e.jsonl") + " --input " + dir.File("in.json"),
                            &out, "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null"),
            0)
      << out;
  EXPECT_NE(test::ReadFile(dir.File("e.jsonl"))
                .find(R"("type":"store","key":"TheCarSelectorNumberSave","value":1})"),
            std::string::npos)
      << test::ReadFile(dir.File("e.jsonl"));
  EXPECT_NE(out.find("no scene of this run had an object named 'Nowhere' (event 2)"),
            std::string::npos)
      << out;
}

// The game draws from the generator for each engine sound's start in its clip: two seeds give
// two mixes, the same seed the same one.
TEST(CommandLine, TheSeedChangesWhereTheGameDraws) {
  test::TempDir dir;
  auto mix = [&](const char* seed) {
    const std::string wav = dir.File(std::string("mix-") + seed + ".wav");
    std::string out;
    EXPECT_EQ(
        test::RunBinary(
            "--headless --scene Level1 --frames 60 --audio-out " + wav + " --seed " + seed, &out),
        0)
        << out;
    return test::ReadFile(wav);
  };
  const std::string one = mix("1"), two = mix("2"), oneAgain = mix("1");
  ASSERT_GT(one.size(), 44u);
  EXPECT_NE(one, two);
  EXPECT_EQ(one, oneAgain);
}

}  // namespace
}  // namespace bw

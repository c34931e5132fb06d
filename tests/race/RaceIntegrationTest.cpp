// Each race format's test scene run idle by the game binary, headless, read back from its events.
#include <gtest/gtest.h>

#include "race/RaceTestSupport.h"

namespace bw {
namespace {

using racetest::LinesWith;

// Runs the game as a separate process on the race test content and returns the text of its events
// file. A nonzero exit code fails the test and prints the program's output, but the function still
// goes on to read the file.
std::string RunIdle(const std::string& scene, int frames, const std::string& events,
                    const std::string& extra = "") {
  std::string output;
  EXPECT_EQ(test::RunBinary("--headless --scene " + scene + " --frames " + std::to_string(frames) +
                                " --events " + events + " " + extra,
                            &output, "BEASTWAY_CONTENT=" + racetest::RaceContent()),
            0)
      << output;
  return racetest::ReadFile(events);
}

TEST(RaceIntegration, EachFormatRunIdleLosesOnceAtItsLimitAndBanksTheReward) {
  struct Case {
    const char* scene;
    int lossFrame;
    int reward;
  } cases[] = {{"LapRace", 511, 100}, {"CheckPointRace", 511, 50}, {"TimedRace", 394, 30}};
  // One directory serves all the runs, with a file named after each scene to keep their events
  // apart.
  racetest::TempDir dir;
  for (const Case& c : cases) {
    // 800 frames go well past the latest loss, in frame 511, so a second loss or a repeated ad
    // would also be caught.
    std::string events = RunIdle(c.scene, 800, dir.File(std::string(c.scene) + ".jsonl"));
    // The comma after the number keeps frame 511 from matching 5110.
    const std::string at = "{\"frame\":" + std::to_string(c.lossFrame) + ",";
    const std::string next = "{\"frame\":" + std::to_string(c.lossFrame + 1) + ",";
    auto showing = LinesWith(events, {R"("type":"log","text":"Showing Ad: )"});
    ASSERT_EQ(showing.size(), 1u) << c.scene;
    // Searching backwards from position 0 can only match at the start of the line, so this checks
    // that the log line belongs to the loss frame.
    EXPECT_EQ(showing[0].rfind(at, 0), 0u) << showing[0];
    EXPECT_NE(showing[0].find(R"("text":"Showing Ad: Interstitial_Android"})"), std::string::npos);
    // One request in the whole run, together with the next check for one in the loss frame, means
    // no other frame asked for an ad.
    EXPECT_EQ(LinesWith(events, {R"("call":"show")"}).size(), 1u) << c.scene;
    EXPECT_EQ(LinesWith(events, {at, R"("call":"show","placement":"Interstitial_Android")"}).size(),
              1u)
        << c.scene;
    EXPECT_EQ(LinesWith(events, {at, R"("object":"LosePanel","value":true)"}).size(), 1u)
        << c.scene;
    EXPECT_EQ(LinesWith(events, {R"("object":"WinPanel")"}).size(), 0u) << c.scene;
    // The closing brace ends the number, so a reward of 100 cannot match 1000.
    const std::string stored =
        R"("type":"store","key":"SaveCoins","value":)" + std::to_string(c.reward) + "}";
    // The balance is stored one frame after the loss.
    EXPECT_EQ(LinesWith(events, {next, stored}).size(), 1u) << c.scene << "\n" << events;
    EXPECT_EQ(LinesWith(events, {R"("callback":"show_complete")"}).size(), 1u) << c.scene;
  }
}

TEST(RaceIntegration, TheAdsOptionMakesTheStandInFailWhereAsked) {
  racetest::TempDir dir;
  // 520 frames reach just past the loss in frame 511, where the ad is requested and told to fail.
  std::string events = RunIdle("LapRace", 520, dir.File("a.jsonl"), "--ads fail-show");
  EXPECT_EQ(
      LinesWith(
          events,
          {R"("frame":511,)",
           R"("text":"Error showing Ad Unit Interstitial_Android: SHOW_FAILED - requested failure")"})
          .size(),
      1u)
      << events;
  // Five frames are enough, as initialization is requested in frame 1 and its failure is reported
  // in frame 2.
  events = RunIdle("LapRace", 5, dir.File("b.jsonl"), "--ads fail-init --platform iphone");
  EXPECT_EQ(LinesWith(events, {R"("frame":1,)", R"("game":"7654321")"}).size(), 1u) << events;
  EXPECT_EQ(
      LinesWith(events,
                {R"("frame":2,)",
                 R"("text":"Nimbus Ads Initialization Failed: INIT_FAILED - requested failure")"})
          .size(),
      1u)
      << events;
}

}  // namespace
}  // namespace bw

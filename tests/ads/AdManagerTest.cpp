/*
 * Runs race scenes with a chosen platform or ad outcome and judges the ad manager mostly by the
 * event log that the run leaves behind. The tests count or compare lines of that log: which calls
 * went out, with which identifiers, and which messages followed in which order. Answers to a
 * request arrive later than the call, so the tests that wait for one run the race on before they
 * read the log.
 */
#include <gtest/gtest.h>

#include "ads/AdManager.h"
#include "race/RaceTestSupport.h"
#include "race/RaceTimeLimit.h"

namespace bw {
namespace {

using racetest::RaceRun;

TEST(AdManager, PicksTheGameIdentifierAndPlacementOfThePlatform) {
  struct Case {
    RunningPlatform platform;
    const char* game;
    const char* placement;
  } cases[] = {{RunningPlatform::Other, "1234567", "Interstitial_Android"},
               {RunningPlatform::IPhone, "7654321", "Interstitial_iOS"}};
  for (const Case& c : cases) {
    // A fresh run for each case, so the counts of 1 below cover a single platform.
    RaceRun run("LapRace", {.platform = c.platform});
    auto& ads = run.Get<AdManager>("Ads");
    EXPECT_EQ(ads.gameId(), c.game);
    EXPECT_EQ(ads.adUnitId(), c.placement);
    ads.ShowAd();
    EXPECT_EQ(
        run.CountLines({R"("call":"initialize")", std::string(R"("game":")") + c.game +
                                                      R"(","test":true,"perPlacement":true)"}),
        1u)
        << "initialised once, in test mode with per-placement loading, when created";
    EXPECT_EQ(run.CountLines({std::string(R"("call":"show","placement":")") + c.placement}), 1u);
    EXPECT_EQ(run.CountLines({std::string(R"("text":"Showing Ad: )") + c.placement + "\""}), 1u);
  }
}

// The whole list of messages is compared, so a missing, extra or misplaced one fails. The order
// differs by request: a failed show is reported before initialization completes, a failed load
// after it.
TEST(AdManager, LogsEachRequestAndEachFailureInTheGameWords) {
  struct Case {
    AdMode mode;
    // A member pointer, so that one loop can make either request.
    void (AdManager::*call)();
    std::vector<std::string> log;
  } cases[] = {
      {AdMode::Ok,
       &AdManager::ShowAd,
       {"Showing Ad: Interstitial_Android", "Nimbus Ads initialization complete."}},
      {AdMode::FailInit,
       &AdManager::ShowAd,
       {"Showing Ad: Interstitial_Android",
        "Nimbus Ads Initialization Failed: INIT_FAILED - requested failure"}},
      {AdMode::FailLoad,
       &AdManager::LoadAd,
       {"Loading Ad: Interstitial_Android", "Nimbus Ads initialization complete.",
        "Error loading Ad Unit: Interstitial_Android - LOAD_FAILED - requested failure"}},
      {AdMode::FailShow,
       &AdManager::ShowAd,
       {"Showing Ad: Interstitial_Android",
        "Error showing Ad Unit Interstitial_Android: SHOW_FAILED - requested failure",
        "Nimbus Ads initialization complete."}},
  };
  for (const Case& c : cases) {
    RaceRun run("LapRace", {.ads = c.mode});
    run.Get<LevelManager>("RaceRules").SecLevelFinishTimer = 60;  // no race end in this test
    (run.Get<AdManager>("Ads").*c.call)();
    run.RunTo(200);
    std::vector<std::string> log;
    for (const std::string& line : racetest::LinesWith(run.Events(), {R"("type":"log")"})) {
      auto from = line.find(R"("text":")") + 8;
      // The text starts after the 8 characters of its key and opening quote. The last 2, the
      // closing quote and brace, are cut off, which relies on the text being the last field of the
      // line.
      log.push_back(line.substr(from, line.size() - from - 2));
    }
    EXPECT_EQ(log, c.log);
  }
}

// The scene is left at 515, while the interstitial is still pending, and the run goes on past 631
// so that a late answer would have time to show up in the log.
TEST(AdManager, AnswersAfterTheSceneIsLeftAreDropped) {
  RaceRun run("LapRace");
  run.RunTo(515);  // lost in 511: the interstitial completes in 631
  run.game().LoadScene("CheckPointRace");
  run.RunTo(700);
  EXPECT_EQ(run.CountLines({R"("callback":"show_complete")"}), 0u);
  EXPECT_EQ(run.CountLines({R"("call":"initialize")"}), 2u) << "each race scene initialises again";
}

}  // namespace
}  // namespace bw

/*
 * Drives the ad service frame by frame, without a game, and checks both what the listener hears
 * and what the event log holds. A rig owns the log, the service and a recording listener. The
 * tests make their calls in the current frame and then advance it, which lets the answers that are
 * due arrive. The log and the service are given the same frame number, so a logged line shows when
 * its answer came.
 */
#include <gtest/gtest.h>

#include "platform/ads/LocalAdService.h"
#include "platform/core/EventLog.h"
#include "race/RaceTestSupport.h"

namespace bw {
namespace {

// Records what it is told, as "answer placement error message".
struct RecordingListener : AdListener {
  // A test can clear the token's flag to make the listener count as gone, while the object and its
  // record stay readable.
  std::shared_ptr<LifeToken> life = std::make_shared<LifeToken>();
  std::vector<std::string> heard;
  const std::shared_ptr<LifeToken>& LifeTokenPtr() const override { return life; }
  void OnInitializationComplete() override { heard.push_back("init"); }
  void OnInitializationFailed(AdError e, std::string_view m) override {
    heard.push_back(std::string("init-failed ") + AdErrorName(e) + " " + std::string(m));
  }
  void OnAdLoaded(std::string_view p) override { heard.push_back("loaded " + std::string(p)); }
  void OnAdFailedToLoad(std::string_view p, AdError e, std::string_view m) override {
    heard.push_back("load-failed " + std::string(p) + " " + AdErrorName(e) + " " + std::string(m));
  }
  void OnShowFailure(std::string_view p, AdError e, std::string_view m) override {
    heard.push_back("show-failed " + std::string(p) + " " + AdErrorName(e) + " " + std::string(m));
  }
  void OnShowStart(std::string_view p) override { heard.push_back("start " + std::string(p)); }
  void OnShowComplete(std::string_view p, AdShowCompletion) override {
    heard.push_back("complete " + std::string(p));
  }
};

// The order of the members matters: the service is built on the log, so the log comes first, and
// the folder holding the log's file is destroyed last.
struct ServiceRig {
  racetest::TempDir dir;
  EventLog events;
  LocalAdService ads{events};
  RecordingListener listener;
  int64_t frame = 1;

  explicit ServiceRig(AdMode mode) {
    events.Open(dir.File("events.jsonl"));
    events.SetFrame(frame, 1.0 / 60);
    ads.SetMode(mode);
  }
  // Moves on to frame `last`, ticking once per frame; a `last` not beyond the current frame does
  // nothing. The log gets the new frame before the tick, so that answers given in the tick are
  // stamped with it.
  void RunTo(int64_t last) {
    while (frame < last) {
      events.SetFrame(++frame, 1.0 / 60);
      ads.Tick(frame);
    }
  }
  std::vector<std::string> Lines() {
    // Flushed before reading, so that lines still held in memory are compared too.
    events.Flush();
    return racetest::Lines(racetest::ReadFile(dir.File("events.jsonl")));
  }
};

// Initialize and load are answered one frame after the call, in frames 2 and 3. A show starts
// within its own call and completes 120 frames later: 3 + 120 = 123, logged as 123 / 60 = 2.05 s.
TEST(LocalAdService, AnswersInFixedFramesAndWritesEveryCallAndAnswer) {
  ServiceRig rig(AdMode::Ok);
  rig.ads.Initialize("1234567", true, true, &rig.listener);
  rig.RunTo(2);
  rig.ads.Load("Interstitial_Android", &rig.listener);
  rig.RunTo(3);
  rig.ads.Show("Interstitial_Android", &rig.listener);
  EXPECT_TRUE(rig.ads.showing());
  rig.RunTo(122);
  EXPECT_TRUE(rig.ads.showing());
  rig.RunTo(123);
  EXPECT_FALSE(rig.ads.showing());
  const std::vector<std::string> expected = {
      R"({"frame":1,"time":0.0167,"type":"ad","call":"initialize","game":"1234567","test":true,"perPlacement":true})",
      R"({"frame":2,"time":0.0333,"type":"ad","callback":"initialize_complete"})",
      R"({"frame":2,"time":0.0333,"type":"ad","call":"load","placement":"Interstitial_Android"})",
      R"({"frame":3,"time":0.0500,"type":"ad","callback":"load_complete","placement":"Interstitial_Android"})",
      R"({"frame":3,"time":0.0500,"type":"ad","call":"show","placement":"Interstitial_Android"})",
      R"({"frame":3,"time":0.0500,"type":"ad","callback":"show_start","placement":"Interstitial_Android"})",
      R"({"frame":123,"time":2.0500,"type":"ad","callback":"show_complete","placement":"Interstitial_Android"})",
  };
  EXPECT_EQ(rig.Lines(), expected);
  EXPECT_EQ(rig.listener.heard, (std::vector<std::string>{"init", "loaded Interstitial_Android",
                                                          "start Interstitial_Android",
                                                          "complete Interstitial_Android"}));
}

TEST(LocalAdService, FailsOnRequestWithTheErrorKindAndMessage) {
  struct Case {
    AdMode mode;
    const char* heard;
    const char* line;
  } cases[] = {
      {AdMode::FailInit, "init-failed INIT_FAILED requested failure",
       R"("callback":"initialize_failed","error":"INIT_FAILED","message":"requested failure"})"},
      {AdMode::FailLoad, "load-failed P LOAD_FAILED requested failure",
       R"("callback":"load_failed","placement":"P","error":"LOAD_FAILED","message":"requested failure"})"},
      {AdMode::FailShow, "show-failed P SHOW_FAILED requested failure",
       R"("callback":"show_failed","placement":"P","error":"SHOW_FAILED","message":"requested failure"})"},
  };
  for (const Case& c : cases) {
    ServiceRig rig(c.mode);
    // The three calls go out in frame 1 without waiting for answers. The other steps may be
    // answered as well, so the requested failure is looked for among all that was heard, not
    // compared with the whole record.
    rig.ads.Initialize("g", false, false, &rig.listener);
    rig.ads.Load("P", &rig.listener);
    rig.ads.Show("P", &rig.listener);
    rig.RunTo(200);
    EXPECT_NE(std::find(rig.listener.heard.begin(), rig.listener.heard.end(), c.heard),
              rig.listener.heard.end())
        << c.heard;
    // The expected text leaves out the frame and time at the start of the line but includes the
    // closing brace, so nothing may follow the message. Exactly one line must match: a failure
    // reported twice would fail here.
    size_t found = 0;
    for (const std::string& l : rig.Lines()) found += l.find(c.line) != std::string::npos;
    EXPECT_EQ(found, 1u) << c.line;
    EXPECT_FALSE(rig.ads.showing());
  }
}

TEST(LocalAdService, DropsAnswersToAListenerThatIsGone) {
  ServiceRig rig(AdMode::Ok);
  rig.ads.Initialize("g", true, true, &rig.listener);
  rig.ads.Show("P", &rig.listener);
  // The start was heard inside the show call, before this. The answers to initialize, due in frame
  // 2, and of completion, due in frame 1 + 120 = 121, find the token dead and are dropped, yet the
  // show itself still ends.
  rig.listener.life->alive = false;  // its scene was left
  rig.RunTo(200);
  EXPECT_EQ(rig.listener.heard, (std::vector<std::string>{"start P"}));
  EXPECT_FALSE(rig.ads.showing());
}

TEST(LocalAdService, ParsesTheCommandLineModes) {
  AdMode mode = AdMode::Ok;
  EXPECT_TRUE(ParseAdMode("fail-show", mode));
  EXPECT_EQ(mode, AdMode::FailShow);
  // The beginning of a valid mode name is not enough.
  EXPECT_FALSE(ParseAdMode("fail", mode));
}

}  // namespace
}  // namespace bw

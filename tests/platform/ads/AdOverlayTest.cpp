/*
 * Plays the lap race scene idle to its loss with the ad shown as an overlay, then checks how the
 * show ends: by the player's close button, or unanswered when the scene is left.
 */
#include <gtest/gtest.h>

#include "platform/ads/AdOverlay.h"
#include "platform/ui/Widgets.h"
#include "race/RaceTestSupport.h"

namespace bw {
namespace {

using racetest::RaceRun;

constexpr int64_t kLossFrame = 511;  // the lap race scene run idle

TEST(AdOverlay, ThePlayerClosesTheTestInterstitialAfterTwoSeconds) {
  RaceRun run("LapRace");
  // Set before the run reaches the loss frame, because the show begins in that frame.
  run.game().ads().SetPresentation(AdPresentation::Overlay);
  run.RunTo(kLossFrame);
  ASSERT_NE(run.scene().Find("AdOverlay"), nullptr);
  auto* close = run.scene().Find("AdCloseButton")->Find<Button>();
  EXPECT_FALSE(close->interactable());
  // Two seconds are 120 frames at 60 a second: the button is still dead in frame 630 and live from
  // 631.
  run.RunTo(kLossFrame + 119);
  run.game().ClickWidget("AdCloseButton");
  EXPECT_NE(run.scene().Find("AdOverlay"), nullptr) << "a touch before two seconds does nothing";
  run.RunTo(kLossFrame + 120);
  EXPECT_TRUE(close->interactable());
  EXPECT_EQ(run.CountLines({R"("callback":"show_complete")"}), 0u) << "it waits for the player";
  run.RunTo(kLossFrame + 400);
  EXPECT_TRUE(run.game().ads().showing());
  run.game().ClickWidget("AdOverlay");  // a tap on the ad itself
  // 511 + 400 = 911. Clicks act at once, with no further frame run, so the tap and the close below
  // are logged under the same frame.
  EXPECT_EQ(run.CountLines({R"("frame":911,)", R"("callback":"show_click")"}), 1u);
  run.game().ClickWidget("AdCloseButton");
  EXPECT_EQ(run.scene().Find("AdOverlay"), nullptr);
  EXPECT_EQ(run.scene().Find("AdCloseButton"), nullptr);
  EXPECT_FALSE(run.game().ads().showing());
  EXPECT_EQ(run.CountLines({R"("frame":911,)", R"("callback":"show_complete")"}), 1u)
      << run.Events();
}

TEST(AdOverlay, LeavingTheSceneWithTheOverlayOpenEndsTheShowUnanswered) {
  RaceRun run("LapRace");
  run.game().ads().SetPresentation(AdPresentation::Overlay);
  run.RunTo(kLossFrame + 10);
  run.game().LoadScene("LapRace");
  run.RunTo(kLossFrame + 20);
  EXPECT_EQ(run.scene().Find("AdOverlay"), nullptr);
  EXPECT_FALSE(run.game().ads().showing());
  EXPECT_EQ(run.CountLines({R"("callback":"show_complete")"}), 0u);
}

}  // namespace
}  // namespace bw

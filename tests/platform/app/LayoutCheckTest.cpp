// The content check of screens, on small scenes built here: a label whose longest text does not
// fit, widgets that overlap, a widget that sticks out of its panel or off the screen are reported;
// children, overlays, alternatives shown one at a time and hidden panels' own states are not
// faults (or are checked as they show).
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/app/LayoutCheck.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/TextWrap.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Widgets.h"

namespace bw {
namespace {

class LayoutCheckTest : public ::testing::Test {
 protected:
  LayoutCheckTest() : scene_("Screens", 0, Services{&time_}) {
    std::string error;
    EXPECT_TRUE(font_.Load({std::string(BEASTWAY_SOURCE_CONTENT_DIR) + "/fonts"}, error)) << error;
    std::vector<MessageProblem> problems;
    messages_.Load(BEASTWAY_SOURCE_CONTENT_DIR, problems);
  }
  // A widget at the centre of its reference, offset by (x, y), drawing an image.
  SceneObject& Box(const char* name, float x, float y, float w, float h,
                   SceneObject* parent = nullptr) {
    SceneObject& o = scene_.CreateObject(name, parent ? &parent->transform() : nullptr);
    Widget& widget = o.Add<Widget>();
    widget.x = x;
    widget.y = y;
    widget.width = w;
    widget.height = h;
    o.Add<Image>();
    return o;
  }
  std::vector<std::string> Faults() {
    std::vector<LoadError> errors;
    CheckLayout(scene_, font_, messages_, "screens.json", errors);
    std::vector<std::string> out;
    for (auto& e : errors) out.push_back(e.object + ": " + e.message);
    return out;
  }
  static bool Has(const std::vector<std::string>& faults, const std::string& part) {
    return std::any_of(faults.begin(), faults.end(),
                       [&](const std::string& f) { return f.find(part) != std::string::npos; });
  }
  Time time_;
  Scene scene_;
  FontAtlas font_;
  Messages messages_;
};

TEST_F(LayoutCheckTest, ReportsOverlapsAndWidgetsOutsideTheirPanelOrTheScreen) {
  Box("A", 0, 0, 200, 100);
  Box("B", 150, 0, 200, 100);  // 50 design pixels into A
  SceneObject& panel = Box("Panel", -400, 200, 200, 100);
  Box("Inside", -40, 0, 80, 40, &panel);
  Box("Sticking", 80, 0, 80, 40, &panel);  // 20 past the panel's right edge
  Box("Off", 700, -300, 100, 100);         // past the right of the screen
  auto faults = Faults();
  EXPECT_TRUE(Has(faults, "A: overlaps 'B'"));
  EXPECT_TRUE(Has(faults, "Sticking: sticks out of its panel 'Panel'"));
  EXPECT_TRUE(Has(faults, "Off: is off the 1280x720 screen"));
  EXPECT_FALSE(Has(faults, "Inside")) << "a child overlaps its parent by design";
  EXPECT_EQ(faults.size(), 3u);
}

TEST_F(LayoutCheckTest, OverlaysAlternativesAndHiddenPanelsAreCheckedAsTheyShow) {
  Box("Hud", 0, 0, 300, 100);
  Box("Cover", 0, 0, 600, 400).Find<Widget>()->overlay = true;  // a panel over the HUD
  // Two panels of one size in the same place, shown one at a time: not an overlap.
  SceneObject& first = Box("First", -400, 0, 200, 200);
  SceneObject& second = Box("Second", -400, 0, 200, 200);
  second.SetActive(false);
  // A hidden panel's own children are checked as it would show.
  SceneObject& hidden = Box("Hidden", 400, 0, 200, 200);
  hidden.SetActive(false);
  Box("Left", -40, 0, 100, 40, &hidden);
  Box("Right", 40, 0, 100, 40, &hidden);  // 20 into Left
  (void)first;
  auto faults = Faults();
  EXPECT_FALSE(Has(faults, "Cover")) << "an overlay is drawn over others on purpose";
  EXPECT_FALSE(Has(faults, "First")) << "alternatives show one at a time";
  EXPECT_TRUE(Has(faults, "Left: overlaps 'Hidden/Right' (1280x720, with Hidden shown)"));
  EXPECT_EQ(faults.size(), 1u);
}

TEST_F(LayoutCheckTest, AFingerTargetSmallerThanAThumbOnAPhoneIsReported) {
  // At 844x390 (a phone held sideways) a design pixel is 390/720 of a screen pixel: 44 screen
  // pixels need 81.3 design pixels. Buttons that do something and a control of the game's own are
  // held to it; a button with nothing to do (a cover that swallows taps) and pictures are not.
  auto button = [&](const char* name, float x, float w, float h, bool calls) -> SceneObject& {
    SceneObject& o = Box(name, x, 0, w, h);
    Button& b = o.Add<Button>();
    if (calls) b.onClick.push_back({Ref<SceneObject>(&o), "Widget", "Nothing", ""});
    return o;
  };
  button("Thin", -500, 200, 60, true);    // 32.5 high
  button("Narrow", -250, 70, 120, true);  // 37.9 wide
  button("Thumb", 0, 84, 84, true);       // 45.5 both ways
  button("Swallow", 250, 40, 40, false);  // does nothing when tapped
  Box("Picture", 500, 0, 40, 40);
  auto faults = Faults();
  EXPECT_TRUE(Has(faults, "Thin: is 108.3x32.5 on the 844x390 screen"));
  EXPECT_TRUE(Has(faults, "Narrow: is 37.9x65.0 on the 844x390 screen"));
  EXPECT_EQ(faults.size(), 2u);
}

TEST_F(LayoutCheckTest, RowsOfAListAreCheckedWhereTheyStand) {
  // A list's rows stand one under another: rows 50 high at a pitch of 40 overlap, at 60 they do
  // not.
  auto list = [&](const char* name, float x, float pitch, const char* a, const char* b) {
    SceneObject& l = Box(name, x, 0, 260, 300);
    l.Find<Widget>()->rowPitch = pitch;
    for (const char* row : {a, b}) Box(row, 0, 0, 240, 50, &l).Find<Widget>()->anchorY = 1;
  };
  list("Tight", -300, 40, "TightA", "TightB");
  list("Loose", 300, 60, "LooseA", "LooseB");
  auto faults = Faults();
  EXPECT_TRUE(Has(faults, "TightA: overlaps 'Tight/TightB'"));
  EXPECT_FALSE(Has(faults, "Loose"));
}

TEST_F(LayoutCheckTest, ALabelFitsAtItsLongestExpectedText) {
  struct Case {
    const char* text;
    const char* fitText;
    float width, height, size;
    bool fits;
  };
  const Case cases[] = {
      {"Level 1", "", 220, 40, 24, true},
      {"Checkpoint 2/4", "", 100, 40, 24, false},    // too wide on one line, no space to break
      {"", "Checkpoint 88/88", 330, 50, 32, true},   // the longest count fits
      {"", "Checkpoint 88/88", 200, 50, 32, false},  // breaks into two lines: too tall
      {"", "Checkpoint 88/88", 200, 90, 32, true},   // two lines fit when the box is tall
      {"00.", "", 80, 20, 40, false},                // one line taller than the box
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + "|" + c.fitText);
    Scene scene("Labels", 0, Services{&time_});
    SceneObject& o = scene.CreateObject("Text");
    Widget& w = o.Add<Widget>();
    w.width = c.width;
    w.height = c.height;
    Label& label = o.Add<Label>();
    label.SetText(c.text);
    label.fitText = c.fitText;
    label.fontSize = c.size;
    std::vector<LoadError> errors;
    CheckLayout(scene, font_, messages_, "labels.json", errors);
    bool reported = std::any_of(errors.begin(), errors.end(),
                                [](const LoadError& e) { return e.component == "Label"; });
    EXPECT_EQ(!reported, c.fits);
  }
}

}  // namespace
}  // namespace bw

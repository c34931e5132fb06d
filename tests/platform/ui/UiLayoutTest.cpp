// Widget placement on real screens: anchors keep widgets at their edges from 16:9 to 21:9, and
// children place within their parent widget as far as it is on the screen.
#include <gtest/gtest.h>

#include "platform/scene/Scene.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"

namespace bw {
namespace {

// Layout needs only a scene with widgets, so this fixture does without a whole game and hands the
// scene nothing but a clock.
class UiLayoutTest : public ::testing::Test {
 protected:
  UiLayoutTest() : scene_("Layout", 0, Services{&time_}) {}
  // Positions and sizes are in design pixels. The anchor is a fraction of the parent, 0 for left
  // or bottom and 1 for right or top, and offsets count upwards in y, so (1, 1, -20, -20) sits 20
  // in from the top right corner.
  SceneObject& AddWidget(const char* name, float ax, float ay, float x, float y, float w, float h,
                         Transform* parent = nullptr) {
    SceneObject& o = scene_.CreateObject(name, parent);
    Widget& widget = o.Add<Widget>();
    widget.anchorX = ax;
    widget.anchorY = ay;
    widget.x = x;
    widget.y = y;
    widget.width = w;
    widget.height = h;
    return o;
  }
  // Must stay declared before scene_, which is given a pointer to it: members are built in this
  // order and destroyed in reverse.
  Time time_;
  Scene scene_;
};

TEST_F(UiLayoutTest, AnchorsKeepWidgetsAtTheirEdgesOnEveryScreen) {
  AddWidget("BottomLeft", 0, 0, 20, 20, 160, 120);
  AddWidget("TopRight", 1, 1, -20, -20, 240, 80);
  AddWidget("Centre", 0.5f, 0.5f, 0, 0, 200, 100);
  // The expected scale is the smaller of width / 1280 and height / 720. For 2400x1080 these are
  // 1.875 and 1.5, so 1.5; for 1024x768 they are 0.8 and about 1.07, so 0.8.
  struct Case {
    int width, height;
    float scale;
  };
  // 16:9 at design size and above, a 2400x1080 (20:9) phone, 21:9, and a narrower 4:3 screen.
  const Case cases[] = {{1280, 720, 1},
                        {1920, 1080, 1.5f},
                        {2400, 1080, 1.5f},
                        {2560, 1080, 1.5f},
                        {1024, 768, 0.8f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    UiLayout layout;
    layout.Build(scene_, c.width, c.height);
    EXPECT_FLOAT_EQ(layout.scale(), c.scale);
    const float s = c.scale;
    const UiRect& bl = layout.Find(*scene_.Find("BottomLeft"))->rect;
    EXPECT_FLOAT_EQ(bl.x, 20 * s);
    // Laid out rectangles have y running down from the top of the screen, so the bottom edge is
    // measured back from the height: 1080 - 20 * 1.5 = 1050 on a 1920x1080 screen.
    EXPECT_FLOAT_EQ(bl.y + bl.height, c.height - 20 * s);
    EXPECT_FLOAT_EQ(bl.width, 160 * s);
    const UiRect& tr = layout.Find(*scene_.Find("TopRight"))->rect;
    EXPECT_FLOAT_EQ(tr.x + tr.width, c.width - 20 * s);
    EXPECT_FLOAT_EQ(tr.y, 20 * s);
    const UiRect& ce = layout.Find(*scene_.Find("Centre"))->rect;
    EXPECT_FLOAT_EQ(ce.x + ce.width / 2, c.width / 2.0f);
    EXPECT_FLOAT_EQ(ce.y + ce.height / 2, c.height / 2.0f);
  }
}

TEST_F(UiLayoutTest, ChildrenPlaceInTheVisiblePartOfTheirParentAndHideWithIt) {
  SceneObject& panel = AddWidget("Panel", 0, 0.5f, 40, 0, 400, 300);
  AddWidget("Close", 1, 1, -10, -10, 50, 50, &panel.transform());
  SceneObject& hidden = AddWidget("Hidden", 0, 0, 0, 0, 50, 50, &panel.transform());
  hidden.SetActive(false);
  // At scale 1.5 the cover is 15000 pixels wide on a 2400 pixel screen. Placed by its full width,
  // CoverClose would end at 1200 + 7500 - 45 = 8655, far outside; placed in the visible part it
  // ends at 2400 - 45 = 2355.
  SceneObject& cover = AddWidget("Cover", 0.5f, 0.5f, 0, 0, 10000, 10000);  // a full-screen cover
  AddWidget("CoverClose", 1, 1, -30, -30, 140, 60, &cover.transform());
  UiLayout layout;
  layout.Build(scene_, 2400, 1080);
  // These rectangles belong to the layout, so they are read before it is built a second time.
  const UiRect& p = layout.Find(panel)->rect;
  const UiRect& close = layout.Find(*scene_.Find("Close"))->rect;
  EXPECT_FLOAT_EQ(p.x, 40 * 1.5f);
  // In numbers, the panel runs from 60 to 660 and the child's right edge lies 15 pixels inside it,
  // at 645.
  EXPECT_FLOAT_EQ(close.x + close.width, p.x + p.width - 10 * 1.5f);
  EXPECT_FLOAT_EQ(close.y, p.y + 10 * 1.5f);
  const UiRect& coverClose = layout.Find(*scene_.Find("CoverClose"))->rect;
  EXPECT_FLOAT_EQ(coverClose.x + coverClose.width, 2400 - 30 * 1.5f);
  EXPECT_FLOAT_EQ(coverClose.y, 30 * 1.5f);
  // The cover goes too, so that the second build has no active widget left. Close was never hidden
  // itself and must vanish through its parent.
  cover.SetActive(false);
  EXPECT_EQ(layout.Find(hidden), nullptr);
  panel.SetActive(false);
  layout.Build(scene_, 2400, 1080);
  EXPECT_TRUE(layout.items().empty());
}

// The label is the button's child and covers it exactly, so a hit in the middle tells whether text
// is looked through. The button spans 540 to 740 by 310 to 410, which leaves (10, 10) on nothing.
TEST_F(UiLayoutTest, HitTestFindsTheTopmostTargetAndLooksThroughLabels) {
  SceneObject& button = AddWidget("Button", 0.5f, 0.5f, 0, 0, 200, 100);
  button.Add<Button>();
  SceneObject& text = AddWidget("Text", 0.5f, 0.5f, 0, 0, 200, 100, &button.transform());
  text.Add<Label>();
  UiLayout layout;
  layout.Build(scene_, 1280, 720);
  EXPECT_EQ(layout.HitTest(640, 360), &button);  // the label on top does not take the pointer
  EXPECT_EQ(layout.HitTest(10, 10), nullptr);
  SceneObject& overlay = AddWidget("Overlay", 0.5f, 0.5f, 0, 0, 1280, 720);
  overlay.Add<Image>();
  // The overlay was added after the first build, so the layout is built again before it can be
  // hit.
  layout.Build(scene_, 1280, 720);
  EXPECT_EQ(layout.HitTest(640, 360), &overlay);  // a full-screen image covers what is under it
}

// With a pitch of 90 the visible rows start 0, 90 and 180 below the list's top. Hidden stands
// between First and Second, so counting it would push Second down to 180.
TEST_F(UiLayoutTest, AListsRowsStandOneUnderAnotherAndHiddenOnesTakeNoPlace) {
  SceneObject& list = AddWidget("List", 0.5f, 0.5f, 0, 0, 400, 300);
  list.Find<Widget>()->rowPitch = 90;
  AddWidget("First", 0.5f, 1, 0, -5, 380, 84, &list.transform());
  AddWidget("Hidden", 0.5f, 1, 0, -5, 380, 84, &list.transform()).SetActive(false);
  AddWidget("Second", 0.5f, 1, 0, -5, 380, 84, &list.transform());
  AddWidget("Third", 0, 1, 10, -5, 100, 84, &list.transform());  // its own anchor in its row
  for (float s : {1.0f, 1.5f}) {
    SCOPED_TRACE(s);
    UiLayout layout;
    layout.Build(scene_, int(1280 * s), int(720 * s));
    // At scale 1 the list's top is at 210 and its left at 440. First then lies at 215, Second at
    // 305 and Third at 395, the 5 being each row's own offset downwards.
    const float top = (720 - 300) / 2.0f * s;  // the list's top edge
    const float left = (1280 - 400) / 2.0f * s;
    EXPECT_FLOAT_EQ(layout.Find(*scene_.Find("First"))->rect.y, top + 5 * s);
    EXPECT_FLOAT_EQ(layout.Find(*scene_.Find("Second"))->rect.y, top + (90 + 5) * s);
    const UiRect& third = layout.Find(*scene_.Find("Third"))->rect;
    EXPECT_FLOAT_EQ(third.y, top + (180 + 5) * s);
    EXPECT_FLOAT_EQ(third.x, left + 10 * s);
    EXPECT_EQ(layout.Find(*scene_.Find("Hidden")), nullptr);
  }
}

}  // namespace
}  // namespace bw

// Where each active widget of a scene sits on a real screen. Widgets are placed on a design screen
// of 1280x720 that scales uniformly to fit the real one (by height on screens wider than 16:9, so a
// 21:9 phone shows more room at the sides); the anchors keep widgets at their edges.
//
// A widget's anchor is a point of its reference rectangle, 0 to 1 from the left and from the
// bottom; the widget's own matching point sits at that anchor plus the offset (x, y), in design
// pixels, y up. So a widget anchored at (0, 0) with offset (20, 20) keeps its lower left corner 20
// design pixels in from the lower left of its reference. The reference is the screen for a widget
// with no widget above it, else the nearest parent widget's rectangle as far as it is on the
// screen: a label anchored at (0.5, 0.5) sits on the middle of its button, and a button under a
// full-screen cover (however large) anchors to the screen's edges.
#pragma once

#include <string>
#include <vector>

namespace bw {

class Scene;
class SceneObject;
class Widget;

constexpr float kDesignWidth = 1280;
constexpr float kDesignHeight = 720;

// A rectangle in screen pixels, origin at the top left, y down (as windows and images count).
struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(float px, float py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
};

struct UiItem {
  SceneObject* object;
  const Widget* widget;
  UiRect rect;
  // Takes pointer events: a widget with more than a label, an icon or a map (an image, a button, a
  // pedal).
  bool pointerTarget;
  // Drawn: no widget on its way up to the screen is hidden (see Widget::shown).
  bool drawn = true;
};

class UiLayout {
 public:
  // Lays out every active widget of the scene on a screen of width x height pixels.
  void Build(const Scene& scene, int width, int height);
  // Screen pixels per design pixel.
  float scale() const { return scale_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Drawing order: the hierarchy, depth first, so children draw over their parents.
  const std::vector<UiItem>& items() const { return items_; }
  // The topmost pointer target under a screen point, or nullptr.
  SceneObject* HitTest(float px, float py) const;
  const UiItem* Find(const SceneObject& object) const;
  // Why a finger cannot press `widget` here (not on the screen, hidden, inactive, not clickable,
  // or covered where it shows); empty when it can.
  std::string WhyUnreachable(const SceneObject& widget) const;

 private:
  void Place(SceneObject& object, const UiRect& reference, bool drawn);

  std::vector<UiItem> items_;
  float scale_ = 1;
  int width_ = 0, height_ = 0;
};

// Whether a finger presses this widget: a button that does something when tapped, or a widget
// with a control of the game's own (a pedal, a steering button). Covers that only swallow taps
// (a button with nothing to do), pictures and labels are not.
bool PressedByFinger(const SceneObject& object);

// The scale factor for a screen: the design size fitted inside it.
float UiScaleFor(int width, int height);

// Where a widget sits, in screen pixels, within its reference rectangle at a scale.
UiRect PlaceWidget(const Widget& widget, const UiRect& reference, float scale);
// The reference a widget with rows lends its row-th child: its own rectangle moved down by that
// many row pitches (the first row's reference is the widget's own).
UiRect RowReference(const Widget& rows, const UiRect& reference, int row, float scale);
// The part of a rectangle on a screen of width x height: what a widget lends its children.
UiRect OnScreen(const UiRect& r, float width, float height);

}  // namespace bw
